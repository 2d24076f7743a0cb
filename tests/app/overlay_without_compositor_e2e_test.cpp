// The real program and its real overlay process on a desktop whose compositor is off (openbox
// alone): a transparent pixel would show black, so the lyric overlay shows its lyric on the colour
// of the main window's blocks in the theme the main window shows (night as started, day after
// F12, and again after F12 while the overlay shows), cut to what it shows, and the windows under
// the rest of it stay in sight. Once a compositor starts, the background goes and the overlay is
// see-through again.

#include "app_process.h"
#include "kit/theme.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay_steps.h"
#include "support/media_files.h"
#include "support/render_file.h"
#include "user_app_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The share of pure black pixels in `img` (what a transparent pixel shows without a compositor).
double noCompositorBlackShare(const QImage &img)
{
    if (img.isNull() || img.width() == 0 || img.height() == 0)
        return 1;
    qint64 black = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            black += (img.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    return double(black) / (double(img.width()) * img.height());
}

// The share of the pixels of `img` in the colour `c`.
double noCompositorShareOf(const QImage &img, QRgb c)
{
    if (img.isNull() || img.width() == 0 || img.height() == 0)
        return 0;
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF) ? 1 : 0;
    return double(n) / (double(img.width()) * img.height());
}

// The most frequent colour of `img` that is not pure black (the root window beside the program's).
QRgb noCompositorCommonColour(const QImage &img)
{
    QHash<QRgb, int> count;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const QRgb c = img.pixel(x, y) & 0xFFFFFF; c != 0)
                ++count[c];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The colour of the main window's blocks in the day or the night theme.
QRgb noCompositorBlockColour(bool day)
{
    const auto data = day ? MyTheme_c::tavrelLight() : MyTheme_c::tavrelNight();
    return data->ext->contentDecoration.blockColor.rgb() & 0xFFFFFF;
}

// Where the overlay's strips show on their own: the desktop lyric's whole window, or the widest
// part of the flying lines' band beside the program's window (over the black root).
QRect noCompositorStripArea(const QRect &overlay, const QRect &mainWindow, bool desktopKind)
{
    if (desktopKind)
        return overlay;
    QRect best;
    for (const QRect &r : QRegion(overlay).subtracted(QRegion(mainWindow)))
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    return best;
}

// Whether the strips in `area` come to be in `colour` and keep it for 1.5 s (the lines fly on
// meanwhile); the last colour seen goes to `last`.
bool noCompositorStripsSettleOn(UserHand &hand, const QRect &area, QRgb colour, QRgb *last, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    QElapsedTimer held;
    bool holding = false;
    while (t.elapsed() < ms) {
        const QImage img = hand.look(area);
        *last = img.isNull() ? 0 : noCompositorCommonColour(img);
        if (*last == colour) {
            if (!holding) {
                holding = true;
                held.start();
            } else if (held.elapsed() >= 1500) {
                return true;
            }
        } else {
            holding = false;
        }
        QThread::msleep(200);
    }
    return false;
}

struct NoCompositorCase_c
{
    const char *name;
    bool desktopKind; // the desktop lyric; else the flying lines (the default kind)
    bool dayFirst;    // F12 on the main window before the overlay opens (the program starts at night)
};

} // namespace

class OverlayWithoutCompositorEndToEnd : public UserAppTest, public ::testing::WithParamInterface<NoCompositorCase_c>
{
};

