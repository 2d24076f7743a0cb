// The WebDAV screens over the real stores: the connection list with its empty views, tags, menu
// removal and chosen removal; the add and edit pages with their checks and saves; the setting
// page's switch; and renders of every page and dialog in both themes, narrow and wide.
#include "account/user_store.h"
#include "core/net/snv_net_client.h"
#include "data/db_managers.h"
#include "data/secret_store.h"
#include "drives/webdav/webdav_folder_list.h"
#include "drives/webdav/webdav_pages.h"
#include "drives/webdav/webdav_store.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "support/db_row_hooks.h"
#include "support/maker_stub_webdav.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"
#include "support/ui_events.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/detached_task.h"
#include "data/src_infos.h"

using namespace Qt::StringLiterals;
using sonvia::test::runTask;

class WebdavPagesTest : public sonvia::test::ShellPageFixture
{
protected:
    WebdavPagesTest() : ShellPageFixture(u"drives"_s) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        // Never the user's keyring (its prompt would wait on the display).
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        store.reset(WebdavStore::buildInstance());
        MyStore::put(store.get());
        store->setReady(true);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(maker.port()), QString());
        store->serverClient = net.get();
        sonvia::test::installWebdavRoutes(maker, makerState);
        sonvia::test::WebdavTestKey::install();
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        store->serverClient = nullptr;
        MyStore::forget<WebdavStore>();
        store.reset();
        MyStore::forget<UserStore>();
        user.reset();
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    void signIn()
    {
        UserDataEntity_c u = user->user.value();
        u.uid = 12;
        user->user.notify(u);
        user->isLogin.notify(true);
    }
    void addRecord(const QString &name, qint64 access, const QString &depict = QString())
    {
        QMutexLocker l(&makerState.mutex);
        sonvia::test::MakerWebdavState::Record r;
        r.id = makerState.nextId++;
        r.uid = 12;
        r.access = access;
        r.name = name;
        r.depict = depict;
        r.link = u"http://127.0.0.1:9/dav/"_s;
        r.username = u"ada"_s;
        r.passwd = u"pw"_s;
        makerState.records << r;
    }
    QStringList makerPaths()
    {
        QMutexLocker l(&makerState.mutex);
        QStringList out;
        for (const auto &c : makerState.calls)
            out << c.first + (c.second.contains(u"id"_s) ? u"?"_s + c.second.value(u"id"_s) : QString());
        return out;
    }
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    static bool waitFor(const std::function<bool()> &done, int ms = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    QString alertTitle() const
    {
        QWidget *top = MyPopup::topModal();
        if (!top)
            return QString();
        auto *t = top->findChild<MyTextInnerLine *>(u"alertTitle"_s);
        return t ? t->text : QString();
    }
    void tapAlert(const char *name)
    {
        QWidget *top = MyPopup::topModal();
        ASSERT_TRUE(top);
        QWidget *btn = top->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_TRUE(btn) << name;
        sonvia::test::click(btn);
        drain();
    }

    sonvia::test::DbRowHooks hooks;
    sonvia::test::StubHttpServer maker;
    sonvia::test::MakerWebdavState makerState;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<WebdavStore> store;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<QWidget> host;
};

TEST_F(WebdavPagesTest, ListShowsTheStoresConnectionsWithTheirTagsAndEmptyViews)
{
    // Signed out: the need-login text instead of the empty text.
    std::unique_ptr<QWidget> page(WebdavPage::build());
    page->resize(1080, 1920);
    page->show();
    drain();
    auto emptyName = [&]() -> QString {
        auto *l = page->findChild<WebdavList *>();
        if (!l)
            return QString();
        std::unique_ptr<QWidget> e(l->buildEmpty());
        if (!e)
            return QString();
        if (e->findChild<QWidget *>(u"webdavAddBtn"_s))
            return u"withAdd:"_s + e->findChild<QWidget *>(u"webdavEmpty"_s)->objectName();
        return e->objectName();
    };
    EXPECT_EQ(emptyName(), u"webdavNeedLogin"_s);
    signIn();
    ASSERT_TRUE(waitFor([&] { return emptyName() == u"withAdd:webdavEmpty"_s; })) << emptyName().toStdString();

    addRecord(u"家里的NAS"_s, 200, u"客厅"_s);
    addRecord(u"公司"_s, 0);
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    ASSERT_TRUE(waitFor([&] {
        auto *l = page->findChild<WebdavList *>();
        return l && l->typedController->list.size() == 2;
    }));

    WebdavEntity_c w;
    w.access = 200;
    EXPECT_EQ(WebdavList::itemTagText(w), u"公开"_s);
    w.access = 0;
    EXPECT_EQ(WebdavList::itemTagText(w), u"私有"_s);
    w.access = -1;
    EXPECT_FALSE(WebdavList::itemTagText(w));
    EXPECT_EQ(WebdavList::buildItemTag(w), nullptr);
}

TEST_F(WebdavPagesTest, RemovingChosenConnectionsGoesFromTheLastAndReloadsOnce)
{
    signIn();
    addRecord(u"一"_s, 0);
    addRecord(u"二"_s, 0);
    addRecord(u"三"_s, 0);
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    auto ctrl = MyListController<WebdavEntity_c>::make(store->list_my);
    makerState.calls.clear();
    const auto answer = runTask(WebdavPage::removeChosen(ctrl, {0, 2}));
    EXPECT_EQ(answer, MyListCtrlBehavior_e::ExitAndUpdate);
    EXPECT_EQ(makerPaths(), QStringList({u"/api/webdav/remove/create/webdav?3"_s, u"/api/webdav/remove/create/webdav?1"_s,
                                         u"/api/webdav/get/create/webdav"_s}));
    ASSERT_EQ(ctrl->list.size(), 1);
    EXPECT_EQ(ctrl->list[0].name, u"二"_s);
    ctrl->deleteCtrl();
}

TEST_F(WebdavPagesTest, MenuRemovalShiftsTheChosenIndicesAbove)
{
    signIn();
    for (const QString &n : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
        addRecord(n, 0);
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    auto ctrl = MyListController<WebdavEntity_c>::make(store->list_my);
    QList<int> removedAt;
    auto *list = new WebdavList(ctrl, {}, {}, [&](WebdavListCtrl, WebdavEntity_c, int i) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        removedAt << i;
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    });
    ctrl->checkIndexList = {1, 3};
    runTask(list->removeOne(ctrl->list[1], 1));
    EXPECT_EQ(removedAt, QList<int>({1}));
    EXPECT_EQ(ctrl->checkIndexList, QList<int>({2}));
    // The menu offers editing and removal, titled with the connection's name.
    const MyItemMenuAnswer_c menu = runTask(list->onItemMenuFun(ctrl->list[0], 0));
    EXPECT_EQ(menu.title, u"a"_s);
    ASSERT_TRUE(menu.rows);
    ASSERT_EQ(menu.rows->size(), 2);
    EXPECT_EQ(menu.rows->at(0).leaderSvgName, u"edit"_s);
    EXPECT_EQ(menu.rows->at(1).leaderSvgName, u"subtract"_s);
    delete list;
    ctrl->deleteCtrl();
}

