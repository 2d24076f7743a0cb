#include "account/user_store.h"

#include "core/text/string_util.h"

#include "account/account_events.h"
#include "account/user_icon.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "core/text/string_util.h"
#include "data/db_managers.h"
#include "data/secret_store.h"
#include "data/snv_database.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "shell/setting_store.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>

#include <vector>

using namespace Qt::StringLiterals;

namespace {
MyNetClient_c *g_net = nullptr;

// Reads a settings row through the data layer (secrets restored from the keyring).
QCoro::Task<std::optional<QString>> readUserRow(qint64 key)
{
    if (!SnvDataBase::isOpen())
        co_return std::nullopt;
    const auto row = co_await SnvDataBase::singletion->get(key);
    if (!row || !row->info.data)
        co_return std::nullopt;
    co_return *row->info.data;
}

QCoro::Task<> writeUserRow(qint64 key, QString text)
{
    if (!SnvDataBase::isOpen())
        co_return;
    auto write = SnvDataBase::setSingle(SnvSingleValue(text), key);
    co_await std::move(write);
}

// Deletes rows and the keyring entries their texts refer to.
QCoro::Task<> removeUserRows(QList<qint64> keys)
{
    if (!SnvDataBase::isOpen())
        co_return;
    QStringList refs;
    for (const auto &row : SnvDataBase::singletion->getsSync(keys))
        if (row && row->info.data)
            refs << *row->info.data;
    auto remove = SnvDataBase::singletion->removes(keys);
    co_await std::move(remove);
    for (const QString &ref : refs) {
        auto forget = SnvSecretStore::forget(ref);
        co_await std::move(forget);
    }
}

// Row 1000000 keeps uid and name; the password and the token go.
QCoro::Task<> blankPrivateRow()
{
    auto read = readUserRow(UserStore::rowPrivate);
    const std::optional<QString> text = co_await std::move(read);
    if (!text)
        co_return;
    UserPrivateEntity_c p = UserPrivateEntity_c::fromJsonStr(*text);
    p.passwd = QString();
    p.jwt.reset();
    auto write = writeUserRow(UserStore::rowPrivate, p.toJsonStr());
    co_await std::move(write);
}

QCoro::Task<> signOutRows(std::shared_ptr<Completerzq_c<bool>> done)
{
    auto remove = removeUserRows({UserStore::rowUserData, UserStore::rowReflushToken, UserStore::rowUnused});
    auto blank = blankPrivateRow();
    co_await std::move(remove);
    co_await std::move(blank);
    done->complete(true);
}

std::optional<QString> textOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<qint64> intOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toInteger();
}

} // namespace

std::function<qint64()> UserStore::nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };

UserStore::UserStore() = default;

UserStore *UserStore::buildInstance()
{
    auto *s = new UserStore();
    s->user.notify(UserDataEntity_c());
    s->isLogin.notify(false);
    s->setReady(false);
    return s;
}

UserStore *UserStore::to() { return MyStore::tryFind<UserStore>(); }

const Loggerzq &UserStore::log()
{
    static const Loggerzq l(u"UserStore"_s);
    return l;
}

void UserStore::setNetClient(MyNetClient_c *client) { g_net = client; }

MyNetClient_c &UserStore::net() { return g_net ? *g_net : SnvNetClient_c::to(); }

// ---- start-up restore

QCoro::Task<> UserStore::initDo()
{
    QPointer<UserStore> self = this;
    co_await MyStore::initDo();
    auto read = readUserRow(rowPrivate);
    const std::optional<QString> text = co_await std::move(read);
    if (!self)
        co_return;
    if (text) {
        const UserPrivateEntity_c p = UserPrivateEntity_c::fromJsonStr(*text);
        if (p.jwt) {
            isLogin.notify(true);
            UserDataEntity_c u = user.value();
            u.uid = p.uid;
            u.name = p.name;
            user.notify(std::move(u));
            auto signIn = signIn_todo(*p.jwt, false, false, true);
            co_await std::move(signIn);
            if (!self)
                co_return;
        }
    }
    setReady(true);
    update();
}

// ---- sign-in

void UserStore::reciveSignResult(std::optional<qint64> uid, std::optional<QString> name, QString accessToken,
                                 std::optional<QString> refreshToken, bool showSnakeBar)
{
    UserDataEntity_c u = user.value();
    u.uid = uid.value_or(-1);
    u.name = StringUtilzq_c::capLength(name.value_or(QString()), UserDataEntity_c::maxTextChars);
    user.notify(std::move(u));
    snvDetach(setAutoSignIn(std::move(refreshToken)), "UserStore.setAutoSignIn");
    snvDetach(signIn_todo(std::move(accessToken), true, showSnakeBar, false), "UserStore.signIn_todo");
}

