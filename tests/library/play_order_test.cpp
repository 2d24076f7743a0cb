/*
 * Checks which song of the current list the store picks when next_click() or prev_click() runs
 * under each tested play mode. A test makes a list current through set_ssong(), steps, and
 * compares the position or sid the store then holds; no player takes part. Steps are locked for
 * one second on a manual clock, so a test advances it between clicks that should both count. Songs
 * marked unavailable by their failure counts are passed over, and some tests also read the rows
 * the store writes for the current list.
 */
#include "library_fixture.h"

#include "core/loop_clock.h"

#include <qcoro/qcorotimer.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

class PlayOrderTest : public LibraryTest
{
protected:
    // Makes song `index` of `l` current (no player: the song is published, nothing opens).
    void setCurrent(const PlaylistEntity_c &l, int index)
    {
        runTask(store->set_ssong(l, l.song[index], false));
        // A failing ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(store->currentSong.value().sid, l.song[index].sid);
    }
    int currentIndex() const { return store->getSsongIndex(); }
    // Three failures and no success, the same state that three single shifts reach in the
    // availability test below.
    void markUnavailable(const SongEntity_c &s) { store->songSrcAvailableSetItem(s, 3, 0); }

    ManualLoopClockGuard_c clock;
};

struct OrderCase
{
    const char *name;
    MyPlayMode_e mode;
    bool prev;
    // Read for next steps only; false stands for the end of a track.
    bool isUser;
    int start;
    QList<int> unavailable;
    int expected;
};

} // namespace

TEST_F(PlayOrderTest, EveryModeStepsToTheExpectedSong)
{
    const OrderCase cases[] = {
        {"order next wraps to first", MyPlayMode_e::Order, false, true, 4, {}, 0},
        {"order prev wraps to last", MyPlayMode_e::Order, true, true, 0, {}, 4},
        {"order next passes two unavailable", MyPlayMode_e::Order, false, true, 1, {2, 3}, 4},
        {"order prev passes unavailable", MyPlayMode_e::Order, true, true, 2, {1}, 0},
        {"only track end repeats", MyPlayMode_e::Only, false, false, 2, {}, 2},
        {"only user next moves on", MyPlayMode_e::Only, false, true, 2, {}, 3},
        {"only track end of unavailable song moves on", MyPlayMode_e::Only, false, false, 2, {2}, 3},
        {"simulated random steps in list order", MyPlayMode_e::SimulateRand, false, true, 1, {}, 2},
        {"reshuffling mode steps in list order before the end", MyPlayMode_e::SimulateRandReflush, false, true, 1, {}, 2},
    };
    // Each case gets its own pid, 200 to 208, so the store sees a new list and not the one already
    // current.
    qint64 pid = 200;
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        store->setPlayModel(c.mode);
        const PlaylistEntity_c l = list(5, pid++);
        setCurrent(l, c.start);
        // Marked after the start song is current, because one case marks that very song: in Only
        // mode an unavailable song 2 is not repeated at its end and 3 follows.
        for (int i : c.unavailable)
            markUnavailable(l.song[i]);
        clock.clock.advance(1000);
        if (c.prev)
            runTask(store->prev_click());
        else
            runTask(store->next_click(c.isUser));
        // With five songs, next from 4 wraps to 0, and next from 1 with 2 and 3 unavailable lands
        // on 4.
        EXPECT_EQ(currentIndex(), c.expected);
        clock.clock.advance(1000);
    }
}

TEST_F(PlayOrderTest, NextAndPreviousWithinOneSecondActOnce)
{
    const PlaylistEntity_c l = list(5);
    setCurrent(l, 0);
    runTask(store->next_click(true));
    EXPECT_EQ(currentIndex(), 1);
    runTask(store->next_click(true));
    runTask(store->prev_click());
    EXPECT_EQ(currentIndex(), 1);
    // At 999 ms the click is still ignored, and 1 ms later one is taken: ignored clicks do not
    // restart the second.
    clock.clock.advance(999);
    runTask(store->next_click(true));
    EXPECT_EQ(currentIndex(), 1);
    clock.clock.advance(1);
    runTask(store->next_click(true));
    EXPECT_EQ(currentIndex(), 2);
    // The end of a track passes the lock.
    runTask(store->next_click(false, true));
    EXPECT_EQ(currentIndex(), 3);
}

TEST_F(PlayOrderTest, TrueRandomGoesBackAndForth)
{
    store->setPlayModel(MyPlayMode_e::RealRand);
    const PlaylistEntity_c l = list(10);
    setCurrent(l, 3);
    runTask(store->next_click(true));
    const qint64 reached = store->currentSong.value().sid;
    EXPECT_NE(reached, l.song[3].sid);
    clock.clock.advance(1000);
    runTask(store->prev_click());
    EXPECT_EQ(store->currentSong.value().sid, l.song[3].sid);
    clock.clock.advance(1000);
    // Going forward after a step back replays the song reached before instead of drawing a new
    // one.
    runTask(store->next_click(true));
    EXPECT_EQ(store->currentSong.value().sid, reached);
}

TEST_F(PlayOrderTest, ReshufflingModeShufflesAndStoresAtTheEndOfTheList)
{
    store->setPlayModel(MyPlayMode_e::SimulateRandReflush);
    const PlaylistEntity_c l = list(20);
    // Starts on the last song, so the next step runs off the end and triggers the shuffle.
    setCurrent(l, 19);
    runTask(store->next_click(true));
    const PlaylistEntity_c &now = store->currentList.value();
    QList<qint64> order;
    for (const auto &s : now.song)
        order << s.sid;
    QList<qint64> before;
    for (const auto &s : l.song)
        before << s.sid;
    EXPECT_NE(order, before);
    EXPECT_EQ(store->currentSong.value().sid, now.song.first().sid);
    // Lets the event loop turn once, so a write put off until then is done before the row is read.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(0)));
    const auto stored = SnvDataBase::song->getSync(PlaylistPid_e::CurrentListSongs);
    ASSERT_TRUE(stored && stored->data());
    QList<qint64> storedOrder;
    for (const auto &s : *stored->data())
        storedOrder << s.sid;
    EXPECT_EQ(storedOrder, order);
    EXPECT_TRUE(row(1100002).has_value());
}

TEST_F(PlayOrderTest, AvailabilityCountsPassOverFailingSongsUntilOneSuccess)
{
    const PlaylistEntity_c l = list(3);
    setCurrent(l, 0);
    for (int i = 0; i < 3; ++i)
        store->songSrcAvailableShiftItemNum(l.song[1], 1);
    EXPECT_TRUE(store->isSongMarkedUnavailable(l.song[1]));
    runTask(store->next_click(true));
    EXPECT_EQ(currentIndex(), 2);

    // Adds one success and no failure; that alone lifts the mark, although three failures were
    // counted.
    store->songSrcAvailableShiftItemNum(l.song[1], std::nullopt, 1);
    EXPECT_FALSE(store->isSongMarkedUnavailable(l.song[1]));
    clock.clock.advance(1000);
    runTask(store->prev_click());
    EXPECT_EQ(currentIndex(), 1);
}

TEST_F(PlayOrderTest, AllSongsUnavailableShowsTheToastAndStays)
{
    const PlaylistEntity_c l = list(3);
    setCurrent(l, 0);
    // The current song is marked too, so the search comes back round without a song to play and
    // has to end.
    for (const auto &s : l.song)
        markUnavailable(s);
    EXPECT_FALSE(runTask(store->next_click(true)));
    EXPECT_EQ(currentIndex(), 0);
    EXPECT_TRUE(toastHooks.toasts.contains(u"当前歌单内的歌曲都不能播放，请刷新或选择其他歌单"_s));
}

