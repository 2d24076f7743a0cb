/*
 * Checks the main tabs page without stores or routes: which body it builds for a window size,
 * which tab indexes it accepts, and the numbers behind the painted selection mark. The window size
 * and the current tab are static, so each test sets the values it relies on.
 */
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "shell/tabs_page.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RatioCase
{
    QSizeF window;
    QString body;
};

TEST(MainTabs, LayoutFollowsTheWindowRatio)
{
    // The switch lies at a ratio of exactly 1: 999 x 1000 is still a column, 1000 x 1000 already a
    // row.
    const QList<RatioCase> cases = {
        {{540, 960}, u"columnBody"_s},
        {{999, 1000}, u"columnBody"_s},
        {{1000, 1000}, u"rowBody"_s},
        {{960, 540}, u"rowBody"_s},
    };
    for (const RatioCase &c : cases) {
        MyScreen_c::setWindowSize(c.window);
        TabsPage page;
        page.resize(c.window.toSize());
        page.adaptive()->relayout();
        EXPECT_EQ(page.layoutKey(), c.body) << c.window.width() << "x" << c.window.height();
        EXPECT_NE(page.findChild<QWidget *>(c.body), nullptr);
    }
}

TEST(MainTabs, ToTabsPageKeepsTheTabForOutOfRangeIndexes)
{
    MyScreen_c::setWindowSize({540, 960});
    // The caller owns the returned page; only its effect on the shared index matters here.
    delete TabsPage::toTabsPage(1);
    EXPECT_EQ(TabsPage::currentIndex().value(), 1);
    delete TabsPage::toTabsPage(2);
    delete TabsPage::toTabsPage(-1);
    EXPECT_EQ(TabsPage::currentIndex().value(), 1);
    delete TabsPage::toTabsPage(0);
    EXPECT_EQ(TabsPage::currentIndex().value(), 0);
}

TEST(MainTabs, SelectionMarkGeometry)
{
    // At rest no beam; selected (0.25, b = 1): top edge full width at a tenth of the height.
    EXPECT_TRUE(TrapezoidPainter(0.05).beam(100, 100).isEmpty());
    const QPolygonF p = TrapezoidPainter(0.25).beam(100, 100);
    ASSERT_EQ(p.size(), 4);
    EXPECT_NEAR(p[0].x(), 0, 1e-9);
    EXPECT_NEAR(p[1].x(), 100, 1e-9);
    EXPECT_NEAR(p[0].y(), 10, 1e-9);
    // The beam narrows to half of its top width at the bottom.
    EXPECT_NEAR(p[2].x() - p[3].x(), 50, 1e-9);
    // The value is a share of a full turn: 0.05 x 360 = 18 degrees, 0.25 x 360 = 90.
    EXPECT_NEAR(std::abs(TrapezoidPainter(0.05).arcDegrees().second), 18, 1e-9);
    EXPECT_NEAR(std::abs(TrapezoidPainter(0.25).arcDegrees().second), 90, 1e-9);
}

} // namespace
