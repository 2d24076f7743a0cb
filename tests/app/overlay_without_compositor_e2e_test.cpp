// The real program and its real overlay process on a desktop whose compositor is off (openbox
// alone): a transparent pixel would show black, so the lyric overlay shows its lyric on the
// theme's background cut to what it shows, and the windows under the rest of it stay in sight.
// Once a compositor starts, the background goes and the overlay is see-through again.

#include "app_process.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>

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

// The most frequent light colour of `img`.
QRgb noCompositorCommonLight(const QImage &img)
{
    QHash<QRgb, int> count;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) > 200)
                ++count[img.pixel(x, y) & 0xFFFFFF];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

struct NoCompositorCase_c
{
    const char *name;
    bool desktopKind; // the desktop lyric; else the flying lines (the default kind)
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
    const std::optional<QRect> window = userOpensLyricOverlay(app, hand);
    ASSERT_TRUE(window) << "the overlay did not open: " << hand.texts().toStdString();

    // Where the overlay lies over the program's window (the flying lines' band is the screen's
    // width), or the whole desktop lyric window.
    const QRect seen = GetParam().desktopKind ? *window : window->intersected(overlayMainWindow(hand));
    ASSERT_FALSE(seen.isEmpty());
    const QString shot = QStringLiteral(SONVIA_BINARY_DIR "/renders/overlay_no_compositor_%1.png").arg(QString::fromUtf8(GetParam().name));
    // The settled look over a few seconds of lines: never a black band.
    double worst = 0;
    QRect red;
    QImage img;
    for (int k = 0; k < 6; ++k) {
        QThread::msleep(500);
        img = hand.look(seen);
        ASSERT_FALSE(img.isNull());
        img.save(shot);
        worst = std::max(worst, noCompositorBlackShare(img));
        red |= overlayRedBox(img);
    }
    EXPECT_LT(worst, 0.02) << "the overlay shows black over the windows under it";
    if (GetParam().desktopKind) {
        EXPECT_GT(red.width(), 30) << "no highlighted line on the desktop lyric";
    }

    // The background of the desktop lyric's panel or of the lines' strips (light, over the
    // program's night window and the black root). A compositor starts: it goes.
    const QRgb background = noCompositorCommonLight(img);
    const double before = noCompositorShareOf(img, background);
    ASSERT_GT(before, 0.05);
    ASSERT_TRUE(display.startCompositor());
    double after = 1;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && after > 0.01) {
        QThread::msleep(300);
        after = noCompositorShareOf(hand.look(seen), background);
    }
    EXPECT_LT(after, 0.01) << "the background stayed with a compositor (share " << before << " then " << after << ")";
}

INSTANTIATE_TEST_SUITE_P(Kinds, OverlayWithoutCompositorEndToEnd,
                         ::testing::Values(NoCompositorCase_c{"FlyingLines", false}, NoCompositorCase_c{"DesktopLyric", true}),
                         [](const auto &info) { return std::string(info.param.name); });
