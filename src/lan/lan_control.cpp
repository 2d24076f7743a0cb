/*
 * Turns the JSON body of a control request into one action on this device and a numeric answer. A
 * body is parsed, its id is read, the sources it names are judged, and after that the id picks a
 * handler; the check comes first because it also records songs that are new here. Handlers reach
 * the program through one shared table of actions, which does nothing until real ones are
 * installed. The play commands start playback as a detached task and answer at once, so their 2000
 * means accepted, not yet playing.
 */
#include "lan/lan_control.h"

#include "lan/lan_peer_songs.h"
#include "lan/lan_stream_env.h"

#include "core/detached_task.h"
#include "core/json_node.h"
#include "core/net/target_address.h"

#include <QSet>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLanCtrlDone = 2000;
constexpr int kLanCtrlRefused = 4010;
constexpr int kLanCtrlUnknown = 4004;

// A "floating" value: a JSON number written with a fraction or an exponent.
std::optional<double> lanCtrlFloating(const JsonNode_c &body, const QString &key)
{
    const JsonNode_c *v = body.find(key);
    // The type test is strict: a speed sent as 1.0 is accepted, while 1 gives nothing and the
    // command is refused.
    if (!v || !v->isDouble())
        return std::nullopt;
    return v->toDouble();
}

// Works on a copy, so the caller's song keeps its script.
SongEntity_c lanCtrlWithoutTasks(SongEntity_c s)
{
    s.script.reset();
    return s;
}

} // namespace

// Created on first use and shared by all handlers. With the defaults still in place, id 50 answers
// 2000 without any effect, while id 24 answers 4010 because the default selectLyric returns false.
SnvLanControlActions_c &SnvLanControlActions_c::to()
{
    static SnvLanControlActions_c a;
    return a;
}

std::optional<SongEntity_c> SnvLanControl_c::readSong(const JsonNode_c &value)
{
    if (!value.isObject())
        return std::nullopt;
    try {
        // Conversion may throw on malformed input; the catch turns that into nothing, so a bad
        // song becomes a refusal instead of an exception leaving the request.
        return lanCtrlWithoutTasks(SongEntity_c::fromJson(value));
    } catch (...) {
        return std::nullopt;
    }
}

// Missing and unreadable look the same to the caller, so with an unreadable "song" ids 22 and 23
// go on as if none was sent and can fall back to the first song of their list.
QList<SongEntity_c> SnvLanControl_c::bodySongs(const JsonNode_c &body)
{
    const JsonNode_c *v = body.find(u"song"_s);
    return v ? readSongs(*v).value_or(QList<SongEntity_c>()) : QList<SongEntity_c>();
}

// A single object becomes a list of one, so callers handle both shapes alike. Nothing means the
// value could not be read; callers that need songs must test for an empty list separately.
std::optional<QList<SongEntity_c>> SnvLanControl_c::readSongs(const JsonNode_c &value)
{
    if (value.isObject()) {
        if (auto s = readSong(value))
            return QList<SongEntity_c>{*s};
        return std::nullopt;
    }
    if (!value.isArray())
        return std::nullopt;
    std::optional<QList<SongEntity_c>> list;
    try {
        list = SongEntity_c::listFromJson(value);
    } catch (...) {
        list.reset();
    }
    if (!list)
        return std::nullopt;
    for (SongEntity_c &s : *list)
        s = lanCtrlWithoutTasks(s);
    return list;
}

QCoro::Task<int> SnvLanControl_c::onRequest(QByteArray body)
{
    const QString text = QString::fromUtf8(body);
    const std::optional<JsonNode_c> json = JsonNode_c::parse(text);
    if (!json || !json->isObject())
        co_return kLanCtrlRefused;
    const JsonNode_c *id = json->find(u"id"_s);
    // The id is required to be an integer before anything else in the body is looked at.
    if (!id || !id->isInt())
        co_return kLanCtrlRefused;
    // run and the handlers take the body by reference and can suspend. This copy lives in the
    // coroutine frame until they have been awaited, which keeps those references valid.
    const JsonNode_c doc = *json;
    const qint64 cmd = id->toInt();
    auto check = namesForbiddenSource(doc);
    // Judged before the id is dispatched, so a body with a forbidden source answers 4010 even when
    // its id is unknown.
    if (co_await std::move(check))
        co_return kLanCtrlRefused;
    auto running = run(doc, cmd);
    co_return co_await std::move(running);
}

