// The lyric of a song that became current: found through the lookup, else matched on the server,
// and never applied to a song that is no longer current.
#include "lyricstore_fixture.h"

#include "library/playlist_store.h"
#include "lyrics/lrc_codec.h"
#include "lyricstore/lyric_song_update.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

class LyricSongUpdateTest : public LyricStoreTest
{
protected:
    void SetUp() override
    {
        LyricStoreTest::SetUp();
        playlists = std::make_unique<PlaylistStore>();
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
    EXPECT_EQ(store->currentLyric()->lrc.size(), 3);
    EXPECT_EQ(store->slyricType, LyricSourceType_e::Out);
    EXPECT_EQ(recommendCalls, 0);
}

TEST_F(LyricSongUpdateTest, NoLyricIsMatchedOnTheServer)
{
    const SongEntity_c song = current(u"晴天"_s, u"plain.mp3"_s);
    update(song);
    EXPECT_EQ(recommendCalls, 1);
    ASSERT_TRUE(store->currentLyric());
    EXPECT_EQ(store->slyricType, LyricSourceType_e::AutoMyId);
    EXPECT_EQ(store->slyric.value()->lrcid, 8);
    // Off: no request, no lyric.
    store->setEnableAutoGetLyric(false);
    update(song);
    EXPECT_EQ(recommendCalls, 1);
    EXPECT_FALSE(store->currentLyric());
}

TEST_F(LyricSongUpdateTest, InstrumentalNamesAreNeverMatched)
{
    for (const QString &name : {u"钢琴纯音乐"_s, u"伴奏版"_s, u"Song (INSTRUMENTAL)"_s, u"123"_s}) {
        const SongEntity_c song = current(name, u"instr.mp3"_s);
        update(song);
        EXPECT_FALSE(store->currentLyric()) << name.toStdString();
    }
    EXPECT_EQ(recommendCalls, 0);
    EXPECT_TRUE(LyricSongUpdate_c::allowsAutoMatch(u"晴天"_s));
    EXPECT_EQ(LyricSongUpdate_c::lyricSearchStr(u" 晴天 "_s, u"周杰伦"_s), u"晴天 周杰伦"_s);
}

TEST_F(LyricSongUpdateTest, ASongNoLongerCurrentIsLeftAlone)
{
    const SongEntity_c song = current(u"夜曲"_s, u"stale.mp3"_s);
    writeFile(u"stale.lrc"_s, "[00:01.00]a\n[00:02.00]b\n");
    SongEntity_c other = song;
    other.sid = 6;
    playlists->currentSong.notify(other, true);
    update(song);
    EXPECT_FALSE(store->currentLyric());
    EXPECT_EQ(recommendCalls, 0);
}
