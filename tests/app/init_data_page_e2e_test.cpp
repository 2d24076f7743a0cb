// The real program started where ffmpeg is not on the search path: its first-data page shows
// while the ready step copies the programs in, then closes itself. A search link handed over by a
// second launch meanwhile opens the search page above it; the first-data page then closes its own
// route, and the search page stays.

#include "app_process.h"
#include "support/process_lines.h"
#include "user_app_test.h"
#include "user_steps.h"
#include "support/process_end.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class InitDataPageEndToEnd : public UserAppTest
{
protected:
    // The program's search path: a folder without ffmpeg and ffprobe.
    QString noFfmpegPath()
    {
        const QString bin = dir.path() + u"/bin"_s;
        QDir().mkpath(bin);
        return u"PATH="_s + bin;
    }
};

TEST_F(InitDataPageEndToEnd, ASearchLinkOpenedAboveTheFirstDataPageStaysWhenThePageCloses)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    const QStringList env{noFfmpegPath()};
    const QString both = u" /global/initData /search"_s;
    // The link must come while the page shows (about 1.7 s). A start that missed it tries again,
    // with the second launch started so that its link comes soon after the page showed the
    // last time: how long after the program was ready the page was seen, and how long the
    // second launch took to hand its link over.
    qint64 pageSeenMs = -1;
    qint64 handOverMs = -1;
    bool raced = false;
    for (int attempt = 0; attempt < 4 && !raced; ++attempt) {
        if (app.state() != QProcess::NotRunning)
            appQuit(app);
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, env)) << app.readAllStandardError().toStdString();
        QElapsedTimer sinceReady;
        sinceReady.start();
        UserHand hand(app, display);
        if (pageSeenMs < 0 || handOverMs < 0) {
            ASSERT_TRUE(hand.find(u"正在初始化数据"_s, 20000)) << hand.texts().toStdString();
            pageSeenMs = sinceReady.elapsed();
        } else {
            while (sinceReady.elapsed() < pageSeenMs + 300 - handOverMs)
                QThread::msleep(10);
        }
        QElapsedTimer handingOver;
        handingOver.start();
        QProcess second;
        ASSERT_TRUE(appLaunchOn(second, dir.path(), display, {u"sonvia://search/?type=localsong&keyword=abc"_s}, env));
        ASSERT_TRUE(sonvia::test::ended(second, 20000));
        handOverMs = handingOver.elapsed();
        QString stack;
        for (int i = 0; i < 50 && !stack.endsWith(u"/search"_s); ++i) {
            stack = hand.ask(u"route stack"_s, u"routes "_s);
            QThread::msleep(100);
        }
        if (!stack.endsWith(both))
            continue;
        raced = true;
        // The first-data page goes from under the search page the link opened, which stays.
        for (int i = 0; i < 150 && stack.contains(u"/global/initData"_s); ++i) {
            QThread::msleep(100);
            stack = hand.ask(u"route stack"_s, u"routes "_s);
        }
        EXPECT_FALSE(stack.contains(u"/global/initData"_s)) << stack.toStdString();
        EXPECT_TRUE(stack.endsWith(u"/search"_s)) << stack.toStdString();
        EXPECT_FALSE(hand.shows(u"正在初始化数据"_s)) << hand.texts().toStdString();
    }
    EXPECT_TRUE(raced) << "the link never came while the first-data page showed";
}

} // namespace
