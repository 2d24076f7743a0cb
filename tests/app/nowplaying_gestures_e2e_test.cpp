// The real program's now-playing screen under a user's mouse: sideways drags turn the pager (the
// narrow layout's lyric and more pages are reached that way), the lyric line under the cover
// opens the lyric page, a drag on the wide cover switches songs, a drag down anywhere closes the
// screen, the page buttons hide while immersed, a long song name runs in the app bar, and
// hovering over the full-screen video brings its controls back.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const char kLyric[] = "[00:00.50]星河 第一行\n[00:20.00]星河 第二行\n[00:40.00]星河 第三行\n[00:59.00]星河 第四行\n";

class NowplayingGesturesEndToEnd : public UserAppTest
{
protected:
    // Songs "a.mp3", "b.mp3"... of 90 s, each with a lyric file beside it.
    QStringList makeSongs(int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i) {
            MediaSpec spec;
            spec.fileName = QString(QChar(u'a' + i)) + u".mp3"_s;
            spec.seconds = 90;
            const QString song = makeMedia(dir.path(), spec);
            if (song.isEmpty())
                return {};
            QFile lrc(dir.filePath(QString(QChar(u'a' + i)) + u".lrc"_s));
            if (!lrc.open(QIODevice::WriteOnly))
                return {};
            lrc.write(kLyric);
            out << song;
        }
        return out;
    }
    // Starts the program on `args` in a window of `size` (the size the window had when the
    // program last ran) and opens the now-playing screen from the main tab's cover (the round
    // player of a narrow window).
    void open(const QStringList &args, QSize size)
    {
        const QString home = dir.path() + u"/home"_s;
        appFirstRunDone(home);
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        const QString sizeRow = u"{\"width\":%1,\"height\":%2}"_s.arg(size.width()).arg(size.height());
        QCoro::waitFor([](QString sizeRow) -> QCoro::Task<> {
            co_await SnvDataBase::setSingle(sizeRow, 1300009);
            co_await SnvDataBase::setSingle(u"{\"dx\":0,\"dy\":0}"_s, 1300010);
        }(sizeRow));
        SnvDataBase::closeForTests();
        ASSERT_TRUE(appStartOn(app, dir.path(), display, args)) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && window().size() != size)
            QThread::msleep(100);
        ASSERT_EQ(window().size(), size);
        const bool narrow = size.width() < size.height();
        ASSERT_TRUE(userClickRole(*hand, narrow ? u"MyIndexMediaIcon"_s : u"circleMediaProgress"_s)) << hand->texts().toStdString();
        ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    }
    QRect window()
    {
        const QStringList w = hand->ask(u"ui window"_s, u"ui window "_s).split(u' ');
        if (w.size() < 6)
            return {};
        return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
    }
    // The class of the widget that shows `text` ("" when it is not shown).
    QString shownBy(const QString &text)
    {
        const QString line = hand->ask(u"ui find "_s + text, u"ui "_s);
        const qsizetype at = line.indexOf(u"widget="_s);
        return at < 0 ? QString() : line.mid(at + 7).section(u' ', 0, 0);
    }
    bool waitRole(const QString &role, bool shown, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        do {
            if (hand->findRole(role, 300).has_value() == shown)
                return true;
            QThread::msleep(200);
        } while (t.elapsed() < ms);
        return false;
    }
    // A sideways drag across a tenth of the window height at height share `y`, from share
    // `fromX` to `toX` of the width.
    bool swipe(double y, double fromX, double toX)
    {
        const QRect w = window();
        const int at = w.top() + int(w.height() * y);
        const bool ok = hand->drag(QPoint(w.left() + int(w.width() * fromX), at), QPoint(w.left() + int(w.width() * toX), at));
        QThread::msleep(700); // the settle
        return ok;
    }
    QString playerSrc()
    {
        const QString line = hand->ask(u"player"_s, u"player "_s);
        const qsizetype at = line.indexOf(u"src="_s);
        return at < 0 ? QString() : line.mid(at + 4);
    }
    // The narrow screen on its cover page (the only page with the cover): a tap on the title
    // toggles between the main page and the queue, so it brings the cover in at most two taps.
    bool onCoverPage()
    {
        for (int i = 0; i < 3; ++i) {
            if (waitRole(u"WarpIcon"_s, true, 4000))
                return true;
            if (!userClickRole(*hand, u"warpTitle"_s))
                return false;
        }
        return waitRole(u"WarpIcon"_s, true, 4000);
    }
    std::unique_ptr<UserHand> hand;
};

TEST_F(NowplayingGesturesEndToEnd, SidewaysDragsTurnTheNarrowPagerToTheLyricAndMorePages)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QStringList songs = makeSongs(1);
    ASSERT_FALSE(songs.isEmpty());
    open(songs, QSize(640, 1000));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(onCoverPage()) << hand->texts().toStdString();
    // Rightwards over the cover: the page before it, the lyric page.
    ASSERT_TRUE(swipe(0.4, 0.2, 0.8));
    EXPECT_TRUE(waitRole(u"LyricListBase"_s, true)) << hand->texts().toStdString();
    EXPECT_TRUE(waitRole(u"WarpIcon"_s, false));
    // Again: the more page.
    ASSERT_TRUE(swipe(0.4, 0.2, 0.8));
    EXPECT_TRUE(hand->find(u"定时停止"_s, 10000)) << hand->texts().toStdString();
    // Leftwards twice, below the more page's blocks (its volume bar keeps a sideways drag): back
    // on the cover; the screen stays open and the song plays on.
    ASSERT_TRUE(swipe(0.72, 0.8, 0.2));
    ASSERT_TRUE(swipe(0.72, 0.8, 0.2));
    EXPECT_TRUE(waitRole(u"WarpIcon"_s, true)) << hand->texts().toStdString();
    EXPECT_EQ(userRoute(*hand, u"/musicWarp"_s).toStdString(), "route /musicWarp");
    EXPECT_TRUE(hand->ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s));
}

TEST_F(NowplayingGesturesEndToEnd, TheNarrowCoverShowsTheLyricLineWhoseTapOpensTheLyricPage)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QStringList songs = makeSongs(1);
    ASSERT_FALSE(songs.isEmpty());
    open(songs, QSize(640, 1000));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(onCoverPage()) << hand->texts().toStdString();
    const auto cover = userStill(*hand, u"WarpIcon"_s, true);
    ASSERT_TRUE(cover) << hand->texts().toStdString();
    // The line is tapped where it has come to rest: its box grows into place as it first shows.
    const auto line = userStill(*hand, u"星河"_s, false, 20000);
    ASSERT_TRUE(line) << hand->texts().toStdString();
    EXPECT_EQ(shownBy(u"星河"_s).toStdString(), "MiniLyric");
    EXPECT_GT(line->y(), cover->y());
    ASSERT_TRUE(hand->clickAt(*line));
    EXPECT_TRUE(waitRole(u"LyricListBase"_s, true)) << hand->texts().toStdString();
    EXPECT_TRUE(waitRole(u"WarpIcon"_s, false));
    // A tap on the lyric line is no tap on the cover: the song plays on.
    EXPECT_TRUE(hand->ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s));
}

TEST_F(NowplayingGesturesEndToEnd, TheNarrowCoverReachedBySwipingAfterReopeningShowsTheLyricLine)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QStringList songs = makeSongs(1);
    ASSERT_FALSE(songs.isEmpty());
    open(songs, QSize(400, 600));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(onCoverPage()) << hand->texts().toStdString();
    // To the lyric page, closed and opened again there: its cover page is built off screen.
    ASSERT_TRUE(swipe(0.5, 0.2, 0.8));
    ASSERT_TRUE(waitRole(u"WarpIcon"_s, false));
    ASSERT_TRUE(hand->key(u"Escape"_s));
    ASSERT_EQ(userRoute(*hand, u"/"_s), u"route /"_s);
    ASSERT_TRUE(userClickRole(*hand, u"MyIndexMediaIcon"_s)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(swipe(0.5, 0.8, 0.2));
    const auto cover = userStill(*hand, u"WarpIcon"_s, true);
    ASSERT_TRUE(cover) << hand->texts().toStdString();
    const auto line = hand->find(u"星河"_s, 25000);
    ASSERT_TRUE(line) << hand->texts().toStdString();
    EXPECT_EQ(shownBy(u"星河"_s).toStdString(), "MiniLyric");
    EXPECT_GT(line->y(), cover->y());
}

