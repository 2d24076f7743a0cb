/*
 * Checks how design units become pixels and how the adaptive layout picks its body. One static
 * factor, derived from the window size and the user's scale, drives the conversions, and insets,
 * radii and size hints read it when asked rather than when built. The layout tests set the window
 * first, then resize or relayout the view and read its body key. Fades depend on the animation
 * level and are stepped with advance().
 */
#include "kit_fixture.h"

#include "kit/layout_views.h"
#include "support/run_task.h"

#include <QLabel>

using sonvia::test::runTask;

class DesignUnitsTest : public KitTest
{
};

TEST_F(DesignUnitsTest, FactorFollowsWindowAndScale)
{
    struct Case
    {
        QSizeF window;
        double scale;
        double factor;
    };
    // A landscape window divides its height, raised to at least 700, by 1920: 1080 / 1920 =
    // 0.5625. The portrait row divides its width by 1080: 540 / 1080 = 0.5. The result is then
    // divided by the scale. An empty window gives 0 in spite of the 700 minimum.
    const Case cases[] = {
        {{1920, 1080}, 1.0, 0.5625},           // height decides
        {{960, 540}, 1.0, 700.0 / 1920},       // split screen: never below 700 high
        {{1920, 500}, 1.0, 700.0 / 1920},
        {{1920, 800}, 1.0, 800.0 / 1920},      // scaled by height while smaller
        {{540, 1920}, 1.0, 0.5},               // portrait: width decides
        {{1920, 1080}, 2.0, 0.28125},          // scale 2 halves everything
        {{1920, 1080}, 0.0, 0.5625},           // scale <= 0 reads as 1
        {{1920, 1080}, -3.0, 0.5625},
        {{1920, 1080}, std::nan(""), 0.5625},
        {{0, 0}, 1.0, 0.0},                    // no window yet
    };
    for (const Case &c : cases) {
        // Size and scale are both static, so each row sets both and inherits nothing from the row
        // before.
        MyScreen_c::setWindowSize(c.window);
        MyScreen_c::setWindowScale(c.scale);
        EXPECT_DOUBLE_EQ(MyScreen_c::factor(), c.factor) << c.window.width() << "x" << c.window.height() << " s=" << c.scale;
    }
}

TEST_F(DesignUnitsTest, ConversionsOnTheReferenceWindow)
{
    // No size is set here; the numbers are those of a 1920 x 1080 window at scale 1, with factor
    // 0.5625.
    EXPECT_DOUBLE_EQ(r(100), 56.25);
    EXPECT_DOUBLE_EQ(sp(100), 56.25);
    EXPECT_DOUBLE_EQ(MyRadius{50}.px(), 28); // 28.125 truncated
    EXPECT_DOUBLE_EQ(MyBorderRadius::circularRInt(50).topLeft(), 28);
    // sw and sh take a share of the window and bypass the factor: half of 1920 and half of 1080.
    EXPECT_DOUBLE_EQ(sw(0.5), 960);
    EXPECT_DOUBLE_EQ(sh(0.5), 540);

    const MyEdgeInsets e{.left = 10, .right = 10, .bottom = 5, .top = 5};
    EXPECT_DOUBLE_EQ(e.horizontal(), r(20));
    EXPECT_DOUBLE_EQ(e.vertical(), r(10));
    // The insets are units but the rectangle is pixels: left 5.625, top 2.8125, width 100 - 11.25
    // = 88.75.
    EXPECT_EQ(e.deflate(QRectF(0, 0, 100, 100)), QRectF(r(10), r(5), 100 - r(20), 100 - r(10)));

    const MyOffset o{4, -4};
    // Offsets keep their sign and fraction, 4 * 0.5625 = 2.25, unlike radii, which are truncated.
    EXPECT_EQ(o.px(), QPointF(2.25, -2.25));
}

