// The lyric of a song that became current: found through the lookup, else matched on the server,
// and never applied to a song that is no longer current.
#include "lyricstore_fixture.h"

#include "library/playlist_store.h"
#include "lyrics/lrc_codec.h"
#include "lyricstore/lyric_song_update.h"
#include "lyricstore/lyricstore_asks.h"

#include "core/provider.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

// The stubs form a whole match on the server: the recommendation names id 8, its record is found
// and its source has two lines. A test can thus tell by the number of lines, or by recommendCalls,
// whether a lyric came from a file or from the server.
class LyricSongUpdateTest : public LyricStoreTest
{
protected:
    void SetUp() override
    {
        LyricStoreTest::SetUp();
        playlists = std::make_unique<PlaylistStore>();
        // The store registry is given a plain pointer, so TearDown makes it forget the store
        // before the object is destroyed.
        MyStore::put(playlists.get());
        server.on(u"/api/lyric/get/recommend"_s, [this](const sonvia::test::StubRequest &) {
            ++recommendCalls;
            return json(answer(2000, QJsonArray{8}));
        });
        server.on(u"/api/lyric/get/info/bylrcids"_s,
                  json(answer(2000, QJsonArray{QJsonObject{{u"lrcid"_s, 8}, {u"name"_s, u"match"_s}}})));
        server.on(u"/api/lyric/get/src"_s,
                  json(answer(2000, Lyriczq_c::decodeLrcString(u"[00:01.00]matched\n[00:02.00]two\n"_s).toJsonStr())));
    }
    void TearDown() override
    {
        MyStore::forget<PlaylistStore>();
        playlists.reset();
        LyricStoreTest::TearDown();
    }
    // Makes a real media file of one second in the test's folder, so that a .lrc written there
    // under the same base name can be found beside it. The sid is 5 whatever the name; a test that
    // needs another song changes it itself.
    SongEntity_c current(const QString &name, const QString &file)
    {
        sonvia::test::MediaSpec spec;
        spec.fileName = file;
        spec.seconds = 1;
        const QString path = sonvia::test::makeMedia(tmp.path(), spec);
        SongEntity_c song(name, u"歌手"_s, {localSrc(path)}, 5);
        playlists->currentSong.notify(song, true);
        return song;
    }
    // Passes the song's first audio source in both places, which holds as long as that source is
    // the one being played. The test with a video-site source calls updateLyric directly.
    void update(const SongEntity_c &song)
    {
        runTask(LyricSongUpdate_c::updateLyric(song.sid, song.audio.first(), true, song, song.audio.first()));
    }
    std::unique_ptr<PlaylistStore> playlists;
    int recommendCalls = 0;
};

TEST_F(LyricSongUpdateTest, FoundLyricBecomesCurrent)
{
    const SongEntity_c song = current(u"夜曲"_s, u"found.mp3"_s);
    writeFile(u"found.lrc"_s, "[00:01.00]a\n[00:02.00]b\n[00:03.00]c\n");
    update(song);
    ASSERT_TRUE(store->currentLyric());
    // Three lines come from the file; the server's lyric has two, so a match by mistake would show
    // here as well as in recommendCalls.
    EXPECT_EQ(store->currentLyric()->lrc.size(), 3);
    EXPECT_EQ(store->slyricType, LyricSourceType_e::Out);
    EXPECT_EQ(recommendCalls, 0);
}

