// The remote-control commands: which body gets which answer, and what each does to the stores
// (recorded by fake actions).

#include "lan/lan_control.h"
#include "lan/lan_peer_songs.h"
#include "lan/lan_stream_env.h"

#include "core/json_node.h"
#include "core/net/target_address.h"
#include "support/rebinding_lookup.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Sends JSON command bodies to the remote control and checks the answer code together with the
// actions that ran. The fixture replaces the process-wide actions with fakes that write into one
// record, so nothing is really played or changed. A command is parsed, its songs are checked for
// permitted sources, and only then do the fakes run and the peer's songs and hosts get remembered.
// That state is global, so the fixture saves or resets it around each test.
struct ControlRecord
{
    QStringList calls;
    QList<QPair<qint64, QString>> played;   // list pid, song name
    // What the fake currentList returns. The fakes never change it, so it keeps its pid of 300 in
    // every test.
    PlaylistEntity_c current;
    // The one list that can be loaded by pid; empty means that loading finds nothing.
    std::optional<PlaylistEntity_c> loadable;
};

// Installs recording actions for the test's lifetime.
class ControlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the first assignment below, or TearDown would restore the fakes.
        saved = SnvLanControlActions_c::to();
        SnvLanPeerSongs_c::resetForTest();
        // The files under /music/ are this device's own songs.
        SnvLanStreamEnv_c::to().isKnownSource = [](const MySrc_c &s) {
            // All three conditions are needed: without the ".." check, /music/../etc/passwd would
            // pass on its prefix alone.
            return s.type() == MySrcType_e::Local && s.src.startsWith(u"/music/"_s) && !s.src.contains(u".."_s);
        };
        SnvLanControlActions_c &a = SnvLanControlActions_c::to();
        // The fakes hold a pointer into the fixture, which is valid because TearDown takes them
        // out before the record is destroyed.
        ControlRecord *r = &rec;
        r->current.pid = 300;
        // The fake append only records its call, so the list still holds just x and y after songs
        // were added.
        r->current.song = {song(u"x"_s), song(u"y"_s)};
        a.currentList = [r] { return r->current; };
        a.playSong = [r](PlaylistEntity_c list, SongEntity_c s) -> QCoro::Task<> {
            r->played.append({list.pid, s.name});
            co_return;
        };
        a.appendSongsToPlay = [r](QList<SongEntity_c> songs, bool next) {
            QStringList names;
            for (const auto &s : songs)
                names << s.name;
            // Gives entries such as "append y,b" or "appendNext c", so one string checks the
            // place, the songs and their order.
            r->calls << (next ? u"appendNext "_s : u"append "_s) + names.join(u',');
        };
        a.setCurrentList = [r](PlaylistEntity_c list) { r->calls << u"current "_s + QString::number(list.pid); };
        a.loadListWithSongs = [r](qint64 pid) -> QCoro::Task<std::optional<PlaylistEntity_c>> {
            std::optional<PlaylistEntity_c> out;
            // Any pid other than the prepared one yields an empty result, which stands for a list
            // that does not load.
            if (r->loadable && r->loadable->pid == pid)
                out = r->loadable;
            co_return out;
        };
        a.selectLyric = [r](JsonNode_c, QString src, SongEntity_c, PlaylistEntity_c) -> QCoro::Task<bool> {
            r->calls << u"lyric "_s + src;
            co_return true;
        };
        a.useNight = [r](bool n) { r->calls << (n ? u"night"_s : u"light"_s); };
        // QString::number drops trailing zeros, so 1.0 is recorded as "1".
        a.setVolume = [r](double v) { r->calls << u"volume "_s + QString::number(v); };
        a.setSystemVolume = [r](double v) { r->calls << u"system "_s + QString::number(v); };
        a.setSpeed = [r](double v) { r->calls << u"speed "_s + QString::number(v); };
        a.play = [r] { r->calls << u"play"_s; };
        a.pause = [r] { r->calls << u"pause"_s; };
        a.prev = [r] { r->calls << u"prev"_s; };
        a.next = [r] { r->calls << u"next"_s; };
        a.seekPercent = [r](double f) { r->calls << u"seek "_s + QString::number(f); };
        a.remoteClose = [r] { r->calls << u"close"_s; };
        a.remoteHideOrShow = [r] { r->calls << u"hide"_s; };
    }
    void TearDown() override
    {
        // Puts back the whole set of actions at once, including any that SetUp did not replace.
        SnvLanControlActions_c::to() = saved;
        SnvLanStreamEnv_c::resetForTest();
        SnvLanPeerSongs_c::resetForTest();
    }

    static SongEntity_c song(const QString &name)
    {
        // A local file under /music/ counts as this device's own, so these songs pass the source
        // check without any network name.
        return SongEntity_c(name, u"artist"_s, {MySrc_c(u"/music/"_s + name + u".mp3"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::Local))});
    }
    static QString songJson(const QString &name) { return song(name).toJsonStr(); }

    int run(const QString &body)
    {
        // A fresh object for each command: whatever carries over between commands lives in the
        // record or in global state.
        SnvLanControl_c c;
        // The code can be returned before playback has begun, so events are processed afterwards
        // and the record is complete when the caller reads it.
        const int code = runTask(c.onRequest(body.toUtf8()));
        QCoreApplication::processEvents(); // the started play steps
        return code;
    }

    ControlRecord rec;
    SnvLanControlActions_c saved;
};

