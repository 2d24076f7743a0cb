/*
 * Checks how the home page's entries are ordered, filtered, saved and opened. An optional stored
 * row of routes is parsed and merged with the default order, and the fixed entries are added after
 * that. Tests change the order through the row, the manager or the sort sheet, let the event loop
 * run, then compare both the database row and the resulting list. The manager's order and the
 * plugin and login callbacks are shared by the whole process, so they are reset around the tests.
 */
#include "mainpages_fixture.h"

#include "account/user_store.h"
#include "data/db_managers.h"
#include "kit/buttons.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "mainpages/home_page.h"
#include "mainpages/main_drawer.h"
#include "shell/shell_asks.h"
#include "shell/shell_page_asks.h"
#include "support/run_task.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

class HomeEntries : public MainPagesFixture
{
protected:
    void SetUp() override
    {
        MainPagesFixture::SetUp();
        // Clears any order left by an earlier test, which would otherwise change the default list
        // expected here.
        BuildSrcManager::resetForTest();
    }
    void TearDown() override
    {
        BuildSrcManager::resetForTest();
        ShellPageAsks::pluginEnabled.reset();
        ShellAsks::isLogin.reset();
        MainPagesFixture::TearDown();
    }
    static QStringList routes(const QList<SrcItem_c> &l)
    {
        QStringList out;
        for (const SrcItem_c &i : l)
            out << i.route;
        return out;
    }
    void putRow(const QString &text)
    {
        sonvia::test::runTask([text]() -> QCoro::Task<> {
            // Writes the row behind the manager's back, so the manager's list does not follow
            // until sortContentlist is called.
            co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(text, 1300011));
        });
    }
    void settle()
    {
        // One pass may queue more work, such as the next step of a coroutine, so several passes
        // are made. No time is waited for.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(HomeEntries, DefaultOrderThenTheFixedThree)
{
    // The first five entries can be reordered; the last three are missing from getCrudeList, which
    // the next test compares.
    const QStringList r = routes(BuildSrcManager::createList());
    EXPECT_EQ(r, (QStringList{u"/songs/local"_s, u"/plugins/orvexai"_s, u"/song/history"_s, u"/lyrics"_s, u"/DownloadSrc"_s,
                              u"/plugins/manager"_s, u"/plugins/lab"_s, u"filter"_s}));
}

TEST_F(HomeEntries, StoredOrderComesFirstAndUnknownOrHiddenRoutesAreIgnored)
{
    ShellPageAsks::pluginEnabled.install([](const QString &flag) { return flag == u"enableWebdav"_s; });
    // "/nope" matches no entry and "/plugins/cloud" is not enabled, so both drop out.
    // "/DownloadSrc" and "/lyrics" lead, and the entries not named in the row follow in their
    // default order, with the enabled "/webdav" last.
    putRow(uR"(["/DownloadSrc","/nope","/plugins/cloud","/lyrics"])"_s);
    BuildSrcManager::sortContentlist();
    settle();
    EXPECT_EQ(routes(BuildSrcManager::getCrudeList()),
              (QStringList{u"/DownloadSrc"_s, u"/lyrics"_s, u"/songs/local"_s, u"/plugins/orvexai"_s, u"/song/history"_s, u"/webdav"_s}));
}

TEST_F(HomeEntries, RowsThatAreNotArraysOfTextsAreIgnored)
{
    // One wrong element rejects the whole row: the 3 in the last text also costs the valid
    // "/lyrics" before it.
    for (const QString &bad : QStringList{u"not json"_s, u"{\"a\":1}"_s, uR"(["/lyrics",3])"_s}) {
        EXPECT_FALSE(BuildSrcManager::parseSortRow(bad)) << bad.toStdString();
    }
    // Parsing checks only the shape. Unknown routes such as "/a" pass here and are dropped later,
    // when the list is sorted.
    EXPECT_EQ(BuildSrcManager::parseSortRow(uR"(["/a","/b"])"_s), (QStringList{u"/a"_s, u"/b"_s}));
    EXPECT_FALSE(BuildSrcManager::parseSortRow(std::nullopt));
}

TEST_F(HomeEntries, SavingAndRestoringTheOrderWritesAndDeletesTheRow)
{
    BuildSrcManager::saveSort(QStringList{u"/lyrics"_s, u"/songs/local"_s});
    settle();
    auto row = sonvia::test::runTask(SnvDataBase::singletion->get(1300011));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->info.data, std::optional<QString>(uR"(["/lyrics","/songs/local"])"_s));
    EXPECT_EQ(routes(BuildSrcManager::getCrudeList()).first(), u"/lyrics"_s);
    // Saving no order deletes the row and also puts the list in memory back to the default.
    BuildSrcManager::saveSort(std::nullopt);
    settle();
    EXPECT_FALSE(sonvia::test::runTask(SnvDataBase::singletion->get(1300011)));
    EXPECT_EQ(routes(BuildSrcManager::getCrudeList()).first(), u"/songs/local"_s);
}

