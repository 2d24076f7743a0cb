/*
 * Drives the whole tabs page with simulated clicks and keys: tabs, drawer, notice button,
 * shortcuts and focus. The fixture puts a theme store and a settings store over a temporary
 * database, attaches the route table to a stacked widget and replaces both clocks, so animations
 * move only when a test says so. The current tab and the drawer's state are static and shared by
 * all pages, which is why the fixture sets them before each test. A typical test shows a page of a
 * given size, acts on it, settles pending work and then reads the widgets.
 */
#include "playlist_probe.h"
#include "route_host.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/net/my_url.h"
#include "core/my_global_store_base.h"
#include "core/utilzq.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/switches.h"
#include "kit/ticker.h"
#include "shell/route_middlewares.h"
#include "shell/setting_store.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"
#include "shell/tabs_page.h"
#include "shell/theme_store.h"
#include "store_fixture.h"

#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tabs page over a theme store and a settings store, animations on the kit's hand-driven
// ticker clock, the route table on a navigator.
class TabsPageTest : public StoreRowsFixture
{
protected:
    // The order matters: the database and hooks come first, then the loop clock and clean kit
    // state, then the stores, and the routes last.
    void SetUp() override
    {
        StoreRowsFixture::SetUp();
        LoopClock_c::install(&loop);
        MyKit_c::resetForTests();
        MyGlobalStoreBase::resetForTest();
        // An empty handler, so a request to rebuild does nothing in these tests.
        MyGlobalStoreBase::installRebuildHandler([] {});
        theme = ThemeStore::buildInstance(false);
        MyStore::put(theme);
        MyKit_c::setThemeStore(theme);
        setting = SettingStore::buildInstance();
        MyStore::put(setting);
        // Animations read the time from nowMs, which only later() moves forward.
        MyTicker_c::to().setClock([this] { return nowMs; });
        nav = attachRouteTable(host);
        TabsPage::currentIndex().setValue(0);
        TabsPage::drawerOpen().notify(false);
    }
    // Takes things down from the user to the used: the page first, then the routes, the stores,
    // the clock, and finally the database of the base class.
    void TearDown() override
    {
        page.reset();
        // Work still queued by the page runs now, while the stores exist.
        settle();
        detachRouteTable(nav);
        TabsPage::drawerOpen().notify(false);
        // Drops the clock function, which captured this fixture.
        MyTicker_c::to().setClock({});
        // The registry forgets both stores before they are deleted, so it never holds a dangling
        // pointer.
        MyStore::forget<SettingStore>();
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete setting;
        delete theme;
        MyGlobalStoreBase::resetForTest();
        MyScreen_c::setWindowSize({0, 0});
        // The installed clock is a member of this fixture and ends with it.
        LoopClock_c::install(nullptr);
        StoreRowsFixture::TearDown();
    }
    // Sets the window size before the page is built, so the page chooses its layout from the right
    // ratio. The fixture owns the page: a second call replaces it, and pointers to the old page or
    // its children are then invalid.
    TabsPage *show(QSize size)
    {
        MyScreen_c::setWindowSize(size);
        page = std::make_unique<TabsPage>();
        page->resize(size);
        page->adaptive()->relayout();
        page->show();
        settle();
        return page.get();
    }
    template<typename T = QWidget>
    T *child(const QString &name) const
    {
        // Gives null when no child has that name and type. It needs a page, so show() has to come
        // first.
        return page->findChild<T *>(name);
    }
    // Moves the animation clock and then lets one tick act on it; in the other order the tick
    // would still see the old time. One call is one frame, however many milliseconds it skips.
    void later(qint64 ms)
    {
        nowMs += ms;
        MyTicker_c::to().tick();
        settle();
        if (page)
            page->grab();  // paints the frame of the new time
    }

    // Must outlive its installation, from SetUp to the end of TearDown.
    ManualLoopClock_c loop;
    qint64 nowMs = 10'000;
    // Both stores are plain owning pointers, deleted in TearDown.
    ThemeStore *theme = nullptr;
    SettingStore *setting = nullptr;
    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
    std::unique_ptr<TabsPage> page;
};

