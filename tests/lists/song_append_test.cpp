// Adding songs to the play queue and to playlists: de-duplication, insertion point, owner check,
// history rows, and the paced group run that stops after three failures in a row.
#include "lists_fixture.h"

#include "data/history_entities.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/song_append.h"
#include "lists/song_bottom_sheet.h"

using namespace Qt::StringLiterals;

namespace {

QStringList appendNames(const QList<SongEntity_c> &songs)
{
    QStringList out;
    for (const auto &s : songs)
        out << s.name;
    return out;
}

} // namespace

class SongAppendTest : public ListsTest
{
protected:
    // The playing list: s1..s5, s3 playing.
    void playing()
    {
        PlaylistEntity_c l = list(5, 300);
        store->currentList.setValue(l);
        store->currentSong.setValue(l.song[2]);
    }
};

TEST_F(SongAppendTest, QueueMovesKnownSongsBehindTheCurrentAndCopiesNewOnes)
{
    playing();
    SongEntity_c fresh = song(99);
    fresh.name = u"new"_s;
    const SongEntity_c known = store->currentList.value().song[0]; // s1, already queued
    const int added = SongBottomSheet::showAppendSongToPlay({fresh, known});
    EXPECT_EQ(added, 1);
    const auto &q = store->currentList.value().song;
    EXPECT_EQ(appendNames(q), (QStringList{u"s2"_s, u"s3"_s, u"new"_s, u"s1"_s, u"s4"_s, u"s5"_s}));
    EXPECT_EQ(q[3].sid, known.sid);   // moved, sid kept
    EXPECT_NE(q[2].sid, 99);          // a copy with a fresh sid
    EXPECT_TRUE(q[2].info.append_time.has_value());
    ASSERT_TRUE(store->randForwardSong.has_value());
    EXPECT_EQ(store->randForwardSong->name, u"new"_s);
    EXPECT_EQ(store->currentList.value().song_num, 6);
    EXPECT_EQ(SongBottomSheet::showAppendSongToPlay({}), 0);
}

TEST_F(SongAppendTest, QueueMovesEachQueuedCopyOnceAndGivesRepeatsFreshSids)
{
    // The queue s1 s2 s1' s3 (s1' has s1's sources), s3 playing; s1 is added three times.
    PlaylistEntity_c l = list(3, 300);
    SongEntity_c again = l.song[0];
    again.sid = 4242;
    again.name = u"s1'"_s;
    l.song.insert(2, again);
    store->currentList.setValue(l);
    store->currentSong.setValue(l.song[3]);
    const SongEntity_c s1 = l.song[0];
    const int added = SongBottomSheet::showAppendSongToPlay({s1, s1, s1});
    EXPECT_EQ(added, 1);
    const auto &q = store->currentList.value().song;
    EXPECT_EQ(appendNames(q), (QStringList{u"s2"_s, u"s3"_s, u"s1"_s, u"s1'"_s, u"s1"_s}));
    EXPECT_EQ(q[2].sid, s1.sid);
    EXPECT_EQ(q[3].sid, 4242);
    QSet<qint64> sids;
    for (const auto &s : q)
        sids.insert(s.sid);
    EXPECT_EQ(sids.size(), q.size());
    ASSERT_TRUE(store->randForwardSong.has_value());
    EXPECT_EQ(store->randForwardSong->sid, s1.sid);
}

TEST_F(SongAppendTest, QueueWithoutTheCurrentSongInsertsAtTheHead)
{
    playing();
    store->currentSong.setValue(song(777));
    SongEntity_c fresh = song(99);
    fresh.name = u"new"_s;
    SongBottomSheet::showAppendSongToPlay({fresh});
    EXPECT_EQ(store->currentList.value().song.first().name, u"new"_s);
}

TEST_F(SongAppendTest, PlaylistTakesOnlyNewSongsAtItsHeadAndWritesHistoryRows)
{
    PlaylistEntity_c local = list(2, 210);
    ASSERT_TRUE(runTask(store->localDB_createList(local)));
    local.songAvailable = true;
    SongEntity_c a = song(50);
    a.name = u"a"_s;
    const QList<SongEntity_c> adding{a, local.song[1]};
    EXPECT_TRUE(runTask(SongBottomSheetAppend_c::appendSongsToPlaylist(adding, &local)));
    EXPECT_EQ(appendNames(local.song), (QStringList{u"a"_s, u"s1"_s, u"s2"_s}));
    EXPECT_EQ(MyPopup::currentToastText(), u"『去重』已添加1首"_s);
    // Saved.
    PlaylistEntity_c back = local;
    back.songAvailable = false;
    back.song.clear();
    const auto songs = runTask(store->load_playList_song(back));
    ASSERT_TRUE(songs.has_value());
    EXPECT_EQ(songs->size(), 3);
    // History rows carry the list's pid.
    const auto hist = HistorySongEntityDB::loadRecent(10);
    bool withPid = false;
    for (const auto &h : hist)
        withPid |= h.pid == 210;
    EXPECT_TRUE(withPid);
}