TEST_F(ControlFixture, AnswersOfTheSimpleCommands)
{
    struct Case
    {
        QString body;
        int code;
        // The exact actions expected; an empty list means that nothing may run.
        QStringList calls;
    } cases[] = {
        {uR"({"id": 43, "speed": 1})"_s, 4010, {}},
        {uR"({"id": 43, "speed": 1.0})"_s, 2000, {u"speed 1"_s}},
        {uR"({"id": 43, "speed": 2.5e0})"_s, 2000, {u"speed 2.5"_s}},
        {uR"({"id": 41, "percent": 0.5})"_s, 2000, {u"volume 0.5"_s}},
        {uR"({"id": 41, "percent": "0.5"})"_s, 4010, {}},
        {uR"({"id": 42, "percent": 0.25})"_s, 2000, {u"system 0.25"_s}},
        {uR"({"id": 31, "useNight": true})"_s, 2000, {u"night"_s}},
        {uR"({"id": 31, "useNight": 1})"_s, 4010, {}},
        {uR"({"id": 100})"_s, 4010, {u"play"_s}},
        {uR"({"id": 101})"_s, 4010, {u"pause"_s}},
        {uR"({"id": 102})"_s, 4010, {u"prev"_s}},
        {uR"({"id": 103})"_s, 4010, {u"next"_s}},
        {uR"({"id": 104, "percent": 1.5})"_s, 4010, {u"seek 1"_s}},
        {uR"({"id": 104, "percent": 1})"_s, 4010, {}},
        {uR"({"id": 50})"_s, 2000, {u"close"_s}},
        {uR"({"id": 51})"_s, 2000, {u"hide"_s}},
        {uR"({"id": 99})"_s, 4004, {}},
        {uR"({"id": "21"})"_s, 4010, {}},
        {uR"({"id": 21.0})"_s, 4010, {}},
        {uR"([{"id": 21}])"_s, 4010, {}},
        {uR"(not json)"_s, 4010, {}},
        {uR"({"id": 25, "songlist": {}})"_s, 4010, {}},
        {uR"({"id": 25, "songlist": []})"_s, 4010, {}},
    };
    for (const Case &c : cases) {
        // Cleared for each case, since one record serves the whole table.
        rec.calls.clear();
        EXPECT_EQ(run(c.body), c.code) << c.body.toStdString();
        EXPECT_EQ(rec.calls, c.calls) << c.body.toStdString();
    }
}

