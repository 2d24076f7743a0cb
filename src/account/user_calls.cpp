// The account calls of the user store: password and e-mail sign-in, the device login code,
// password changes, e-mail binding and profile edits.
#include "account/user_store.h"

#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "core/net/platformzq.h"
#include "core/system/app_hooks.h"
#include "core/utilzq.h"

#include <QCryptographicHash>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<const MyErrTipStr_c> callTable(QMap<int, QString> rows)
{
    return std::make_shared<const MyErrTipStr_c>(false, std::move(rows));
}

// The one identifier of a salt request or a sign-in: uid (at least 1), else name, else e-mail.
std::optional<QPair<QString, QString>> chooseIdentifier(const std::optional<QString> &email,
                                                        const std::optional<QString> &name,
                                                        const std::optional<qint64> &uid)
{
    if (uid && *uid >= 1)
        return qMakePair(u"uid"_s, QString::number(*uid));
    if (name && !name->isEmpty())
        return qMakePair(u"name"_s, *name);
    if (email && !email->isEmpty())
        return qMakePair(u"email"_s, *email);
    return std::nullopt;
}

MyGetArgs_c getArgs(std::shared_ptr<const MyErrTipStr_c> table, MyQueryParams query)
{
    MyGetArgs_c a;
    a.errTipObj = std::move(table);
    a.queryParameters = std::move(query);
    return a;
}

MyPostArgs_c postArgs(std::shared_ptr<const MyErrTipStr_c> table, MyQueryParams query = {},
                      QVariant form = QVariant(), bool doFlushJwt = true)
{
    MyPostArgs_c a;
    a.errTipObj = std::move(table);
    a.queryParameters = std::move(query);
    a.data = std::move(form);
    a.doFlushJwt = doFlushJwt;
    return a;
}

std::optional<qint64> dataInt(const MyResponse_c &env)
{
    if (env.data.isDouble())
        return env.data.toInteger();
    if (env.data.isString()) {
        bool ok = false;
        const qint64 v = env.data.toString().toLongLong(&ok);
        if (ok)
            return v;
    }
    return std::nullopt;
}

std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<qint64> optInteger(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? std::optional<qint64>(v.toInteger()) : std::nullopt;
}

} // namespace

// ---- input rules

const QRegularExpression &UserStore::reg_uid()
{
    static const QRegularExpression re(u"^\\d{1,10}$"_s);
    return re;
}

const QRegularExpression &UserStore::reg_email()
{
    static const QRegularExpression re(u"^.+\\@.+\\..+$"_s);
    return re;
}

const QRegularExpression &UserStore::reg_emailcode()
{
    static const QRegularExpression re(u"^\\d{6}$"_s);
    return re;
}

const QRegularExpression &UserStore::reg_passwd()
{
    static const QRegularExpression re(u"^[0-9a-zA-Z_.]{8,20}$"_s);
    return re;
}

const QRegularExpression &UserStore::reg_name()
{
    static const QRegularExpression re(u"^(?!\\d+$)[^\\s\\\"\\'\\`\\\\\\@]{1,20}$"_s);
    return re;
}

const QRegularExpression &UserStore::reg_loginName()
{
    static const QRegularExpression re(
        u"(^\\d{1,10}$)|(^(?!\\d+$)[^\\s\\\"\\'\\`\\\\\\@]{1,20}$)|(^.+\\@.+\\..+$)"_s);
    return re;
}

bool UserStore::matches(const QRegularExpression &re, const QString &text)
{
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == text.size();
}

qint64 UserStore::getLeveNeedExp(qint64 level)
{
    static constexpr qint64 table[] = {77, 777, 1777, 7777, 17777, 37777, 77777};
    if (level < 1)
        return table[0];
    if (level >= 6)
        return table[6];
    return table[level];
}

QString UserStore::passwdProof(const QString &passwd, const QString &salt)
{
    const QByteArray digest = QCryptographicHash::hash((passwd + salt).toUtf8(), QCryptographicHash::Sha512);
    return MyGlobalUtil_c::bin2hex(digest);
}

// ---- password sign-in