// The source check sees just what is gathered here. A command that starts reading songs from
// another key needs that key added, or its songs would run unchecked. Values that cannot be read
// add no songs and do not stop the rest.
QList<SongEntity_c> SnvLanControl_c::songsOf(const JsonNode_c &body)
{
    QList<SongEntity_c> songs;
    for (const QString &key : {u"song"_s, u"songlist"_s, u"ssong"_s})
        if (const JsonNode_c *v = body.find(key))
            songs += readSongs(*v).value_or(QList<SongEntity_c>());
    for (const QString &key : {u"playlist"_s, u"slist"_s}) {
        const JsonNode_c *v = body.find(key);
        if (!v || !v->isObject())
            continue;
        try {
            songs += PlaylistEntity_c::fromJson(*v).song;
        } catch (...) {
        }
    }
    return songs;
}

// True means refuse, the reverse of admit below. It works in two passes: first each source is
// sorted by kind without waiting, then the collected addresses are checked one by one. Marking and
// remembering come last, so a refused body leaves neither behind.
QCoro::Task<bool> SnvLanControl_c::namesForbiddenSource(JsonNode_c body)
{
    const QList<SongEntity_c> songs = songsOf(body);
    const SnvLanStreamEnv_c &env = SnvLanStreamEnv_c::to();
    QSet<QString> hosts;
    QList<QUrl> urls;
    // False when the source may not come from a peer; its address is collected for the check.
    const auto admit = [&](const MySrc_c &src) {
        QUrl url;
        switch (SnvLanPeerSongs_c::kindOf(src, &url)) {
        case SnvLanPeerSongs_c::Kind::Empty:
        case SnvLanPeerSongs_c::Kind::Service:
            return true;
        case SnvLanPeerSongs_c::Kind::NotNetwork:
            // A file of this device's own songs (a song of its play list sent back by the
            // remote-control page) names nothing new.
            return env.isKnownSource(src);
        case SnvLanPeerSongs_c::Kind::BadAddress:
            return false;
        case SnvLanPeerSongs_c::Kind::Address:
            break;
        }
        // Hosts are compared in lower case, so covers on A.example and a.example lead to one
        // check.
        if (!hosts.contains(url.host().toLower())) {
            hosts.insert(url.host().toLower());
            urls.append(url);
        }
        return true;
    };
    for (const SongEntity_c &song : songs)
        for (const MySrc_c &src : SnvLanPeerSongs_c::sourcesOf(song))
            if (!admit(src))
                co_return true;
    // Looked at for every id, not just for the lyric command that uses it.
    if (const JsonNode_c *bound = body.find(u"lyricSrc"_s); bound && bound->isString())
        if (!admit(MySrc_c::fromString(bound->toString(), std::make_shared<MySrcInfo_c>())))
            co_return true;
    for (const QUrl &url : std::as_const(urls)) {
        auto check = SnvTargetAddress_c::isInnerUrl(url);
        if (co_await std::move(check))
            co_return true;
    }
    // The songs play later, when the names may answer otherwise: their fetches through the
    // caching proxy are judged again at each connection.
    for (const QUrl &url : std::as_const(urls))
        SnvTargetAddress_c::markChosenElsewhere(url);
    // Songs this device did not hold before are the peer's: never served or relayed as its own.
    QList<SongEntity_c> given;
    // One known audio source is enough to count a song as this device's own. A song without audio
    // has none, so it is treated as given by the peer.
    for (const SongEntity_c &song : songs)
        if (std::none_of(song.audio.cbegin(), song.audio.cend(), [&env](const MySrc_c &a) { return env.isKnownSource(a); }))
            given.append(song);
    SnvLanPeerSongs_c::remember(given);
    co_return false;
}

