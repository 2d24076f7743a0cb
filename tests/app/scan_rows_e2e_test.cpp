// The library page's list while a large scan runs in the real program: a user who starts a scan
// of many files sees the songs read so far as rows of the list long before the scan ends.

#include "linked_tracks.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <memory>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ScanRowsEndToEnd : public UserAppTest
{
protected:
    static constexpr int songs = 20000;

    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
    }

    // The program started on a fresh home and its scan of a folder of `songs` songs begun: it
    // runs while its stop button (中断) shows. Null (the failure recorded) when that failed.
    std::unique_ptr<UserHand> startScan()
    {
        const QString music = dir.path() + u"/music"_s;
        if (!makeNamedTracks(music, {{u"Track"_s, 1, songs}})) {
            ADD_FAILURE() << "the tracks were not made";
            return nullptr;
        }
        appFirstRunDone(dir.path() + u"/home"_s);
        if (!appStartOn(app, dir.path(), display)) {
            ADD_FAILURE() << app.readAllStandardError().toStdString();
            return nullptr;
        }
        auto hand = std::make_unique<UserHand>(app, display);
        if (!userScanLibrary(*hand, music, u"中断"_s)) {
            ADD_FAILURE() << hand->texts().toStdString();
            return nullptr;
        }
        return hand;
    }
};

// One look at the library page: the songs the library holds and the rows its list holds (-1
// when the answer did not come).
struct ScanRowsLook
{
    qint64 ms = 0;
    int library = -1;
    int rows = -1;
};

ScanRowsLook scanRowsLook(UserHand &hand, const QElapsedTimer &since)
{
    static const QRegularExpression answer(u" library=(\\d+) .* list=PlaylistLocalSongs:(\\d+)"_s);
    ScanRowsLook look;
    const auto m = answer.match(hand.ask(u"localsongs"_s, u"localsongs "_s));
    look.ms = since.elapsed();
    if (m.hasMatch()) {
        look.library = m.captured(1).toInt();
        look.rows = m.captured(2).toInt();
    }
    return look;
}

// The song list's items against the library ("localsongs rows"): -1 when the answer did not come.
struct ScanRowsItems
{
    int rows = -1;
    int library = -1;
    bool head = false;
    bool distinct = false;
};

ScanRowsItems scanRowsItems(UserHand &hand)
{
    static const QRegularExpression answer(u"rows n=(\\d+) library=(\\d+) head=(\\d) distinct=(\\d)"_s);
    ScanRowsItems items;
    const auto m = answer.match(hand.ask(u"localsongs rows"_s, u"localsongs rows"_s));
    if (m.hasMatch())
        items = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3) == u"1"_s, m.captured(4) == u"1"_s};
    return items;
}


} // namespace

TEST_F(ScanRowsEndToEnd, ALargeScanShowsTheSongsReadSoFarWhileItRuns)
{
    const std::unique_ptr<UserHand> started = startScan();
    ASSERT_TRUE(started);
    UserHand &hand = *started;

    // Looks until the scan has read every file: rows must show while it still reads, and grow as
    // it reads on (the list is given the library's songs at the first one read, then at most once
    // a second: a fast machine reads the 20,000 files in about 3 s, so twice is not certain).
    QElapsedTimer t;
    t.start();
    QList<ScanRowsLook> looks;
    bool shown = false;
    int grew = 0;
    int lastRows = 0;
    while (t.elapsed() < 240000 && !(shown && grew >= 1)) {
        const ScanRowsLook look = scanRowsLook(hand, t);
        looks << look;
        if (look.library >= songs)
            break;
        if (look.rows > lastRows) {
            // Rows on screen, under the texts the program draws.
            shown = shown || hand.texts().contains(u"Track "_s);
            grew += lastRows > 0 ? 1 : 0;
            lastRows = look.rows;
        }
        QThread::msleep(200);
    }
    QString timeline;
    for (const ScanRowsLook &l : std::as_const(looks))
        timeline += u"%1ms library=%2 rows=%3\n"_s.arg(l.ms).arg(l.library).arg(l.rows);
    EXPECT_TRUE(shown) << timeline.toStdString();
    EXPECT_GE(grew, 1) << timeline.toStdString();
}

// While the scan adds songs and the user turns the wheel over the list, the list holds the
// library's songs read so far in their order, each once; at the end it holds every song.
TEST_F(ScanRowsEndToEnd, TheListGrowingDuringAScanHoldsEachSongOnceInOrder)
{
    const std::unique_ptr<UserHand> started = startScan();
    ASSERT_TRUE(started);
    UserHand &hand = *started;

    QElapsedTimer t;
    t.start();
    QString timeline;
    int partial = 0; // looks at a list holding some of the songs read, not all
    int lastRows = 0;
    int turn = 0;
    ScanRowsItems look;
    // Until every file is read: the library is sorted only after that, so until then the list
    // is the head of the library.
    while (t.elapsed() < 240000) {
        look = scanRowsItems(hand);
        timeline += u"%1ms rows=%2 library=%3 head=%4 distinct=%5\n"_s.arg(t.elapsed()).arg(look.rows).arg(look.library)
                        .arg(int(look.head)).arg(int(look.distinct));
        if (look.library >= songs)
            break;
        ASSERT_GE(look.rows, 0) << timeline.toStdString();
        EXPECT_TRUE(look.head && look.distinct) << timeline.toStdString();
        if (look.rows > 0 && look.rows > lastRows)
            ++partial;
        lastRows = look.rows;
        if (look.rows > 0) {
            const QRect list = userRoleRect(hand, u"PlaylistLocalSongs"_s);
            if (list.isValid())
                hand.wheel(list.center(), ++turn % 4 < 2 ? 3 : -3);
        }
    }
    EXPECT_GE(partial, 1) << timeline.toStdString();
    // The scan's end (its stop button goes): the sorted library and its last update to the list.
    ASSERT_TRUE(hand.gone(u"中断"_s, 120000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"中断"_s)) << hand.texts().toStdString();
    look = scanRowsItems(hand);
    EXPECT_EQ(look.rows, songs) << timeline.toStdString();
    EXPECT_EQ(look.library, songs);
    EXPECT_TRUE(look.head && look.distinct) << timeline.toStdString();
}