QCoro::Task<std::optional<QString>> UserStore::getPasswdSolt(std::optional<QString> email, std::optional<QString> name,
                                                             std::optional<qint64> uid)
{
    const auto id = chooseIdentifier(email, name, uid);
    if (!id)
        co_return std::nullopt;
    static const auto table = callTable({{4010, u"未输入用户名或UID"_s}, {4011, u"用户名或UID不存在"_s}});
    auto get = net().myGet(u"/api/user/login/passwd_solt"_s, true, getArgs(table, {{id->first, id->second}}));
    const MyHttpResponsePtr resp = co_await std::move(get);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess(true) || !env.data.isString())
        co_return std::nullopt;
    co_return env.data.toString();
}

QCoro::Task<bool> UserStore::signIn(QString password, std::optional<QString> email, std::optional<QString> name,
                                    std::optional<qint64> uid)
{
    log().info(LogzqItem(u"登录 SignIn"_s, QStringList{uid ? QString::number(*uid) : u"uid null"_s,
                                                      name ? *name : u"name null"_s, email ? *email : u"email null"_s,
                                                      u"passwd_len: "_s + QString::number(password.size())}));
    if (password.isEmpty())
        co_return false;
    auto salt = getPasswdSolt(email, name, uid);
    const std::optional<QString> solt = co_await std::move(salt);
    if (!solt)
        co_return false;
    const QString proof = passwdProof(password, *solt);
    password.fill(u'\0'); // the password is used for the digest only
    auto last = signIn_passwd_last(email, name, proof, uid);
    co_return co_await std::move(last);
}

QCoro::Task<bool> UserStore::signIn_passwd_last(std::optional<QString> email, std::optional<QString> name,
                                                QString proof, std::optional<qint64> uid)
{
    const auto id = chooseIdentifier(email, name, uid);
    QVariantMap form{{u"passwd"_s, proof}};
    if (id)
        form.insert(id->first, id->second);
    static const auto table = callTable({{4010, u"未输入用户名或密码"_s},
                                         {4011, u"用户名或密码错误"_s},
                                         {4014, u"该账号状态异常"_s},
                                         {4020, u"该账号还未设置密码，请使用其他方式登录"_s}});
    auto post = net().myPost(u"/api/user/login/signin"_s, postArgs(table, {}, form, false));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    co_return env.isSuccess(true) && takeSignData(env.data, true);
}

// ---- e-mail sign-in

QCoro::Task<std::pair<std::optional<qint64>, std::optional<bool>>> UserStore::load_notCheckEmailCode(QString email)
{
    static const auto table = callTable({{4004, u"该邮箱还没有注册"_s},
                                         {4016, u"请求太频繁"_s},
                                         {4010, u"没有输入邮箱"_s},
                                         {4011, u"输入的邮箱格式错误"_s}});
    auto get = net().myGet(u"/api/user//get/emailcode/not_check_exist"_s, true, getArgs(table, {{u"email"_s, email}}));
    const MyHttpResponsePtr resp = co_await std::move(get);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    using Answer = std::pair<std::optional<qint64>, std::optional<bool>>;
    if (env.isSuccess()) {
        if (!env.data.isObject())
            co_return Answer(60, true);
        const QJsonObject o = env.data.toObject();
        co_return Answer(optInteger(o, u"limit"_s), o.value(u"exist"_s).isBool()
                                                        ? std::optional<bool>(o.value(u"exist"_s).toBool())
                                                        : std::nullopt);
    }
    if (env.code == 4016)
        co_return Answer(dataInt(env), false);
    co_return Answer(std::nullopt, std::nullopt);
}

QCoro::Task<bool> UserStore::sign_byEmail(QString email, qint64 emailcode)
{
    log().info(LogzqItem(u"登录 Sign_byEmail"_s, QStringList{u"email: "_s + email}));
    static const auto table = callTable({{4010, u"未输入邮箱或验证码"_s},
                                         {4011, u"验证码错误"_s},
                                         {4014, u"该账号状态异常"_s},
                                         {4018, u"邮箱验证码错误"_s}});
    const QVariantMap form{{u"email"_s, email}, {u"emailcode"_s, QString::number(emailcode)}};
    auto post = net().myPost(u"/api/user/login/sign/email"_s, postArgs(table, {}, form, false));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    co_return env.isSuccess(true) && takeSignData(env.data, true);
}

// ---- device login code