TEST_F(ControlFixture, PlayASongOrAddSongs)
{
    // The body is joined from raw strings and the song's own JSON, so the song is an object inside
    // the command and not a quoted string.
    EXPECT_EQ(run(uR"({"id": 21, "song": )"_s + songJson(u"a"_s) + u"}"_s), 2000);
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{300, u"a"_s}}));
    rec.played.clear();

    // A song without a name is refused even though its source is one of the device's own.
    SongEntity_c unnamed = song(QString());
    EXPECT_EQ(run(uR"({"id": 21, "song": )"_s + unnamed.toJsonStr() + u"}"_s), 4010);
    EXPECT_EQ(run(uR"({"id": 21, "song": []})"_s), 4010);
    EXPECT_EQ(run(uR"({"id": 21, "song": 5})"_s), 4010);
    EXPECT_EQ(run(uR"({"id": 21})"_s), 4010);
    // One check covers the four refused bodies above: none of them reached playSong.
    EXPECT_TRUE(rec.played.isEmpty());

    // An array: added to the play list, the first played when the list holds it.
    EXPECT_EQ(run(uR"({"id": 21, "song": [)"_s + songJson(u"y"_s) + u","_s + songJson(u"b"_s) + u"]}"_s), 2000);
    EXPECT_EQ(rec.calls, QStringList{u"append y,b"_s});
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{300, u"y"_s}}));

    rec.calls.clear();
    // Command 25 adds the songs to come next, where an array sent with 21 goes through a plain
    // append.
    EXPECT_EQ(run(uR"({"id": 25, "songlist": [)"_s + songJson(u"c"_s) + u"]}"_s), 2000);
    EXPECT_EQ(rec.calls, QStringList{u"appendNext c"_s});
}

TEST_F(ControlFixture, PlayInATemporaryList)
{
    // Songs without a playlist become a temporary list with pid 107, which is made current before
    // its first song plays.
    EXPECT_EQ(run(uR"({"id": 23, "songlist": [)"_s + songJson(u"a"_s) + u","_s + songJson(u"b"_s) + u","_s
                  + songJson(u"c"_s) + u"]}"_s),
              2000);
    EXPECT_EQ(rec.calls, QStringList{u"current 107"_s});
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{107, u"a"_s}}));

    rec.calls.clear();
    rec.played.clear();
    PlaylistEntity_c list;
    // The same pid as the current list, to show that a list sent with songs is still played as 107
    // and not under its own pid.
    list.pid = 300;
    list.name = u"L"_s;
    // The playlist is sent without its songs, which travel separately in songlist.
    EXPECT_EQ(run(uR"({"id": 23, "playlist": )"_s + list.toJsonStr_noSong() + uR"(, "songlist": [)"_s + songJson(u"a"_s)
                  + u","_s + songJson(u"b"_s) + u"]}"_s),
              2000);
    EXPECT_EQ(rec.calls, QStringList{u"current 107"_s});
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{107, u"a"_s}}));

    rec.calls.clear();
    rec.played.clear();
    // With neither a list nor a song there is nothing to play.
    EXPECT_EQ(run(uR"({"id": 23})"_s), 4010);
    // No list but a song: played in the current list after being added.
    EXPECT_EQ(run(uR"({"id": 23, "playlist": null, "song": [)"_s + songJson(u"z"_s) + u"]}"_s), 2000);
    EXPECT_EQ(rec.calls, QStringList{u"append z"_s});
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{300, u"z"_s}}));
}

