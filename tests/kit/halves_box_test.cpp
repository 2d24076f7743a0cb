// Two halves side by side only where the box holds two columns of the design in a row window;
// stacked, the second part takes the height left, keeps its minimum, and the box scrolls where it
// is lower than its parts.

#include "kit_fixture.h"

#include "kit/halves_box.h"
#include "kit/layout_views.h"

#include <QLayout>
#include <QScrollBar>

namespace {

class HalvesBoxTest : public KitTest
{
};

// A plain widget of a preferred and minimum height.
class Part : public QWidget
{
public:
    explicit Part(int h) : m_h(h) { setMinimumHeight(h); }
    QSize sizeHint() const override { return {100, m_h}; }

private:
    int m_h;
};

void settle(QWidget &w)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    w.layout()->activate();
    QCoreApplication::processEvents();
}

TEST_F(HalvesBoxTest, SideBySideOnlyWhereTwoColumnsFit)
{
    struct Case_c
    {
        QSize window;
        QSize box;
        bool side;
    };
    const QList<Case_c> cases{
        {{400, 400}, {360, 300}, false},     // 987 units: too narrow for two columns
        {{960, 540}, {864, 400}, true},      // 2370 units
        {{960, 540}, {500, 400}, false},     // 1371 units
        {{1920, 1080}, {1000, 800}, true},   // 1778 units
        {{540, 960}, {540, 800}, false},     // a tall window stacks whatever the width
    };
    for (const Case_c &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << " box " << c.box.width());
        MyScreen_c::setWindowSize(c.window);
        auto *first = new Part(50);
        auto *second = new Part(50);
        MyHalvesBox box(first, second);
        box.resize(c.box);
        box.show();
        settle(box);
        EXPECT_EQ(box.sideBySide(), c.side);
        if (c.side) {
            EXPECT_EQ(first->y(), second->y());
            EXPECT_NEAR(first->width(), second->width(), 2);
            EXPECT_LE(first->geometry().right(), second->x());
        } else {
            EXPECT_EQ(first->x(), second->x());
            EXPECT_LE(first->geometry().bottom(), second->y());
        }
    }
}

TEST_F(HalvesBoxTest, StackedSecondPartFillsOrKeepsItsMinimumAndTheBoxScrolls)
{
    MyScreen_c::setWindowSize({400, 400});
    auto *first = new Part(100);
    auto *second = new Part(20);
    // 600 units at this window are 219 pixels.
    MyHalvesBox box(first, second, 600);
    box.resize(360, 800);
    box.show();
    settle(box);
    ASSERT_FALSE(box.sideBySide());
    // Tall enough: the second part takes the height the first leaves.
    EXPECT_GT(second->height(), 600);
    EXPECT_EQ(box.scrollView()->verticalScrollBar()->maximum(), 0);
    // Low: each part keeps its height and the box scrolls to the second part's end.
    box.resize(360, 200);
    settle(box);
    EXPECT_EQ(first->height(), 100);
    EXPECT_NEAR(second->height(), r(600), 1);
    EXPECT_GE(box.scrollView()->verticalScrollBar()->maximum(), 100 + int(r(600)) - 200 - 1);
    // Growing the window and the box puts the parts side by side; the minimum applies no more.
    MyScreen_c::setWindowSize({1920, 1080});
    box.resize(1000, 200);
    settle(box);
    EXPECT_TRUE(box.sideBySide());
    EXPECT_EQ(first->y(), second->y());
}

// A footer (a picker's confirm button) at the bottom of the first part's column side by side;
// stacked, under both parts and in view, the parts scrolling above it.
TEST_F(HalvesBoxTest, FooterEndsTheFirstColumnOrStaysInViewUnderTheStackedParts)
{
    auto *first = new Part(50);
    auto *second = new Part(20);
    auto *footer = new Part(40);
    MyScreen_c::setWindowSize({1920, 1080});
    MyHalvesBox box(first, second, 600, footer);
    box.resize(1000, 400);
    box.show();
    settle(box);
    auto placed = [&box](QWidget *w) { return QRect(w->mapTo(&box, QPoint(0, 0)), w->size()); };
    ASSERT_TRUE(box.sideBySide());
    EXPECT_EQ(placed(footer).bottom(), box.height() - 1);
    EXPECT_NEAR(placed(footer).width(), placed(first).width(), 1);
    EXPECT_LT(placed(footer).right(), placed(second).left());
    EXPECT_GE(placed(footer).top(), placed(first).bottom());

    MyScreen_c::setWindowSize({400, 400});
    box.resize(360, 300);
    settle(box);
    ASSERT_FALSE(box.sideBySide());
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(placed(footer).bottom(), box.height() - 1);
    EXPECT_EQ(placed(footer).width(), box.width());
    EXPECT_LE(box.scrollView()->geometry().bottom(), placed(footer).top());
    // 50 + 219 pixels of parts over 260 of view: they scroll, the footer stays.
    EXPECT_GT(box.scrollView()->verticalScrollBar()->maximum(), 0);

    MyScreen_c::setWindowSize({1920, 1080});
    box.resize(1000, 400);
    settle(box);
    ASSERT_TRUE(box.sideBySide());
    EXPECT_TRUE(footer->isVisible());
    EXPECT_LT(placed(footer).right(), placed(second).left());
}

} // namespace