QCoro::Task<std::optional<LoginZQCodeInfo_c>> UserStore::get_zqcode()
{
    const QString system = Platformzq_c::currentPlatformName();
    const QString name = SnvGlobalUtil_c::deviceViewName();
    auto get = net().myGet(u"/api/user/login/sign/zqcode/get"_s, true,
                           getArgs(nullptr, {{u"system"_s, system}, {u"name"_s, name}}));
    const MyHttpResponsePtr resp = co_await std::move(get);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess() || !env.data.isObject())
        co_return std::nullopt;
    const QJsonObject o = env.data.toObject();
    const auto code = optText(o, u"code"_s);
    if (!code || code->isEmpty())
        co_return std::nullopt;
    LoginZQCodeInfo_c info;
    info.code = *code;
    info.sign = optText(o, u"sign"_s);
    info.system = system;
    info.name = name;
    co_return info;
}

QCoro::Task<std::pair<std::optional<LoginZQCodeInfo_c>, int>> UserStore::get_zqcodeInfo(QString code, bool doErrTip,
                                                                                        std::optional<QString> sign)
{
    static const auto table = callTable({{4021, u"密令已过期，请刷新重试"_s}});
    MyQueryParams query{{u"code"_s, code}};
    if (sign)
        query << qMakePair(u"sign"_s, *sign);
    auto get = net().myGet(u"/api/user/login/sign/zqcode/get_info"_s, doErrTip, getArgs(table, query));
    const MyHttpResponsePtr resp = co_await std::move(get);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    using Answer = std::pair<std::optional<LoginZQCodeInfo_c>, int>;
    if (!env.isSuccess())
        co_return Answer(std::nullopt, env.code);
    const QJsonObject o = env.data.toObject();
    LoginZQCodeInfo_c info;
    info.code = code;
    info.sign = sign;
    info.system = optText(o, u"system"_s).value_or(QString());
    info.name = optText(o, u"name"_s).value_or(QString());
    info.loginUid = optInteger(o, u"loginUid"_s);
    info.loginUserName = optText(o, u"loginUserName"_s);
    info.loginReflushToken = optText(o, u"loginReflushToken"_s);
    co_return Answer(info, env.code);
}

QCoro::Task<bool> UserStore::allow_zqcode_login(QString code)
{
    std::optional<QString> token;
    {
        auto read = currentReflushToken();
        token = co_await std::move(read);
    }
    if (!token || token->isEmpty()) {
        AppHooks_c::current().showEasyToast(u"登录状态异常，请重新登录"_s);
        co_return false;
    }
    static const auto table = callTable({{4011, u"当前设备登录状态异常"_s}, {4021, u"密令已过期，请刷新重试"_s}});
    MyPostArgs_c args = postArgs(table, {{u"code"_s, code}});
    args.header = {{u"ReflushToken"_s, *token}};
    auto post = net().myPost(u"/api/user/login/sign/zqcode/allow_sign"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return MyResponse_c::fromResp(resp).isSuccess();
}

// ---- password changes

QCoro::Task<bool> UserStore::post_setPasswd_passwd(QString newPasswd, QString oldPasswd)
{
    const UserDataEntity_c u = user.value();
    auto salt = getPasswdSolt(u.email, u.name, u.uid);
    const std::optional<QString> solt = co_await std::move(salt);
    if (!solt)
        co_return false;
    static const auto table = callTable({{4004, u"旧密码不正确"_s},
                                         {4010, u"没有输入旧密码或新密码"_s},
                                         {4011, u"输入旧密码或新密码的格式错误"_s},
                                         {4018, u"旧密码不正确"_s}});
    const QVariantMap form{{u"old_passwd"_s, passwdProof(oldPasswd, *solt)}, {u"new_passwd"_s, newPasswd}};
    auto post = net().myPost(u"/api/user/set/passwd"_s, postArgs(table, {}, form));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess())
        co_return false;
    takeSignData(env.data, false);
    co_return true;
}

