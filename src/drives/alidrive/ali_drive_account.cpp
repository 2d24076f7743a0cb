// The AliDrive client's account side: the bound-account check, the account record with its drive
// ids, the membership level and the two requests of the QR-code login.
#include "drives/alidrive/ali_drive_plugin.h"

#include "account/user_store.h"
#include "drives/drive_accounts.h"
#include "core/system/app_hooks.h"
#include "core/net/my_net_client.h"
#include "kit/popup/my_popup.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

std::optional<AliDriveUserInfo_c> AliDriveUserInfo_c::fromJson(const QJsonObject &o)
{
    auto textOr = [&o](const QString &key, bool &ok) { return driveJsonText(o.value(key), ok); };
    bool ok = true;
    AliDriveUserInfo_c u;
    u.name = textOr(u"name"_s, ok).value_or(QString());
    u.avatar = MySrcImage_c(textOr(u"avatar"_s, ok).value_or(QString()), MySrcType_e::UrlLink);
    u.default_drive_id = textOr(u"default_drive_id"_s, ok).value_or(QString());
    u.resource_drive_id = textOr(u"resource_drive_id"_s, ok);
    u.backup_drive_id = textOr(u"backup_drive_id"_s, ok);
    if (!ok)
        return std::nullopt;
    return u;
}

QCoro::Task<std::optional<AliDriveUserInfo_c>> AliDrivePlugin_c::isAllowLoad(bool routeToBind)
{
    auto load = driveAllowLoad<AliDriveUserInfo_c>(
        authorization(false), [this] { return getUserDriveInfo(); }, u"阿里云盘"_s, u"/plugins/aliDrive/setting"_s, routeToBind);
    co_return co_await std::move(load);
}

QCoro::Task<std::optional<AliDriveUserInfo_c>> AliDrivePlugin_c::getUserDriveInfo(bool doErrTip, bool doReflush, bool enableReTry)
{
    if (!doReflush && m_userInfo)
        co_return m_userInfo;
    AliDrivePostArgs_c args;
    args.doErrTip = doErrTip;
    auto post = httpPost(u"/adrive/v1.0/user/getDriveInfo"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (respIsSuccess(resp, true, false)) {
        if (const std::optional<AliDriveUserInfo_c> u = AliDriveUserInfo_c::fromJson(*bodyObject(resp))) {
            m_userInfo = u;
            co_return u;
        }
    }
    if (resp && resp->statusCode == 401 && enableReTry) {
        auto ask = authorization(false);
        const std::optional<QString> auth = co_await std::move(ask);
        if (auth) {
            auto again = getUserDriveInfo(doErrTip, doReflush, false);
            co_return co_await std::move(again);
        }
    }
    if (doErrTip)
        respErrTip(resp);
    co_return std::nullopt;
}

QCoro::Task<AliDriveVipInfo_c> AliDrivePlugin_c::getUserVipInfo(bool doErrTip, bool enableReTryReflushToken,
                                                                std::optional<bool> writeErrorLog)
{
    AliDrivePostArgs_c args;
    args.doErrTip = doErrTip;
    args.enableReTry = true;
    args.enableReTryReflushToken = enableReTryReflushToken;
    args.writeErrorLog = writeErrorLog;
    auto post = httpPost(u"/v1.0/user/getVipInfo"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (!respIsSuccess(resp, true, false))
        co_return AliDriveVipInfo_c();
    const QJsonObject o = *bodyObject(resp);
    auto textOrNone = [&o](const QString &k) { const QJsonValue v = o.value(k); return v.isString() || v.isUndefined() || v.isNull(); };
    const QJsonValue expire = o.value(u"expire"_s);
    const QJsonValue third = o.value(u"thirdPartyVip"_s);
    const bool expireOk = expire.isUndefined() || expire.isNull() || (expire.isDouble() && expire.toDouble() == double(expire.toInteger()));
    const bool thirdOk = third.isUndefined() || third.isNull() || third.isBool();
    if (!textOrNone(u"identity"_s) || !textOrNone(u"level"_s) || !expireOk || !thirdOk)
        co_return AliDriveVipInfo_c();
    AliDriveVipInfo_c v;
    if (o.value(u"identity"_s).isString())
        v.identity = o.value(u"identity"_s).toString();
    if (o.value(u"level"_s).isString())
        v.level = o.value(u"level"_s).toString();
    if (expire.isDouble())
        v.expire = expire.toInteger();
    if (third.isBool())
        v.thirdPartyVip = third.toBool();
    co_return v;
}

QCoro::Task<AliDrivePlugin_c::QrCode> AliDrivePlugin_c::getLoginQrCodeUrl()
{
    MyPostArgs_c args;
    auto post = UserStore::net().myPost(u"/api/user/aliDrive/get/qrcode"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess(true) || !env.data.isObject())
        co_return QrCode();
    const QJsonObject d = env.data.toObject();
    if (!d.value(u"qrCodeUrl"_s).isString() || !d.value(u"sid"_s).isString())
        co_return QrCode();
    co_return QrCode(d.value(u"qrCodeUrl"_s).toString(), d.value(u"sid"_s).toString());
}

QCoro::Task<AliDrivePlugin_c::QrStatus> AliDrivePlugin_c::getLoginQrCodeStatu(QString sid)
{
    const QString path = u"/oauth/qrcode/%1/status"_s.arg(QString::fromLatin1(QUrl::toPercentEncoding(sid)));
    auto get = httpGet(path, false);
    const MyHttpResponsePtr resp = co_await std::move(get);
    const std::optional<QJsonObject> o = bodyObject(resp);
    if (respIsSuccess(resp, true, false)) {
        const QJsonValue status = o->value(u"status"_s);
        const QJsonValue code = o->value(u"authCode"_s);
        if (status.isString() && (code.isString() || code.isNull() || code.isUndefined()))
            co_return QrStatus(status.toString(), code.isString() ? std::optional<QString>(code.toString()) : std::nullopt);
        co_return QrStatus();
    }
    if (resp && resp->statusCode == 400 && o && o->value(u"status"_s).isString())
        co_return QrStatus(o->value(u"status"_s).toString(), std::nullopt);
    co_return QrStatus();
}