TEST_F(TabsPageTest, RootRoutesChooseTheirTab)
{
    struct Case
    {
        QString route;
        int tab;
    };
    // The fixture starts on tab 0, so the first route has to move it to 1, the second back to 0,
    // and the third shows that "/" works from there again.
    for (const Case &c : {Case{u"/"_s, 1}, Case{u"/home/user"_s, 0}, Case{u"/"_s, 1}}) {
        std::unique_ptr<QWidget> w(SnvRoute_c::buildPage(c.route, {}));
        EXPECT_NE(qobject_cast<TabsPage *>(w.get()), nullptr) << c.route.toStdString();
        EXPECT_EQ(TabsPage::currentIndex().value(), c.tab) << c.route.toStdString();
    }
}

TEST_F(TabsPageTest, ContentFollowsTheTab)
{
    show({540, 960});
    EXPECT_NE(child(u"homeTab"_s), nullptr);
    TabsPage::currentIndex().setValue(1);
    settle();
    EXPECT_NE(child(u"musicTab"_s), nullptr);
    EXPECT_EQ(child(u"homeTab"_s), nullptr);
    // An index without a tab leaves the content empty instead of falling back to one of the two.
    TabsPage::currentIndex().setValue(5);
    settle();
    EXPECT_EQ(child(u"musicTab"_s), nullptr);
    EXPECT_EQ(child(u"homeTab"_s), nullptr);
}

TEST_F(TabsPageTest, ColumnBarHasHomeLeftOfMusicAndTapsSelect)
{
    show({540, 960});
    auto *home = child<TabBottomBarButton>(u"homeTabBtn"_s);
    auto *music = child<TabBottomBarButton>(u"musicTabBtn"_s);
    ASSERT_TRUE(home && music);
    // Positions are compared in the page's coordinates, as each button's own x is relative to its
    // parent.
    EXPECT_LT(home->mapTo(page.get(), QPoint()).x(), music->mapTo(page.get(), QPoint()).x());
    // Only the last part of the path is compared. The selected button carries home_1, while the
    // unselected one has the plain name.
    EXPECT_EQ(home->imageName().section(u'/', -1), u"home_1"_s);
    EXPECT_EQ(music->imageName(), u"music"_s);
    EXPECT_TRUE(home->selected());
    QTest::mouseClick(music, Qt::LeftButton);
    EXPECT_EQ(TabsPage::currentIndex().value(), 1);
    EXPECT_TRUE(music->selected());
    EXPECT_FALSE(home->selected());
}

TEST_F(TabsPageTest, RowChooserListsMusicFirstAndFollowsTheTab)
{
    show({960, 540});
    QWidget *chooser = child(u"tabChooser"_s);
    ASSERT_NE(chooser, nullptr);
    auto items = chooser->findChildren<MySelectTextItem *>();
    ASSERT_EQ(items.size(), 2);
    // findChildren follows the object tree, not the screen, so the items are sorted by height
    // before the first and second are checked.
    std::sort(items.begin(), items.end(), [chooser](QWidget *a, QWidget *b) {
        return a->mapTo(chooser, QPoint()).y() < b->mapTo(chooser, QPoint()).y();
    });
    // The labels come from the translation table (the end-to-end test reads them in each language).
    EXPECT_EQ(items[0]->text, SnvLangs::tabs_music());
    EXPECT_EQ(items[1]->text, SnvLangs::tabs_home());
    EXPECT_TRUE(items[1]->selected);
    // A change from elsewhere (a shortcut, a route) shows in the chooser.
    TabsPage::currentIndex().setValue(1);
    settle();
    // The items are looked up again, so the check does not rely on the earlier pointers surviving
    // the change.
    const auto now = chooser->findChildren<MySelectTextItem *>();
    const auto selected = std::find_if(now.begin(), now.end(), [](MySelectTextItem *i) { return i->selected; });
    ASSERT_NE(selected, now.end());
    EXPECT_EQ((*selected)->text, SnvLangs::tabs_music());
}

TEST_F(TabsPageTest, SelectionMarkAnimatesOrJumpsByLevel)
{
    for (MyAnimatedLevel_e level : {MyAnimatedLevel_e::Max, MyAnimatedLevel_e::Disable}) {
        SCOPED_TRACE(int(level));
        theme->setEnableAnimatedLevel(level, false);
        // The previous round left tab 1 selected; the music mark must start unselected for its
        // change to be seen.
        TabsPage::currentIndex().setValue(0);
        show({540, 960});
        TrapezoidWidget *mark = child<TabBottomBarButton>(u"musicTabBtn"_s)->mark();
        EXPECT_DOUBLE_EQ(mark->value(), TrapezoidWidget::restValue);
        TabsPage::currentIndex().setValue(1);
        const bool animated = level != MyAnimatedLevel_e::Disable;
        EXPECT_EQ(mark->isAnimating(), animated);
        if (animated) {
            // Halfway, after 350 ms, the mark has left its rest value; after 700 ms it has
            // arrived. With animations disabled it must be there at once, without any tick.
            later(350);
            EXPECT_GT(mark->value(), TrapezoidWidget::restValue);
            later(350);
        }
        EXPECT_DOUBLE_EQ(mark->value(), TrapezoidWidget::selectedValue);
    }
}

TEST_F(TabsPageTest, DrawerWidthAndAnimationFollowLayoutAndLevel)
{
    struct Case
    {
        QSize window;
        double ratio;
        MyAnimatedLevel_e level;
    };
    // The column window animates and the row window does not, so both layouts and both ways of
    // opening are covered in two rounds.
    for (const Case &c : {Case{{540, 960}, 0.7, MyAnimatedLevel_e::Max}, Case{{960, 540}, 0.5, MyAnimatedLevel_e::Disable}}) {
        SCOPED_TRACE(c.window.width());
        theme->setEnableAnimatedLevel(c.level, false);
        show(c.window);
        EXPECT_DOUBLE_EQ(page->drawerOpenValue(), 0);
        EXPECT_FALSE(child(u"mainDrawer"_s)->isVisible());
        QTest::mouseClick(child(u"drawerBtn"_s), Qt::LeftButton, {}, child(u"drawerBtn"_s)->rect().center());
        settle();
        EXPECT_TRUE(TabsPage::drawerOpen().value());
        if (c.level != MyAnimatedLevel_e::Disable) {
            // Right after the click the drawer is open as a state but not yet fully drawn.
            EXPECT_LT(page->drawerOpenValue(), 1);
            later(500);
        }
        EXPECT_DOUBLE_EQ(page->drawerOpenValue(), 1);
        QWidget *panel = child(u"mainDrawer"_s);
        EXPECT_TRUE(panel->isVisible());
        // Its share of the window at least, widened for whole titles up to 85 % of it.
        EXPECT_GE(panel->width(), c.window.width() * c.ratio - 1);
        // With the tolerance of 1, the width lies between 377 and 460 for the 540 window (378 to
        // 459) and between 479 and 817 for the 960 window (480 to 816).
        EXPECT_LE(panel->width(), c.window.width() * 0.85 + 1);
        EXPECT_EQ(panel->x(), 0);
        // Escape closes it again.
        EXPECT_TRUE(TabsPage::handleKey(Qt::Key_Escape));
        // In the round without animation this step changes nothing that is checked; it lets the
        // other round finish closing.
        later(500);
        EXPECT_FALSE(TabsPage::drawerOpen().value());
        EXPECT_DOUBLE_EQ(page->drawerOpenValue(), 0);
        EXPECT_FALSE(child(u"mainDrawer"_s)->isVisible());
    }
}

// Notice 7 is the ignored one: no notice and notice 7 leave the button plain, notice 8 marks it.
TEST_F(TabsPageTest, NoticeButtonMarksOnlyAnUnreadNotice)
{
    std::optional<int> last;
    // The provider reads the local variable at each request, so changing last changes the answer
    // without a new guard.
    SnvProviderGuard_c<std::optional<int>()> notice(ShellAsks::lastNoticeId, [&last] { return last; });
    setting->ignoreNoticeId = 7;
    struct Case
    {
        std::optional<int> last;
        bool marked;
    };
    for (const Case &c : {Case{std::nullopt, false}, Case{7, false}, Case{8, true}}) {
        last = c.last;
        show({540, 960});
        auto *btn = child<MyBtn>(u"noticeBtn"_s);
        ASSERT_NE(btn, nullptr);
        EXPECT_EQ(btn->params().selected, c.marked);
        EXPECT_EQ(btn->params().shadow, c.marked);
    }
    // The button follows the settings store.
    setting->ignoreNoticeId = 8;
    setting->setReady(true);
    setting->update();
    EXPECT_FALSE(child<MyBtn>(u"noticeBtn"_s)->params().selected);
}

TEST_F(TabsPageTest, NoticeTapFetchesThenShows)
{
    QStringList calls;
    SnvProviderGuard_c<QCoro::Task<>()> check(ShellAsks::checkNotice, [&calls]() -> QCoro::Task<> {
        calls << u"check"_s;
        co_return;
    });
    SnvProviderGuard_c<void()> showIt(ShellAsks::showNotice, [&calls] { calls << u"show"_s; });
    // Notices come from the server the user set.
    const QString prefix = MyUrl_e::prefix;
    MyUrl_e::prefix = u"http://127.0.0.1:8087/"_s;
    show({540, 960});
    auto *btn = child<MyBtn>(u"noticeBtn"_s);
    // The click goes to the middle of the button's own hit area, which need not be the middle of
    // the widget.
    QTest::mouseClick(btn, Qt::LeftButton, {}, btn->hitRect().center().toPoint());
    settle();
    EXPECT_EQ(calls, (QStringList{u"check"_s, u"show"_s}));
    MyUrl_e::prefix = prefix;
}

TEST_F(TabsPageTest, ShortcutsActOnTheirTargets)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    QStringList songs;
    PlaylistProbe_c probe(&songs);
    EXPECT_TRUE(TabsPage::handleKey(Qt::Key_Up));
    EXPECT_TRUE(TabsPage::handleKey(Qt::Key_Down));
    EXPECT_EQ(songs, (QStringList{u"prev"_s, u"next"_s}));
    // The keys keep the playlist store's guard time.
    probe.armGuard();
    // With the guard armed the key adds nothing, so the list keeps its two entries.
    TabsPage::handleKey(Qt::Key_Up);
    EXPECT_EQ(songs.size(), 2);
    struct Case
    {
        int key;
        QString route;
    };
    for (const Case &c : {Case{Qt::Key_Enter, u"/musicWarp"_s}, Case{Qt::Key_Slash, u"/search"_s}}) {
        EXPECT_TRUE(TabsPage::handleKey(c.key));
        settle();
        EXPECT_EQ(MyRoute_c::currentRoute(), c.route);
        // Going back makes the next key start from the tabs page again, not from the page just
        // opened.
        SnvRoute_c::back();
        settle();
    }
    // A key without a shortcut is reported as not handled.
    EXPECT_FALSE(TabsPage::handleKey(Qt::Key_A));
}

TEST_F(TabsPageTest, F11AndF12PressedTwiceRestoreTheMode)
{
    run([this] { return theme->useNight(false); });
    // The starting state is recorded, not assumed, because the check is that two presses return to
    // it.
    const bool fullScreen = SnvGlobalUtil_c::isFullScreen();
    TabsPage::handleKey(Qt::Key_F12);
    EXPECT_TRUE(theme->isLight());
    TabsPage::handleKey(Qt::Key_F12);
    EXPECT_TRUE(theme->isNight());
    TabsPage::handleKey(Qt::Key_F11);
    // The full-screen change is read only after pending work has run, while the theme is read
    // directly after its key.
    settle();
    EXPECT_NE(SnvGlobalUtil_c::isFullScreen(), fullScreen);
    TabsPage::handleKey(Qt::Key_F11);
    settle();
    EXPECT_EQ(SnvGlobalUtil_c::isFullScreen(), fullScreen);
}

TEST_F(TabsPageTest, PageTakesTheFocusForItsShortcuts)
{
    host.resize(540, 960);
    host.show();
    SnvRoute_c::open(u"/"_s);
    settle();
    auto *tabs = qobject_cast<TabsPage *>(host.currentWidget());
    ASSERT_NE(tabs, nullptr);
    // Asks the host which child holds its focus, which works even when the window is not the
    // active one.
    EXPECT_EQ(host.focusWidget(), tabs);
}

} // namespace