QCoro::Task<> UserStore::setAutoSignIn(std::optional<QString> refreshToken)
{
    if (!refreshToken)
        co_return;
    log().info(LogzqItem(u"启用自动登录 setAutoSignIn"_s, QStringList{u"true"_s}));
    m_latestReflush = *refreshToken;
    auto write = writeUserRow(rowReflushToken, *refreshToken);
    co_await std::move(write);
}

QCoro::Task<> UserStore::signIn_todo(QString jwt, bool saveRow, bool showSnakeBar, bool isInitApp)
{
    // Steps 1 to 3 happen before the first suspension: a caller finds the token set at once.
    isLogin.notify(true);
    std::optional<QCoro::Task<>> rowWrite;
    if (saveRow) {
        UserPrivateEntity_c p;
        p.uid = user.value().uid;
        p.name = user.value().name;
        p.jwt = jwt;
        rowWrite.emplace(writeUserRow(rowPrivate, p.toJsonStr()));
    }
    net().setAccessToken(jwt);

    const SettingStore *settings = MyStore::tryFind<SettingStore>();
    const bool offline = isInitApp && settings && settings->offlineInitApp;
    const MyLoadPlain_e plan = offline ? MyLoadPlain_e::OnlyCache : MyLoadPlain_e::NetOrCache;
    auto info = getUserInfo(true, plan, showSnakeBar);
    auto others = SnvAccountEvents_c::signIn().run(SnvSignIn_c{isInitApp, offline, user.value().uid});
    co_await std::move(info);
    co_await std::move(others);
    if (rowWrite)
        co_await std::move(*rowWrite);
}

// ---- token renewal

QCoro::Task<bool> UserStore::flushAccessToken(bool doTip, std::optional<QString> reflushToken)
{
    // One renewal at a time: a renewal with the same refresh token shares the running one's
    // result; one with another token waits for it and then runs.
    while (m_flushing) {
        auto running = m_flushing;
        const bool same = !reflushToken || reflushToken == m_flushingToken;
        const bool ok = co_await *running;
        if (same)
            co_return ok;
    }
    auto done = std::make_shared<Completerzq_c<bool>>();
    m_flushing = done;
    m_flushingToken = reflushToken;
    bool ok = false;
    try {
        auto run = runFlushAccessToken(doTip, reflushToken);
        ok = co_await std::move(run);
    } catch (...) {
        ok = false;
    }
    if (m_flushing == done) {
        m_flushing.reset();
        m_flushingToken.reset();
    }
    done->complete(ok);
    co_return ok;
}

