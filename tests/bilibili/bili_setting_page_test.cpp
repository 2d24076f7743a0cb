// The video-site settings page over the real user store, the maker's server stub (where the login
// token is kept) and the video-site stub: the account block, the QR binding loop (expired codes,
// scanning, confirmation with and without the login data, closing early), unbinding, the links,
// and renders of the page and the QR sheet in both themes, narrow and wide.
#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "bilibili/bili_setting_page.h"
#include "core/detached_task.h"
#include "core/net/snv_net_client.h"
#include "data/secret_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "shell/snv_route.h"
#include "support/db_row_hooks.h"
#include "support/maker_server_stub.h"
#include "support/run_task.h"
#include "support/page_song_views.h"
#include "support/shell_page_fixture.h"
#include "support/ui_events.h"
#include "support/video_site_stub.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

void snvInstall_account();

namespace {

using QrState = BiliQrLogin_c::_QrcodeLoginState_e;

const QList<QByteArray> biliSetLoginCookies{"SESSDATA=sess-secret; Path=/; Expires=Wed, 01 Jan 2031 00:00:00 GMT",
                                            "bili_jct=csrf-secret; Path=/"};

class BiliSettingPageTest : public ShellPageFixture
{
protected:
    BiliSettingPageTest() : ShellPageFixture(u"bilibili"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        snvInstall_account();
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{}"_s, u"127.0.0.1"_s, maker.prefix(), maker.prefix(),
                                               maker.prefix() + u"/"_s);
        UserStore::setNetClient(net.get());
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = u"lovelace_1815"_s});
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        BiliPlugin_c::resetForTest();
        ASSERT_TRUE(BiliHosts_c::setStubOriginForTest(site.origin()));
        site.setAccount(7788, u"听歌的人"_s);
        BiliQrLogin_c::pollInterval() = std::chrono::milliseconds(30);
        MyKit_c::setUrlOpener([this](const QUrl &u) {
            opened << u.toString();
            return true;
        });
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
        page.reset();
        host.reset();
        drain();
        MyKit_c::setUrlOpener({});
        BiliQrLogin_c::pollInterval() = std::chrono::milliseconds(2000);
        BiliHosts_c::setStubOriginForTest(QString());
        MyStore::forget<UserStore>();
        user.reset();
        UserStore::setNetClient(nullptr);
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    void signIn()
    {
        ASSERT_TRUE(runTask(user->signIn(u"lovelace_1815"_s, std::nullopt, u"ada"_s)));
        ASSERT_TRUE(waitFor([this] { return user->isLogin.value(); }));
    }
    void signInBound()
    {
        signIn();
        BiliToken_c token;
        token.token = u"refresh-old"_s;
        for (const QByteArray &c : biliSetLoginCookies)
            token.cookies << QString::fromUtf8(c);
        maker.setRecordKey(12, u"token_bili"_s, token.toJson().toJsonText());
        ASSERT_TRUE(runTask(user->getUserInfo(false, std::nullopt, false)));
        ASSERT_TRUE(user->user.value().token_bili);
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
    // The page in the host window, its account look-up done.
    BilibiliSetting *openPage()
    {
        page.reset(BilibiliSetting::build());
        page->setParent(host.get());
        page->resize(host->size());
        page->show();
        BilibiliSetting *s = BilibiliSetting::of(page.get());
        const int before = accountRequests();
        waitFor([&] { return accountRequests() > before || !s; }, 2000);
        drain();
        return s;
    }
    int accountRequests() const { return count(u"/x/member/web/account"_s); }
    int count(const QString &path) const
    {
        int n = 0;
        for (const auto &r : site.http().requests())
            n += r.path == path;
        return n;
    }
    QString accountInfo() const
    {
        auto *block = page ? page->findChild<MySettingTitleContentBlock *>(u"biliAccountBlock"_s) : nullptr;
        if (!block)
            return QString();
        for (QWidget *w : block->columnWidgets())
            if (auto *t = qobject_cast<MyText *>(w); t && t->text.startsWith(u"• 绑定"_s))
                return t->text;
        for (MyText *t : block->findChildren<MyText *>())
            if (t->text.startsWith(u"• 绑定"_s))
                return t->text;
        return QString();
    }
    QStringList buttons() const
    {
        QStringList out;
        for (const QString &name : {u"biliBindBtn"_s, u"biliUnbindBtn"_s, u"biliRebindBtn"_s})
            if (page && page->findChild<QWidget *>(name))
                out << name;
        return out;
    }
    std::optional<BiliToken_c> storedToken() const
    {
        const QJsonValue v = maker.record(12).value(u"token_bili"_s);
        if (!v.isString())
            return std::nullopt;
        return BiliToken_c::fromJsonStr(v.toString());
    }

    DbRowHooks hooks;
    MakerServerStub maker;
    mutable VideoSiteStub site;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QWidget> page;
    QStringList opened;
};

// ---- the account block

TEST_F(BiliSettingPageTest, AccountBlockFollowsTheTokenAndTheAccountValue)
{
    signIn();
    BilibiliSetting *s = openPage();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->userInfo); // the site refuses the account without the login cookie
    EXPECT_EQ(accountInfo(), u"• 绑定Bili账号，提高音质、视频画质和访问B站时的稳定性。\n\n• 未绑定账号"_s);
    EXPECT_EQ(buttons(), QStringList{u"biliBindBtn"_s});

    signInBound();
    s = openPage();
    ASSERT_TRUE(s && s->userInfo);
    EXPECT_EQ(accountInfo(), u"• 绑定Bili账号，提高音质、视频画质和访问B站时的稳定性。\n\n• 听歌的人 - 正式会员"_s);
    EXPECT_EQ(buttons(), (QStringList{u"biliUnbindBtn"_s, u"biliRebindBtn"_s}));

    // A bound token whose look-up fails: no account shown, but the unbind and rebind buttons.
    site.failAlways(u"/x/member/web/account"_s, 500);
    s = openPage();
    ASSERT_TRUE(waitFor([&] { return s && !s->userInfo; }));
    drain();
    EXPECT_TRUE(accountInfo().endsWith(u"• 未绑定账号"_s));
    EXPECT_EQ(buttons(), (QStringList{u"biliUnbindBtn"_s, u"biliRebindBtn"_s}));
}

TEST_F(BiliSettingPageTest, LoginArrivingWithTheRecordIsLookedUpAgain)
{
    signIn();
    BilibiliSetting *s = openPage();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->userInfo);
    signInBound(); // the record now holds the login (bound on another device)
    ASSERT_TRUE(waitFor([&] { return s->userInfo.has_value(); }));
    drain();
    EXPECT_TRUE(accountInfo().endsWith(u"• 听歌的人 - 正式会员"_s));
    EXPECT_EQ(buttons(), (QStringList{u"biliUnbindBtn"_s, u"biliRebindBtn"_s}));
}

TEST_F(BiliSettingPageTest, AccountTextForEachAccountValue)
{
    EXPECT_TRUE(BilibiliSetting::accountText(std::nullopt).endsWith(u"\n\n• 未绑定账号"_s));
    EXPECT_TRUE(BilibiliSetting::accountText(BiliUserInfo_c{1, u"名"_s, u"10000"_s}).endsWith(u"\n\n• 名 - 10000"_s));
}

// ---- the QR binding

TEST_F(BiliSettingPageTest, ConfirmedLoginIsStoredOnTheAccountAndShown)
{
    signIn();
    BilibiliSetting *s = openPage();
    site.setQrPoll(86101, {});
    snvDetach(s->showQrcode(), "test.qr");
    ASSERT_TRUE(waitFor([&] { return s->qrLogin && s->qrLogin->state == QrState::WaitScan; }));
    EXPECT_EQ(s->qrLogin->qrcodeText, u"https://passport.example/qr?k=key-1"_s);
    EXPECT_EQ(s->qrLogin->statusText, u"请打开Bili客户端扫码绑定账号"_s);
    ASSERT_TRUE(waitFor([&] { return count(u"/x/passport-login/web/qrcode/poll"_s) >= 2; }));
    EXPECT_EQ(s->qrLogin->state, QrState::WaitScan);

    site.setQrPoll(86090, {});
    ASSERT_TRUE(waitFor([&] { return s->qrLogin && s->qrLogin->state == QrState::WaitConfirm; }));
    EXPECT_EQ(s->qrLogin->statusText, u"请在Bili客户端确认登录"_s);

    site.setQrPoll(0, biliSetLoginCookies);
    ASSERT_TRUE(waitFor([&] { return !s->qrLogin; }));
    ASSERT_TRUE(waitFor([&] { return s->userInfo.has_value(); }));
    const std::optional<BiliToken_c> token = storedToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->token, u"refresh-1"_s);
    ASSERT_EQ(token->cookies.size(), 2);
    EXPECT_TRUE(token->cookies[0].startsWith(u"SESSDATA=sess-secret"_s));
    EXPECT_EQ(MyPopup::modalCount(), 0);
    drain();
    EXPECT_TRUE(accountInfo().endsWith(u"• 听歌的人 - 正式会员"_s));
    EXPECT_EQ(buttons(), (QStringList{u"biliUnbindBtn"_s, u"biliRebindBtn"_s}));
    // The login data never reach a toast.
    for (const QString &t : hooks.toasts)
        EXPECT_FALSE(t.contains(u"secret"_s)) << t.toStdString();
}

TEST_F(BiliSettingPageTest, ExpiredCodeIsReplacedWithoutReopening)
{
    signIn();
    BilibiliSetting *s = openPage();
    site.setQrPoll(86038, {});
    snvDetach(s->showQrcode(), "test.qr");
    ASSERT_TRUE(waitFor([&] { return site.qrCodesGiven() >= 3; }));
    site.setQrPoll(86101, {});
    ASSERT_TRUE(waitFor([&] { return s->qrLogin && s->qrLogin->state == QrState::WaitScan && !s->qrLogin->qrcodeText.isEmpty(); }));
    EXPECT_TRUE(s->qrLogin->qrcodeText.endsWith(u"key-"_s + QString::number(site.qrCodesGiven())));
    EXPECT_EQ(MyPopup::modalCount(), 1);
}

TEST_F(BiliSettingPageTest, ConfirmationWithoutLoginDataStoresNothing)
{
    signIn();
    BilibiliSetting *s = openPage();
    site.setQrPoll(0, {});
    snvDetach(s->showQrcode(), "test.qr");
    ASSERT_TRUE(waitFor([&] { return hooks.toasts.contains(u"缺失Bili账号验证信息"_s); }));
    ASSERT_TRUE(waitFor([&] { return !s->qrLogin; }));
    EXPECT_FALSE(storedToken());
    EXPECT_EQ(MyPopup::modalCount(), 0);
}

TEST_F(BiliSettingPageTest, ClosingTheSheetBeforeScanningStopsPolling)
{
    signIn();
    BilibiliSetting *s = openPage();
    site.setQrPoll(86101, {});
    snvDetach(s->showQrcode(), "test.qr");
    ASSERT_TRUE(waitFor([&] { return count(u"/x/passport-login/web/qrcode/poll"_s) >= 1; }));
    ASSERT_TRUE(MyPopup::closeTop());
    ASSERT_TRUE(waitFor([&] { return !s->qrLogin; }));
    const int polls = count(u"/x/passport-login/web/qrcode/poll"_s);
    const int codes = site.qrCodesGiven();
    QElapsedTimer t;
    t.start();
    waitFor([] { return false; }, 300);
    EXPECT_LE(count(u"/x/passport-login/web/qrcode/poll"_s), polls + 1);
    EXPECT_EQ(site.qrCodesGiven(), codes);
    EXPECT_FALSE(storedToken());
}

// ---- unbinding and links

TEST_F(BiliSettingPageTest, UnbindAsksFirstAndCancelChangesNothing)
{
    signInBound();
    openPage();
    auto *unbind = page->findChild<MyBtn *>(u"biliUnbindBtn"_s);
    ASSERT_TRUE(unbind);
    click(unbind);
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 1; }));
    auto *cancel = MyPopup::topModal()->findChild<MyBtn *>(u"alertCancel"_s);
    ASSERT_TRUE(cancel);
    click(cancel);
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 0; }));
    EXPECT_TRUE(storedToken());

    click(page->findChild<MyBtn *>(u"biliUnbindBtn"_s));
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 1; }));
    auto *confirm = MyPopup::topModal()->findChild<MyBtn *>(u"alertConfirm"_s);
    ASSERT_TRUE(confirm);
    click(confirm);
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 0; }));
    EXPECT_FALSE(storedToken());
    ASSERT_TRUE(waitFor([this] { return !user->user.value().token_bili; }));
    drain();
    EXPECT_TRUE(accountInfo().endsWith(u"• 未绑定账号"_s));
    EXPECT_EQ(buttons(), QStringList{u"biliBindBtn"_s});
}

