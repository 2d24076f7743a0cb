// The tap wrappers route clicks as the window system delivers them (to the widget under the
// pointer, then up the parents): a button inside a row takes its own click, the row's tap fires
// where nothing inside takes the click.

#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"

#include <QHBoxLayout>

namespace {

// A row of a label, a button and an optional second button without action, in a tap wrapper
// (an ink well, or a plain detector) of its own top-level window.
struct TapRow
{
    int rowTaps = 0;
    int rowSecondary = 0;
    int btnTaps = 0;
    QWidget window;
    MyGestureDetector *wrapper = nullptr;
    MyText *label = nullptr;
    MyBtn *btn = nullptr;
    MyBtn *deadBtn = nullptr;

    explicit TapRow(bool inkWell)
    {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(20, 20, 20, 20);
        label = new MyTextMain(QStringLiteral("设备"));
        h->addWidget(label, 1);
        MyBtnParams dead;
        dead.text = QStringLiteral("无");
        deadBtn = new MyBtn(dead);
        h->addWidget(deadBtn);
        MyBtnParams p;
        p.text = QStringLiteral(" 控制 ");
        p.onTap = [this] { ++btnTaps; };
        btn = new MyBtn(p);
        h->addWidget(btn);
        auto onTap = [this] { ++rowTaps; };
        wrapper = inkWell ? static_cast<MyGestureDetector *>(new MyAutoInkWell(row, onTap))
                          : new MyGestureDetector(row, onTap);
        wrapper->onSecondaryTap = [this] { ++rowSecondary; };
        auto *outer = new QHBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(wrapper);
        window.resize(900, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A click through the window at the centre of `w` (or at `at` in the window).
    void clickAt(QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(window.windowHandle(), b, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    QPoint centreOf(QWidget *w) const { return w->mapTo(&window, w->rect().center()); }
};

} // namespace

class TapAreaTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        MyScreen_c::setWindowSize({1080, 1920}); // factor 1: units are pixels
    }
};

TEST_F(TapAreaTest, ButtonInsideAWrapperTakesItsClickAndTheRowTakesTheRest)
{
    for (const bool inkWell : {true, false}) {
        SCOPED_TRACE(inkWell ? "ink well" : "gesture detector");
        TapRow t(inkWell);
        // The pointer finds the button, not the row.
        EXPECT_EQ(t.window.childAt(t.centreOf(t.btn)), t.btn);

        t.clickAt(t.centreOf(t.btn));
        EXPECT_EQ(t.btnTaps, 1);
        EXPECT_EQ(t.rowTaps, 0);

        // A label, the empty margin and a button without action leave the click to the row.
        t.clickAt(t.centreOf(t.label));
        t.clickAt(QPoint(5, 5));
        t.clickAt(t.centreOf(t.deadBtn));
        EXPECT_EQ(t.rowTaps, 3);
        EXPECT_EQ(t.btnTaps, 1);

        // The button has no secondary tap: a right click on it is the row's.
        t.clickAt(t.centreOf(t.btn), Qt::RightButton);
        EXPECT_EQ(t.rowSecondary, 1);
        EXPECT_EQ(t.btnTaps, 1);
        EXPECT_FALSE(t.wrapper->isPressed());
    }
}

TEST_F(TapAreaTest, AWrapperWithoutActionLeavesTheClickToTheWidgetBelow)
{
    int outerTaps = 0;
    QWidget window;
    auto *inner = new MyGestureDetector(new MyTextMain(QStringLiteral("标签")));
    auto *outer = new MyAutoInkWell(inner, [&] { ++outerTaps; });
    auto *lay = new QHBoxLayout(&window);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(outer);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(outerTaps, 1);
    EXPECT_FALSE(inner->isPressed());
}

TEST_F(TapAreaTest, LongPressAndHoverStillBelongToTheWrapper)
{
    TapRow t(true);
    int longs = 0;
    t.wrapper->onLongPress = [&] { ++longs; };
    const QPoint at = t.centreOf(t.label);
    QTest::mouseMove(t.window.windowHandle(), at);
    QTest::mousePress(t.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(t.wrapper->isPressed());
    QTest::qWait(600);
    QTest::mouseRelease(t.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(longs, 1);
    EXPECT_EQ(t.rowTaps, 0); // the long press took the gesture
    EXPECT_TRUE(t.wrapper->isHovered());
    EXPECT_EQ(t.label->cursor().shape(), Qt::PointingHandCursor);
}