// The same song opened again (a repeat) keeps the lyric it shows: the very entity, not a new
// copy read again; another song, or a lyric chosen meanwhile, is looked up as before.
TEST_F(LyricSongUpdateTest, TheSameSongStartingAgainKeepsItsLyric)
{
    const SongEntity_c song = current(u"夜曲"_s, u"again.mp3"_s);
    writeFile(u"again.lrc"_s, "[00:01.00]a\n[00:02.00]b\n");
    update(song);
    // Kept to compare the pointer itself: equal content would not prove that the lookup was
    // skipped.
    const std::shared_ptr<const LyricSrcEntity_c> first = store->currentLyric();
    ASSERT_TRUE(first);
    // The file changes on disk: a lookup would show the new text. The clearing as the song is
    // about to open again leaves it too.
    const QString changed = writeFile(u"again.lrc"_s, "[00:01.00]x\n[00:02.00]y\n[00:03.00]z\n");
    // The sid is that of the last lookup, so the lyric stays. With song.sid + 1, further down, the
    // same call clears it.
    store->clearSlyricUnlessLookedUpFor(song.sid);
    EXPECT_EQ(store->currentLyric(), first);
    update(song);
    EXPECT_EQ(store->currentLyric(), first);
    // Its lyric binding changed: looked up again.
    SongEntity_c rebound = song;
    // The sid and the audio stay the same; only the binding differs, and that alone is enough for
    // a new lookup. It names the changed file, hence three lines in place of two.
    rebound.lyric = MySrc_c(changed, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Local));
    update(rebound);
    ASSERT_TRUE(store->currentLyric());
    EXPECT_NE(store->currentLyric(), first);
    EXPECT_EQ(store->currentLyric()->lrc.size(), 3);
    // Another song about to open clears it.
    store->clearSlyricUnlessLookedUpFor(song.sid + 1);
    EXPECT_FALSE(store->currentLyric());
    // Once cleared, the lyric is not brought back by the "same song" rule; the song is looked up
    // from the start.
    update(song);
    ASSERT_TRUE(store->currentLyric());
    // A lyric set another way is not the lookup's: the next start looks up again.
    store->setSlyric_bySrc(Lyriczq_c::decodeLrcString(u"[00:01.00]chosen\n"_s), 3, LyricSourceType_e::MyId);
    update(song);
    ASSERT_TRUE(store->currentLyric());
    // The chosen lyric has a single line and the file has three, so two or more lines show that
    // the lookup replaced it.
    EXPECT_GE(store->currentLyric()->lrc.size(), 2) << "the chosen lyric stayed";
    // Another song is looked up.
    const SongEntity_c other = current(u"晴天"_s, u"other.mp3"_s);
    writeFile(u"other.lrc"_s, "[00:01.00]o\n");
    SongEntity_c moved = other;
    // current() has given this song sid 5 again. With 6 it counts as another song, and it has to
    // be made current once more because a lyric is applied only to the current one.
    moved.sid = 6;
    playlists->currentSong.notify(moved, true);
    update(moved);
    ASSERT_TRUE(store->currentLyric());
    EXPECT_EQ(store->currentLyric()->lrc.size(), 1);
}

TEST_F(LyricSongUpdateTest, NoLyricIsMatchedOnTheServer)
{
    const SongEntity_c song = current(u"晴天"_s, u"plain.mp3"_s);
    update(song);
    // No .lrc lies beside plain.mp3, so the lookup comes back empty and the server is asked once.
    EXPECT_EQ(recommendCalls, 1);
    ASSERT_TRUE(store->currentLyric());
    EXPECT_EQ(store->slyricType, LyricSourceType_e::AutoMyId);
    EXPECT_EQ(store->slyric.value()->lrcid, 8);
    // Off: no request, no lyric.
    store->setEnableAutoGetLyric(false);
    // With matching off, starting the same song again does not keep the lyric matched before: it
    // ends with none, and the count of requests stays at 1.
    update(song);
    EXPECT_EQ(recommendCalls, 1);
    EXPECT_FALSE(store->currentLyric());
}

