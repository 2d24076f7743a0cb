// The index of a song list's sids and sources: kept with the songs appended through it, indexed
// again when the list changed another way, and the list operations that use it.

#include "data/playlist_entity.h"
#include "data/song_list_index.h"
#include "data/src_infos.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
SongEntity_c indexSong(const QString &path, qint64 sid, MySrcType_e type = MySrcType_e::Local)
{
    return SongEntity_c(path, u"A"_s, {MySrc_c(path, std::make_shared<SongAudioSrcInfo_c>(type))}, sid);
}

QStringList namesOf(const QList<SongEntity_c> &list)
{
    QStringList out;
    for (const SongEntity_c &s : list)
        out << s.name;
    return out;
}
} // namespace

TEST(SongListIndex, DuplicatesCountUntilTheLastCopyGoes)
{
    QList<SongEntity_c> list{indexSong(u"/a"_s, 5), indexSong(u"/a"_s, 5), indexSong(u"/b"_s, 6)};
    SnvSongListIndex_c index;
    index.sync(list);
    EXPECT_TRUE(index.hasSid(5));
    EXPECT_TRUE(index.hasAudio(list, list[0].audio));
    EXPECT_FALSE(index.hasSid(7));
    EXPECT_EQ(index.freshSid(7), 7);
    EXPECT_NE(index.freshSid(5), 5);

    list.removeAt(0); // one copy of sid 5 and of /a left
    index.sync(list);
    EXPECT_TRUE(index.hasSid(5));
    EXPECT_TRUE(index.hasAudio(list, indexSong(u"/a"_s, 1).audio));
    list.removeAt(0);
    index.sync(list);
    EXPECT_FALSE(index.hasSid(5));
    EXPECT_FALSE(index.hasAudio(list, indexSong(u"/a"_s, 1).audio));
    EXPECT_TRUE(index.hasSid(6));
}

