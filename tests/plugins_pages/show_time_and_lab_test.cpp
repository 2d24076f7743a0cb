// The presentation view's keys (hide and show the content, window size, close) and the content's
// slide; the laboratory page's rows; the routes of every page; renders of both.

#include "kit/setting_rows.h"
#include "kit/route.h"
#include "nowplaying/warp_background.h"
#include "plugins/laboratory_page.h"
#include "plugins/plugin_pages.h"
#include "plugins/show_time_page.h"
#include "plugins/tavrel_clock_page.h"
#include "plugin_pages_fixture.h"
#include "shell/snv_route.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ShowTimeLabTest : public PluginPagesFixture
{
};

TEST_F(ShowTimeLabTest, TheContentSlidesFromHalfItsWidthAndItsFullHeight)
{
    // The first argument is how far the content is in: 1 is in place, 0 is fully out. The offset
    // is the missing share of half the width and of the whole height, so 0.5 on 1000 x 600 gives
    // (250, 300).
    const QSizeF size(1000, 600);
    EXPECT_EQ(ShowTimePage::contentOffset(1, size), QPointF(0, 0));
    EXPECT_EQ(ShowTimePage::contentOffset(0, size), QPointF(500, 600));
    EXPECT_EQ(ShowTimePage::contentOffset(0.5, size), QPointF(250, 300));
}

TEST_F(ShowTimeLabTest, KeysHideAndShowTheContentAndResizeTheWindow)
{
    MyScreen_c::setWindowSize({900, 600});
    auto *win = new QWidget;
    win->resize(900, 600);
    // The view is a child of the window, so deleting the window at the end frees it too, and its
    // pointer is dead from then on.
    auto *view = new ShowTimePage(win);
    view->resize(900, 600);
    win->show();
    pump();
    EXPECT_TRUE(view->showContent());
    // handleKey answers whether it took the key. The flag flips at once, but the content widget
    // stays visible until its slide is over, so the flag is checked directly and the visibility is
    // polled.
    EXPECT_TRUE(view->handleKey(Qt::Key_H, Qt::NoModifier));
    EXPECT_FALSE(view->showContent());
    // The background keeps going while the content leaves.
    QTRY_VERIFY_WITH_TIMEOUT(!view->content()->isVisible(), 3000);
    EXPECT_TRUE(view->background()->isVisible());
    // Sent as a key event this time, so the path from the event to handleKey is covered as well.
    QTest::keyClick(view, Qt::Key_V);
    EXPECT_TRUE(view->showContent());
    QTRY_VERIFY_WITH_TIMEOUT(view->content()->isVisible() && view->content()->pos().y() <= int(r(10)) + 1, 3000);
    // W asks for 1280 x 850 whatever the size.
    EXPECT_TRUE(view->handleKey(Qt::Key_W, Qt::NoModifier));
    // The key resizes the window that holds the view, not the view alone.
    EXPECT_EQ(win->size(), QSize(1280, 850));
    // A window smaller than the target makes the second press enlarge it from a new size.
    win->resize(400, 300);
    QTest::keyClick(view, Qt::Key_W);
    EXPECT_EQ(win->size(), QSize(1280, 850));
    // With a modifier the keys are not the view's.
    EXPECT_FALSE(view->handleKey(Qt::Key_H, Qt::ControlModifier));
    // A refused key must leave the state alone as well as answer false.
    EXPECT_TRUE(view->showContent());
    EXPECT_FALSE(view->handleKey(Qt::Key_Q, Qt::NoModifier));
    delete win;
}

TEST_F(ShowTimeLabTest, TheLaboratoryRowsInTheirOrderWithoutControls)
{
    const QList<MySettingListItemData_c> rows = LaboratoryPage::rows();
    QStringList titles;
    for (const auto &r : rows) {
        titles << r.title;
        EXPECT_FALSE(r.onItemTap);
        EXPECT_FALSE(r.normalAction);
        // The optional is tested before it is read, so a row without text fails here instead of
        // being dereferenced.
        EXPECT_TRUE(r.infoCross && r.infoCross->startsWith(u"• "_s));
        // Comparing the two flags with != is an exclusive or: a row has a named icon or an image,
        // never both and never neither.
        EXPECT_TRUE(r.leaderSvgName.has_value() != r.leaderSvgImg.has_value());
    }
    EXPECT_EQ(titles, (QStringList{u"网络编排合并"_s, u"首字母索引优化"_s, u"智能识别歌曲标题和歌手"_s, u"同步歌单音源"_s,
                                   u"分组添加到/创建歌单"_s, u"播放记录扩展"_s, u"音源转换"_s, u"歌单、歌词同步优化"_s,
                                   u"WebDAV 配置自动修复"_s}));
    EXPECT_EQ(rows.at(3).leaderSvgImg, u"merge"_s);
    EXPECT_EQ(rows.at(6).leaderSvgName, u"cloudShare"_s);
    EXPECT_TRUE(rows.at(5).infoCross->contains(u"\n1. 歌曲被归纳到多个歌单中"_s));
    // Both layouts hold the nine rows in that order.
    for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
        // The screen size is set before the page is built, since build() takes no size of its own.
        MyScreen_c::setWindowSize(size);
        std::unique_ptr<QWidget> page(LaboratoryPage::build());
        page->resize(size);
        page->show();
        pump();
        auto *list = page->findChild<MySettingList *>(u"labList"_s);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->rows.size(), 9);
        EXPECT_EQ(list->rows.at(8).title, titles.at(8));
    }
}

TEST_F(ShowTimeLabTest, EveryPageHasItsRoute)
{
    // The routes have to be installed before buildPage can find them.
    installPluginPages();
    struct Case { QString route; QString object; };
    const QList<Case> cases{
        {u"/plugins/appAnimate"_s, u"AppAnimatePage"_s},
        {u"/plugins/tavrelClock"_s, u"TavrelClockPage"_s},
        {u"/plugins/tavrelClock/setting"_s, u"TavrelClockSetting"_s},
        {u"/plugins/helloMRV"_s, u"HelloMiravelSettingPage"_s},
        {u"/plugins/musicBgWeather"_s, u"MusicBgWeatherSettingPage"_s},
        {u"/plugins/lab"_s, u"LaboratoryPage"_s},
        {u"/musicWarp/showTime"_s, u"ShowTimePage"_s},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> page(SnvRoute_c::buildPage(c.route, QVariant()));
        ASSERT_TRUE(page) << c.route.toStdString();
        EXPECT_EQ(page->objectName(), c.object) << c.route.toStdString();
    }
    // The clock page's tick is static, so it is cancelled here to keep it from running on into
    // later tests.
    TavrelClockPage::cancelTick();
}

TEST_F(ShowTimeLabTest, RendersOfTheLaboratoryAndThePresentationView)
{
    renderBoth(u"laboratory_page"_s, [] { return LaboratoryPage::build(); });
    renderBoth(u"show_time_page"_s, [] { return new ShowTimePage(); });
    renderBoth(u"show_time_page_hidden"_s, [] {
        auto *v = new ShowTimePage();
        v->handleKey(Qt::Key_H, Qt::NoModifier);
        // The key only starts the slide; the wait lets it finish, so the picture shows the view
        // with its content gone.
        QTest::qWait(1100);
        return v;
    });
}

} // namespace
