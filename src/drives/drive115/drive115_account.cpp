// The 115 client's account side: the bound-account check, the account record, the device-code
// login with PKCE (QR code, its status, the token exchange) and the three file changes.
#include "drives/drive115/drive115_plugin.h"

#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "drives/drive_accounts.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "core/system/app_hooks.h"
#include "core/utilzq.h"
#include "drives/drive115/drive115_hosts.h"
#include "kit/popup/my_popup.h"
#include "shell/snv_route.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool drive115AccountInteger(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() == double(v.toInteger());
}

std::optional<QString> &drive115Verifier()
{
    static std::optional<QString> verifier;
    return verifier;
}

// A change's answer: a 2xx status whose body, when it is an object with "state", does not say
// that it failed.
bool drive115ChangeDone(const MyHttpResponsePtr &resp)
{
    if (!Drive115Plugin_c::respIsSuccess(resp, false, true))
        return false;
    const std::optional<QJsonObject> body = Drive115Plugin_c::bodyObject(resp);
    if (!body || !body->contains(u"state"_s))
        return true;
    const QJsonValue state = body->value(u"state"_s);
    const bool failed = (state.isBool() && !state.toBool()) || (drive115AccountInteger(state) && state.toInteger() != 1)
                        || (state.isString() && state.toString() != u"1"_s && state.toString() != u"true"_s);
    if (!failed)
        return true;
    Drive115Plugin_c::respLog(resp);
    Drive115Plugin_c::respErrTip(resp);
    return false;
}

} // namespace

std::optional<Drive115UserInfo_c> Drive115UserInfo_c::fromJson(const QJsonObject &data)
{
    bool ok = true;
    Drive115UserInfo_c u;
    u.user_name = driveJsonText(data.value(u"user_name"_s), ok).value_or(QString());
    u.avatar = MySrcImage_c(driveJsonText(data.value(u"user_face_m"_s), ok).value_or(QString()), MySrcType_e::UrlLink);
    const QJsonObject space = data.value(u"rt_space_info"_s).toObject();
    u.totalSpace = driveJsonText(space.value(u"all_total"_s).toObject().value(u"size_format"_s), ok);
    u.usedSpace = driveJsonText(space.value(u"all_use"_s).toObject().value(u"size_format"_s), ok);
    u.levelName = driveJsonText(data.value(u"vip_info"_s).toObject().value(u"level_name"_s), ok).value_or(QString());
    if (!ok)
        return std::nullopt;
    return u;
}

QCoro::Task<std::optional<Drive115UserInfo_c>> Drive115Plugin_c::isAllowLoad(bool routeToBind)
{
    auto load = driveAllowLoad<Drive115UserInfo_c>(
        authorization(), [this] { return getUserDriveInfo(); }, u"115云盘"_s, u"/plugins/115Drive/setting"_s, routeToBind);
    co_return co_await std::move(load);
}

QCoro::Task<std::optional<Drive115UserInfo_c>> Drive115Plugin_c::getUserDriveInfo(bool doErrTip, bool doReflush)
{
    if (!doReflush && m_userInfo) {
        const std::optional<Drive115UserInfo_c> cached = m_userInfo;
        co_return cached;
    }
    Drive115GetArgs_c args;
    args.doErrTip = doErrTip;
    auto get = httpGet(u"/open/user/info"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(get);
    if (respIsSuccess(resp, true, false)) {
        const QJsonValue data = bodyObject(resp)->value(u"data"_s);
        if (data.isObject())
            if (const std::optional<Drive115UserInfo_c> u = Drive115UserInfo_c::fromJson(data.toObject())) {
                m_userInfo = u;
                co_return u;
            }
    }
    if (doErrTip)
        respErrTip(resp);
    co_return std::nullopt;
}

// ---- device-code login

const QString &Drive115Plugin_c::code_verifier()
{
    std::optional<QString> &v = drive115Verifier();
    if (!v)
        v = MyGlobalUtil_c::randString_AZ09();
    return *v;
}

void Drive115Plugin_c::resetCodeVerifierForTest() { drive115Verifier().reset(); }

QString Drive115Plugin_c::codeChallenge(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

QCoro::Task<std::optional<Drive115QrCode_c>> Drive115Plugin_c::getLoginQrCodeUrl()
{
    const QVariantMap form{{u"client_id"_s, Drive115Hosts_c::clientId()},
                           {u"code_challenge"_s, codeChallenge(code_verifier())},
                           {u"code_challenge_method"_s, u"sha256"_s}};
    Drive115PostArgs_c args;
    args.addAuthHeader = false;
    args.url = Drive115Hosts_c::passportOrigin() + u"/open/authDeviceCode"_s;
    auto post = httpPost(QString(), form, args);
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (!respIsSuccess(resp, true, true))
        co_return std::nullopt;
    const QJsonValue data = bodyObject(resp)->value(u"data"_s);
    if (!data.isObject())
        co_return std::nullopt;
    const QJsonObject d = data.toObject();
    if (!d.value(u"uid"_s).isString() || !drive115AccountInteger(d.value(u"time"_s)) || !d.value(u"qrcode"_s).isString()
        || !d.value(u"sign"_s).isString())
        co_return std::nullopt;
    co_return Drive115QrCode_c{d.value(u"uid"_s).toString(), d.value(u"time"_s).toInteger(), d.value(u"qrcode"_s).toString(),
                               d.value(u"sign"_s).toString()};
}

QCoro::Task<std::optional<Drive115QrStatus_c>> Drive115Plugin_c::getLoginQrCodeStatu(QString uid, qint64 time, QString sign)
{
    Drive115GetArgs_c args;
    args.addAuthHeader = false;
    args.doErrTip = false;
    args.writeErrorLog = false;
    args.url = Drive115Hosts_c::qrStatusOrigin() + u"/get/status/"_s;
    args.queryParameters << qMakePair(u"uid"_s, uid) << qMakePair(u"time"_s, QString::number(time)) << qMakePair(u"sign"_s, sign);
    auto get = httpGet(QString(), std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(get);
    if (!resp || resp->statusCode < 200 || resp->statusCode > 299)
        co_return std::nullopt;
    const std::optional<QJsonObject> o = bodyObject(resp);
    if (!o)
        co_return std::nullopt;
    const QJsonValue state = o->value(u"state"_s);
    const QJsonValue data = o->value(u"data"_s);
    if (!drive115AccountInteger(state) || !(data.isUndefined() || data.isNull() || data.isObject()))
        co_return std::nullopt;
    const QJsonValue status = data.toObject().value(u"status"_s);
    if (!(status.isUndefined() || status.isNull() || drive115AccountInteger(status)))
        co_return std::nullopt;
    Drive115QrStatus_c s;
    s.state = state.toInteger();
    if (drive115AccountInteger(status))
        s.status = status.toInteger();
    co_return s;
}

QCoro::Task<std::optional<Drive115Token_c>> Drive115Plugin_c::deviceCodeToToken(QString uid)
{
    Drive115PostArgs_c args;
    args.addAuthHeader = false;
    args.url = Drive115Hosts_c::passportOrigin() + u"/open/deviceCodeToToken"_s;
    auto post = httpPost(QString(), QVariantMap{{u"uid"_s, uid}, {u"code_verifier"_s, code_verifier()}}, args);
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return tokenOf(resp);
}

std::optional<Drive115Token_c> Drive115Plugin_c::tokenOf(const MyHttpResponsePtr &resp)
{
    if (!respIsSuccess(resp, true, true))
        return std::nullopt;
    const QJsonObject d = bodyObject(resp)->value(u"data"_s).toObject();
    const QJsonValue access = d.value(u"access_token"_s);
    const QJsonValue refresh = d.value(u"refresh_token"_s);
    const QJsonValue expiresIn = d.value(u"expires_in"_s);
    if (!access.isString() || !refresh.isString() || !drive115AccountInteger(expiresIn))
        return std::nullopt;
    Drive115Token_c t;
    t.accessToken = access.toString();
    t.reflushToken = refresh.toString();
    t.expires = UserStore::nowSeconds() + expiresIn.toInteger();
    return t;
}

// ---- changes

QCoro::Task<bool> Drive115Plugin_c::deleteFiles(QStringList ids, std::optional<QString> parentId)
{
    QVariantMap form{{u"file_ids"_s, ids.join(u',')}};
    if (parentId)
        form.insert(u"parent_id"_s, *parentId);
    auto post = httpPost(u"/open/ufile/delete"_s, form);
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return drive115ChangeDone(resp);
}

QCoro::Task<bool> Drive115Plugin_c::updateFile(QString fileId, QString name)
{
    auto post = httpPost(u"/open/ufile/update"_s, QVariantMap{{u"file_id"_s, fileId}, {u"file_name"_s, name}});
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return drive115ChangeDone(resp);
}

QCoro::Task<bool> Drive115Plugin_c::createDir(QString name, QString parentId)
{
    auto post = httpPost(u"/open/folder/add"_s, QVariantMap{{u"pid"_s, parentId}, {u"file_name"_s, name}});
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return drive115ChangeDone(resp);
}