TEST_F(LyricSongUpdateTest, InstrumentalNamesAreNeverMatched)
{
    // Each name is refused for its own reason: a word for instrumental music, a word for backing
    // track, "instrumental" in any case, and a name of digits only. None has a .lrc, so without
    // the rule each would reach the server.
    for (const QString &name : {u"钢琴纯音乐"_s, u"伴奏版"_s, u"Song (INSTRUMENTAL)"_s, u"123"_s}) {
        const SongEntity_c song = current(name, u"instr.mp3"_s);
        update(song);
        EXPECT_FALSE(store->currentLyric()) << name.toStdString();
    }
    EXPECT_EQ(recommendCalls, 0);
    EXPECT_TRUE(LyricSongUpdate_c::allowsAutoMatch(u"晴天"_s));
    // The name is trimmed before it is joined to the artist with one space.
    EXPECT_EQ(LyricSongUpdate_c::lyricSearchStr(u" 晴天 "_s, u"周杰伦"_s), u"晴天 周杰伦"_s);
}

TEST_F(LyricSongUpdateTest, ASongNoLongerCurrentIsLeftAlone)
{
    const SongEntity_c song = current(u"夜曲"_s, u"stale.mp3"_s);
    writeFile(u"stale.lrc"_s, "[00:01.00]a\n[00:02.00]b\n");
    SongEntity_c other = song;
    other.sid = 6;
    // The file beside the song would be found, so the missing lyric can only come from the song no
    // longer being current. The server must not be asked for it either.
    playlists->currentSong.notify(other, true);
    update(song);
    EXPECT_FALSE(store->currentLyric());
    EXPECT_EQ(recommendCalls, 0);
}

TEST_F(LyricSongUpdateTest, TheSearchTextComesFromTheListsAnalysis)
{
    QStringList infos;
    server.on(u"/api/lyric/get/recommend"_s, [&](const sonvia::test::StubRequest &r) {
        // Notes the search text of each request and answers with no ids, so nothing is applied and
        // the next update has to search again.
        infos << QJsonDocument::fromJson(r.body).object().value(u"info"_s).toString();
        return json(answer(2000, QJsonArray{}));
    });
    // The provider returns its three arguments in one string, which shows what it was handed: the
    // name already trimmed, the artist, and the weak flag as 0 or 1.
    SnvProviderGuard_c<QString(const QString &, const QString &, bool)> g(
        LyricStoreAsks::lyricSearchStr,
        [](const QString &name, const QString &artist, bool weak) { return u"《%1》 %2 %3"_s.arg(name, artist).arg(weak); });
    const SongEntity_c song = current(u" 晴天 "_s, u"plain.mp3"_s);
    update(song);
    EXPECT_EQ(infos, QStringList({u"《晴天》 歌手 0"_s}));
    // A video-site song's artist is only its uploader: a weak artist.
    SongEntity_c video = song;
    // Put in front, the video source is the song's first one, and that makes the artist weak. The
    // source that is played is still the local file, so updateLyric gets it separately below.
    video.audio.prepend(MySrc_c(u"BV1xx"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili)));
    EXPECT_TRUE(LyricSongUpdate_c::isWeakArtist(video));
    EXPECT_FALSE(LyricSongUpdate_c::isWeakArtist(song));
    playlists->currentSong.notify(video, true);
    runTask(LyricSongUpdate_c::updateLyric(video.sid, song.audio.first(), true, video, song.audio.first()));
    EXPECT_EQ(infos.value(1), u"《晴天》 歌手 1"_s);
}