QCoro::Task<bool> UserStore::runFlushAccessToken(bool doTip, std::optional<QString> reflushToken)
{
    std::optional<QString> token = reflushToken;
    if (!token) {
        auto read = currentReflushToken();
        token = co_await std::move(read);
    }
    const SettingStore *settings = MyStore::tryFind<SettingStore>();
    log().info(LogzqItem(u"自动登录 flushAccessToken - 1"_s,
                         QStringList{u"lastAppVersion "_s + QString::number(settings ? settings->lastStartAppVersion : -1),
                                     u"uid "_s + QString::number(user.value().uid), u"name "_s + user.value().name}));
    if (!token || token->isEmpty()) {
        if (doTip)
            AppHooks_c::current().showEasyToast(u"登录状态异常，请重新登录"_s);
        co_return false;
    }
    static const auto table = std::make_shared<const MyErrTipStr_c>(
        false, QMap<int, QString>{{4010, u"缺少验证信息"_s}, {4011, u"验证错误"_s}, {4014, u"该账号状态异常"_s}});
    MyPostArgs_c args;
    args.header = {{u"ReflushToken"_s, *token}};
    args.doErrTip = doTip;
    args.doFlushJwt = false;
    args.errTipObj = table;
    auto post = net().myPost(u"/api/user/login/sign/flush_access_token"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (env.isSuccess(true) && takeSignData(env.data, false)) {
        log().info(LogzqItem(u"自动登录 flushAccessToken - 2"_s, QStringList{u"succ"_s}));
        co_return true;
    }
    log().info(LogzqItem(u"自动登录 flushAccessToken - 3"_s, QStringList{u"faild"_s}));
    co_return false;
}

bool UserStore::takeSignData(const QJsonValue &data, bool showSnakeBar)
{
    // An answer without both tokens as texts signs nobody in.
    const QJsonObject o = data.toObject();
    const auto access = textOf(o, u"AccessToken"_s);
    const auto reflush = textOf(o, u"ReflushToken"_s);
    if (!data.isObject() || !access || access->isEmpty() || !reflush || reflush->isEmpty()) {
        log().severe(LogzqItem(u"登录应答缺少令牌"_s));
        return false;
    }
    reciveSignResult(intOf(o, u"uid"_s), textOf(o, u"name"_s), *access, *reflush, showSnakeBar);
    return true;
}

QCoro::Task<std::optional<QString>> UserStore::currentReflushToken()
{
    if (m_latestReflush)
        co_return std::optional<QString>(m_latestReflush); // a copy: the task moves from an lvalue
    auto read = readUserRow(rowReflushToken);
    co_return co_await std::move(read);
}

// ---- the account record

QCoro::Task<bool> UserStore::getUserInfo(bool doErrTip, std::optional<MyLoadPlain_e> loadPlain, bool showSnakeBar)
{
    QPointer<UserStore> self = this;
    auto cache = [self]() -> QCoro::Task<bool> {
        auto read = readUserRow(rowUserData);
        const std::optional<QString> text = co_await std::move(read);
        if (!text || !self)
            co_return false;
        UserDataEntity_c u = self->user.value();
        UserDataEntity_c::cFromJsonStr(*text, u); // a damaged row still counts as read
        self->user.notify(std::move(u));
        co_return true;
    };
    auto network = [self, doErrTip](bool *allowCache) -> QCoro::Task<MyLoadPlainNetResult_e> {
        auto get = net().myGet(u"/api/user/get/info"_s, doErrTip);
        const MyHttpResponsePtr resp = co_await std::move(get);
        const MyResponse_c env = MyResponse_c::fromResp(resp);
        if (!self)
            co_return MyLoadPlainNetResult_e::Faild;
        if (env.isSuccess(true)) {
            UserDataEntity_c u = self->user.value();
            try {
                UserDataEntity_c::cFromJson(snvJsonNodeOf(env.data), u);
            } catch (const JsonTypeError_c &e) {
                log().severe(LogzqItem(u"getUserInfo"_s, QStringList{e.text()}));
                co_return MyLoadPlainNetResult_e::Faild;
            }
            self->user.notify(u);
            auto write = writeUserRow(rowUserData, u.toJsonStr());
            co_await std::move(write);
            co_return MyLoadPlainNetResult_e::Success;
        }
        if (allowCache)
            *allowCache = env.code == -1;
        co_return MyLoadPlainNetResult_e::Faild;
    };
    auto load = MyLoadPlain_c::inline_load(cache, network, loadPlain.value_or(MyLoadPlain_e::NetOrCache));
    const bool ok = co_await std::move(load);
    if (ok && showSnakeBar && self)
        self->showSignedInSnackBar();
    co_return ok;
}

void UserStore::showSignedInSnackBar()
{
    if (!QApplication::instance() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *icon = MyUserIcon::snackBarIcon(user.value().icon);
    MyPopup::showSnackBar(SnvTranslationExtension::xtr(u"tip_signIn_succ"_s), user.value().name,
                          std::chrono::milliseconds(1500), icon);
}

// ---- sign-out

void UserStore::signOut()
{
    snvDetach(signOut_todo(), "UserStore.signOut");
    AppHooks_c::current().showEasyToast(SnvTranslationExtension::xtr(u"tip_signOut"_s));
}

QCoro::Task<> UserStore::signOut_todo()
{
    const UserDataEntity_c old = user.value();
    user.notify(UserDataEntity_c(old.uid, old.name));
    net().setAccessToken(QString());
    m_latestReflush.reset();
    SnvAccountEvents_c::signOut().notify(std::monostate());
    m_signOutRows = std::make_shared<Completerzq_c<bool>>();
    snvDetach(signOutRows(m_signOutRows), "UserStore.signOut_todo");
    isLogin.notify(false);
    auto rows = m_signOutRows;
    co_await *rows;
}

QCoro::Task<> UserStore::waitSignOutRows()
{
    if (auto rows = m_signOutRows)
        co_await *rows;
}

// ---- guards

bool UserStore::assertLoginDoTip(bool showTip) const
{
    if (isLogin.value())
        return true;
    if (showTip)
        AppHooks_c::current().showEasyToast(SnvTranslationExtension::xtr(u"tip_user_needLogin"_s));
    return false;
}

bool UserStore::assertLoginDoAlert() const
{
    if (isLogin.value())
        return true;
    MyAlertOptions_c options;
    options.contentStr = u"是否前往登录账号？"_s;
    options.textConfirm = u" 前往 "_s;
    options.onConfirm = [] {
        MyRoute_c::back();
        snvDetach(MyRoute_c::toNamedRaw(u"/user/login"_s), "UserStore.assertLoginDoAlert");
        return QVariant();
    };
    snvDetach(MyPopup::showAlert(SnvTranslationExtension::xtr(u"tip_user_needLogin"_s), std::move(options)),
              "UserStore.assertLoginDoAlert");
    return false;
}

void UserStore::initQQLoginListener(std::function<void(const QString &)> callback)
{
    Q_UNUSED(callback);
    clearQQLoginListener(); // QQ sign-in exists only in mobile builds
}
