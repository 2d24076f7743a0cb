// The kit's colour picker and its parts: the wheel picks the hue and shade it draws under the
// pointer, the opacity bar the alpha, the swatches their colour and shades; every change is
// reported at once; the recent colours start with the given ones and keep the last five picks.
#include "kit_fixture.h"

#include "kit/colour/colour_chip.h"
#include "kit/colour/colour_picker.h"
#include "kit/colour/colour_wheel.h"
#include "kit/colour/opacity_bar.h"
#include "kit/colour/primary_swatches.h"
#include "kit/buttons.h"
#include "kit/painted_texts.h"
#include "support/ui_events.h"

#include <QApplication>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

void colourPress(QWidget *w, QEvent::Type type, QPointF at)
{
    // A move carries the held button in its buttons; a press and a release name it as theirs.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at `from`, move to `to`, release there.
void colourDrag(QWidget *w, QPointF from, QPointF to)
{
    colourPress(w, QEvent::MouseButtonPress, from);
    colourPress(w, QEvent::MouseMove, (from + to) / 2);
    colourPress(w, QEvent::MouseMove, to);
    colourPress(w, QEvent::MouseButtonRelease, to);
}

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace

class ColourPickerTest : public KitTest
{
};

TEST_F(ColourPickerTest, TheWheelPicksTheColourItDrawsUnderThePointer)
{
    MyColorWheel wheel(Qt::blue);
    wheel.resize(wheel.sizeHint());
    QList<QColor> seen;
    int ends = 0;
    wheel.onChange = [&](QColor c) { seen << c; };
    wheel.onChangeEnd = [&](QColor) { ++ends; };

    // The ring: what is drawn at a hue's place is that hue, and a press there picks it.
    for (double hue : {0.0, 45.0, 120.0, 200.0, 290.0}) {
        SCOPED_TRACE(hue);
        const QImage img = grab(&wheel, wheel.size()).convertToFormat(QImage::Format_ARGB32);
        const QPointF at = wheel.ringPointOf(hue);
        const QColor drawn = img.pixelColor(at.toPoint()).toHsv();
        EXPECT_LT(hueDistance(drawn.hsvHueF() * 360.0, hue), 10.0) << "drawn " << drawn.hsvHueF() * 360.0;
        seen.clear();
        sonvia::test::click(&wheel, at);
        ASSERT_FALSE(seen.isEmpty()) << "a press on the ring reports at once";
        EXPECT_LT(hueDistance(seen.last().hsvHueF() * 360.0, hue), 2.0);
    }
    EXPECT_EQ(ends, 5);

    // The square at the last hue: saturation left to right, value top to bottom, as drawn.
    const double hue = wheel.hue();
    struct Case
    {
        double sat, val;
    };
    for (const Case &c : {Case{0.9, 0.9}, Case{0.2, 0.8}, Case{0.7, 0.3}}) {
        SCOPED_TRACE(c.sat * 100 + c.val);
        const QPointF at = wheel.squarePointOf(c.sat, c.val);
        seen.clear();
        sonvia::test::click(&wheel, at);
        ASSERT_FALSE(seen.isEmpty());
        const QColor picked = seen.last();
        EXPECT_NEAR(picked.hsvSaturationF(), c.sat, 0.02);
        EXPECT_NEAR(picked.valueF(), c.val, 0.02);
        EXPECT_LT(hueDistance(picked.hsvHueF() * 360.0, hue), 1.0) << "the square keeps the hue";
        // The mark is drawn over the point: look beside it, two mark widths off.
        const double besideSat = c.sat > 0.5 ? c.sat - 0.15 : c.sat + 0.15;
        const QPointF beside = wheel.squarePointOf(besideSat, c.val);
        const QImage img = grab(&wheel, wheel.size()).convertToFormat(QImage::Format_ARGB32);
        const QColor drawn = img.pixelColor(beside.toPoint());
        const QColor want = QColor::fromHsvF(float(hue / 360.0), float(besideSat), float(c.val));
        EXPECT_NEAR(drawn.red(), want.red(), 14);
        EXPECT_NEAR(drawn.green(), want.green(), 14);
        EXPECT_NEAR(drawn.blue(), want.blue(), 14);
    }

    // A drag that starts on the ring keeps turning the hue, also over the square.
    const QPointF start = wheel.ringPointOf(90);
    colourDrag(&wheel, start, wheel.centre());
    EXPECT_NEAR(wheel.saturation(), 0.7, 0.02) << "the square was not touched";

    // A press outside both does nothing; a grey keeps the hue shown.
    seen.clear();
    sonvia::test::click(&wheel, QPointF(1, 1));
    EXPECT_TRUE(seen.isEmpty());
    const double before = wheel.hue();
    wheel.setColor(QColor(128, 128, 128, 100));
    EXPECT_DOUBLE_EQ(wheel.hue(), before);
    EXPECT_EQ(wheel.color().alpha(), 100) << "the wheel keeps the alpha it was given";
}

TEST_F(ColourPickerTest, TheOpacityBarSetsTheAlphaWherePressed)
{
    MyColorOpacityBar bar(QColor(0x21, 0x96, 0xF3));
    bar.resize(400, bar.sizeHint().height());
    QList<int> seen;
    bar.onChange = [&](int a) { seen << a; };
    const QRectF t = bar.track();
    struct Case
    {
        double x;
        int alpha;
    };
    for (const Case &c : {Case{t.left() - 20, 0}, Case{t.left() + t.width() / 4, 64}, Case{t.center().x(), 128},
                          Case{t.right() + 30, 255}}) {
        SCOPED_TRACE(c.x);
        sonvia::test::click(&bar, QPointF(c.x, bar.height() / 2.0));
        EXPECT_NEAR(bar.alpha(), c.alpha, 1);
        EXPECT_EQ(bar.color().rgb(), QColor(0x21, 0x96, 0xF3).rgb()) << "the colour itself stays";
    }
    EXPECT_EQ(seen.size(), 4);
}

TEST_F(ColourPickerTest, SwatchesShadesOpacityAndRecentColoursReportEachChangeAtOnce)
{
    QList<QColor> reported;
    const QList<QColor> given{QColor(0x66, 0xCC, 0xFF), Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    MyColorPicker picker(QColor(0x66, 0xCC, 0xFF, 200), given, [&](QColor c) { reported << c; });
    picker.resize(900, 1400);
    picker.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.kind(), 1) << "a colour outside the swatches opens the wheel";
    ASSERT_EQ(picker.recent().size(), 5) << "at most five recent colours";
    EXPECT_EQ(picker.recent().first(), given.first());
    EXPECT_TRUE(picker.findChildren<MyBtn *>().isEmpty()) << "there is no confirm button";

    // The kinds are labelled in the kit's main text style at 45 units.
    MyPaintedTexts_c::setRecording(true);
    picker.repaint();
    QStringList labels;
    for (const auto &e : MyPaintedTexts_c::all())
        if (e.text == u"推荐"_s || e.text == u"自定义"_s) {
            labels << e.text;
            EXPECT_EQ(e.font, MyTextStyle::main(45).font());
        }
    MyPaintedTexts_c::setRecording(false);
    EXPECT_TRUE(labels.contains(u"推荐"_s) && labels.contains(u"自定义"_s)) << labels.join(u',').toStdString();

    // The swatches: a primary picks its own colour with the alpha kept, and shows its shades.
    auto *kinds = picker.findChild<QWidget *>(u"colorKinds"_s);
    ASSERT_TRUE(kinds);
    sonvia::test::click(kinds, QPointF(kinds->width() / 4.0, kinds->height() / 2.0));
    EXPECT_EQ(picker.kind(), 0);
    auto *indigo = picker.findChild<MyColorChip *>(u"colorPrimary#3f51b5"_s);
    ASSERT_TRUE(indigo);
    reported.clear();
    sonvia::test::click(indigo);
    ASSERT_EQ(reported.size(), 1) << "reported at once";
    EXPECT_EQ(reported.last().rgba(), qRgba(0x3F, 0x51, 0xB5, 200));
    EXPECT_TRUE(indigo->selected());
    EXPECT_EQ(picker.shownPrimary(), MyPrimarySwatches_c::swatchOf(QColor(0x3F, 0x51, 0xB5)));

    // One of its shades.
    auto *dark = picker.findChild<MyColorChip *>(u"colorShade#1a237e"_s);
    ASSERT_TRUE(dark && dark->isVisible());
    sonvia::test::click(dark);
    EXPECT_EQ(reported.last().rgba(), qRgba(0x1A, 0x23, 0x7E, 200));
    EXPECT_TRUE(dark->selected());
    EXPECT_TRUE(indigo->selected()) << "the shade's primary stays marked";

    // The opacity bar changes the alpha only.
    auto *bar = picker.findChild<MyColorOpacityBar *>();
    ASSERT_TRUE(bar);
    sonvia::test::click(bar, QPointF(bar->xOf(51), bar->height() / 2.0));
    EXPECT_EQ(reported.last().rgb(), qRgb(0x1A, 0x23, 0x7E));
    EXPECT_NEAR(reported.last().alpha(), 51, 1);

    // Finished picks come first among the recent colours, five at most.
    ASSERT_EQ(picker.recent().size(), 5);
    EXPECT_EQ(picker.recent()[0].rgba(), reported.last().rgba());
    EXPECT_EQ(picker.recent()[1].rgba(), qRgba(0x1A, 0x23, 0x7E, 200));
    EXPECT_EQ(picker.recent()[2].rgba(), qRgba(0x3F, 0x51, 0xB5, 200));
    EXPECT_EQ(picker.recent()[3].rgba(), given[0].rgba());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<MyColorChip *> recentChips = [&] {
        QList<MyColorChip *> out;
        for (MyColorChip *c : picker.findChildren<MyColorChip *>())
            if (c->objectName().startsWith(u"colorRecent"_s))
                out << c;
        return out;
    }();
    EXPECT_EQ(recentChips.size(), 5);

    // A recent colour picks itself whole, alpha included, and the wheel follows.
    auto *red = picker.findChild<MyColorChip *>(u"colorRecent#ffff0000"_s);
    ASSERT_TRUE(red);
    sonvia::test::click(red);
    EXPECT_EQ(reported.last().rgba(), qRgba(0xFF, 0, 0, 0xFF));
    EXPECT_EQ(picker.findChild<MyColorWheel *>()->color().rgba(), qRgba(0xFF, 0, 0, 0xFF));
    EXPECT_EQ(picker.recent()[0].rgba(), reported[reported.size() - 2].rgba()) << "a recent pick does not reorder the row";

    // The wheel: a pick there reports at once and clears the swatch marks.
    sonvia::test::click(kinds, QPointF(kinds->width() * 3 / 4.0, kinds->height() / 2.0));
    EXPECT_EQ(picker.kind(), 1);
    auto *wheel = picker.findChild<MyColorWheel *>();
    ASSERT_TRUE(wheel && wheel->isVisible());
    const int before = int(reported.size());
    sonvia::test::click(wheel, wheel->ringPointOf(150));
    ASSERT_EQ(reported.size(), before + 1);
    EXPECT_LT(hueDistance(reported.last().hsvHueF() * 360.0, 150), 2.0);
    EXPECT_FALSE(indigo->selected());
}

TEST_F(ColourPickerTest, AColourOfTheSwatchesOpensThemWithItsShades)
{
    MyColorPicker picker(QColor(0xF5, 0x7C, 0x00), {}, {});
    picker.resize(900, 1400);
    picker.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.kind(), 0);
    EXPECT_EQ(picker.shownPrimary(), MyPrimarySwatches_c::swatchOf(QColor(0xFF, 0x98, 0x00)));
    auto *shade = picker.findChild<MyColorChip *>(u"colorShade#f57c00"_s);
    ASSERT_TRUE(shade);
    EXPECT_TRUE(shade->selected());
    EXPECT_TRUE(picker.recent().isEmpty());
    for (MyColorChip *c : picker.findChildren<MyColorChip *>())
        EXPECT_FALSE(c->objectName().startsWith(u"colorRecent"_s)) << "no recent colours were given";
}

TEST_F(ColourPickerTest, Renders)
{
    renderBoth(u"colour_picker_swatches"_s, [] { return new MyColorPicker(QColor(0x3F, 0x51, 0xB5, 160), {Qt::red, QColor(0x66, 0xCC, 0xFF)}, {}); },
               QSize(1000, 1300));
    renderBoth(u"colour_picker_wheel"_s, [] { return new MyColorPicker(QColor(0x66, 0xCC, 0xFF), {QColor(0x66, 0xCC, 0xFF)}, {}); },
               QSize(1000, 900));
}