TEST_P(OverlayWithoutCompositorEndToEnd, TheLyricShowsOnTheThemesBackgroundNotOnABlackBand)
{
    ASSERT_TRUE(display.stopCompositor());
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"lines.mp3"_s;
    spec.seconds = 90;
    const QString audio = makeMedia(music, spec);
    ASSERT_FALSE(audio.isEmpty());
    // A line every second.
    QFile lrc(music + u"/lines.lrc"_s);
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    for (int s = 1; s < 90; ++s)
        lrc.write(u"[00:%1.00]第%2行 line %2\n"_s.arg(s / 60 * 100 + s % 60, 2, 10, QChar(u'0')).arg(s).toUtf8());
    lrc.close();

    const QString home = dir.path() + u"/home"_s;
    if (GetParam().desktopKind) {
        MyLyricDesktopStyle_c style;
        style.selectFontColor = 0xFFFF0000u;
        style.textShadowStyle = MyTextShadowStyle_e::None;
        overlayLyricChosen(home, style);
    } else {
        appFirstRunDone(home);
    }
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    bool day = GetParam().dayFirst;
    if (day) {
        ASSERT_TRUE(userStill(hand, u"本地歌单"_s, false, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"F12"_s));
    }
    const std::optional<QRect> window = userOpensLyricOverlay(app, hand);
    ASSERT_TRUE(window) << "the overlay did not open: " << hand.texts().toStdString();

    // Where the overlay lies over the program's window (the flying lines' band is the screen's
    // width), or the whole desktop lyric window.
    const QRect mainWindow = overlayMainWindow(hand);
    const QRect seen = GetParam().desktopKind ? *window : window->intersected(mainWindow);
    ASSERT_FALSE(seen.isEmpty());
    const QString shot = QStringLiteral(SONVIA_BINARY_DIR "/renders/overlay_no_compositor_%1.png").arg(QString::fromUtf8(GetParam().name));
    // The settled look over a few seconds of lines: never a black band.
    double worst = 0;
    QRect red;
    for (int k = 0; k < 6; ++k) {
        QThread::msleep(500);
        const QImage img = hand.look(seen);
        ASSERT_FALSE(img.isNull());
        sonvia::test::saveRender(img, shot);
        worst = std::max(worst, noCompositorBlackShare(img));
        red |= overlayRedBox(img);
    }
    EXPECT_LT(worst, 0.02) << "the overlay shows black over the windows under it";
    if (GetParam().desktopKind) {
        EXPECT_GT(red.width(), 30) << "no highlighted line on the desktop lyric";
    }

    // The strips take the colour of the main window's blocks in its theme, and follow F12 on the
    // main window while they show.
    const QRect strips = noCompositorStripArea(*window, mainWindow, GetParam().desktopKind);
    ASSERT_FALSE(strips.isEmpty());
    QRgb shown = 0;
    EXPECT_TRUE(noCompositorStripsSettleOn(hand, strips, noCompositorBlockColour(day), &shown))
        << (day ? "day" : "night") << ": the strips show #" << QString::number(shown, 16).toStdString();
    ASSERT_TRUE(hand.key(u"F12"_s));
    day = !day;
    EXPECT_TRUE(noCompositorStripsSettleOn(hand, strips, noCompositorBlockColour(day), &shown))
        << "after F12, " << (day ? "day" : "night") << ": the strips show #" << QString::number(shown, 16).toStdString();

    // A compositor starts: the strips go.
    const QRgb background = noCompositorBlockColour(day);
    const QImage img = hand.look(strips);
    sonvia::test::saveRender(img, shot);
    const double before = noCompositorShareOf(img, background);
    ASSERT_GT(before, 0.01);
    ASSERT_TRUE(display.startCompositor());
    double after = 1;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && after > 0.01) {
        QThread::msleep(300);
        after = noCompositorShareOf(hand.look(strips), background);
    }
    EXPECT_LT(after, 0.01) << "the background stayed with a compositor (share " << before << " then " << after << ")";
}

INSTANTIATE_TEST_SUITE_P(Kinds, OverlayWithoutCompositorEndToEnd,
                         ::testing::Values(NoCompositorCase_c{"FlyingLinesNightThenDay", false, false},
                                           NoCompositorCase_c{"FlyingLinesDayThenNight", false, true},
                                           NoCompositorCase_c{"DesktopLyricNightThenDay", true, false},
                                           NoCompositorCase_c{"DesktopLyricDayThenNight", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });
