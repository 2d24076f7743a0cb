// The server administration menu, the release form with its per-platform posts, and the client
// download page, against the maker's server stub; renders in both themes, narrow and wide.

#include "account/app_download_page.h"
#include "account/app_version_type.h"
#include "account/server_manage_pages.h"
#include "account/server_procedure_calls.h"
#include "account_pages_fixture.h"
#include "kit/kit_env.h"
#include "support/maker_stub_orvex.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The stub account made in SetUp and signInAdmin both use this value, so they must stay in step.
const QString kAdminPasswd = u"admin_pass_1"_s;

// Builds one release record as the stub's list route returns it. The version is fixed at 8005 /
// 0.80.5, while name and link are derived: "windows" with "Main" gives the name "windows Main" and
// a link ending in d/windows. The downlist is JSON text inside a string, not a nested array, and
// is empty when left out.
QJsonObject adminRelease(const QString &type, const QString &branch, const QString &downlist = QString())
{
    return QJsonObject{{u"name"_s, QString(type + u" "_s + branch)}, {u"version"_s, 8005}, {u"version_str"_s, u"0.80.5"_s},
                       {u"type"_s, type},                   {u"branch"_s, branch},  {u"link"_s, QString(u"https://sonvia.example/d/"_s + type)},
                       {u"downlist"_s, downlist}};
}

QString adminParam(const QList<QPair<QString, QString>> &params, const QString &key)
{
    for (const auto &[k, v] : params)
        if (k == key)
            return v;
    return u"<none>"_s;
}

// Adds to the account fixture an administrator account, the release routes and a recorder for
// opened addresses. Tests fill or read the release state, drive a page or a call, then check the
// recorded posts and addresses.
class ServerAdminTest : public AccountPagesTest
{
protected:
    void SetUp() override
    {
        AccountPagesTest::SetUp();
        maker.addAccount({.uid = 1000000, .name = u"admin"_s, .email = u"admin@example.org"_s, .password = kAdminPasswd});
        // The release routes have no sessions of their own: they ask the maker stub who signed the
        // request, so a sign-in through the store also counts for them.
        releases.uidOf = [this](const StubRequest &r) { return maker.signedInUid(r); };
        installOrvexRoutes(maker.http(), releases);
        // Records each address and reports success instead of launching a browser, so tests can
        // check which links were opened and in which order.
        MyKit_c::setUrlOpener([this](const QUrl &u) {
            opened << u.toString();
            return true;
        });
        // The deployment's addresses (none are built in).
        ServerAdminLinks_c::fileHost = u"https://example.org/files/"_s;
        ServerAdminLinks_c::downloadPage = QUrl(u"https://example.org/download/"_s);
    }
    void TearDown() override
    {
        // These are static members and outlive the fixture, so they are cleared here to keep one
        // test's addresses out of the next.
        ServerAdminLinks_c::fileHost.clear();
        ServerAdminLinks_c::downloadPage.clear();
        // The opener captures this fixture, so it has to be dropped before the fixture is
        // destroyed.
        MyKit_c::setUrlOpener({});
        AccountPagesTest::TearDown();
    }
    // Returns void because ASSERT_* can only be used in a function without a result. Waiting for
    // isAdmin() as well as for the sign-in matters, because the pages choose their content by that
    // right.
    void signInAdmin()
    {
        ASSERT_TRUE(runTask(store->signIn(kAdminPasswd, std::nullopt, u"admin"_s)));
        ASSERT_TRUE(pagesWaitUntil([this] { return store->isAdmin(); }));
        pagesSettle();
    }
    // Returns the parameters of the version posts in order of arrival, one list per post. It
    // copies them under the lock, so the result does not change when further posts come in.
    QList<QList<QPair<QString, QString>>> versionPosts()
    {
        QMutexLocker l(&releases.mutex);
        QList<QList<QPair<QString, QString>>> out;
        for (const auto &p : releases.posts)
            if (p.first == u"/api/procedure/add/version"_s)
                out << p.second;
        return out;
    }

    // Shared with the routes of the stub server, so tests hold its mutex while they read or change
    // it.
    MakerOrvexState releases;
    QStringList opened;
};

TEST_F(ServerAdminTest, PlatformNamesAndRequirements)
{
    struct Case
    {
        QString type;
        MyAppBranchType_e branch;
        QString name;
        // Tells whether getShowName is expected to fill its output text with a system requirement.
        bool hasRequirement;
    };
    // The platform name keeps its trailing space when no branch text follows, and an unknown type
    // such as "beos" leaves only that space. Android SPA4 has its own suffix, while macOS SPA4
    // gets neither a suffix nor a requirement. BSPEXAMINE shares its name with Main but has no
    // requirement.
    const QList<Case> cases{{u"android"_s, MyAppBranchType_e::BMain, u"安卓 "_s, true},
                            {u"android"_s, MyAppBranchType_e::BSPA4, u"安卓 泛支持版"_s, true},
                            {u"android"_s, MyAppBranchType_e::BSPEXAMINE, u"安卓 "_s, false},
                            {u"ios"_s, MyAppBranchType_e::BMain, u"IPhone "_s, true},
                            {u"windows"_s, MyAppBranchType_e::BMain, u"Windows "_s, true},
                            {u"macos"_s, MyAppBranchType_e::BSPA4, u"Macos "_s, false},
                            {u"linux"_s, MyAppBranchType_e::BMain, u"Linux "_s, true},
                            {u"beos"_s, MyAppBranchType_e::BMain, u" "_s, false}};
    for (const Case &c : cases) {
        // Declared inside the loop so each case starts empty; text left from the case before would
        // hide a missing or an unwanted requirement.
        QString holder;
        EXPECT_EQ(MyAppVersionType_c::getShowName(c.type, c.branch, holder), c.name) << c.type.toStdString();
        EXPECT_EQ(!holder.isEmpty(), c.hasRequirement) << c.type.toStdString();
    }
    QString holder;
    MyAppVersionType_c::getShowName(u"windows"_s, MyAppBranchType_e::BMain, holder);
    EXPECT_EQ(holder, u"• 系统要求：x64 windows 10 及以上"_s);
    EXPECT_EQ(MyAppVersionType_c::getSystemViewName(u"macos"_s), u"Macos"_s);
    // An unknown type gives an empty string here, not the single space that getShowName returns.
    EXPECT_EQ(MyAppVersionType_c::getSystemViewName(u"x"_s), QString());
}

TEST_F(ServerAdminTest, DownloadListIsSortedMainFirst)
{
    {
        // The block ends the lock before the request is sent, so the stub can use its state while
        // answering.
        QMutexLocker l(&releases.mutex);
        releases.releases = QJsonArray{adminRelease(u"windows"_s, u"Main"_s), adminRelease(u"android"_s, u"SPA4"_s),
                                       adminRelease(u"android"_s, u"Main"_s), adminRelease(u"linux"_s, u"Main"_s)};
    }
    const auto list = runTask(ServerProcedureCalls_c::getDownloadList());
    ASSERT_TRUE(list);
    QStringList order;
    for (const ProcedureUpdateEntity_c &r : *list)
        order << r.type + u"/"_s + r.branch;
    // The branch counts before the platform: android/SPA4 was second in the input but ends up
    // last, behind linux/Main. Within Main the order is android, windows, linux, although windows
    // was first in the input.
    EXPECT_EQ(order, (QStringList{u"android/Main"_s, u"windows/Main"_s, u"linux/Main"_s, u"android/SPA4"_s}));
    // The question mark is part of the match, so application is the only query parameter sent.
    EXPECT_TRUE(maker.http().requests().last().target.endsWith("?application=Sonvia"));

    // Each row must make the call return no list. Two rows carry a code other than 2000. The other
    // two carry 2000 with data of the wrong shape: an object in place of the list, and a list
    // whose element is the number 1 and not a record.
    for (const auto &[code, data] : QList<QPair<int, QJsonValue>>{{4011, QJsonValue()}, {2000, QJsonObject{}}, {2000, QJsonArray{1}}, {-1, QJsonValue()}}) {
        {
            QMutexLocker l(&releases.mutex);
            releases.forceCode.insert(u"/api/procedure/get/download/list"_s, code);
            releases.forceData.insert(u"/api/procedure/get/download/list"_s, data);
        }
        // Cleared in each round so that the toast found for 4011 comes from this call.
        hooks.toasts.clear();
        EXPECT_FALSE(runTask(ServerProcedureCalls_c::getDownloadList())) << code;
        if (code == 4011) {
            EXPECT_TRUE(toasted(u"下载列表获取失败"_s));
        }
    }
}

TEST_F(ServerAdminTest, DownloadButtonsOpenTheirLinks)
{
    ProcedureUpdateEntity_c win(200);
    win.type = u"windows"_s;
    // A single entry needs no choice: the tap opens its link directly, and the modal count stays
    // at zero.
    win.downlist = {{u"all"_s, u"x"_s, u"https://sonvia.example/w.exe"_s}};
    AppDownloadList::onDownloadTap(win);
    EXPECT_EQ(opened, QStringList{u"https://sonvia.example/w.exe"_s});
    EXPECT_EQ(MyPopup::modalCount(), 0);

    ProcedureUpdateEntity_c bare(200);
    // With an empty downlist the tap falls back to the release's own link. Once that is cleared
    // too, the next tap opens nothing.
    bare.link = u"https://sonvia.example/page"_s;
    AppDownloadList::onDownloadTap(bare);
    bare.link.clear();
    AppDownloadList::onDownloadTap(bare);
    // Only http(s) addresses open.
    ProcedureUpdateEntity_c bad(200);
    bad.link = u"file:///etc/passwd"_s;
    AppDownloadList::onDownloadTap(bad);
    // Four taps have led to two openings; the cleared link and the file: address added nothing.
    EXPECT_EQ(opened, (QStringList{u"https://sonvia.example/w.exe"_s, u"https://sonvia.example/page"_s}));

    ProcedureUpdateEntity_c android(200);
    android.name = u"0.80.5 正式版"_s;
    android.type = u"android"_s;
    // More than one entry makes the tap open a sheet with one button per entry, instead of opening
    // a link.
    android.downlist = {{u"arm64"_s, u"a"_s, u"https://sonvia.example/a64.apk"_s},
                        {u"x86_64"_s, u"b"_s, u"https://sonvia.example/x64.apk"_s},
                        {u"arm32"_s, u"c"_s, u"https://sonvia.example/a32.apk"_s}};
    EXPECT_EQ(AppDownloadList::sheetTitle(android), u"0.80.5 正式版 | 选择系统平台"_s);
    EXPECT_TRUE(AppDownloadList::sheetDepict(android).contains(u"[arm64]"_s));
    AppDownloadList::onDownloadTap(android);
    // The sheet appears through the event loop, so its buttons can only be looked up after this
    // wait.
    ASSERT_TRUE(pagesWaitUntil([] { return MyPopup::modalCount() > 0; }));
    pagesSettle(400);
    QList<MyBtn *> btns = MyPopup::topModal()->findChildren<MyBtn *>(u"entryDownloadBtn"_s);
    ASSERT_EQ(btns.size(), 3);
    // The buttons follow the order of downlist: the first, arm64, is the marked one, and tapping
    // the third opens the arm32 address.
    EXPECT_TRUE(btns[0]->params().selected);
    EXPECT_FALSE(btns[1]->params().selected);
    btns[2]->params().onTap();
    EXPECT_EQ(opened.last(), u"https://sonvia.example/a32.apk"_s);

    // The running platform's release is the marked one.
    ProcedureUpdateEntity_c here(200);
    here.type = u"linux"_s;
    // The returned widget has no parent here, so the test owns it and deletes it. The cast relies
    // on buildItemAction returning a MyBtn. With type "linux", the check expects the tests to run
    // on Linux.
    std::unique_ptr<QWidget> mine(AppDownloadList::buildItemAction(here));
    EXPECT_TRUE(static_cast<MyBtn *>(mine.get())->params().selected);
    std::unique_ptr<QWidget> other(AppDownloadList::buildItemAction(win));
    EXPECT_FALSE(static_cast<MyBtn *>(other.get())->params().selected);
}

TEST_F(ServerAdminTest, MenuIsForTheAdministratorOnly)
{
    signInAdmin();
    auto *menu = openPage<ServerManage>(u"/serverManage"_s);
    ASSERT_TRUE(menu);
    auto *list = menu->findChild<MySettingList *>(u"serverManageList"_s);
    ASSERT_TRUE(list);
    QStringList titles;
    for (const MySettingListItemData_c &r : list->rows)
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{u"App版本发布"_s, u"OrvexAI模型发布"_s, u"OrvexAI歌曲发布"_s, u"客户端下载"_s}));
    // Closes the administrator's page first, so the page opened after the change of account is
    // built for the new user.
    SnvRoute_c::back();
    pagesSettle(300);

    store->signOut();
    // Lets the sign-out finish its remaining work before another account signs in.
    runTask(store->waitSignOutRows());
    signInAda();
    auto *denied = openPage<ServerManage>(u"/serverManage"_s);
    ASSERT_TRUE(denied);
    // The route still opens for a plain user; the page itself leaves out the list and shows the
    // notice in its place.
    EXPECT_FALSE(denied->findChild<MySettingList *>(u"serverManageList"_s));
    EXPECT_TRUE(denied->findChild<QWidget *>(u"serverAdminOnly"_s));
    // The server refuses a plain user's release as well.
    ProcedureUpdateEntity_c rel(200, 8005, 200, 100);
    EXPECT_FALSE(runTask(ServerProcedureCalls_c::postAddVersion(rel)));
    // This refusal leaves no recorded post, unlike the one forced through failVersionAfter in a
    // later test.
    EXPECT_TRUE(versionPosts().isEmpty());
}

TEST_F(ServerAdminTest, VersionFormPostsOneReleasePerPlatform)
{
    signInAdmin();
    auto *page = openPage<ServerAppVersionPage>(u"/serverManage/app/version"_s);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page->name, u"0.80.5 正式版"_s);
    EXPECT_EQ(*page->version, u"8005"_s);
    // An empty SPA4 link means no SPA4 release, which is why five posts follow and not six.
    EXPECT_TRUE(page->linkSpa4->isEmpty());
    *page->linkArm64 += u"a64.apk"_s;
    *page->linkArm32 += u"a32.apk"_s;
    *page->linkX64 += u"x64.apk"_s;
    *page->log = u"修复\n若干问题"_s;
    runTask(page->doAddVersion());
    const auto posts = versionPosts();
    // The three Android links travel together in one post, so they do not add to the count.
    ASSERT_EQ(posts.size(), 5);
    QStringList platforms;
    for (const auto &p : posts)
        platforms << adminParam(p, u"type"_s) + u"/"_s + adminParam(p, u"branch"_s);
    EXPECT_EQ(platforms, (QStringList{u"android/Main"_s, u"ios/Main"_s, u"windows/Main"_s, u"macos/Main"_s, u"linux/Main"_s}));
    const auto &first = posts.first();
    QStringList keys;
    for (const auto &[k, v] : first)
        keys << k;
    // The parameters are compared as an ordered list, so moving one in the request fails here even
    // if its value is right.
    EXPECT_EQ(keys, (QStringList{u"name"_s, u"version"_s, u"version_str"_s, u"application"_s, u"branch"_s, u"type"_s, u"depict"_s,
                                 u"link"_s, u"important"_s, u"access"_s, u"necessary"_s, u"downlist"_s, u"log"_s}));
    // The form's switch for important is on at first and is sent as 100; the next test turns it
    // off and gets 200.
    EXPECT_EQ(adminParam(first, u"important"_s), u"100"_s);
    EXPECT_EQ(adminParam(first, u"necessary"_s), u"200"_s);
    EXPECT_EQ(adminParam(first, u"access"_s), u"200"_s);
    EXPECT_EQ(adminParam(first, u"application"_s), u"Sonvia"_s);
    EXPECT_EQ(adminParam(first, u"log"_s), u"修复\n若干问题"_s);
    const QString host = ServerAdminLinks_c::fileHost;
    // The text is compared exactly, including the key order name, depict, link. Writing it through
    // a QJsonObject would fail, since that sorts its keys and puts depict first. The single arg()
    // call replaces all three %1 marks.
    EXPECT_EQ(adminParam(first, u"downlist"_s),
              uR"([{"name":"arm64","depict":"支持绝大多数设备","link":"%1a64.apk"},{"name":"x86_64","depict":"一般用于模拟器和一些旧平板","link":"%1x64.apk"},{"name":"arm32","depict":"一般用于一些旧手机","link":"%1a32.apk"}])"_s.arg(host));
    EXPECT_EQ(adminParam(posts[1], u"downlist"_s), uR"([{"name":"all","depict":"支持 arm64","link":"%1"}])"_s.arg(host));
    EXPECT_TRUE(toasted(u"添加成功"_s));

    // The published releases are what the download page reads.
    const auto list = runTask(ServerProcedureCalls_c::getDownloadList());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 5);
    // The list puts android/Main first, and its three entries show that the posted JSON text is
    // parsed back into downlist.
    EXPECT_EQ(list->first().downlist.size(), 3);
}

TEST_F(ServerAdminTest, VersionFormSkipsEmptyLinksAndStopsAtARefusal)
{
    signInAdmin();
    auto *page = openPage<ServerAppVersionPage>(u"/serverManage/app/version"_s);
    ASSERT_TRUE(page);
    // Not an integer: nothing is sent.
    *page->version = u"8.0"_s;
    runTask(page->doAddVersion());
    EXPECT_TRUE(toasted(u"version to Int error"_s));
    EXPECT_TRUE(versionPosts().isEmpty());

    // Without the arm32 link Android Main is skipped; the others are posted.
    *page->version = u"8006"_s;
    // Android Main needs all three of its links; one empty link drops the whole post, leaving four
    // of the usual five.
    page->linkArm32->clear();
    page->important->setValue(false);
    runTask(page->doAddVersion());
    // The rejected "8.0" attempt posted nothing, so this count belongs to the second submit alone.
    auto posts = versionPosts();
    ASSERT_EQ(posts.size(), 4);
    EXPECT_EQ(adminParam(posts.first(), u"type"_s), u"ios"_s);
    EXPECT_EQ(adminParam(posts.first(), u"important"_s), u"200"_s);

    // The iOS post refused: Android Main and SPA4 stay published, nothing after iOS is sent.
    {
        QMutexLocker l(&releases.mutex);
        // The count restarts at zero, and the limit of 2 lets Android Main and SPA4 through. The
        // third post, iOS, is refused but still recorded, which makes three.
        releases.posts.clear();
        releases.failVersionAfter = 2;
    }
    *page->linkArm32 = u"https://sonvia.example/files/a32.apk"_s;
    *page->linkSpa4 = u"https://sonvia.example/files/spa4.apk"_s;
    // The earlier submit may have left its success toast here, which would spoil the check that
    // none appears.
    hooks.toasts.clear();
    runTask(page->doAddVersion());
    posts = versionPosts();
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(adminParam(posts[1], u"branch"_s), u"SPA4"_s);
    EXPECT_EQ(adminParam(posts[2], u"type"_s), u"ios"_s);
    EXPECT_FALSE(hooks.toasts.contains(u"添加成功"_s));

    // " 验证 " opens the non-empty links in their order.
    page->linkIos->clear();
    page->linkMacos->clear();
    page->checkLinks();
    // Three Android links, the SPA4 link and two more for Windows and Linux make six; the cleared
    // iOS and macOS links add nothing. Index 3 is SPA4, right behind the three Android links.
    EXPECT_EQ(opened.size(), 6);
    EXPECT_EQ(opened[3], u"https://sonvia.example/files/spa4.apk"_s);
}

TEST_F(ServerAdminTest, RendersTheAdministrationPages)
{
    {
        QMutexLocker l(&releases.mutex);
        // The rows cover a release with a downlist, releases with only a link, and a platform the
        // program does not know.
        releases.releases = QJsonArray{
            adminRelease(u"windows"_s, u"Main"_s, uR"([{"name":"all","depict":"x","link":"https://sonvia.example/w"}])"_s),
            adminRelease(u"android"_s, u"SPA4"_s), adminRelease(u"android"_s, u"Main"_s), adminRelease(u"linux"_s, u"Main"_s),
            adminRelease(u"beos"_s, u"Main"_s)};
    }
    renderBoth(u"app_download"_s, [] {
        auto *p = new AppDownloadPage();
        // The page loads its list after construction, so the render waits until the placeholder
        // rows are gone. The flag also clears when the load fails, which the next render relies
        // on.
        pagesWaitUntil([p] { return !p->listCtrl->isAllShimmer; });
        pagesSettle(300);
        return p;
    });
    {
        QMutexLocker l(&releases.mutex);
        releases.forceCode.insert(u"/api/procedure/get/download/list"_s, -1);
    }
    renderBoth(u"app_download_failed"_s, [] {
        auto *p = new AppDownloadPage();
        pagesWaitUntil([p] { return !p->listCtrl->isAllShimmer; });
        return p;
    });
    renderPopupBoth(u"app_download_sheet"_s, [] {
        ProcedureUpdateEntity_c android(200);
        android.name = u"0.80.5 正式版"_s;
        android.type = u"android"_s;
        android.downlist = {{u"arm64"_s, u"支持绝大多数设备"_s, u"https://sonvia.example/a"_s},
                            {u"x86_64"_s, u"一般用于模拟器和一些旧平板"_s, u"https://sonvia.example/b"_s},
                            {u"arm32"_s, u"一般用于一些旧手机"_s, u"https://sonvia.example/c"_s}};
        // Three entries are needed here, since a single one would open its link and show no sheet.
        AppDownloadList::onDownloadTap(android);
    });
    // Has to come before signInAdmin: nobody is signed in yet, and the same constructor shows the
    // menu afterwards.
    renderBoth(u"server_manage_denied"_s, [] { return new ServerManage(); });
    signInAdmin();
    renderBoth(u"server_manage"_s, [] { return new ServerManage(); });
    renderBoth(u"server_app_version"_s, [] { return new ServerAppVersionPage(); });
}

} // namespace