QCoro::Task<std::optional<qint64>> UserStore::load_retrieveEmailCode(QString email)
{
    static const auto table = callTable({{4004, u"该邮箱还没有注册"_s},
                                         {4016, u"请求太频繁"_s},
                                         {4010, u"没有输入邮箱"_s},
                                         {4011, u"输入的邮箱格式错误"_s}});
    auto get = net().myGet(u"/api/user/get/retrieve_emailcode"_s, true, getArgs(table, {{u"email"_s, email}}));
    const MyHttpResponsePtr resp = co_await std::move(get);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (env.isSuccess() || env.code == 4016)
        co_return dataInt(env);
    co_return std::nullopt;
}

QCoro::Task<bool> UserStore::post_setPasswd_byEmail(QString email, qint64 emailcode, QString newPasswd)
{
    static const auto table = callTable({{4010, u"没有输入邮箱或验证码"_s},
                                         {4011, u"输入的邮箱或验证码格式错误"_s},
                                         {4018, u"邮箱验证码错误"_s},
                                         {4004, u"该邮箱还没有账号绑定"_s}});
    // The server takes these in the query; the client's logs mask every query value.
    auto post = net().myPost(u"/api/user/set/passwd/byemail"_s,
                             postArgs(table, {{u"email"_s, email},
                                              {u"emailcode"_s, QString::number(emailcode)},
                                              {u"passwd"_s, newPasswd}}));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess())
        co_return false;
    takeSignData(env.data, false);
    co_return true;
}

QCoro::Task<bool> UserStore::post_setPasswd_byQQ(QString newPasswd, QString qqToken)
{
    static const auto table = callTable({{4010, u"缺少QQ验证信息或密码"_s},
                                         {4011, u"输入的密码格式错误"_s},
                                         {4018, u"QQ验证信息错误"_s},
                                         {4004, u"该QQ还没有账号绑定"_s}});
    auto post = net().myPost(u"/api/user/set/passwd/byqq"_s,
                             postArgs(table, {{u"qq_token"_s, qqToken}, {u"passwd"_s, newPasswd}}));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess())
        co_return false;
    takeSignData(env.data, false);
    co_return true;
}

// ---- e-mail binding and profile

QCoro::Task<std::optional<qint64>> UserStore::load_bindEmailCode(QString email, bool doErrTip)
{
    static const auto table = callTable({{4016, u"请求太频繁"_s},
                                         {4010, u"未输入邮箱"_s},
                                         {4011, u"邮箱格式错误"_s},
                                         {4013, u"该邮箱已被其他账号绑定"_s}});
    auto get = net().myGet(u"/api/user/get/bind_emailcode"_s, doErrTip, getArgs(table, {{u"email"_s, email}}));
    const MyHttpResponsePtr resp = co_await std::move(get);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (env.isSuccess() || env.code == 4016)
        co_return dataInt(env);
    co_return std::nullopt;
}

QCoro::Task<bool> UserStore::post_bindEmail(QString email, qint64 emailcode)
{
    static const auto table = callTable({{4010, u"没有输入邮箱或验证码"_s},
                                         {4011, u"输入的邮箱或验证码格式错误"_s},
                                         {4018, u"邮箱验证码错误"_s},
                                         {4013, u"该账号已经绑定了邮箱"_s}});
    auto post = net().myPost(u"/api/user/set/email"_s,
                             postArgs(table, {{u"email"_s, email}, {u"emailcode"_s, QString::number(emailcode)}}));
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return MyResponse_c::fromResp(resp).isSuccess();
}

QCoro::Task<bool> UserStore::post_setUserName(QString name)
{
    static const auto table = callTable({{4010, u"缺少输入用户名"_s},
                                         {4011, u"输入的用户名格式错误"_s},
                                         {4013, u"该用户名已经被注册"_s},
                                         {4015, u"距离上次更名的间隔时间不足"_s}});
    auto post = net().myPost(u"/api/user/set/name"_s, postArgs(table, {{u"name"_s, name}}));
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return MyResponse_c::fromResp(resp).isSuccess();
}

QCoro::Task<bool> UserStore::post_setInfo(QString icon, QString motto, qint64 sex)
{
    static const auto table = callTable({{4010, u"缺少修改值"_s}, {4011, u"修改失败"_s}});
    auto post = net().myPost(u"/api/user/set/info"_s, postArgs(table, {{u"icon"_s, icon},
                                                                        {u"motto"_s, motto},
                                                                        {u"sex"_s, QString::number(sex)}}));
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return MyResponse_c::fromResp(resp).isSuccess();
}
