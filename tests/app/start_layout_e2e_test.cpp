// The real program on a display of its own: the window's first frame is laid out for the size
// the window starts at. The views measure themselves in units of the window's size; the start's
// size arrives as the window shows, and the first frame must not wait for the rebuild a later
// resize gets (the first frame showed every view at the wrong scale, and everything jumped to
// its place a third of a second later).

#include "app_process.h"
#include "support/process_lines.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QSize>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using StartLayoutEndToEnd = UserAppTest;

struct StartSize
{
    const char *name;
    QSize size; // empty: no size kept from a last run
};

// The places of a few views that scale with the window: the title bar, the favourites card's
// title, the sign-in button's text.
QList<QRect> startLayoutPlaces(UserHand &hand)
{
    QList<QRect> out{userRoleRect(hand, u"titleBar"_s)};
    for (const QString &text : {u"我喜欢的音乐"_s, u"登录"_s}) {
        const std::optional<QPoint> at = hand.find(text, 0);
        out << (at ? QRect(*at, QSize(1, 1)) : QRect());
    }
    return out;
}

QString startLayoutText(const QList<QRect> &places)
{
    QString out;
    for (const QRect &r : places)
        out += u"(%1,%2 %3x%4) "_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out;
}

TEST_F(StartLayoutEndToEnd, TheFirstFrameIsLaidOutAsTheWindowStaysAfterTheStart)
{
    const StartSize cases[] = {
        {"no size kept", QSize()},
        {"a large window kept", QSize(1280, 800)},
        {"a small window kept", QSize(720, 480)},
    };
    for (const StartSize &c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = dir.path() + u"/home-"_s + QString::number(qHash(QByteArray(c.name)));
        appFirstRunDone(home);
        if (!c.size.isEmpty()) {
            SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
            const QString sizeRow = u"{\"width\":%1,\"height\":%2}"_s.arg(c.size.width()).arg(c.size.height());
            QCoro::waitFor([](QString sizeRow) -> QCoro::Task<> { co_await SnvDataBase::setSingle(sizeRow, 1300009); }(sizeRow));
            SnvDataBase::closeForTests();
        }
        ASSERT_TRUE(appLaunchOn(app, dir.path(), display, {}, {u"HOME="_s + home})) << app.readAllStandardError().toStdString();
        ASSERT_TRUE(appReadyAndDrawn(app)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        // As the window's first frame is drawn.
        const QList<QRect> first = startLayoutPlaces(hand);
        for (const QRect &r : first)
            ASSERT_FALSE(r.isEmpty()) << startLayoutText(first).toStdString() << hand.texts().toStdString();
        // Settled: the same places for a second and a half, through the rebuild the start asks
        // for 300 ms after its stores are read.
        QElapsedTimer t;
        t.start();
        QList<QRect> now = first;
        while (t.elapsed() < 1500 && now == first) {
            QThread::msleep(50);
            now = startLayoutPlaces(hand);
        }
        EXPECT_EQ(startLayoutText(now).toStdString(), startLayoutText(first).toStdString()) << "moved after the first frame";
        appQuit(app);
    }
}

} // namespace