TEST_F(BiliSettingPageTest, EntriesOpenTheSearchAndTheSitePages)
{
    signIn();
    openPage();
    auto *funcs = page->findChild<MySettingList *>(u"biliFuncList"_s);
    ASSERT_TRUE(funcs);
    ASSERT_EQ(funcs->rows.size(), 2);
    EXPECT_EQ(funcs->rows[0].title, u"搜索Bili歌曲"_s);
    EXPECT_EQ(funcs->rows[1].title, u"导入Bili歌曲"_s);
    EXPECT_FALSE(funcs->rows[1].onItemTap);
    EXPECT_TRUE(funcs->rows[0].onItemTap);
    EXPECT_TRUE(funcs->rows[0].normalAction);
    click(page->findChild<MyBtn *>(u"biliVipBtn"_s));
    click(page->findChild<MyBtn *>(u"biliSupportBtn"_s));
    EXPECT_EQ(opened, (QStringList{BilibiliSetting::vipUrl(), BiliHosts_c::mainSite()}));
}

// One column where the window is narrow: the account, the functions, then the premium and support
// blocks; two columns where it is wide: the account over the functions, beside the other two.
TEST_F(BiliSettingPageTest, BlocksStandInTheirColumnsAtEitherWidth)
{
    signIn();
    const QStringList names{u"biliAccountBlock"_s, u"biliFuncBlock"_s, u"biliVipBlock"_s, u"biliSupportBlock"_s};
    auto places = [&] {
        QList<QPoint> out;
        for (const QString &name : names) {
            QWidget *w = page ? page->findChild<QWidget *>(name) : nullptr;
            out << (w && w->isVisible() ? w->mapTo(page.get(), QPoint()) : QPoint(-1, -1));
        }
        return out;
    };
    openPage();
    QList<QPoint> at = places();
    for (int i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i - 1].y(), 0) << names[i - 1].toStdString();
        EXPECT_LT(at[i - 1].y(), at[i].y()) << names[i].toStdString();
        EXPECT_EQ(at[i - 1].x(), at[i].x()) << names[i].toStdString();
    }

    host->resize(1920, 1080);
    MyScreen_c::setWindowSize({1920, 1080});
    openPage();
    at = places();
    for (const QPoint &p : at)
        EXPECT_GE(p.y(), 0);
    EXPECT_LT(at[0].y(), at[1].y());
    EXPECT_EQ(at[0].x(), at[1].x());
    EXPECT_LT(at[2].y(), at[3].y());
    EXPECT_EQ(at[2].x(), at[3].x());
    EXPECT_LT(at[1].x(), at[2].x());
}

// ---- renders

TEST_F(BiliSettingPageTest, RendersOfThePageAndTheQrSheet)
{
    signInBound();
    renderBoth(u"bili_setting_bound"_s, [this]() -> QWidget * {
        QWidget *p = BilibiliSetting::build();
        BilibiliSetting *s = BilibiliSetting::of(p);
        waitFor([s] { return s->userInfo.has_value(); }, 3000);
        return p;
    });
    renderBoth(u"bili_setting_lookup_failed"_s, [this]() -> QWidget * {
        site.failAlways(u"/x/member/web/account"_s, 500);
        QWidget *p = BilibiliSetting::build();
        waitFor([] { return false; }, 200);
        return p;
    });
    site.failAlways(u"/x/member/web/account"_s, 0);
    site.setQrPoll(86101, {});
    auto qrPage = std::shared_ptr<QWidget>(BilibiliSetting::build());
    BilibiliSetting *s = BilibiliSetting::of(qrPage.get());
    renderPopupBoth(u"bili_qr_sheet"_s, [s, this] {
        snvDetach(s->showQrcode(), "test.qrRender");
        waitFor([s] { return s->qrLogin && !s->qrLogin->qrcodeText.isEmpty(); }, 3000);
    });
}

} // namespace