TEST_F(LyricSongUpdateTest, AChosenLyricBindsTheCurrentSong)
{
    const SongEntity_c song = current(u"夜曲"_s, u"bind.mp3"_s);
    LyricEntity_c chosen;
    chosen.lrcid = 8;
    chosen.type = 110;
    // The binding travels beside the record: the record says which lyric to load, the binding is
    // what gets stored with the song.
    const MySrc_c bindingTo8 = binding(u"8"_s, MySrcType_e::MyId);
    runTask(store->reSelectLyric(chosen, bindingTo8, song, PlaylistEntity_c()));
    ASSERT_TRUE(store->currentLyric());
    EXPECT_EQ(store->currentLyric()->lrc.size(), 2);
    EXPECT_EQ(store->slyricType, LyricSourceType_e::MyId);
    // One choice lands in three places: the shown lyric, the current song's own binding, and the
    // map from audio key to binding.
    EXPECT_EQ(playlists->currentSong.value().lyric.src, u"8"_s);
    const QString key = SongEntity_c::audioSrcToKey(song.audio.first());
    EXPECT_EQ(LyricStore::songLrcMap().value(key).src, u"8"_s);

    // A record without a server id leaves no choice; a Disable binding disables.
    LyricEntity_c local;
    // The binding still names 8, yet the map ends with Undefined: a record without an id overrides
    // the binding handed in. The Disable binding in the next call is the exception and is kept.
    runTask(store->reSelectLyric(local, bindingTo8, song, PlaylistEntity_c()));
    EXPECT_FALSE(store->currentLyric());
    EXPECT_EQ(LyricStore::songLrcMap().value(key).type(), MySrcType_e::Undefined);
    runTask(store->reSelectLyric(local, binding(QString(), MySrcType_e::Disable), song, PlaylistEntity_c()));
    EXPECT_EQ(store->slyricType, LyricSourceType_e::Disable);
    EXPECT_EQ(LyricStore::songLrcMap().value(key).type(), MySrcType_e::Disable);
}

TEST_F(LyricSongUpdateTest, AnotherSongsChoiceLeavesTheShownLyric)
{
    const SongEntity_c song = current(u"夜曲"_s, u"shown.mp3"_s);
    writeFile(u"shown.lrc"_s, "[00:01.00]a\n[00:02.00]b\n[00:03.00]c\n");
    update(song);
    ASSERT_TRUE(store->currentLyric());
    const auto shown = store->slyricSrc.value();
    // The other song lives in a local list: its stored copy takes the binding.
    SongEntity_c other(u"别的"_s, u"x"_s, {localSrc(u"/music/other.mp3"_s)}, 9);
    PlaylistEntity_c list;
    list.name = u"本地"_s;
    ASSERT_TRUE(runTask(playlists->localDB_createList(list)));
    // The list is taken back from the store after it was created, so the songs are written to the
    // stored list and not to the local draft.
    PlaylistEntity_c stored = playlists->lists_local.last();
    stored.setSongs(QList<SongEntity_c>{other});
    ASSERT_TRUE(runTask(playlists->localDB_setSongs(stored)));
    MySrc_c withOffset = binding(u"/lyrics/other.lrc"_s, MySrcType_e::Local);
    // An offset unlike 0 makes it visible if the other song's binding should leak into
    // songOffset().
    withOffset.infoAs<SongAppendLyricInfo_c>()->offset = 3.0;
    LyricEntity_c chosen;
    // Id 0 with type 101 is a choice, unlike the default-made record in the test before: its
    // binding is stored.
    chosen.lrcid = 0;
    chosen.type = 101;
    runTask(store->reSelectLyric(chosen, withOffset, other, stored));
    EXPECT_EQ(store->currentLyric()->lrc.size(), 3) << "the shown lyric stays";
    EXPECT_EQ(store->slyricSrc.value().has_value(), shown.has_value());
    EXPECT_EQ(store->songOffset(), 0) << "another song's offset never reaches the shown lyric";
    EXPECT_EQ(LyricStore::songLrcMap().value(SongEntity_c::audioSrcToKey(other.audio.first())).src, u"/lyrics/other.lrc"_s);
    PlaylistEntity_c reread = stored;
    // Loads the songs again through the playlist store, to see that the binding reached the stored
    // list and not just the map.
    const auto songs = runTask(playlists->load_playList_song(reread, false));
    ASSERT_TRUE(songs && songs->size() == 1);
    EXPECT_EQ(songs->first().lyric.src, u"/lyrics/other.lrc"_s);
}