TEST_F(HomeEntries, SortSheetStoresTheShownOrderOnCloseAndRestoresTheDefault)
{
    MyScreen_c::setWindowSize({1280, 720});
    QWidget host;
    host.resize(1280, 720);
    host.show();
    // Sheets open inside this root. It is a local widget, so the root is set back to null before
    // the test ends.
    MyOverlayManager::setRoot(&host);
    // Moving the first entry down and closing the sheet stores the order shown.
    BuildSrcManager::showSortSheet();
    settle();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    auto *list = MyPopup::topModal()->findChild<MyListWidget<SrcItem_c> *>(u"homeSortList"_s);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->typedController->isEdit()) << "rows are dragged by their handles in edit mode";
    EXPECT_FALSE(list->findChildren<QWidget *>(u"dragHandle"_s).isEmpty());
    // Moving index 0 to 1 swaps the first two entries, so "/plugins/orvexai" comes before
    // "/songs/local" in the stored text.
    list->typedController->moveItem(0, 1);
    list->typedController->update();
    settle();
    MyPopup::closeTop();
    settle();
    auto row = sonvia::test::runTask(SnvDataBase::singletion->get(1300011));
    ASSERT_TRUE(row);
    // Only the start is compared, so the check does not depend on which entries follow.
    EXPECT_TRUE(row->info.data.value_or(QString()).startsWith(uR"(["/plugins/orvexai","/songs/local",)"_s))
        << row->info.data.value_or(QString()).toStdString();
    EXPECT_EQ(routes(BuildSrcManager::getCrudeList()).first(), u"/plugins/orvexai"_s);

    // "恢复默认" closes the sheet and deletes the row.
    BuildSrcManager::showSortSheet();
    settle();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    MyFullBtn *reset = MyPopup::topModal()->findChild<MyFullBtn *>();
    ASSERT_TRUE(reset);
    // This also closes the sheet, and an ordinary close stores the order shown. The missing row
    // below proves that a reset does not write it back.
    reset->painter.params.onTap();
    settle();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_FALSE(sonvia::test::runTask(SnvDataBase::singletion->get(1300011)));
    EXPECT_EQ(routes(BuildSrcManager::getCrudeList()).first(), u"/songs/local"_s);
    MyOverlayManager::setRoot(nullptr);
}

TEST_F(HomeEntries, SignedOutTapOnASignInEntryToastsAndStays)
{
    ShellAsks::isLogin.install([] { return false; });
    QStringList opened;
    MyRoute_c::setRouter([&opened](QString name, QVariant) -> QCoro::Task<QVariant> {
        opened << name;
        co_return QVariant();
    }, [](const QString &) { return true; });
    SrcItem_c webdav = BuildSrcManager::contents().at(5);
    // contents() is indexed by position, so this guards against testing another entry if the order
    // there changes.
    ASSERT_EQ(webdav.route, u"/webdav"_s);
    BuildSrcManager::tap(webdav);
    settle();
    EXPECT_TRUE(opened.isEmpty());
    // An entry that needs no sign-in does open, which shows that the empty list above came from
    // the login rule and not from a dead router.
    BuildSrcManager::tap(BuildSrcManager::contents().first());
    settle();
    EXPECT_EQ(opened, QStringList{u"/songs/local"_s});
    // The router holds a reference to the local list opened, so it is removed before that list
    // goes away.
    MyRoute_c::setRouter({}, {});
}

TEST_F(HomeEntries, Renders)
{
    // Turns on two plugin flags so that their entries appear in the rendered pictures.
    ShellPageAsks::pluginEnabled.install([](const QString &flag) { return flag == u"enableWebdav"_s || flag == u"enableBili"_s; });
    renderBoth(u"home"_s, [] { return new HomePage; });
    renderBoth(u"drawer"_s, [] {
        auto *d = new MainDrawer;
        return d;
    });
}

TEST_F(HomeEntries, SignedOutDrawerShowsTheGuest)
{
    MainDrawer d;
    const QList<MyText *> texts = d.findChildren<MyText *>();
    QStringList shown;
    for (const MyText *t : texts)
        shown << t->text;
    EXPECT_TRUE(shown.contains(u"游客"_s)) << shown.join(u"|"_s).toStdString();
    EXPECT_TRUE(shown.contains(u"点击登录账号"_s));
}

} // namespace