// Songs and addresses have already been judged when this runs; the cases check only the shape of
// their own arguments.
QCoro::Task<int> SnvLanControl_c::run(const JsonNode_c &body, qint64 id)
{
    SnvLanControlActions_c &a = SnvLanControlActions_c::to();
    switch (id) {
    case 21: {
        auto r = play21(body);
        co_return co_await std::move(r);
    }
    case 22: {
        auto r = play22(body);
        co_return co_await std::move(r);
    }
    case 23: {
        auto r = play23(body);
        co_return co_await std::move(r);
    }
    case 24: {
        auto r = lyric24(body);
        co_return co_await std::move(r);
    }
    case 25: {
        const JsonNode_c *v = body.find(u"songlist"_s);
        // An array is required here, so a lone song object under "songlist" is refused although
        // readSongs could read it.
        const auto songs = v && v->isArray() ? readSongs(*v) : std::nullopt;
        // Nothing to add is not reported as done.
        if (!songs || songs->isEmpty())
            co_return kLanCtrlRefused;
        a.appendSongsToPlay(*songs, true);
        co_return kLanCtrlDone;
    }
    case 31: {
        const JsonNode_c *v = body.find(u"useNight"_s);
        if (!v || !v->isBool())
            co_return kLanCtrlRefused;
        a.useNight(v->toBool());
        co_return kLanCtrlDone;
    }
    case 41:
    case 42:
    case 43: {
        // Id 43 reads "speed", the two volume ids read "percent".
        const auto value = lanCtrlFloating(body, id == 43 ? u"speed"_s : u"percent"_s);
        if (!value)
            co_return kLanCtrlRefused;
        if (id == 41)
            a.setVolume(*value);
        else if (id == 42)
            a.setSystemVolume(*value);
        else
            a.setSpeed(*value);
        co_return kLanCtrlDone;
    }
    case 50:
        a.remoteClose();
        co_return kLanCtrlDone;
    case 51:
        a.remoteHideOrShow();
        co_return kLanCtrlDone;
    // The player commands are carried out and answered 4010 (not reported as done).
    case 100:
        a.play();
        co_return kLanCtrlRefused;
    case 101:
        a.pause();
        co_return kLanCtrlRefused;
    case 102:
        a.prev();
        co_return kLanCtrlRefused;
    case 103:
        a.next();
        co_return kLanCtrlRefused;
    case 104:
        // The value is a fraction despite its key: 0.25 is a quarter of the song, and 1.5 is
        // clamped to 1.0. Without a usable value no seek happens, and the answer is the same.
        if (const auto f = lanCtrlFloating(body, u"percent"_s))
            a.seekPercent(std::clamp(*f, 0.0, 1.0));
        co_return kLanCtrlRefused;
    default:
        co_return kLanCtrlUnknown;
    }
}

QCoro::Task<int> SnvLanControl_c::play21(const JsonNode_c &body)
{
    SnvLanControlActions_c &a = SnvLanControlActions_c::to();
    const JsonNode_c *v = body.find(u"song"_s);
    if (!v)
        co_return kLanCtrlRefused;
    if (v->isObject()) {
        const auto song = readSong(*v);
        // A nameless song is refused in the single form; the array form below does not test names.
        if (!song || song->name.isEmpty())
            co_return kLanCtrlRefused;
        auto play = a.playSong(a.currentList(), *song);
        snvDetach(std::move(play), "SnvLanControl_c.play");
        co_return kLanCtrlDone;
    }
    if (v->isArray()) {
        const auto songs = readSongs(*v);
        if (!songs || songs->isEmpty())
            co_return kLanCtrlRefused;
        a.appendSongsToPlay(*songs, false);
        // Fetched after the append, because the lookup has to see the songs just added. If the
        // first song is still not found, nothing is started, yet the answer stays 2000.
        const PlaylistEntity_c list = a.currentList();
        if (const auto i = list.findSongByAudio(songs->first().audio)) {
            auto play = a.playSong(list, list.song.at(*i));
            snvDetach(std::move(play), "SnvLanControl_c.play");
        }
        co_return kLanCtrlDone;
    }
    co_return kLanCtrlRefused;
}

// Plays from the list of "pid" when it loads, otherwise from the current list. The song is the
// first one in the body, or failing that the first of the loaded list; with neither, the command
// is refused and the current list stays as it was.
QCoro::Task<int> SnvLanControl_c::play22(const JsonNode_c &body)
{
    SnvLanControlActions_c &a = SnvLanControlActions_c::to();
    const QList<SongEntity_c> songs = bodySongs(body);
    std::optional<SongEntity_c> song;
    if (!songs.isEmpty())
        song = songs.first();
    const JsonNode_c *pidNode = body.find(u"pid"_s);
    // A pid of another type leaves as an exception through the awaiting run and onRequest, not as
    // an answer code.
    if (pidNode && !pidNode->isInt())
        throw std::runtime_error("pid is not an integer");
    std::optional<PlaylistEntity_c> list;
    if (pidNode) {
        const qint64 pid = pidNode->toInt();
        auto load = a.loadListWithSongs(pid);
        list = co_await std::move(load);
    }
    if (list) {
        if (!song && !list->song.isEmpty())
            song = list->song.first();
        if (song) {
            a.setCurrentList(*list);
            auto step = _onRequest_control_playSongList(*list, songs, *song);
            snvDetach(std::move(step), "SnvLanControl_c.play");
            co_return kLanCtrlDone;
        }
    }
    if (!song)
        co_return kLanCtrlRefused;
    auto step = _onRequest_control_playSongList(a.currentList(), songs, *song);
    snvDetach(std::move(step), "SnvLanControl_c.play");
    co_return kLanCtrlDone;
}

// Builds a list from "playlist", from "songlist" or from both, where a readable "songlist" array
// replaces the playlist's songs. If the result has no songs, the body's own song is played in the
// current list instead.
QCoro::Task<int> SnvLanControl_c::play23(const JsonNode_c &body)
{
    SnvLanControlActions_c &a = SnvLanControlActions_c::to();
    const QList<SongEntity_c> songs = bodySongs(body);
    std::optional<PlaylistEntity_c> list;
    if (const JsonNode_c *v = body.find(u"playlist"_s); v && v->isObject()) {
        try {
            list = PlaylistEntity_c::fromJson(*v);
            list->script.reset();
        } catch (...) {
            list.reset();
        }
    }
    if (const JsonNode_c *v = body.find(u"songlist"_s)) {
        if (const auto listSongs = readSongs(*v); listSongs && v->isArray()) {
            if (!list)
                list = PlaylistPid_e::createPlaylist_Temp();
            list->setSongs(*listSongs);
        }
    }
    std::optional<SongEntity_c> song;
    if (!songs.isEmpty())
        song = songs.first();
    if (!list || list->song.isEmpty()) {
        if (!song)
            co_return kLanCtrlRefused;
        auto step = _onRequest_control_playSongList(a.currentList(), songs, *song);
        snvDetach(std::move(step), "SnvLanControl_c.play");
        co_return kLanCtrlDone;
    }
    // The pid that came with the list is the sender's, so it is replaced before the list becomes
    // current here.
    list->pid = PlaylistPid_e::Temp;
    if (!song)
        song = list->song.first();
    a.setCurrentList(*list);
    auto step = _onRequest_control_playSongList(*list, songs, *song);
    snvDetach(std::move(step), "SnvLanControl_c.play");
    co_return kLanCtrlDone;
}

QCoro::Task<int> SnvLanControl_c::lyric24(const JsonNode_c &body)
{
    const JsonNode_c *lyric = body.find(u"lyric"_s);
    const JsonNode_c *lyricSrc = body.find(u"lyricSrc"_s);
    const JsonNode_c *ssong = body.find(u"ssong"_s);
    const JsonNode_c *slist = body.find(u"slist"_s);
    // All four parts are mandatory; there is no fallback to the current song or list.
    if (!lyric || !lyric->isObject() || !lyricSrc || !lyricSrc->isString() || !ssong || !ssong->isObject() || !slist
        || !slist->isObject())
        co_return kLanCtrlRefused;
    const auto song = readSong(*ssong);
    std::optional<PlaylistEntity_c> list;
    try {
        list = PlaylistEntity_c::fromJson(*slist);
        list->script.reset();
    } catch (...) {
        list.reset();
    }
    if (!song || !list)
        co_return kLanCtrlRefused;
    auto apply = SnvLanControlActions_c::to().selectLyric(*lyric, lyricSrc->toString(), *song, *list);
    // Awaited rather than detached, since the outcome decides between 2000 and 4010.
    const bool ok = co_await std::move(apply);
    co_return ok ? kLanCtrlDone : kLanCtrlRefused;
}

// Parameters are taken by value because callers detach this task and return, which would leave
// references dangling. It uses no member of the object either.
QCoro::Task<> SnvLanControl_c::_onRequest_control_playSongList(PlaylistEntity_c list, QList<SongEntity_c> songs,
                                                               SongEntity_c song)
{
    SnvLanControlActions_c &a = SnvLanControlActions_c::to();
    const auto i = list.findSongByAudio(song.audio);
    // Not in the list: the received songs are added first, then the received song is played.
    if (!i) {
        a.appendSongsToPlay(songs, false);
        auto play = a.playSong(list, song);
        co_await std::move(play);
        co_return;
    }
    // Plays the list's own entry, not the received copy that matched it by audio.
    auto play = a.playSong(list, list.song.at(*i));
    co_await std::move(play);
    // A single song is the one just started, so adding it again is skipped. With A, B and C sent,
    // A plays first and then all three are handed over.
    if (songs.size() > 1)
        a.appendSongsToPlay(songs, false);
}