// Whatever changed the list behind the index's back, the next use answers for the list as it is.
TEST(SongListIndex, AListChangedAnotherWayIsIndexedAgain)
{
    QList<SongEntity_c> list{indexSong(u"/a"_s, 1), indexSong(u"/b"_s, 2), indexSong(u"/c"_s, 3)};
    SnvSongListIndex_c index;
    index.sync(list);
    const struct
    {
        const char *what;
        std::function<void(QList<SongEntity_c> &)> change;
        qint64 gone;
        qint64 there;
    } cases[] = {
        {"another list of the same size", [](QList<SongEntity_c> &l) { l = {indexSong(u"/x"_s, 7), indexSong(u"/y"_s, 8), indexSong(u"/z"_s, 9)}; }, 1, 8},
        {"a removal", [](QList<SongEntity_c> &l) { l.removeAt(1); }, 8, 9},
        {"an insert at the front", [](QList<SongEntity_c> &l) { l.prepend(indexSong(u"/p"_s, 4)); }, 8, 4},
        {"a sort", [](QList<SongEntity_c> &l) { std::sort(l.begin(), l.end(), [](auto &a, auto &b) { return a.sid > b.sid; }); }, 8, 4},
        {"the last sid changed in place", [](QList<SongEntity_c> &l) { l.last().sid = 11; }, 4, 11},
        {"emptied", [](QList<SongEntity_c> &l) { l.clear(); }, 11, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change(list);
        index.sync(list);
        EXPECT_FALSE(index.hasSid(c.gone));
        if (c.there >= 0) {
            EXPECT_TRUE(index.hasSid(c.there));
        }
        for (const SongEntity_c &s : std::as_const(list)) {
            EXPECT_TRUE(index.hasSid(s.sid));
            EXPECT_TRUE(index.hasAudio(list, s.audio));
        }
    }
}

// A reorder inside the list that keeps its ends (nothing the index can see at once): the songs
// are still found where they went.
TEST(SongListIndex, SongsMovedInsideTheListAreStillFound)
{
    QList<SongEntity_c> list{indexSong(u"/a"_s, 1), indexSong(u"/b"_s, 2), indexSong(u"/c"_s, 3), indexSong(u"/d"_s, 4)};
    SnvSongListIndex_c index;
    index.sync(list);
    std::swap(list[1], list[2]);
    index.sync(list);
    for (const SongEntity_c &s : std::as_const(list))
        EXPECT_TRUE(index.hasAudio(list, s.audio)) << s.name.toStdString();
    list[1] = indexSong(u"/x"_s, 3); // /c replaced in place
    EXPECT_FALSE(index.hasAudio(list, indexSong(u"/c"_s, 0).audio));
    EXPECT_TRUE(index.hasAudio(list, indexSong(u"/b"_s, 0).audio));
}

TEST(SongListIndex, AppendedSongsAreIndexedAndAMissedChangeIsCaught)
{
    QList<SongEntity_c> list{indexSong(u"/a"_s, 1)};
    SnvSongListIndex_c index;
    index.sync(list);
    for (int i = 0; i < 100; ++i) { // the storage moves as the list grows
        list << indexSong(u"/n%1"_s.arg(i), 100 + i);
        index.appended(list);
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(index.hasSid(100 + i));
    EXPECT_TRUE(index.hasAudio(list, indexSong(u"/n42"_s, 0).audio));

    // Two appends told as one: the index reads the whole list again.
    list << indexSong(u"/u"_s, 300) << indexSong(u"/v"_s, 301);
    index.appended(list);
    EXPECT_TRUE(index.hasSid(300));
    EXPECT_TRUE(index.hasSid(301));
}

// Sources equal by their kind's rule share a hash, whatever the text form (WebDAV).
TEST(SongListIndex, SourcesEqualByTheirRuleAreFound)
{
    const QString dav = WebdavSrcInfo_c::create(u"/music/a.mp3"_s, 3).toString();
    const QString sameDav = uR"({"path":"/music/a.mp3","type":"myid"}3)"_s;
    ASSERT_NE(dav, sameDav);
    QList<SongEntity_c> list{indexSong(dav, 1, MySrcType_e::Webdav), indexSong(u"/a"_s, 2)};
    SnvSongListIndex_c index;
    index.sync(list);
    EXPECT_TRUE(index.hasAudio(list, indexSong(sameDav, 3, MySrcType_e::Webdav).audio));
    EXPECT_FALSE(index.hasAudio(list, indexSong(WebdavSrcInfo_c::create(u"/music/b.mp3"_s, 3).toString(), 3,
                                                MySrcType_e::Webdav).audio));
    EXPECT_FALSE(index.hasAudio(list, indexSong(u"/a"_s, 3, MySrcType_e::Webdav).audio)); // another kind
    EXPECT_FALSE(index.hasAudio(list, {}));                                               // no sources
    EXPECT_EQ(SnvSongListIndex_c::audioHash(indexSong(u"/a"_s, 1).audio), SnvSongListIndex_c::audioHash(list[1].audio));
}

// Adding through the index: duplicates within the list and within the batch are skipped, the
// order is kept and every sid is the list's own.
TEST(SongListIndex, AddingKeepsTheOrderSkipsDuplicatesAndKeepsSidsUnique)
{
    PlaylistEntity_c p;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(p.addSong(indexSong(u"/s%1"_s.arg(i), 7), true)); // the same crude sid each time
    EXPECT_FALSE(p.addSong(indexSong(u"/s3"_s, 9), true));
    EXPECT_TRUE(p.addSong(indexSong(u"/s3"_s, 9))); // without dedup it joins
    EXPECT_EQ(p.song.size(), 51);
    EXPECT_EQ(p.song.first().sid, 7);
    EXPECT_EQ(p.song.last().sid, 9);

    const int added = p.addSongs({indexSong(u"/t1"_s, 7), indexSong(u"/t2"_s, 7)});
    EXPECT_EQ(added, 2);
    QList<SongEntity_c> list = p.song;
    const int filed = PlaylistEntity_c::cAddSongs(list, {indexSong(u"/s0"_s, 1), indexSong(u"/w"_s, 1), indexSong(u"/w"_s, 2)}, true);
    EXPECT_EQ(filed, 1);
    EXPECT_EQ(list.last().name, u"/w"_s);

    QStringList want;
    for (int i = 0; i < 50; ++i)
        want << u"/s%1"_s.arg(i);
    want << u"/s3"_s << u"/t1"_s << u"/t2"_s;
    EXPECT_EQ(namesOf(p.song), want);
    QSet<qint64> sids;
    for (const SongEntity_c &s : std::as_const(list))
        sids << s.sid;
    EXPECT_EQ(sids.size(), list.size());

    // A list taken over whole (a new list, a removal, a copy changed on its own) still keeps sids unique.
    PlaylistEntity_c copy = p;
    copy.setSongs(QList<SongEntity_c>{indexSong(u"/only"_s, 7)});
    EXPECT_TRUE(copy.addSong(indexSong(u"/next"_s, 7)));
    EXPECT_NE(copy.song[1].sid, 7);
    EXPECT_TRUE(p.removeFirstSongBySid(7));
    EXPECT_TRUE(p.addSong(indexSong(u"/again"_s, 7)));
    EXPECT_EQ(p.song.last().sid, 7);
    EXPECT_EQ(p.song.size(), 53);
}

TEST(SongEntityShares, ACopySharesItsValueUntilEitherSideChanges)
{
    SongEntity_c song = indexSong(u"/m/a.mp3"_s, 7);
    song.info.album = u"Al"_s;
    song.icon = MySrcImage_c(u"cover"_s, MySrcType_e::LocalCacheId);
    const SongEntity_c copy = song;
    EXPECT_TRUE(copy.sharesValueWith(song));
    struct Case
    {
        const char *name;
        std::function<void(SongEntity_c &)> change;
    };
    const Case cases[] = {
        {"name", [](SongEntity_c &s) { s.name = u"b"_s; }},
        {"name edited in place", [](SongEntity_c &s) { s.name.append(u'x'); }},
        {"album", [](SongEntity_c &s) { s.info.album = u"Other"_s; }},
        {"duration", [](SongEntity_c &s) { s.info.duration = 5; }},
        {"a source", [](SongEntity_c &s) { s.audio[0].src = u"/m/b.mp3"_s; }},
        {"the cover", [](SongEntity_c &s) { s.icon = MySrcImage_c(u"other"_s, MySrcType_e::LocalCacheId); }},
        {"the sid", [](SongEntity_c &s) { s.sid = 8; }},
        {"a fresh copy", [](SongEntity_c &s) { s = s.copyWith(); }},
    };
    for (const Case &c : cases) {
        SongEntity_c changed = song;
        c.change(changed);
        EXPECT_FALSE(changed.sharesValueWith(song)) << c.name;
        EXPECT_FALSE(song.sharesValueWith(changed)) << c.name;
    }
    // Equal values in storage of their own: not known to be the same, so not shared.
    SongEntity_c rebuilt = song;
    rebuilt.name = QString(song.name.constData(), song.name.size());
    EXPECT_FALSE(rebuilt.sharesValueWith(song));
}

// Grown ahead of songs to come, the index answers for the list as before and follows the songs
// appended after.
TEST(SongListIndex, GrownAheadItAnswersAsBefore)
{
    QList<SongEntity_c> list;
    for (int i = 1; i <= 1500; ++i)
        list << indexSong(u"/s%1"_s.arg(i), i);
    SnvSongListIndex_c index;
    index.sync(list);
    EXPECT_TRUE(index.growFor(2000));
    EXPECT_FALSE(index.growFor(2000));
    EXPECT_TRUE(index.hasSid(1500));
    EXPECT_TRUE(index.hasAudio(list, indexSong(u"/s7"_s, 99).audio));
    for (int i = 1501; i <= 3500; ++i) {
        list << indexSong(u"/s%1"_s.arg(i), i);
        index.appended(list);
    }
    for (const int sid : {1, 1500, 1501, 3500})
        EXPECT_TRUE(index.hasSid(sid)) << sid;
    EXPECT_FALSE(index.hasSid(3501));
    EXPECT_TRUE(index.hasAudio(list, indexSong(u"/s3000"_s, 1).audio));
    EXPECT_FALSE(index.hasAudio(list, indexSong(u"/s3501"_s, 1).audio));
}
