// The songs filed under an index key: one song object for all its keys, given out as the copies
// that filing a song into a list makes.

#include "data/filed_songs.h"
#include "data/playlist_entity.h"
#include "data/src_infos.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
SongEntity_c filedSong(const QString &path, qint64 sid)
{
    SongEntity_c s(u"Name "_s + path, u"Ann/Bob"_s, {SongAudioSrcInfo_c::create(path, MySrcType_e::Local)}, sid);
    s.info.album = u"Album"_s;
    s.info.append_time = 1000;
    s.icon = MySrcImage_c(u"/covers/x.jpg"_s, MySrcType_e::Local);
    return s;
}
} // namespace

// Filed under two keys, the song is held once; each key's copy is the song with a sid of its own
// there, append time now and an identity of its own that stays, as PlaylistEntity_c::cAddSongs
// files it; with dedup the same sources are not filed twice under a key.
TEST(FiledSongs, EachKeyGivesOutItsOwnCopyOfTheOneSongObject)
{
    const SongEntity_c song = filedSong(u"/m/a.mp3"_s, 7);
    const auto shared = std::make_shared<const SongEntity_c>(song);
    SnvFiledSongs_c folder, artist;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(folder.file(shared, false));
    ASSERT_TRUE(artist.file(shared, true));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_FALSE(artist.file(std::make_shared<const SongEntity_c>(filedSong(u"/m/a.mp3"_s, 8)), true));
    EXPECT_EQ(shared.use_count(), 3);

    for (const SnvFiledSongs_c *list : {&folder, &artist}) {
        ASSERT_EQ(list->size(), 1);
        const SongEntity_c copy = list->at(0);
        EXPECT_EQ(copy.sid, list->sidAt(0));
        EXPECT_NE(copy.objectId, song.objectId);
        EXPECT_EQ(list->at(0).objectId, copy.objectId);
        ASSERT_TRUE(copy.info.append_time);
        EXPECT_GE(*copy.info.append_time, before);
        EXPECT_LE(*copy.info.append_time, after);
        SongEntity_c want = song.copyWith(copy.sid);
        want.info.append_time = copy.info.append_time;
        EXPECT_EQ(copy.toJsonStr(), want.toJsonStr());
        // A copy owns its sources' infos.
        EXPECT_NE(copy.icon.info.get(), shared->icon.info.get());
    }
    EXPECT_NE(folder.at(0).objectId, artist.at(0).objectId);

    // The list's own songs (a rebuild from the library) are given out as they are.
    SnvFiledSongs_c own(QList<SongEntity_c>{song, filedSong(u"/m/b.mp3"_s, 9)});
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own.at(0).sid, 7);
    EXPECT_EQ(own.at(0).objectId, song.objectId);
    EXPECT_EQ(own.at(0).toJsonStr(), song.toJsonStr());
    // A filed copy takes a sid that no song of the list has.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(own.file(std::make_shared<const SongEntity_c>(filedSong(u"/m/c%1.mp3"_s.arg(i), 7)), false));
    QSet<qint64> sids;
    for (const SongEntity_c &s : own.toList())
        sids << s.sid;
    EXPECT_EQ(sids.size(), 52);

    // Removed, the sources may be filed again; a copy of the list does not see later filings.
    const SnvFiledSongs_c kept = own;
    own.removeAt(0);
    EXPECT_TRUE(own.file(std::make_shared<const SongEntity_c>(song), true));
    EXPECT_FALSE(own.file(std::make_shared<const SongEntity_c>(song), true));
    EXPECT_EQ(own.size(), 52);
    EXPECT_EQ(own.audioAt(51).first().src, u"/m/a.mp3"_s);
    EXPECT_EQ(kept.size(), 52);
    EXPECT_EQ(kept.at(0).sid, 7);
}
