// The pager: a drag settles on the nearest page or, after a fling, on the next one in its
// direction, never past the ends; the owner jumps or animates; only pages in view are shown.

#include "kit_fixture.h"

#include "kit/misc/pager.h"

#include <QElapsedTimer>

namespace {

class PagerTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        pager.resize(400, 300);
        for (int i = 0; i < 4; ++i)
            pager.addPage(new QWidget);
        pager.onPageChanged = [this](int n) { changes << n; };
        pager.show();
    }
    void settle()
    {
        QElapsedTimer t;
        t.start();
        while (pager.isMoving() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    MyPager pager;
    QList<int> changes;
};

TEST_F(PagerTest, ADragSettlesByDistanceAndFling)
{
    struct Case
    {
        const char *name;
        int from;
        double dx;       // pixels, right positive
        double velocity; // pixels per second at the release
        int want;
    };
    const double fling = MyPager::flingSpeed() + 1;
    const Case cases[] = {
        {"a short slow drag springs back", 1, -120, 0, 1},
        {"past half a page turns", 1, -220, 0, 2},
        {"a short fling to the left turns to the next", 1, -40, -fling, 2},
        {"a short fling to the right turns to the previous", 1, 40, fling, 0},
        {"a fling against the drag goes back", 1, -220, fling, 1},
        {"no page before the first", 0, 300, fling, 0},
        {"no page after the last", 3, -390, -fling, 3},
        {"a drag of several pages stops at the end", 0, -5000, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pager.jumpTo(c.from);
        changes.clear();
        pager.dragStart();
        // In small steps, as the pointer moves.
        for (int i = 0; i < 10; ++i)
            pager.dragUpdate(c.dx / 10);
        EXPECT_EQ(pager.dragEnd(c.velocity), c.want);
        settle();
        EXPECT_EQ(pager.currentIndex(), c.want);
        EXPECT_DOUBLE_EQ(pager.position(), c.want);
        EXPECT_EQ(changes, c.want == c.from ? QList<int>{} : QList<int>{c.want});
    }
}

TEST_F(PagerTest, OnlyThePagesInViewAreShown)
{
    pager.jumpTo(2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pager.page(i)->isVisible(), i == 2) << i;
    EXPECT_EQ(pager.page(2)->geometry(), QRect(0, 0, 400, 300));
    // Halfway between two pages both show, side by side.
    pager.dragStart();
    pager.dragUpdate(-200);
    EXPECT_TRUE(pager.page(2)->isVisible());
    EXPECT_TRUE(pager.page(3)->isVisible());
    EXPECT_FALSE(pager.page(1)->isVisible());
    EXPECT_EQ(pager.page(2)->x(), -200);
    EXPECT_EQ(pager.page(3)->x(), 200);
    pager.dragEnd(0);
    settle();
}

TEST_F(PagerTest, TheOwnerAnimatesOrJumpsWithoutAPageChange)
{
    pager.jumpTo(0);
    pager.animateTo(1, 300, QEasingCurve(QEasingCurve::OutCubic));
    EXPECT_TRUE(pager.isMoving());
    EXPECT_EQ(pager.currentIndex(), 1);
    EXPECT_LT(pager.position(), 1.0);
    settle();
    EXPECT_DOUBLE_EQ(pager.position(), 1.0);
    pager.jumpTo(9);
    EXPECT_EQ(pager.currentIndex(), 3);
    EXPECT_DOUBLE_EQ(pager.position(), 3.0);
    EXPECT_FALSE(pager.isMoving());
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace
