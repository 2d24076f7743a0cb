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

// Whether all of `w` lies in the box's view as it is scrolled now.
bool wholeInView(const MyHalvesBox &box, const QWidget *w)
{
    const QWidget *view = box.scrollView()->viewport();
    const QPoint at = w->mapTo(view, QPoint(0, 0));
    return at.y() >= 0 && at.y() + w->height() <= view->height();
}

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
    // Lower: each part keeps its height and the box scrolls to the second part's end.
    box.resize(360, 250);
    settle(box);
    EXPECT_EQ(first->height(), 100);
    EXPECT_NEAR(second->height(), r(600), 1);
    EXPECT_GE(box.scrollView()->verticalScrollBar()->maximum(), 100 + int(r(600)) - 250 - 1);
    // Lower than the second part's minimum: it is as high as the view, which shows it whole
    // scrolled to the end (it would need a second scroll of its own past the view).
    box.resize(360, 200);
    settle(box);
    EXPECT_EQ(first->height(), 100);
    EXPECT_EQ(second->height(), 200);
    box.scrollView()->verticalScrollBar()->setValue(box.scrollView()->verticalScrollBar()->maximum());
    EXPECT_TRUE(wholeInView(box, second));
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

// A box that opens at its second part (a picker's list): shown stacked, it keeps to the end as it
// gets lower, the second part whole in view, and stays where the user scrolls it; shown side by
// side, it stays at the top when it stacks later.
TEST_F(HalvesBoxTest, OpensScrolledToTheSecondPartOnlyWhenShownStacked)
{
    struct Case_c
    {
        const char *name;
        QSize window;
        QSize shown;
        int scrolledTo;  // -1: the end, the second part whole in view
    };
    const QList<Case_c> cases{
        {"shown stacked and low", {400, 400}, {360, 200}, -1},
        {"shown stacked with room, lowered before any scroll", {400, 400}, {360, 800}, -1},
        {"shown side by side, stacked later", {1920, 1080}, {1000, 200}, 0},
    };
    for (const Case_c &c : cases) {
        SCOPED_TRACE(c.name);
        MyScreen_c::setWindowSize(c.window);
        auto *first = new Part(100);
        auto *second = new Part(20);
        MyHalvesBox box(first, second, 600);
        box.opensAtSecond = true;
        box.resize(c.shown);
        box.show();
        settle(box);
        MyScreen_c::setWindowSize({400, 400});
        box.resize(360, 200);
        settle(box);
        ASSERT_FALSE(box.sideBySide());
        QScrollBar *bar = box.scrollView()->verticalScrollBar();
        ASSERT_GE(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), c.scrolledTo < 0 ? bar->maximum() : c.scrolledTo);
        EXPECT_EQ(wholeInView(box, second), c.scrolledTo < 0);
        // Scrolled up by the user, it stays there when its parts settle again.
        bar->setValue(0);
        box.resize(360, 190);
        settle(box);
        EXPECT_EQ(bar->value(), 0);
    }
}

} // namespace
