// The real program's focus frame on the narrow now-playing screen's play button: it shows when
// the user moves the keyboard focus there with Tab, and not after a swipe of the pager or a
// click of the mouse.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "screen_colours.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class FocusFrameEndToEnd : public UserAppTest
{
protected:
    // The narrow screen (400 by 600) open on a playing song.
    void open()
    {
        MediaSpec spec;
        spec.fileName = u"focus.mp3"_s;
        spec.seconds = 90;
        const QString song = makeMedia(dir.path(), spec);
        ASSERT_FALSE(song.isEmpty());
        const QString home = dir.path() + u"/home"_s;
        appFirstRunDone(home);
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        QCoro::waitFor([]() -> QCoro::Task<> {
            co_await SnvDataBase::setSingle(u"{\"width\":400,\"height\":600}"_s, 1300009);
            co_await SnvDataBase::setSingle(u"{\"dx\":0,\"dy\":0}"_s, 1300010);
        }());
        SnvDataBase::closeForTests();
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
        ASSERT_TRUE(userClickRole(*hand, u"MyIndexMediaIcon"_s)) << hand->texts().toStdString();
        ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
        ASSERT_TRUE(showControls()) << hand->texts().toStdString();
    }
    // The narrow screen hides its controls while immersed: moving the pointer brings them back.
    bool showControls()
    {
        const QRect win = window();
        for (int i = 0; i < 10 && !win.isEmpty(); ++i) {
            hand->moveTo(win.center() + QPoint(i % 2 ? 20 : -20, 0));
            if (hand->findRole(u"MusicPlayButtonBase"_s, 500))
                return true;
        }
        return false;
    }
    QRect window()
    {
        const QStringList w = hand->ask(u"ui window"_s, u"ui window "_s).split(u' ');
        if (w.size() < 6)
            return {};
        return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
    }
    QRect rectOf(const QString &role)
    {
        const QStringList w = hand->ask(u"ui rect "_s + role, u"ui "_s).split(u' ');
        if (w.size() < 6 || w[1] != u"rect"_s)
            return {};
        return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
    }
    // Pixels of the accent colour (the frame's) on the play button, as the display shows it.
    int framePixels()
    {
        QRect box = rectOf(u"MusicPlayButtonBase"_s);
        if (box.isEmpty() && showControls())
            box = rectOf(u"MusicPlayButtonBase"_s);
        if (box.isEmpty())
            return -1;
        return pixelsNear(hand->look(box), QColor::fromRgb(0x66CCFF), 40);
    }
    QString focused() { return hand->ask(u"ui focus"_s, u"ui focus"_s); }
    // Presses Tab until the play button holds the focus (at least once, at most 40 times).
    bool tabToPlay()
    {
        for (int i = 0; i < 40; ++i) {
            hand->key(u"Tab"_s);
            QThread::msleep(100);
            if (focused().startsWith(u"ui focus MusicPlayButtonBase"_s))
                return true;
        }
        return false;
    }
    // Whether the frame shows within `ms` (polled).
    bool frameShows(int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        do {
            if (framePixels() > 40)
                return true;
            QThread::msleep(150);
        } while (t.elapsed() < ms);
        return false;
    }
    std::unique_ptr<UserHand> hand;
};

TEST_F(FocusFrameEndToEnd, TabShowsTheFrameAndASwipeOrAClickLeavesNone)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    open();
    if (HasFatalFailure())
        return;
    const QRect win = window();
    ASSERT_FALSE(win.isEmpty());
    // Sideways to the lyric page, back to the cover, on to the queue and back: the press on the
    // queue's list gives it the focus, and hiding the page passes the focus on to the play
    // button; it draws no frame.
    const int y = win.top() + win.height() * 2 / 5;
    const QPoint left(win.left() + win.width() / 5, y), right(win.left() + win.width() * 4 / 5, y);
    for (const auto &[from, to] : {std::pair(left, right), std::pair(right, left), std::pair(right, left), std::pair(left, right)}) {
        ASSERT_TRUE(hand->drag(from, to));
        QThread::msleep(700); // the settle
    }
    EXPECT_LT(framePixels(), 10) << focused().toStdString();
    EXPECT_GE(framePixels(), 0);

    // Tab to the play button: the frame.
    ASSERT_TRUE(tabToPlay()) << focused().toStdString();
    ASSERT_TRUE(showControls());
    EXPECT_TRUE(frameShows()) << framePixels();

    // A click on it (it pauses): no frame.
    ASSERT_TRUE(hand->clickAt(rectOf(u"MusicPlayButtonBase"_s).center()));
    ASSERT_TRUE(showControls());
    QThread::msleep(300);
    EXPECT_LT(framePixels(), 10) << focused().toStdString();
}

} // namespace