TEST_F(ControlFixture, PlayInAListByItsPid)
{
    PlaylistEntity_c server;
    server.pid = 1000123;
    server.song = {song(u"a"_s), song(u"b"_s)};
    rec.loadable = server;
    // The pid matches the prepared list, so that list becomes current and the given song plays in
    // it, although b is not its first.
    EXPECT_EQ(run(uR"({"id": 22, "pid": 1000123, "song": )"_s + songJson(u"b"_s) + u"}"_s), 2000);
    EXPECT_EQ(rec.calls, QStringList{u"current 1000123"_s});
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{1000123, u"b"_s}}));

    // A list that does not load: the song plays in the current list.
    rec.calls.clear();
    rec.played.clear();
    EXPECT_EQ(run(uR"({"id": 22, "pid": 1000999, "song": )"_s + songJson(u"b"_s) + u"}"_s), 2000);
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{300, u"b"_s}}));
    rec.played.clear();
    // The list does not load and no song is given, so nothing is left to fall back on and the
    // command is refused.
    EXPECT_EQ(run(uR"({"id": 22, "pid": 1000999})"_s), 4010);
    EXPECT_TRUE(rec.played.isEmpty());
    // The list's first song when none is given.
    EXPECT_EQ(run(uR"({"id": 22, "pid": 1000123})"_s), 2000);
    EXPECT_EQ(rec.played, (QList<QPair<qint64, QString>>{{1000123, u"a"_s}}));
}

