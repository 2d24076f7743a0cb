// The account module: the user store in its start slot and its ready step, what the lower
// layers ask of the account (token renewal, drive authorisations, the Bilibili login, the
// signed-in flag and uid), and the automation commands of the account.
#include "account/account_automation.h"
#include "account/account_events.h"
#include "account/login_page.h"
#include "account/reset_user_name_page.h"
#include "account/server_admin_install.h"
#include "account/user_bind_email_page.h"
#include "account/user_info_page.h"
#include "account/user_reset_passwd_page.h"
#include "account/user_retrieve_page.h"
#include "account/zqcode_allow_login_page.h"
#include "account/user_store.h"
#include "core/app_modules.h"
#include "core/net/net_asks.h"
#include "core/detached_task.h"
#include "data/data_asks.h"
#include "library/playlist_store.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

void answerLowerLayers()
{
    NetAsks::flushAccessToken.install([]() -> QCoro::Task<bool> {
        UserStore *s = UserStore::to();
        if (!s)
            co_return false;
        auto flush = s->flushAccessToken(false);
        co_return co_await std::move(flush);
    });
    NetAsks::biliCookies.install([]() -> std::optional<SnvCookieList> {
        const UserStore *s = UserStore::to();
        if (!s || !s->isLogin.value() || !s->user.value().token_bili)
            return std::nullopt;
        return s->user.value().token_bili->cookiePairs();
    });
    NetAsks::aliDriveAuthorization.install([]() -> QCoro::Task<std::optional<QString>> {
        UserStore *s = UserStore::to();
        if (!s || !s->isLogin.value())
            co_return std::nullopt;
        auto get = s->getAliDriveAuthorization();
        co_return co_await std::move(get);
    });
    NetAsks::drive115Authorization.install([]() -> QCoro::Task<std::optional<QString>> {
        UserStore *s = UserStore::to();
        if (!s || !s->isLogin.value())
            co_return std::nullopt;
        auto get = s->get115DriveAuthorization();
        co_return co_await std::move(get);
    });
    SnvDataAsks::currentUid.install([]() -> std::optional<qint64> {
        const UserStore *s = UserStore::to();
        if (!s || !s->isLogin.value())
            return std::nullopt;
        return s->user.value().uid;
    });
    ShellAsks::isLogin.install([] {
        const UserStore *s = UserStore::to();
        return s && s->isLogin.value();
    });
    ShellAsks::clearQQLoginListener.install([] {
        if (UserStore *s = UserStore::to())
            s->clearQQLoginListener();
    });
    // The login page's live device code stops when its route goes.
    ShellAsks::cancelDeviceLogin.install([] { LoginPage::runStopSlot(); });
    // The account page is the home tab's content; until it is built the tab keeps its placeholder.
    ShellAsks::homeBuilder.install([]() -> QWidget * { return nullptr; });
}

// The playlist store sits below the account: its sign-in and sign-out steps follow the account's
// events (favourites and created lists from cache, then from the server).
void followWithPlaylists()
{
    static StreamzqSubscriptions_c subs;
    subs.clear();
    subs << SnvAccountEvents_c::signIn().subscribe(u"PlaylistStore"_s, [](const SnvSignIn_c &e) -> QCoro::Task<> {
        if (PlaylistStore *s = PlaylistStore::to()) {
            auto signIn = s->signIn_todo(e.isInitApp);
            co_await std::move(signIn);
        }
    });
    subs << SnvAccountEvents_c::signOut().watch(
        [](const std::monostate &) {
            if (PlaylistStore *s = PlaylistStore::to())
                snvDetach(s->signOut_todo(), "PlaylistStore.signOut_todo");
        },
        false);
}

// The sign-in and account pages on their routes.
void addAccountPages()
{
    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/user/login"_s, B([](const QVariant &) { return new LoginPage(); }));
    SnvRoute_c::registerPage(u"/user/zqcode/allowLogin"_s, B([](const QVariant &) { return new ZqcodeAllowLoginPage(); }));
    SnvRoute_c::registerPage(u"/user/retrieve"_s, B([](const QVariant &) { return new UserRetrieve(); }));
    SnvRoute_c::registerPage(u"/user/bindEmail"_s, B([](const QVariant &) { return new UserBindEmail(); }));
    SnvRoute_c::registerPage(u"/user/resetPasswd"_s, B([](const QVariant &) { return new UserResetPasswd(); }));
    SnvRoute_c::registerPage(u"/user/info"_s, B([](const QVariant &) { return new UserInfoPage(); }));
    SnvRoute_c::registerPage(u"/user/reset/name"_s, B([](const QVariant &) { return new ResetUserNamePage(); }));
}

} // namespace

void snvInstall_account()
{
    SnvAppModules_c::addStore(SnvStoreSlot_e::UserStore, u"UserStore"_s, []() -> QCoro::Task<> {
        MyStore::put(UserStore::buildInstance());
        co_return;
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyUser, u"UserStore"_s, []() -> QCoro::Task<> {
        if (UserStore *s = UserStore::to()) {
            auto init = s->initDo();
            co_await std::move(init);
        }
    });
    answerLowerLayers();
    followWithPlaylists();
    addAccountPages();
    AccountAutomation_c::install();
    installServerAdmin();
}