TEST_F(DesignUnitsTest, ValuesFollowLaterWindowChanges)
{
    const MyEdgeInsets e = MyEdgeInsets::all(100);
    const MyBorderRadius radius = MyBorderRadius::circular({100});
    const double before = e.margins().left();
    // Both values were made before this change and must still follow it: the inset goes from 56.25
    // to 28.125, the radius to 28.
    MyScreen_c::setWindowScale(2.0);
    EXPECT_DOUBLE_EQ(e.margins().left(), before / 2);
    EXPECT_DOUBLE_EQ(radius.topLeft(), std::trunc(r(100)));
}

TEST_F(DesignUnitsTest, ShiftRadius)
{
    MyScreen_c::setWindowSize({1080, 1920});
    MyScreen_c::setWindowScale(2.0); // factor 0.5
    // Pixels back to units, truncated after the division: 100.9 / 0.5 = 201.8 gives 201, where
    // truncating first would give 200.
    EXPECT_EQ(MyNumber::shiftRadius(100.9), 201);
    MyScreen_c::setWindowSize({0, 0});
    // With no window the factor is 0; the result is 0 instead of a division by zero.
    EXPECT_EQ(MyNumber::shiftRadius(100.9), 0);
}

TEST_F(DesignUnitsTest, ConstraintsKeepUnbounded)
{
    // A side without a value runs from 0 to infinity, while a given side has equal minimum and
    // maximum.
    const MyBoxConstraints c = MyBoxConstraints::tight(std::nullopt, 100);
    EXPECT_EQ(c.minWidthPx(), 0);
    EXPECT_TRUE(std::isinf(c.maxWidthPx()));
    EXPECT_DOUBLE_EQ(c.minHeightPx(), r(100));
    EXPECT_DOUBLE_EQ(c.maxHeightPx(), r(100));
    MySizedBox box(std::nullopt, 100);
    EXPECT_TRUE(std::isinf(box.constraints().maxWidthPx()));
}

TEST_F(DesignUnitsTest, BreakpointsUseTheUsableWindow)
{
    MyScreen_c::setWindowSize({1000, 1000});
    EXPECT_TRUE(MyAdaptiveLayout::isRow()); // exactly 1.0 is a row
    MyScreen_c::setWindowSize({999, 1000});
    EXPECT_TRUE(MyAdaptiveLayout::isColumn());
    // Padding narrows the usable width: 1250 * (1 - 0.1 - 0.1) = 1000 against 1000 high.
    MyScreen_c::setWindowSize({1250, 1000});
    // The padding is given as shares of the window. The raw ratio would be 1.25; with the padding
    // it falls to exactly 1.0, the lowest ratio that is still a row.
    runTask(store->setWindowPadding({0, 0, 0.1, 0.1}, false));
    EXPECT_DOUBLE_EQ(store->windowWidth(), 1000);
    EXPECT_TRUE(MyAdaptiveLayout::isRow());
    // A ratio that is not a number conforms to nothing.
    EXPECT_FALSE(MyScaleBreakpoints::column.isConform(0.0, 0.0));
    // 0 / 0 is NaN, and comparisons with NaN are false, so neither breakpoint may claim an empty
    // window.
    EXPECT_FALSE(MyScaleBreakpoints::row.isConform(0.0, 0.0));
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_TRUE((MyScaleBreakpoints{0.68, 1.5}.isConform(1.0, 1.0)));
}

TEST_F(DesignUnitsTest, RouteAnimatedDuration)
{
    using namespace std::chrono_literals;
    MyScreen_c::setWindowSize({1920, 1080});
    setLevel(MyAnimatedLevel_e::Low);
    EXPECT_EQ(MyAdaptiveLayout::routeAnimatedDuration(), 400ms);
    setLevel(MyAnimatedLevel_e::Medium);
    // The long 1000 ms shows up for a row window at Medium. Passing true, a lower level or a
    // portrait window, even at Max, gives 400 ms.
    EXPECT_EQ(MyAdaptiveLayout::routeAnimatedDuration(), 1000ms);
    EXPECT_EQ(MyAdaptiveLayout::routeAnimatedDuration(true), 400ms);
    MyScreen_c::setWindowSize({1080, 1920});
    setLevel(MyAnimatedLevel_e::Max);
    EXPECT_EQ(MyAdaptiveLayout::routeAnimatedDuration(), 400ms);
}