TEST_F(WebdavPagesTest, AddPageChecksItsFieldsAndSaves)
{
    signIn();
    std::unique_ptr<QWidget> page(AddWebdav::build(false, QVariant()));
    AddWebdav *add = AddWebdav::of(page.get());
    ASSERT_TRUE(add);
    EXPECT_EQ(add->webdav.access, 0);
    EXPECT_EQ(add->webdav.state, 200);
    // An empty name is refused with the field's limit.
    EXPECT_FALSE(runTask(add->save()));
    EXPECT_TRUE(hooks.toasts.contains(u"『连接名称』不符合要求, 限制1 ~ 2000个字符"_s)) << hooks.toasts.join(u',').toStdString();
    EXPECT_TRUE(makerState.records.isEmpty());

    // A password with a space: the dialog removes it and the save goes on.
    *add->webdav_name = u"NAS"_s;
    *add->webdav_link = u"http://127.0.0.1:9/dav/"_s;
    *add->webdav_username = u"ada"_s;
    *add->webdav_passwd = u"pa ss"_s;
    bool done = false;
    bool saved = false;
    auto run = [&]() -> QCoro::Task<> {
        saved = co_await add->save();
        done = true;
    };
    auto task = run();
    ASSERT_TRUE(waitFor([&] { return alertTitle() == u"包含空格提示"_s; }));
    tapAlert("webdavRemoveSpaceBtn");
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(saved);
    ASSERT_EQ(makerState.records.size(), 1);
    EXPECT_EQ(makerState.records[0].passwd, u"pass"_s);
    EXPECT_EQ(makerState.records[0].depict, QString());
    EXPECT_EQ(makerState.records[0].access, 0);
    // The list was reloaded before the page answers.
    EXPECT_EQ(store->list_my.size(), 1);
}

TEST_F(WebdavPagesTest, DecliningTheLinkRepairSavesTheTypedLink)
{
    signIn();
    std::unique_ptr<QWidget> page(AddWebdav::build(false, QVariant()));
    AddWebdav *add = AddWebdav::of(page.get());
    *add->webdav_name = u"NAS"_s;
    *add->webdav_link = u"http：//127.0.0.1:9/dav"_s;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await add->save();
        done = true;
    };
    auto task = run();
    ASSERT_TRUE(waitFor([&] { return alertTitle() == u"自动修复"_s; }));
    QWidget *top = MyPopup::topModal();
    auto *content = top->findChild<MyText *>(u"alertContent"_s);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->text.contains(u"• 自动修复：http://127.0.0.1:9/dav/"_s)) << content->text.toStdString();
    tapAlert("alertCancel"); // " 还原 "
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_EQ(makerState.records.size(), 1);
    EXPECT_EQ(makerState.records[0].link, u"http：//127.0.0.1:9/dav"_s);
}

TEST_F(WebdavPagesTest, EditPageSendsTheStoredDescriptionAndTheDecryptedFields)
{
    signIn();
    addRecord(u"NAS"_s, 200, u"客厅"_s);
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    const WebdavEntity_c listed = store->list_my.first();
    // The list's record carries the fields as the server encrypted them.
    EXPECT_NE(listed.passwd, u"pw"_s);
    std::unique_ptr<QWidget> page(AddWebdav::build(true, QVariant::fromValue(listed)));
    AddWebdav *edit = AddWebdav::of(page.get());
    ASSERT_TRUE(edit);
    ASSERT_TRUE(waitFor([&] { return *edit->webdav_passwd == u"pw"_s; }));
    EXPECT_EQ(*edit->webdav_link, u"http://127.0.0.1:9/dav/"_s);
    *edit->webdav_name = u"新名字"_s;
    EXPECT_TRUE(runTask(edit->save()));
    ASSERT_EQ(makerState.records.size(), 1);
    EXPECT_EQ(makerState.records[0].name, u"新名字"_s);
    EXPECT_EQ(makerState.records[0].depict, u"客厅"_s);
    EXPECT_EQ(makerState.records[0].passwd, u"pw"_s);
    EXPECT_EQ(makerState.records[0].access, 200);

    // Without a record the edit page starts public.
    std::unique_ptr<QWidget> bare(AddWebdav::build(true, QVariant()));
    EXPECT_EQ(AddWebdav::of(bare.get())->webdav.access, 200);
}