TEST_F(PlayOrderTest, RepeatOneSwitchesOnForASongReachedByPrevious)
{
    const PlaylistEntity_c l = list(4);
    setCurrent(l, 2);
    runTask(store->prev_click());
    EXPECT_EQ(currentIndex(), 1);
    EXPECT_EQ(store->effectivePlayMode(), MyPlayMode_e::Only);
    runTask(store->next_click(false, true)); // track end: the same song again
    EXPECT_EQ(currentIndex(), 1);
    // The second argument is needed because no time has passed since the first step and the
    // one-second lock would swallow a user's click.
    runTask(store->next_click(true, true)); // the user's next clears it
    EXPECT_EQ(currentIndex(), 2);
    EXPECT_EQ(store->effectivePlayMode(), MyPlayMode_e::Order);

    store->setEnableAutoSwitchPlayMode(false);
    clock.clock.advance(1000);
    runTask(store->prev_click());
    EXPECT_EQ(currentIndex(), 1);
    EXPECT_EQ(store->effectivePlayMode(), MyPlayMode_e::Order);
    runTask(store->next_click(false, true));
    EXPECT_EQ(currentIndex(), 2);
    EXPECT_EQ(row(1100017), u"false"_s);
}

TEST_F(PlayOrderTest, SongWithoutSourcesIsCountedAndSkipped)
{
    PlaylistEntity_c l = list(3);
    // Leaves one source entry without a path, which counts as having no source.
    l.song[1].audio = {localSrc(QString())};
    setCurrent(l, 0);
    runTask(store->next_click(true));
    // The empty song was published, counted once and the next song requested on the line.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(10)));
    EXPECT_EQ(currentIndex(), 2);
}

TEST_F(PlayOrderTest, NothingToPlayEndsWithoutALoop)
{
    // No current list and a song without sources: nothing is retried.
    EXPECT_FALSE(runTask(store->next_click(true)));
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(20)));
    // Nothing was counted as a failure, and -1 is the sid of no song.
    EXPECT_EQ(store->songSrcAvailable.size(), 0);
    EXPECT_EQ(store->currentSong.value().sid, -1);

    // An empty list plays the current song again.
    PlaylistEntity_c empty = list(0);
    runTask(store->set_ssong(empty, song(9), false));
    clock.clock.advance(1000);
    runTask(store->next_click(true));
    EXPECT_EQ(store->currentSong.value().sid, 9);
}

TEST_F(PlayOrderTest, TheCurrentListIsStoredOnlyWhenItChanges)
{
    store->setPlayModel(MyPlayMode_e::SimulateRand);
    const PlaylistEntity_c l = list(30, 300);
    runTask(store->set_ssong(l, l.song[0], true));
    QList<qint64> shuffled;
    for (const auto &s : store->currentList.value().song)
        shuffled << s.sid;
    QList<qint64> original;
    for (const auto &s : l.song)
        original << s.sid;
    EXPECT_NE(shuffled, original); // taken over with doRandSort in a simulated random mode
    ASSERT_TRUE(SnvDataBase::song->getSync(PlaylistPid_e::CurrentListSongs).has_value());

    // The same list again: no rewrite, no reshuffle.
    QList<qint64> gone{PlaylistPid_e::CurrentListSongs};
    // With the row deleted, a rewrite would bring it back and show up in the next check.
    SnvDataBase::song->removesSync(gone);
    runTask(store->set_ssong(store->currentList.value(), store->currentList.value().song[3], true));
    EXPECT_FALSE(SnvDataBase::song->getSync(PlaylistPid_e::CurrentListSongs).has_value());
    QList<qint64> after;
    for (const auto &s : store->currentList.value().song)
        after << s.sid;
    EXPECT_EQ(after, shuffled);

    // Forced: stored again.
    runTask(store->set_ssong(store->currentList.value(), store->currentList.value().song[3], false, true));
    EXPECT_TRUE(SnvDataBase::song->getSync(PlaylistPid_e::CurrentListSongs).has_value());
}