TEST_F(DesignUnitsTest, AdaptiveLayoutSwitchesBodies)
{
    int columnBuilt = 0, rowBuilt = 0;
    MyScreen_c::setWindowSize({1920, 1080});
    MyAdaptiveLayout layout([&] { ++columnBuilt; return new QLabel(QStringLiteral("c")); },
                            [&] { ++rowBuilt; return new QLabel(QStringLiteral("r")); },
                            [] { return new QLabel(QStringLiteral("s")); }, 0.25);
    // 1200 px at factor 0.5625 is 2133 units, wide enough for two columns, so the row body is
    // kept.
    layout.resize(1200, 400);
    layout.show();
    EXPECT_EQ(layout.currentBodyKey(), QStringLiteral("rowBody"));
    ASSERT_TRUE(layout.secondaryBody());
    // The main body takes the 0.25 share passed above: 1200 * 0.25 = 300.
    EXPECT_EQ(layout.body()->width(), 300);
    MyScreen_c::setWindowSize({1080, 1920});
    layout.relayout();
    EXPECT_EQ(layout.currentBodyKey(), QStringLiteral("columnBody"));
    EXPECT_EQ(layout.secondaryBody(), nullptr);
    // Each builder has run once in total: relayout built the column body when it was first needed
    // and did not build the row again.
    EXPECT_EQ(columnBuilt, 1);
    EXPECT_EQ(rowBuilt, 1);
}

// A row window too narrow for two columns of the design (under 1620 units) shows the column
// body of a two-column view; a view without a side body keeps its row body.
TEST_F(DesignUnitsTest, TwoColumnViewFallsToItsColumnWhenNarrow)
{
    struct Case_c
    {
        QSize window;
        int width;            // the view's width
        bool side;            // a side body, or a row body marked as two columns
        QString key;
    };
    // The units in the rows are the view's width divided by the factor. At 400 x 400 the 700
    // minimum applies: 400 / (700 / 1920) = 1097, under 1620. The square window itself counts as a
    // row, so only the view's width can force the column.
    const QList<Case_c> cases{
        {{400, 400}, 400, true, QStringLiteral("columnBody")},    // 1097 units
        {{960, 540}, 960, true, QStringLiteral("rowBody")},       // 2633 units
        {{1920, 1080}, 800, true, QStringLiteral("columnBody")},  // 1422 units
        {{1920, 1080}, 1000, true, QStringLiteral("rowBody")},    // 1778 units
        {{400, 400}, 400, false, QStringLiteral("rowBody")},
    };
    for (const Case_c &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << " view " << c.width << " side " << c.side);
        MyScreen_c::setWindowSize(c.window);
        MyAdaptiveLayout layout([] { return new QLabel(QStringLiteral("c")); }, [] { return new QLabel(QStringLiteral("r")); });
        layout.resize(c.width, 300);
        // There is no side body builder here, so the row body has to be marked as two columns by
        // hand.
        if (c.side)
            layout.setColumnWhenNarrow(true);
        layout.show();
        layout.relayout();
        EXPECT_EQ(layout.currentBodyKey(), c.key);
    }
    // Growing the view brings the row back.
    MyScreen_c::setWindowSize({1920, 1080});
    // This view has a side body builder, which brings the narrow rule with it, without
    // setColumnWhenNarrow.
    MyAdaptiveLayout layout([] { return new QLabel(QStringLiteral("c")); }, [] { return new QLabel(QStringLiteral("r")); },
                            [] { return new QLabel(QStringLiteral("s")); });
    layout.resize(800, 300);
    layout.show();
    EXPECT_EQ(layout.currentBodyKey(), QStringLiteral("columnBody"));
    // From 1422 to 2133 units. The resize alone must switch the body; relayout is not called.
    layout.resize(1200, 300);
    EXPECT_EQ(layout.currentBodyKey(), QStringLiteral("rowBody"));
    EXPECT_TRUE(layout.secondaryBody());
}

