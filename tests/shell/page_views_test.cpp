/*
 * Checks which layout the page frame's views choose and where they place their parts, in windows
 * of set sizes. Each test calls window() before it builds a view, because the layout choice and
 * the picture's side follow the process-wide window state, not just the view's own size. The
 * window stays 1920 pixels high, so one design unit is one pixel and expected numbers read as
 * either.
 */
#include "page_window_fixture.h"
#include "kit/theme.h"
#include "shell/page_views.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PageViews = PageWindowFixture;

// The fixed size keeps layouts from stretching or squeezing the widget, so positions can be worked
// out by hand. It has no parent yet; the caller hands it to a page view.
QWidget *fixed(int w, int h)
{
    auto *v = new QWidget();
    v->setFixedSize(w, h);
    return v;
}

TEST_F(PageViews, TwoLayoutPageFollowsTheWindowAndIsNeverLimited)
{
    // Window width, usable height: the body built.
    struct Row { double width; double usable; QString key; bool side; };
    const Row rows[] = {
        {1080, 1920, u"columnBody"_s, false},
        {3000, 1920, u"rowBody"_s, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        window(row.width, row.usable);
        MyPageBaseVHParams_c p;
        p.title = u"界面"_s;
        p.padding = MyEdgeInsets::all(20);
        p.columnBody = [] { return new QLabel(u"column"_s); };
        p.rowBody = [] { return new QLabel(u"row"_s); };
        p.rowSBody = [] { return new QLabel(u"side"_s); };
        p.useBackgroundImage = false;
        p.enableAnimated = false;
        MyPageBaseVH page(p);
        EXPECT_EQ(page.title, u"界面"_s);
        EXPECT_EQ(page.body(), page.adaptive());
        EXPECT_EQ(page.adaptive()->currentBodyKey(), row.key);
        // The side builder is supplied for both rows, yet a secondary body exists only in the wide
        // one.
        EXPECT_EQ(page.adaptive()->secondaryBody() != nullptr, row.side);
        EXPECT_FALSE(page.limitWidth);
        EXPECT_EQ(page.findChild<QWidget *>(u"limitWidthBox"_s), nullptr);
        EXPECT_NE(page.findChild<QWidget *>(u"pageBodyPadding"_s), nullptr);
        EXPECT_FALSE(page.windowBase()->useBackgroundImage);
        EXPECT_FALSE(page.adaptive()->animatesLayoutChange());
    }
}

TEST_F(PageViews, ContentListScrollsAboveItsBottomView)
{
    window(1080, 1920);
    QWidget *a = fixed(300, 400);
    QWidget *b = fixed(300, 400);
    QWidget *bottom = fixed(1080, 150);
    MyPageContent content({a, b}, MyEdgeInsets::only(10, 20, 30, 40), bottom);
    content.resize(1080, 600);
    content.show();
    MyScrollView *list = content.scrollView();
    EXPECT_EQ(list->axis, Qt::Vertical);
    EXPECT_EQ(list->contentLayout()->indexOf(a), 0);
    EXPECT_EQ(list->contentLayout()->indexOf(b), 1);
    EXPECT_EQ(list->contentLayout()->contentsMargins(), QMargins(10, 20, 30, 40));
    // The list takes the height left above the bottom view, and scrolls what does not fit.
    EXPECT_EQ(list->geometry(), QRect(0, 0, 1080, 450));
    EXPECT_EQ(bottom->geometry(), QRect(0, 450, 1080, 150));
    // Two widgets of 400 plus margins of 20 and 40 need at least 860 in a list 450 high.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);

    MyPageContent plain({fixed(10, 10)});
    plain.resize(500, 500);
    plain.show();
    EXPECT_EQ(plain.bottomView(), nullptr);
    EXPECT_EQ(plain.scrollView()->geometry(), QRect(0, 0, 500, 500));
    EXPECT_EQ(plain.scrollView()->contentLayout()->contentsMargins(), QMargins());
}

TEST_F(PageViews, CenterContentCentresItsViews)
{
    window(1080, 1920);
    QWidget *v = fixed(200, 100);
    MyPageCenterContent content({v});
    content.resize(800, 600);
    content.show();
    EXPECT_TRUE(content.center);
    // QRect::center() rounds down: the 200 x 100 widget placed at (300, 250) has its centre at
    // (399, 299), hence the tolerance of 1 below.
    const QPoint c = v->mapTo(&content, v->rect().center());
    EXPECT_NEAR(c.y(), 300, 1);
    EXPECT_NEAR(c.x(), 400, 1);
}

TEST_F(PageViews, SvgPictureSitsInACentredRoundedFrame)
{
    // Window width, usable height: the frame's side and corner radius.
    struct Row { double width; double usable; double side; double radius; };
    // The radii are whole numbers that match a seventh of the side with the fraction dropped: 580
    // / 7 = 82.86 gives 82.
    const Row rows[] = {
        // 1080 wide, content 1920 - 130 - 330 high: min(540, 1460) / 1.5
        {1080, 1920, 360, 51},
        // left bar: (2200 - 330) / 2 = 935 and 1300 - 130 = 1170: 935 / 1.5
        {2200, 1300, 935 / 1.5, 89},
        // full header, low window: min(1800 / 2, 1200 - 130 - 200) / 1.5
        {1800, 1200, 870 / 1.5, 82},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        window(row.width, row.usable);
        EXPECT_NEAR(MyPageSvgImg::side(), row.side, 1e-9);
        EXPECT_EQ(MyPageSvgImg::cornerRadius(), row.radius);
    }
    // The loop leaves the 1800 x 1200 window behind, where the side is 580; the rectangles below
    // need 360.
    window(1080, 1920);
    MyPageSvgImg img(u"folder"_s);
    img.resize(800, 600);
    // Centred in 800 x 600: (800 - 360) / 2 = 220 and (600 - 360) / 2 = 120.
    EXPECT_EQ(img.frameRect(), QRectF(220, 120, 360, 360));
    EXPECT_EQ(img.pictureRect(), QRectF(250, 150, 300, 300));
    // A box lower than the side: the frame takes the box's height, whole.
    img.resize(800, 300);
    EXPECT_EQ(img.frameRect(), QRectF(250, 0, 300, 300));
    img.resize(800, 600);
    // The frame's colour shows between its border (side / 25) and the picture (30 units in).
    const QImage shot = img.grab().toImage();
    // The border ends at 360 / 25 = 14.4 and the picture starts at 30, so 22 units in hits the
    // bare frame; y = 300 is mid-height, clear of the rounded corners.
    EXPECT_EQ(shot.pixelColor(220 + 22, 300), MyKit_c::theme().imageStyle.backgroundColor);
}

} // namespace
