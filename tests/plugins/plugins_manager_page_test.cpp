// The plugin manager page: row states and menus against the registry, the rows following a
// removal on the whole-app rebuild, the custom install's wait, and renders of the page, a row's
// menu and a plugin's description in both themes, narrow and wide.

#include "core/detached_task.h"
#include "core/my_global_store_base.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "kit/buttons.h"
#include "kit/list/list_body.h"
#include "kit/list/list_controller.h"
#include "kit/popup/popup_views.h"
#include "plugins/plugins_manager_page.h"
#include "plugins/plugins_store.h"
#include "support/page_song_views.h"
#include "support/render_file.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"
#include "support/stub_http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Stands in for the application hooks and records each toast, so a test can see that a message was
// given without a window showing it.
class PluginsPageToasts : public AppHooks_c
{
public:
    QStringList toasts;
    void showEasyToast(const QString &text) override { toasts << text; }
};

// The fixture gives the page a registry with three installed plugins and a stub server that has no
// answer set up for the catalogue. Row states come from comparing a shown item with the registered
// item of the same tag, so the versions installed in SetUp decide the expected labels and menus.
class PluginsManagerPageTest : public ShellPageFixture
{
protected:
    PluginsManagerPageTest() : ShellPageFixture(u"plugins"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        MyScreen_c::setWindowSize({1280, 720});
        // The hooks are held by address, and TearDown takes them out again before the fixture's
        // members are destroyed.
        AppHooks_c::install(&toasts);
        // The maker's server knows no catalogue here: the page shows the built-in items.
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        store = PluginsStore::buildInstance();
        MyStore::put(store);
        store->serverClient = net.get();
        runTask(store->initDo());
        // Installed: the automatic tasks, an older WebDAV, the current clock.
        runTask(store->install(PluginsStore::autoSwitchInitByTag(5)));
        auto olderWebdav = PluginsStore::autoSwitchInitByTag(3);
        // The catalogue's WebDAV item has version 2. Registering it as 1 is what makes its row
        // offer an update.
        olderWebdav->version = 1;
        runTask(store->install(olderWebdav));
        runTask(store->install(PluginsStore::autoSwitchInitByTag(9)));
    }
    void TearDown() override
    {
        // The store leaves the registry first and is deleted next, while the hooks are still
        // installed.
        MyStore::forget<PluginsStore>();
        delete store;
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    static MyListBase *listOf(QWidget *page) { return page->findChild<MyListBase *>(u"pluginList"_s); }
    // The page with its catalogue loaded.
    QWidget *loadedPage()
    {
        // The caller owns the returned page. It is polled for up to 400 waits of 10 ms and is
        // returned even if loading has not ended, so a test that needs the rows must check
        // isAllShimmer.
        QWidget *page = PluginsManagerPage::build();
        page->resize(1280, 720);
        page->show();
        for (int i = 0; i < 400; ++i) {
            MyListBase *l = listOf(page);
            if (l && !l->controller->isAllShimmer)
                break;
            QTest::qWait(10);
        }
        return page;
    }
    // Sets the version on a freshly built item, so the menu depends on how that version compares
    // with the registered one and not on the catalogue's number.
    static QStringList menuTexts(int tag, int version)
    {
        auto item = PluginsStore::autoSwitchInitByTag(tag);
        item->version = version;
        QStringList out;
        for (const auto &row : PluginList::menuRows(item))
            out << row.title;
        return out;
    }

    PluginsPageToasts toasts;
    StubHttpServer server;
    std::unique_ptr<SnvNetClient_c> net;
    PluginsStore *store = nullptr;
};

TEST_F(PluginsManagerPageTest, RowStatesAndMenusFollowTheRegistry)
{
    struct Case { int tag; int version; _PluginItemState_e state; QString menu; };
    // WebDAV is registered with version 1: an item of version 2 is an update, one of version 1
    // counts as installed. Tag 1 is not registered and offers its details and the install. Tag 5
    // is installed, but its menu has no entry for opening a page.
    const QList<Case> cases{
        {3, 2, _PluginItemState_e::UpdateAvailable, u"打开 详情 安装 更新 移除"_s},
        {3, 1, _PluginItemState_e::Installed, u"打开 详情 移除"_s},
        {5, 3, _PluginItemState_e::Installed, u"详情 移除"_s},
        {9, 1, _PluginItemState_e::Installed, u"打开 详情 移除"_s},
        {1, 2, _PluginItemState_e::NotInstall, u"详情 安装"_s},
    };
    for (const Case &c : cases) {
        auto item = PluginsStore::autoSwitchInitByTag(c.tag);
        item->version = c.version;
        EXPECT_EQ(PluginList::itemState(*item), c.state) << c.tag << " " << c.version;
        EXPECT_EQ(menuTexts(c.tag, c.version).join(u' '), c.menu) << c.tag;
    }
    auto foreign = PluginsStore::autoSwitchInitByTag(1);
    // The registry builds nothing for tag 18, so a valid item is given that tag afterwards to
    // reach the state for unknown plugins.
    foreign->tag = 18;
    EXPECT_EQ(PluginList::itemState(*foreign), _PluginItemState_e::NotAvailable);
}

TEST_F(PluginsManagerPageTest, TheRowsShowTheCatalogueAndFollowARemoval)
{
    QWidget *page = loadedPage();
    MyListBase *list = listOf(page);
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->controller->isAllShimmer);
    EXPECT_EQ(list->getItemCount(), 17);
    EXPECT_FALSE(toasts.toasts.isEmpty()) << "the failed catalogue call says so";