TEST_F(DesignUnitsTest, DirectionAndFitNames)
{
    EXPECT_EQ(MyDirection_c::fromCode(3), MyDirection_e::TopToBottom);
    // An unknown code and a missing one both fall back to LeftToRight, so a bad stored value still
    // gives a direction.
    EXPECT_EQ(MyDirection_c::fromCode(9), MyDirection_e::LeftToRight);
    EXPECT_EQ(MyDirection_c::fromCode(std::nullopt), MyDirection_e::LeftToRight);
    EXPECT_EQ(MyDirection_c::toCode(MyDirection_e::BottomToTop), 4);
    EXPECT_EQ(MyBoxFit_c::toName(MyBoxFit_e::cover), QStringLiteral("充满"));
    EXPECT_EQ(MyBoxFit_c::toName(MyBoxFit_e::scaleDown), QStringLiteral("缩放"));
}

TEST_F(DesignUnitsTest, TrackerFollowsTheMainWindow)
{
    QWidget window;
    window.resize(1080, 1920);
    // Tracking reads the size at once, before the window is shown: 1080 / 1080 = 1.
    MyScreenTracker_c::track(&window);
    EXPECT_DOUBLE_EQ(MyScreen_c::factor(), 1.0);
    MySizedBox box(100, 50);
    EXPECT_EQ(box.sizeHint(), QSize(100, 50));
    window.show();
    window.resize(540, 960);
    // Lets the resize reach the tracker. 540 / 1080 = 0.5 then halves the box's hint, though the
    // box itself was never told.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(MyScreen_c::factor(), 0.5);
    EXPECT_EQ(box.sizeHint(), QSize(50, 25));
}

TEST_F(DesignUnitsTest, LayoutChangeFadesByTheRules)
{
    MyScreen_c::setWindowSize({1920, 1080});
    MyAdaptiveLayout layout([] { return new QLabel(QStringLiteral("c")); }, [] { return new QLabel(QStringLiteral("r")); });
    // Only 711 units wide, but without a side body the narrow rule does not apply, so the change
    // of body comes from the window alone.
    layout.resize(400, 300);
    layout.show();
    setLevel(MyAnimatedLevel_e::Medium);
    MyScreen_c::setWindowSize({1080, 1920});
    layout.relayout();
    EXPECT_DOUBLE_EQ(layout.transitionValue(), 0); // fading in over 1 s
    advance(500);
    EXPECT_GT(layout.transitionValue(), 0);
    // 500 + 600 = 1100 ms, past the 1 s fade, so the value must have settled at 1.
    advance(600);
    EXPECT_DOUBLE_EQ(layout.transitionValue(), 1);
    // Below Medium: at once; enableAnimated true animates anyway.
    setLevel(MyAnimatedLevel_e::Low);
    MyScreen_c::setWindowSize({1920, 1080});
    layout.relayout();
    EXPECT_DOUBLE_EQ(layout.transitionValue(), 1);
    // Built while the window is still landscape, so that turning it to portrait is a real change
    // of body; the level is still Low from above.
    MyAdaptiveLayout forced([] { return new QLabel; }, [] { return new QLabel; }, {}, 0.5, 0.5, true);
    MyScreen_c::setWindowSize({1080, 1920});
    forced.relayout();
    EXPECT_LT(forced.transitionValue(), 1);
}

TEST_F(DesignUnitsTest, ScrollViewShowsWhatLiesBehindIt)
{
    // A scrolling column over a red parent: the parent shows through around the child.
    QWidget parent;
    parent.resize(200, 200);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::red);
    parent.setPalette(pal);
    auto *label = new QLabel(QStringLiteral("x"));
    label->setFixedSize(20, 20);
    auto *view = new MyScrollView({}, Qt::Vertical, {label}, false, &parent);
    // The view covers the whole parent, so whatever the parent shows has to come through it.
    view->setGeometry(0, 0, 200, 200);
    parent.show();
    const QImage shot = parent.grab().toImage();
    // A point far from the 20 px label, inside the view's empty area.
    EXPECT_EQ(shot.pixelColor(150, 150), QColor(Qt::red));
}