TEST_F(SongAppendTest, AnotherUsersServerListIsRefused)
{
    PlaylistEntity_c other;
    other.pid = 1000500;
    other.type = 200;
    other.uid = 42;
    other.state = 200;
    other.songAvailable = true;
    EXPECT_FALSE(runTask(SongBottomSheetAppend_c::appendSongsToPlaylist({song(1)}, &other)));
    EXPECT_EQ(MyPopup::currentToastText(), u"添加失败"_s);
}

TEST_F(SongAppendTest, GroupRunCreatesOrFillsListsByNameIgnoringCase)
{
    PlaylistEntity_c existing = list(1, 220);
    existing.name = u"Rock"_s;
    ASSERT_TRUE(runTask(store->localDB_createList(existing)));
    store->lists_local = runTask(store->localDB_getList());
    JsonNode_c listener = JsonNode_c::object({{u"path"_s, u"/music/rock"_s}});
    SnvDirGroups groups{{u"rock"_s, {listener, {song(61)}}}, {u"Jazz"_s, {std::nullopt, {song(62), song(63)}}}};
    SongBottomSheetAppend_c::GroupRunOptions_c o;
    o.kind = PlayListContentType_e::Local;
    o.delay = std::chrono::milliseconds(1);
    o.showAlert = false;
    const auto r = runTask(SongBottomSheetAppend_c::runGroups(groups, o));
    EXPECT_TRUE(r.allDone);
    EXPECT_EQ(r.successes, (QStringList{u"rock"_s, u"Jazz"_s}));
    QStringList names;
    for (const auto &l : store->lists_local)
        names << l.name;
    EXPECT_EQ(names.count(u"Rock"_s), 1);
    EXPECT_FALSE(names.contains(u"rock"_s));
    EXPECT_TRUE(names.contains(u"Jazz"_s));
    for (auto l : store->lists_local)
        if (l.name == u"Rock"_s) {
            const auto songs = runTask(store->load_playList_song(l));
            ASSERT_TRUE(songs.has_value());
            EXPECT_EQ(songs->size(), 2);
        }
}

TEST_F(SongAppendTest, GroupRunStopsAfterThreeFailuresInARowAndListsThem)
{
    // Server lists without a signed-in user: every creation fails.
    SnvDirGroups groups;
    for (int i = 1; i <= 5; ++i)
        groups.append({u"g%1"_s.arg(i), {std::nullopt, {song(70 + i)}}});
    SongBottomSheetAppend_c::GroupRunOptions_c o;
    o.kind = PlayListContentType_e::Mine;
    o.delay = std::chrono::milliseconds(1);
    o.showAlert = false;
    const auto r = runTask(SongBottomSheetAppend_c::runGroups(groups, o));
    EXPECT_FALSE(r.allDone);
    EXPECT_EQ(r.failures, (QStringList{u"g1"_s, u"g2"_s, u"g3"_s}));
    EXPECT_EQ(r.alertText, u"• 由于连续多次失败，已停止操作\n• 共5组，成功添加0组，失败3组：\n     1: g1\n     2: g2\n     3: g3\n"_s);
}

TEST(SongAppendText, GroupAlertWithoutFailures)
{
    EXPECT_EQ(SongBottomSheetAppend_c::groupAlertText(5, 2, 0, {}), u"• 已停止操作\n• 共5组，成功添加2组"_s);
    EXPECT_EQ(SongBottomSheetAppend_c::groupAlertText(5, 1, 3, {u"a"_s, u"b"_s, u"c"_s}),
              u"• 由于连续多次失败，已停止操作\n• 共5组，成功添加1组，失败3组：\n     1: a\n     2: b\n     3: c\n"_s);
}

TEST(SortSheet, OffersEveryKeyButAlbumInItsOrder)
{
    using T = SnvLocalFileSortType_e;
    EXPECT_EQ(SongBottomSheet::sortSheetTypes(std::nullopt),
              (QList<T>{T::Name, T::Artist, T::CreatedTime, T::AppendTime, T::ChangedTime, T::FileName, T::Size, T::Rand}));
    EXPECT_EQ(SongBottomSheet::sortSheetTypes(QSet<T>{T::Size, T::Name, T::Album}), (QList<T>{T::Name, T::Size}));
}

TEST(PlaylistSearch, PidNameAndDescriptionBothWays)
{
    PlaylistEntity_c a;
    a.pid = 123;
    a.name = u"Morning"_s;
    PlaylistEntity_c b;
    b.pid = 5;
    b.name = u"Road 123"_s;
    PlaylistEntity_c c;
    c.pid = 6;
    c.name = u"Jazz"_s;
    c.depict = u"late night jazz"_s;
    const QList<PlaylistEntity_c> all{a, b, c};
    auto names = [](const QList<PlaylistEntity_c> &l) {
        QStringList out;
        for (const auto &x : l)
            out << x.name;
        return out;
    };
    EXPECT_EQ(names(PlayListsDetail::searchList(all, u"123"_s)), (QStringList{u"Morning"_s, u"Road 123"_s}));
    EXPECT_EQ(names(PlayListsDetail::searchList(all, u"morning playlist"_s)), QStringList{u"Morning"_s});
    EXPECT_EQ(names(PlayListsDetail::searchList(all, u"NIGHT"_s)), QStringList{u"Jazz"_s});
    EXPECT_EQ(PlayListsDetail::searchList(all, QString()).size(), 3);
}