TEST_F(ControlFixture, TaskSetsOfReceivedSongsAreDropped)
{
    JsonNode_c withScript = song(u"s"_s).toJson();
    // Adds a script to otherwise valid song JSON, so a missing script afterwards means that
    // reading dropped it and not that the song failed to parse.
    withScript.insert(u"script"_s, JsonNode_c::object({{u"tasks"_s, JsonNode_c::array({})}}));
    const auto one = SnvLanControl_c::readSong(withScript);
    ASSERT_TRUE(one);
    EXPECT_FALSE(one->script);
    // Songs in an array must lose their script as well, so both ways of reading are checked.
    const auto list = SnvLanControl_c::readSongs(JsonNode_c::array({withScript}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    EXPECT_FALSE(list->first().script);
}

// What a peer's song may name: addresses over http(s) outside this device and ids of services;
// never a file, cache id or asset this device does not hold as its own, nor another scheme.
TEST_F(ControlFixture, APeersSongNamesOnlyNetworkSources)
{
    // Has to live for the whole test: the example.org names below are judged by the address they
    // resolve to, and this lookup answers without a real name server.
    RebindingLookup lookup(false); // names answer an address outside this machine
    const auto src = [](MySrcType_e type, const QString &text) { return MySrc_c(text, std::make_shared<MySrcInfo_c>(type)); };
    using T = MySrcType_e;
    struct Case
    {
        const char *what;
        // The song's only audio source, so the code depends on it alone.
        MySrc_c audio;
        int code;
    } const audioCases[] = {
        {"a file of this device", src(T::Local, u"/etc/passwd"_s), 4010},
        {"a file of this device's own songs", src(T::Local, u"/music/own.mp3"_s), 2000},
        {"climbing out of the own songs", src(T::Local, u"/music/../etc/passwd"_s), 4010},
        {"a cache file", src(T::LocalCache, u"/home/u/.cache/a.mp3"_s), 4010},
        {"a cache id", src(T::LocalCacheId, u"12/34"_s), 4010},
        {"a document", src(T::LocalContentUrl, u"content://x/y"_s), 4010},
        {"an asset", src(T::Asset, u"images/logo.png"_s), 4010},
        {"a link to a path", src(T::UrlLink, u"/etc/passwd"_s), 4010},
        {"a link of unknown kind to a path", src(T::Undefined, u"/etc/passwd"_s), 4010},
        {"file://", src(T::UrlLink, u"file:///etc/passwd"_s), 4010},
        {"FILE:// in capitals", src(T::UrlLink, u"FILE:///etc/passwd"_s), 4010},
        {"rtsp:// to this device", src(T::UrlLink, u"rtsp://127.0.0.1:8554/cam"_s), 4010},
        {"rtsp:// outside", src(T::UrlLink, u"rtsp://media.example.org/live"_s), 4010},
        {"ftp://", src(T::UrlLink, u"ftp://files.example.org/a.mp3"_s), 4010},
        {"smb://", src(T::MyLink, u"smb://nas/share/a.mp3"_s), 4010},
        {"a service id with a file address", src(T::Bili, u"file:///etc/passwd"_s), 4010},
        {"an address without a host", src(T::UrlLink, u"http:///etc/passwd"_s), 4010},
        {"http to this device", src(T::UrlLink, u"http://127.0.0.1:8080/a.mp3"_s), 4010},
        {"http to this device by name", src(T::UrlLink, u"http://localhost/a.mp3"_s), 4010},
        {"http outside", src(T::UrlLink, u"http://music.example.org/a.mp3"_s), 2000},
        {"https outside", src(T::MyCos, u"  HTTPS://cos.example.org/a.mp3"_s), 2000},
        {"a video-site id", src(T::Bili, u"BV1xx411c7mD"_s), 2000},
        {"a drive file id", src(T::AliDrive, u"62f0c3a1"_s), 2000},
    };
    for (const Case &c : audioCases) {
        SongEntity_c s(u"p"_s, u"peer"_s, {c.audio});
        // Each source goes through the list command and the single-song command, so neither can
        // skip the check.
        EXPECT_EQ(run(uR"({"id": 25, "songlist": [)"_s + s.toJsonStr() + u"]}"_s), c.code) << c.what;
        EXPECT_EQ(run(uR"({"id": 21, "song": )"_s + s.toJsonStr() + u"}"_s), c.code) << c.what;
    }
    // The other sources of a song and the lyric source a command binds.
    const SongEntity_c fine(u"f"_s, u"peer"_s, {src(T::UrlLink, u"http://music.example.org/f.mp3"_s)});
    struct Part
    {
        const char *what;
        // Spoils one source of an otherwise accepted song, so a refusal can come only from that
        // source.
        std::function<void(SongEntity_c &)> set;
    } const parts[] = {
        {"video file", [&](SongEntity_c &s) { s.video = {src(T::Local, u"/etc/shadow"_s)}; }},
        {"cover cache id", [](SongEntity_c &s) { s.icon = MySrcImage_c(u"7/7"_s, MySrcType_e::LocalCacheId); }},
        {"small cover file", [](SongEntity_c &s) { s.icon_96 = MySrcImage_c(u"/home/u/.ssh/id_rsa"_s, MySrcType_e::Local); }},
        {"cover over ftp", [](SongEntity_c &s) { s.icon = MySrcImage_c(u"ftp://example.org/c.jpg"_s, MySrcType_e::UrlLink); }},
        {"lyric file", [&](SongEntity_c &s) { s.lyric = src(T::Local, u"/home/u/notes.lrc"_s); }},
    };
    for (const Part &p : parts) {
        // A fresh copy for each part, so that one spoiled source does not carry over to the next.
        SongEntity_c s = fine;
        p.set(s);
        EXPECT_EQ(run(uR"({"id": 21, "song": )"_s + s.toJsonStr() + u"}"_s), 4010) << p.what;
    }
    // The counterpart to the refused covers: a cover over https is accepted, so having a cover is
    // not itself the reason for refusal.
    SongEntity_c covered = fine;
    covered.icon = MySrcImage_c(u"https://img.example.org/c.jpg"_s, MySrcType_e::UrlLink);
    EXPECT_EQ(run(uR"({"id": 21, "song": )"_s + covered.toJsonStr() + u"}"_s), 2000);
    // Left open on purpose: each call adds the lyricSrc value and the closing brace.
    const QString lyric24 = uR"({"id": 24, "lyric": {}, "ssong": )"_s + fine.toJsonStr() + uR"(, "slist": {}, "lyricSrc": )"_s;
    rec.calls.clear();
    // Here the text carries its own type in front of the path, so the local source has to be
    // recognised from inside the string.
    EXPECT_EQ(run(lyric24 + uR"("{\"type\":\"local\"}/etc/passwd"})"_s), 4010);
    EXPECT_EQ(run(lyric24 + uR"("file:///etc/passwd"})"_s), 4010);
    // Checked before the accepted command, which would record a lyric entry of its own.
    EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(u' ').toStdString();
    EXPECT_EQ(run(lyric24 + uR"("https://lyrics.example.org/f.lrc"})"_s), 2000);
}

// Songs a peer put into the play list are remembered as the peer's; the device's own songs sent
// back to it are not.
TEST_F(ControlFixture, SongsNewToThisDeviceAreRememberedAsAPeers)
{
    RebindingLookup lookup(false);
    const SongEntity_c theirs(u"t"_s, u"peer"_s, {MySrc_c(u"http://music.example.org/t.mp3"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::UrlLink))});
    const SongEntity_c own = song(u"own"_s);
    // One command carries both songs, so the marking has to be decided song by song and not for
    // the command as a whole.
    EXPECT_EQ(run(uR"({"id": 25, "songlist": [)"_s + theirs.toJsonStr() + u","_s + own.toJsonStr() + u"]}"_s), 2000);
    EXPECT_TRUE(SnvLanPeerSongs_c::isPeerGiven(theirs));
    EXPECT_FALSE(SnvLanPeerSongs_c::isPeerGiven(own));
    // A refused command leaves nothing behind.
    SongEntity_c refused = theirs;
    // Needs a different address from the song accepted above, which is already remembered and
    // could make the last check fail for the wrong reason.
    refused.audio = {MySrc_c(u"http://other.example.org/r.mp3"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::UrlLink))};
    // The audio address alone would be accepted; the local cover is what gets the song refused.
    refused.icon = MySrcImage_c(u"/etc/passwd"_s, MySrcType_e::Local);
    EXPECT_EQ(run(uR"({"id": 25, "songlist": [)"_s + refused.toJsonStr() + u"]}"_s), 4010);
    EXPECT_FALSE(SnvLanPeerSongs_c::isPeerGiven(refused));
}

} // namespace

// The hosts of a peer's song that was taken are remembered, so that its later fetches through the
// caching proxy are judged again; a refused song leaves none behind.
TEST_F(ControlFixture, TheHostsOfATakenSongAreRememberedAsChosenElsewhere)
{
    RebindingLookup lookup(false);
    const auto remote = [](const QString &name, const QString &audio, const QString &cover) {
        // Audio and cover get separate addresses, so the test can tell whether both hosts are
        // remembered.
        SongEntity_c s(name, u"artist"_s, {MySrc_c(audio, std::make_shared<MySrcInfo_c>(MySrcType_e::UrlLink))});
        s.icon = MySrcImage_c(cover, MySrcType_e::UrlLink);
        return s;
    };
    const SongEntity_c taken = remote(u"t"_s, u"http://peer-audio.test:81/t.mp3"_s, u"https://peer-cover.test/t.jpg"_s);
    EXPECT_EQ(run(uR"({"id": 21, "song": )"_s + taken.toJsonStr() + u"}"_s), 2000);
    // Matching goes by host: capitals, a trailing dot, another path and the missing port 81 make
    // no difference.
    EXPECT_TRUE(SnvTargetAddress_c::isChosenElsewhere(QUrl(u"http://PEER-AUDIO.test./other.mp3"_s)));
    EXPECT_TRUE(SnvTargetAddress_c::isChosenElsewhere(QUrl(u"http://peer-cover.test/x"_s)));
    // A host that no song named stays unmarked, so the two checks above do not pass merely because
    // every host is marked.
    EXPECT_FALSE(SnvTargetAddress_c::isChosenElsewhere(QUrl(u"http://own-server.test/t.mp3"_s)));

    // The audio host is acceptable, but the cover points to this device. The song is refused as a
    // whole, and its audio host must not be remembered either, so hosts may be stored only after
    // every source has passed.
    const SongEntity_c refused = remote(u"r"_s, u"http://peer-refused.test/r.mp3"_s, u"http://127.0.0.1:9/r.jpg"_s);
    EXPECT_EQ(run(uR"({"id": 21, "song": )"_s + refused.toJsonStr() + u"}"_s), 4010);
    EXPECT_FALSE(SnvTargetAddress_c::isChosenElsewhere(QUrl(u"http://peer-refused.test/r.mp3"_s)));
}