TEST_F(WebdavPagesTest, CheckOfAnUnreachableServerSaysSo)
{
    std::unique_ptr<QWidget> page(AddWebdav::build(false, QVariant()));
    page->show();
    AddWebdav *add = AddWebdav::of(page.get());
    *add->webdav_link = u"http://127.0.0.1:9/webdav/"_s;
    runTask(add->checkPing());
    EXPECT_EQ(add->checkedLink, u"http://127.0.0.1:9/webdav/"_s);
    EXPECT_EQ(add->checkStatus, u"无法连通webdav服务"_s);
    // An empty link stops without a status.
    *add->webdav_link = u"  "_s;
    add->checkStatus.clear();
    runTask(add->checkPing());
    EXPECT_TRUE(add->checkStatus.isEmpty());
}

TEST_F(WebdavPagesTest, SettingPageTogglesTheStoreSwitch)
{
    std::unique_ptr<QWidget> page(WebdavSettingPage::build());
    page->show();
    drain();
    auto *list = page->findChild<MySettingList *>(u"webdavSettingList"_s);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 1);
    EXPECT_EQ(list->rows[0].title, u"读取外置歌词"_s);
    ASSERT_TRUE(list->rows[0].onItemTap);
    list->rows[0].onItemTap(list, list->rows[0], 0);
    EXPECT_TRUE(store->enableReadExtendOutLyric);
    list->rows[0].onItemTap(list, list->rows[0], 0);
    EXPECT_FALSE(store->enableReadExtendOutLyric);
}

TEST_F(WebdavPagesTest, Renders)
{
    // The page frame's player bar as the program shows it.
    const sonvia::test::PageSongViews songViews;
    renderBoth(u"webdav_home_signed_out"_s, [] { return WebdavPage::build(); });
    signIn();
    renderBoth(u"webdav_home_empty"_s, [] { return WebdavPage::build(); });
    addRecord(u"家里的NAS"_s, 200, u"客厅的群晖"_s);
    addRecord(u"公司的服务器"_s, 0);
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    renderBoth(u"webdav_home"_s, [] { return WebdavPage::build(); });
    renderBoth(u"webdav_setting"_s, [] { return WebdavSettingPage::build(); });
    renderBoth(u"webdav_add"_s, [] { return AddWebdav::build(false, QVariant()); });
    const WebdavEntity_c listed = store->list_my.first();
    renderBoth(u"webdav_edit"_s, [listed] {
        auto *page = AddWebdav::build(true, QVariant::fromValue(listed));
        for (int i = 0; i < 50 && AddWebdav::of(page)->webdav_passwd->isEmpty(); ++i)
            QTest::qWait(20);
        return page;
    });
    renderPopupBoth(u"webdav_space_alert"_s, [] {
        auto field = std::make_shared<QString>(u"pa ss"_s);
        snvDetach(AddWebdav::checkStringSpace(field, u"连接密码"_s), "test.space");
    });
    renderPopupBoth(u"webdav_repair_alert"_s, [] {
        auto field = std::make_shared<QString>(u"http：//127.0.0.1:5005/dav"_s);
        snvDetach(AddWebdav::showAutoRepairWebdavLink(field), "test.repair");
    });
}

TEST_F(WebdavPagesTest, PickerAsksForTheConnectionOnlyWhenThereAreSeveral)
{
    signIn();
    // No connections: the connection sheet with the list's empty view; closing answers nothing.
    std::optional<WebdavBottomSheet::Answer> answer;
    auto pick = [&]() -> QCoro::Task<> { answer = co_await WebdavBottomSheet::showSelectDir(); };
    auto run = pick();
    ASSERT_TRUE(waitFor([&] { return MyPopup::topModal() && MyPopup::topModal()->findChild<WebdavList *>(); }));
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_FALSE(answer->second);

    // Exactly one: its browser opens at once, titled with the connection's name.
    addRecord(u"NAS"_s, 0);
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    answer.reset();
    auto again = pick();
    ASSERT_TRUE(waitFor([&] { return MyPopup::topModal() && MyPopup::topModal()->findChild<QWidget *>(u"webdavPickerList"_s); }));
    EXPECT_FALSE(MyPopup::topModal()->findChild<WebdavList *>());
    // The connection cannot be reached: its first load says so.
    EXPECT_TRUE(waitFor([&] { return hooks.toasts.contains(u"webdav连接失败"_s); }));
    while (MyPopup::closeTop()) {
    }
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(answer->second, store->list_my.first().id);
}