    // The list builds only the rows in view: scroll the tag's row in first.
    auto ctrl = std::dynamic_pointer_cast<PluginListCtrl>(list->controller);
    ASSERT_TRUE(ctrl);
    // Rows are in display order, so the tag is first looked up in the controller's list to get its
    // index. The event passes after the jump let the row be built; an unknown tag leaves the
    // scroll position alone.
    auto showRow = [&](int tag) {
        for (int i = 0; i < ctrl->list.size(); ++i)
            if (ctrl->list.at(i)->tag == tag)
                list->jumpScrollTo(list->offsetOfIndex(i, 0));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    // The shown button of the tag's row (rows replaced by a rebuild go later).
    auto button = [&](int tag) -> MyBtn * {
        // Scrolls and searches again on every call, because a button found earlier may belong to a
        // row that has since been replaced.
        showRow(tag);
        for (MyBtn *b : page->findChildren<MyBtn *>(u"pluginState_%1"_s.arg(tag)))
            if (b->isVisible())
                return b;
        return nullptr;
    };
    // A missing button gives "(none)", which keeps it apart from a button without text in a failed
    // comparison.
    auto buttonText = [&](int tag) -> QString {
        MyBtn *b = button(tag);
        return b ? b->params().text.value_or(QString()) : u"(none)"_s;
    };
    // The spaces around the words are part of the labels.
    EXPECT_EQ(buttonText(1), u" 安装 "_s);
    EXPECT_EQ(buttonText(3), u" 更新 "_s);
    EXPECT_EQ(buttonText(5), u" 移除 "_s);
    ASSERT_TRUE(button(5));
    // A red fill under the theme's label colour.
    EXPECT_FALSE(button(5)->params().color);
    ASSERT_TRUE(button(5)->painter.redecorate);
    // The fill is not a plain parameter, so the button's redecorate function is run on an empty
    // decoration and its result is inspected. The expected value is ARGB, an opaque red.
    const MyBoxDecoration_c fill = button(5)->painter.redecorate(button(5)->painter, MyBoxDecoration_c{});
    ASSERT_TRUE(fill.color);
    EXPECT_EQ(fill.color->rgba(), 0xFFF54133u);
    showRow(1);
    EXPECT_TRUE(page->findChild<MyBtn *>(u"pluginMenu_1"_s));

    // The clock's row opens its page; after the clock's removal and the rebuild it offers the install.
    EXPECT_EQ(buttonText(9), u" 打开 "_s);
    // The item passed in is a new one, not the registered instance: removal goes by the tag.
    runTask(store->remove(PluginsStore::autoSwitchInitByTag(9)));
    MyGlobalStoreBase::appRebuild(true);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(buttonText(9), u" 安装 "_s);
    // The page goes before TearDown deletes the store that its rows are built from.
    delete page;
}

TEST_F(PluginsManagerPageTest, TheCustomInstallWaitsByTheFileSize)
{
    // The wait grows in steps and not in proportion: an empty file and 200 KiB both give 1, just
    // over 2 MiB gives 2, and 10 MiB gives 3. A missing or negative size means no wait.
    const QList<QPair<std::optional<qint64>, int>> cases{
        {std::nullopt, 0}, {0, 1}, {200 * 1024, 1}, {2 * 1048576 + 5, 2}, {10 * 1048576, 3}, {-1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(PluginList::customInstallWait(c.first).count(), c.second) << c.first.value_or(-99);
}

TEST_F(PluginsManagerPageTest, Renders)
{
    // The page is built anew for each render. Two themes at two widths make the four files.
    const QStringList files = renderBoth(u"plugins_manager"_s, [this] { return loadedPage(); });
    EXPECT_EQ(files.size(), 4);
    auto item = PluginsStore::autoSwitchInitByTag(3);
    // Version 2 is above the registered 1, so the rendered menu is the longest one, with the
    // update entry.
    item->version = 2;
    renderPopupBoth(u"plugins_menu"_s, [item] { snvDetach(PluginList::showMenu(item), "test.menu"); });
    renderPopupBoth(u"plugins_details"_s,
                    [] { snvDetach(PluginList::showDetails(PluginsStore::autoSwitchInitByTag(1)), "test.details"); });
}

TEST_F(PluginsManagerPageTest, TheGreetingTipWithItsDefaultsAndRenders)
{
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/plugins"_s;
    QDir().mkpath(dir);
    struct Case { std::optional<QString> title; std::optional<qint64> ms; QString shown; };
    // The first case leaves out both title and time to get the defaults; the second sets both.
    for (const Case &c : QList<Case>{{std::nullopt, std::nullopt, u"你好你好~"_s}, {u"早上好"_s, 3000, u"早上好"_s}}) {
        for (bool night : {false, true}) {
            useNight(night);
            auto *host = new QWidget;
            host->setAutoFillBackground(true);
            host->resize(540, 960);
            MyScreen_c::setWindowSize({540, 960});
            host->show();
            MyOverlayManager::setRoot(host);
            HelloMRVConfig_c config;
            config.title = c.title;
            // Assigned only when a time is given, so that the config otherwise keeps its own
            // default.
            if (c.ms)
                config.time = std::chrono::milliseconds(*c.ms);
            store->helloMRVConfig = config;
            bool ended = false;
            // The lambda is a temporary that dies with this statement while its coroutine runs on.
            // It therefore captures nothing and takes the store and the flag as parameters, which
            // are copied into the coroutine frame.
            snvDetach([](PluginsStore *s, bool *ended) -> QCoro::Task<> {
                co_await s->helloMRVShowTip();
                *ended = true;
            }(store, &ended),
                      "test.hello");
            // About 600 ms for the snack bar to appear, well inside the 3000 ms of the second
            // case, so the task must still be running at the check below.
            for (int i = 0; i < 30; ++i)
                QTest::qWait(20);
            ASSERT_EQ(MyPopup::snackBars().size(), 1);
            EXPECT_EQ(MyPopup::snackBars().first()->title, c.shown);
            EXPECT_EQ(MyPopup::snackBars().first()->content, QString());
            if (!c.title)
                sonvia::test::saveRender(host->grab().toImage(),
                                         dir + u"/plugins_hello_tip_%1_narrow.png"_s.arg(night ? u"night"_s : u"light"_s));
            EXPECT_FALSE(ended);
            // Allows up to 10 seconds for the tip to close. The task writes to a local flag and
            // shows its tip on the local host, so its end is awaited before either goes away.
            for (int i = 0; i < 1000 && !ended; ++i)
                QTest::qWait(10);
            EXPECT_TRUE(ended) << "the tip's task ends once the snack bar has gone";
            MyOverlayManager::setRoot(nullptr);
            delete host;
        }
    }
}

} // namespace
