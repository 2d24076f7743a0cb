// The library page's list while a large scan runs in the real program: a user who starts a scan
// of many files sees the songs read so far as rows of the list long before the scan ends.

#include "linked_tracks.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using ScanRowsEndToEnd = UserAppTest;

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

} // namespace

TEST_F(ScanRowsEndToEnd, ALargeScanShowsTheSongsReadSoFarWhileItRuns)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    constexpr int songs = 20000;
    ASSERT_TRUE(makeNamedTracks(music, {{u"Track"_s, 1, songs}}));
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // The scan runs while its stop button (中断) shows.
    ASSERT_TRUE(userScanLibrary(hand, music, u"中断"_s)) << hand.texts().toStdString();

    // Looks until the scan has read every file: rows must show while it still reads, and grow as
    // it reads on (the list is given the library's songs at the first one read, then at most once
    // a second).
    QElapsedTimer t;
    t.start();
    QList<ScanRowsLook> looks;
    bool shown = false;
    int grew = 0;
    int lastRows = 0;
    while (t.elapsed() < 240000 && !(shown && grew >= 3)) {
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
    EXPECT_GE(grew, 3) << timeline.toStdString();
}
