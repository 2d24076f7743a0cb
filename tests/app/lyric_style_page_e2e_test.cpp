// The real program's desktop lyric style page with the real overlay showing a line held far down
// its lyric: a drag of the width slider stores where the drag ended, the page stays where the
// user scrolled it to, and the desktop lyric keeps showing the current line after the change.

#include "overlay_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LyricStylePageEndToEnd = UserAppTest;

const QString kWidthBlock = u"横屏 - 宽度"_s;

// Thirty quick lines, then one held from 0:06 to 1:50.
QByteArray styleHeldLyric()
{
    QByteArray lrc;
    for (int i = 0; i < 30; ++i)
        lrc += QStringLiteral("[00:0%1.%2]早 %3\n").arg(i / 6).arg((i % 6) * 15, 2, 10, QChar(u'0')).arg(i).toUtf8();
    lrc += "[00:06.00]这一行一直在唱 held\n[01:50.00]尾\n";
    return lrc;
}

// Whether the overlay window at `window` comes to show a red (current) line at least `minWidth`
// wide and still shows it a second later.
bool currentLineShown(UserHand &hand, const QRect &window, int minWidth, QRect *red)
{
    QElapsedTimer t;
    t.start();
    int held = 0;
    while (t.elapsed() < 15000 && held < 3) {
        *red = overlayRedBox(hand.look(window));
        held = red->width() >= minWidth ? held + 1 : 0;
        QThread::msleep(400);
    }
    return held >= 3;
}

TEST_F(LyricStylePageEndToEnd, ADragOfTheWidthSliderStoresItsEndAndThePageStaysPut)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"held.mp3"_s;
    spec.seconds = 120;
    const QString audio = makeMedia(music, spec);
    ASSERT_FALSE(audio.isEmpty());
    QFile lrc(music + u"/held.lrc"_s);
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write(styleHeldLyric());
    lrc.close();
    MyLyricDesktopStyle_c style;
    style.fontSize = 24;
    style.selectFontColor = 0xFFFF0000u;
    style.fontColor = 0xFF00C000u;
    style.textShadowStyle = MyTextShadowStyle_e::None;
    style.hWidth = 0.2;
    style.hHeight = 0.3;
    overlayLyricChosen(dir.path() + u"/home"_s, style);

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userSwitchLyricOverlay(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(overlayLines(app, 30000, nullptr, nullptr, u"overlay connected"_s)) << "the overlay did not connect";
    const std::optional<QRect> narrow = overlaySettledPlace(app);
    ASSERT_TRUE(narrow && narrow->width() > 0) << "the overlay window was not placed";
    const QString held = userAskUntil(hand, u"lyric"_s, u"lyric "_s,
                                      [](const QString &l) { return l.contains(u" index=30"_s); }, 30000);
    ASSERT_TRUE(held.contains(u" index=30"_s)) << held.toStdString();
    QRect red;
    ASSERT_TRUE(currentLineShown(hand, *narrow, 40, &red)) << "red " << red.width();

    // The drawer is still open: its settings button.
    ASSERT_TRUE(userClickRole(hand, u"drawerSettingBtn"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting"_s), u"route /setting"_s);
    ASSERT_TRUE(userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/lyric"_s), u"route /setting/lyric"_s);
    ASSERT_TRUE(userReveal(hand, u"桌面歌词样式"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"桌面歌词样式"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/lyric/desktopStyle"_s), u"route /setting/lyric/desktopStyle"_s);
    ASSERT_TRUE(userReveal(hand, kWidthBlock)) << hand.texts().toStdString();
    // The slider under the title comes into view at the pane's end, the last block of it.
    if (const std::optional<QPoint> seen = hand.find(kWidthBlock))
        hand.wheel(*seen, 10);
    const std::optional<QPoint> title = userStill(hand, kWidthBlock);
    ASSERT_TRUE(title) << hand.texts().toStdString();
    const QRect bar = userRoleRect(hand, kWidthBlock);
    ASSERT_TRUE(bar.isValid()) << "no width slider";

    // The drag takes longer than the slider's reporting step: the window follows on the way.
    const int y = bar.center().y();
    ASSERT_TRUE(hand.drag(QPoint(bar.x() + int(bar.width() * 0.2), y), QPoint(bar.x() + int(bar.width() * 0.6), y), 40));
    const std::optional<QRect> wide = overlaySettledPlace(app);
    ASSERT_TRUE(wide) << "the overlay window was not placed again ";
    EXPECT_NEAR(double(wide->width()) / narrow->width(), 3.0, 0.15) << wide->width() << " after " << narrow->width();

    // The page is where the user left it.
    const std::optional<QPoint> after = userStill(hand, kWidthBlock);
    ASSERT_TRUE(after) << hand.texts().toStdString();
    EXPECT_LE((*after - *title).manhattanLength(), 2) << "the page moved from " << title->y() << " to " << after->y();

    // The wider desktop lyric still shows its current line.
    EXPECT_TRUE(currentLineShown(hand, *wide, 40, &red)) << "red " << red.width();
    EXPECT_TRUE(hand.ask(u"lyric"_s, u"lyric "_s).contains(u" index=30"_s));
}

} // namespace