TEST_F(WebdavPagesTest, FileListAndPickerRenders)
{
    if (QStandardPaths::findExecutable(u"rclone"_s).isEmpty())
        GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";
    sonvia::test::TempDataDir files;
    const QString root = files.path() + u"/dav"_s;
    for (const QString &f : {u"music/夜曲.mp3"_s, u"music/晴天.flac"_s, u"music/cover.jpg"_s, u"readme.txt"_s}) {
        QDir().mkpath(QFileInfo(root + u'/' + f).path());
        QFile out(root + u'/' + f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(1024, 'x'));
    }
    QDir().mkpath(root + u"/专辑"_s);
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess dav;
    dav.start(QStandardPaths::findExecutable(u"rclone"_s),
              {u"serve"_s, u"webdav"_s, root, u"--addr"_s, u"127.0.0.1:%1"_s.arg(port), u"--user"_s, u"ada"_s, u"--pass"_s, u"pw"_s});
    ASSERT_TRUE(dav.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        return s.waitForConnected(200);
    }, 20000));
    WebdavEntity_c w;
    w.id = 31;
    w.name = u"NAS"_s;
    w.link = u"http://127.0.0.1:%1/"_s.arg(port);
    w.username = u"ada"_s;
    w.passwd = u"pw"_s;
    w.access = 0;
    store->entityCache.insert(w.id, w);
    renderBoth(u"webdav_folders"_s, [this, w] {
        QWidget *page = WebdavFileListPage::build(QVariant::fromValue(w));
        waitFor([&] {
            auto *l = page->findChild<WebdavFolderList *>();
            return l && !l->folderStack.isEmpty() && !l->dirCtrl()->isAllShimmer;
        });
        return page;
    });
    // The root's entries: folders first, media files with their songs.
    std::unique_ptr<QWidget> page(WebdavFileListPage::build(QVariant::fromValue(w)));
    page->show();
    ASSERT_TRUE(waitFor([&] {
        auto *l = page->findChild<WebdavFolderList *>();
        return l && !l->folderStack.isEmpty() && !l->dirCtrl()->isAllShimmer;
    }));
    auto *list = page->findChild<WebdavFolderList *>();
    QStringList names;
    for (const MyDirPtr &n : list->dirCtrl()->list)
        names << n->name + (n->song ? u"*"_s : QString());
    EXPECT_EQ(names, QStringList({u"music"_s, u"专辑"_s, u"readme.txt"_s}));
    MyDirPtr music = list->dirCtrl()->list.first();
    auto client = runTask(store->getClient(31));
    ASSERT_TRUE(client);
    ASSERT_TRUE(runTask(WebdavFolderList::cLoadDir(client, music, 31)));
    ASSERT_TRUE(music->songs);
    ASSERT_EQ(music->songs->size(), 2);
    for (const SongEntity_c &s : *music->songs) {
        EXPECT_GE(s.sid, 1000000);
        ASSERT_EQ(s.audio.size(), 1);
        EXPECT_EQ(s.audio.first().type(), MySrcType_e::Webdav);
        const MySrc_c inner = WebdavSrcInfo_c::fromString(s.audio.first().src);
        EXPECT_EQ(inner.src, u"31"_s);
    }

    // The connection sheet of the pickers, with two connections.
    addRecord(u"家里的NAS"_s, 200, u"客厅"_s);
    addRecord(u"公司"_s, 0);
    signIn();
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    renderPopupBoth(u"webdav_connection_sheet"_s, [] { snvDetach(WebdavBottomSheet::showSelectSongs(), "test.picker"); });
    dav.terminate();
    dav.waitForFinished(5000);
}