TEST_F(NowplayingGesturesEndToEnd, TheWideOneLineLyricShowsOffTheLyricPageAndOpensIt)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QStringList songs = makeSongs(1);
    ASSERT_FALSE(songs.isEmpty());
    open(songs, QSize(1280, 720));
    if (HasFatalFailure())
        return;
    // The wide screen opens on the lyric page: no line under the cover (the lyric's lines are
    // the lyric list's own).
    ASSERT_TRUE(waitRole(u"LyricListBase"_s, true)) << hand->texts().toStdString();
    EXPECT_TRUE(waitRole(u"warpRowLyric"_s, false)) << hand->texts().toStdString();
    if (hand->find(u"星河"_s, 3000)) {
        EXPECT_NE(shownBy(u"星河"_s).toStdString(), "MiniLyric");
    }
    // The right half swiped leftwards: the queue, and the line under the cover.
    ASSERT_TRUE(swipe(0.45, 0.9, 0.6));
    EXPECT_TRUE(waitRole(u"LyricListBase"_s, false)) << hand->texts().toStdString();
    const auto line = hand->find(u"星河"_s, 20000);
    ASSERT_TRUE(line) << hand->texts().toStdString();
    EXPECT_EQ(shownBy(u"星河"_s).toStdString(), "MiniLyric");
    EXPECT_LT(line->x(), window().center().x());
    ASSERT_TRUE(hand->clickAt(*line));
    EXPECT_TRUE(waitRole(u"LyricListBase"_s, true)) << hand->texts().toStdString();
    EXPECT_TRUE(waitRole(u"warpRowLyric"_s, false)) << hand->texts().toStdString();
}

TEST_F(NowplayingGesturesEndToEnd, ASidewaysDragOnTheWideCoverSwitchesSongs)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QStringList songs = makeSongs(2);
    ASSERT_EQ(songs.size(), 2);
    open(songs, QSize(1280, 720));
    if (HasFatalFailure())
        return;
    const auto cover = userStill(*hand, u"WarpIcon"_s, true);
    ASSERT_TRUE(cover) << hand->texts().toStdString();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && !playerSrc().endsWith(u"a.mp3"_s))
        QThread::msleep(200);
    ASSERT_TRUE(playerSrc().endsWith(u"a.mp3"_s)) << playerSrc().toStdString();
    // Leftwards past the bound: the next song.
    ASSERT_TRUE(hand->drag(*cover + QPoint(150, 0), *cover - QPoint(250, 0), 20));
    t.restart();
    while (t.elapsed() < 15000 && !playerSrc().endsWith(u"b.mp3"_s))
        QThread::msleep(200);
    EXPECT_TRUE(playerSrc().endsWith(u"b.mp3"_s)) << playerSrc().toStdString();
    EXPECT_EQ(userRoute(*hand, u"/musicWarp"_s).toStdString(), "route /musicWarp");
    // Rightwards: the previous one again.
    const auto again = userStill(*hand, u"WarpIcon"_s, true);
    ASSERT_TRUE(again);
    ASSERT_TRUE(hand->drag(*again - QPoint(150, 0), *again + QPoint(250, 0), 20));
    t.restart();
    while (t.elapsed() < 15000 && !playerSrc().endsWith(u"a.mp3"_s))
        QThread::msleep(200);
    EXPECT_TRUE(playerSrc().endsWith(u"a.mp3"_s)) << playerSrc().toStdString();
}

TEST_F(NowplayingGesturesEndToEnd, ADragDownOverTheQueuePageClosesTheScreen)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QStringList songs = makeSongs(2);
    ASSERT_EQ(songs.size(), 2);
    open(songs, QSize(1280, 720));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitRole(u"LyricListBase"_s, true)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"歌单"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(waitRole(u"LyricListBase"_s, false)) << hand->texts().toStdString();
    // Down over the queue, past half the window.
    const QRect w = window();
    const int x = w.left() + w.width() * 3 / 4;
    ASSERT_TRUE(hand->drag(QPoint(x, w.top() + w.height() / 5), QPoint(x, w.top() + w.height() * 9 / 10), 20));
    EXPECT_EQ(userRoute(*hand, u"/"_s).toStdString(), "route /");
    EXPECT_TRUE(hand->ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s));
}

TEST_F(NowplayingGesturesEndToEnd, ThePageButtonsHideWithTheOtherControls)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QStringList songs = makeSongs(1);
    ASSERT_FALSE(songs.isEmpty());
    open(songs, QSize(1280, 720));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(hand->find(u"歌单"_s, 10000)) << hand->texts().toStdString();
    // Left alone, the controls hide, the page buttons with them.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && hand->findRole(u"warpDown"_s, 200))
        QThread::msleep(250);
    ASSERT_FALSE(hand->findRole(u"warpDown"_s, 200)) << "the controls did not hide";
    EXPECT_TRUE(hand->gone(u"歌单"_s, 5000)) << hand->texts().toStdString();
    // The pointer moving over the screen brings both back.
    const QRect w = window();
    hand->moveTo(w.center());
    hand->moveTo(w.center() + QPoint(30, 20));
    EXPECT_TRUE(hand->findRole(u"warpDown"_s, 5000));
    EXPECT_TRUE(hand->find(u"歌单"_s, 5000)) << hand->texts().toStdString();
}

TEST_F(NowplayingGesturesEndToEnd, ALongSongNameRunsWholeInTheAppBar)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString name = u"一首名字很长很长很长的歌曲长到窄窗口的标题栏里放不下"_s;
    MediaSpec spec;
    spec.fileName = u"long.mp3"_s;
    spec.seconds = 60;
    spec.tags = {{u"title"_s, name}};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    open({song}, QSize(640, 1000));
    if (HasFatalFailure())
        return;
    // Not cut with an ellipsis: the name runs, whole in turn.
    EXPECT_TRUE(hand->findWhole(name, 15000)) << hand->texts().toStdString() << " cut: " << hand->cutTexts().toStdString();
    EXPECT_EQ(shownBy(name).toStdString(), "MyTextMarquee");
}

// The video playback row on before the program starts.
void gesturesVideoOn(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    QCoro::waitFor([]() -> QCoro::Task<> { co_await SnvDataBase::setSingle(SnvSingleValue(true), 1130017); }());
    SnvDataBase::closeForTests();
}

TEST_F(NowplayingGesturesEndToEnd, HoveringOverTheFullScreenVideoShowsItsControls)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"clip.mp4"_s;
    spec.seconds = 60;
    spec.video = true;
    const QString clip = makeMedia(dir.path(), spec);
    ASSERT_FALSE(clip.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    gesturesVideoOn(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {clip}, {u"LIBGL_ALWAYS_SOFTWARE=1"_s}))
        << app.readAllStandardError().toStdString();
    hand = std::make_unique<UserHand>(app, display);
    ASSERT_TRUE(userClickRole(*hand, u"circleMediaProgress"_s)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    // A tap on the video cover opens the full-screen page.
    const auto video = userStill(*hand, u"WarpIcon"_s, true, 30000);
    ASSERT_TRUE(video) << hand->texts().toStdString();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && !hand->findRole(u"MyVideoBase"_s, 300))
        QThread::msleep(300);
    const auto frame = hand->findRole(u"MyVideoBase"_s, 1000);
    ASSERT_TRUE(frame) << hand->texts().toStdString();
    ASSERT_TRUE(hand->clickAt(*frame));
    ASSERT_EQ(userRoute(*hand, u"/musicWarp/fullScreenVideo"_s), u"route /musicWarp/fullScreenVideo"_s);
    // Left alone, the controls hide.
    t.restart();
    while (t.elapsed() < 20000 && hand->findRole(u"fsvBottomBar"_s, 200))
        QThread::msleep(250);
    ASSERT_FALSE(hand->findRole(u"fsvBottomBar"_s, 200)) << "the controls did not hide";
    const QString before = hand->ask(u"player"_s, u"player "_s);
    const QRect w = window();
    hand->moveTo(w.center());
    hand->moveTo(w.center() + QPoint(40, 25));
    EXPECT_TRUE(hand->findRole(u"fsvBottomBar"_s, 5000)) << hand->texts().toStdString();
    // Only a hover: the video plays on.
    EXPECT_TRUE(hand->ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s)) << before.toStdString();
}

} // namespace
