// The drive and video-site tokens of the user store: authorisation values, renewal of an
// expiring drive token and storing a new or removed token on the server.
#include "account/drive_token_renewal.h"
#include "account/user_store.h"

#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "kit/icons.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<const MyErrTipStr_c> tokenStoreTable()
{
    static const auto t = std::make_shared<const MyErrTipStr_c>(
        false, QMap<int, QString>{{4010, u"缺少修改值"_s}, {4011, u"修改失败"_s}});
    return t;
}

// The texts and the lifetime of a renewal answer; nothing when one has the wrong kind.
struct RenewalData
{
    QJsonObject data;
    bool ok = false;
};

RenewalData renewalData(const MyResponse_c &env, const QStringList &texts)
{
    RenewalData out;
    if (!env.isSuccess(true) || !env.data.isObject())
        return out;
    out.data = env.data.toObject();
    for (const QString &k : texts)
        if (!out.data.value(k).isString())
            return out;
    const QJsonValue expires = out.data.value(u"expires"_s);
    out.ok = expires.isDouble() && expires.toDouble() == double(expires.toInteger());
    return out;
}

} // namespace

// ---- renewal through the maker's server

QCoro::Task<std::optional<AliDriveToken_c>> UserDriveRenewal_c::aliDrive(QString refreshToken)
{
    static const auto table = std::make_shared<const MyErrTipStr_c>(
        false, QMap<int, QString>{{5100, u"阿里云盘服务异常，请尝试重新绑定阿里账号"_s}});
    MyPostArgs_c args;
    args.errTipObj = table;
    args.data = QVariantMap{{u"refreshToken"_s, refreshToken}};
    auto post = UserStore::net().myPost(u"/api/user/aliDrive/refreshAccessToken"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const RenewalData r = renewalData(MyResponse_c::fromResp(resp), {u"type"_s, u"accessToken"_s, u"reflushToken"_s});
    if (!r.ok)
        co_return std::nullopt;
    AliDriveToken_c t;
    t.type = r.data.value(u"type"_s).toString();
    t.accessToken = r.data.value(u"accessToken"_s).toString();
    t.reflushToken = r.data.value(u"reflushToken"_s).toString();
    t.expires = UserStore::nowSeconds() + r.data.value(u"expires"_s).toInteger();
    co_return t;
}

QCoro::Task<std::optional<BaiduPanToken_c>> UserDriveRenewal_c::baiduPan(bool doErrTip, QString refreshToken)
{
    MyPostArgs_c args;
    args.doErrTip = doErrTip;
    args.data = QVariantMap{{u"refreshToken"_s, refreshToken}};
    auto post = UserStore::net().myPost(u"/api/user/baiduPan/refreshAccessToken"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const RenewalData r = renewalData(MyResponse_c::fromResp(resp), {u"scope"_s, u"accessToken"_s, u"reflushToken"_s});
    if (!r.ok)
        co_return std::nullopt;
    BaiduPanToken_c t;
    t.scope = r.data.value(u"scope"_s).toString();
    t.accessToken = r.data.value(u"accessToken"_s).toString();
    t.reflushToken = r.data.value(u"reflushToken"_s).toString();
    t.expires = UserStore::nowSeconds() + r.data.value(u"expires"_s).toInteger();
    co_return t;
}

QCoro::Task<std::optional<Drive115Token_c>> UserDriveRenewal_c::drive115Missing(QString refreshToken)
{
    Q_UNUSED(refreshToken);
    UserStore::log().severe(LogzqItem(u"get115DriveAuthorization"_s, QStringList{u"no 115 client to renew the token"_s}));
    co_return std::nullopt;
}

// ---- authorisation values

template<typename T, typename Renew, typename Store>
QCoro::Task<std::optional<QString>> UserStore::driveAuthorization(std::optional<T> token, qint64 margin, bool force,
                                                                 std::shared_ptr<Completerzq_c<std::optional<T>>> &inFlight,
                                                                 Renew renew, Store store)
{
    if (!token)
        co_return std::nullopt;
    if (!force && token->expires - nowSeconds() > margin)
        co_return token->getAuthorization();
    // One renewal per drive at a time: a refresh token is good for one renewal, so callers that
    // meet the same expiring token share the running renewal's result.
    std::optional<T> fresh;
    if (auto running = inFlight) {
        fresh = co_await *running;
    } else {
        auto done = std::make_shared<Completerzq_c<std::optional<T>>>();
        inFlight = done;
        try {
            auto r = renew(token->reflushToken);
            fresh = co_await std::move(r);
            if (fresh) {
                auto s = store(*fresh);
                co_await std::move(s);
            }
        } catch (...) {
            fresh.reset();
        }
        if (inFlight == done)
            inFlight.reset();
        done->complete(fresh);
    }
    if (!fresh)
        co_return std::nullopt;
    co_return fresh->getAuthorization();
}

QCoro::Task<std::optional<QString>> UserStore::getAliDriveAuthorization(bool doReflush)
{
    auto run = driveAuthorization<AliDriveToken_c>(
        user.value().token_alidrive, aliDriveMargin, doReflush, m_aliRenewal,
        [](QString refresh) { return UserDriveAsks::aliDriveRefresh(std::move(refresh)); },
        [this](AliDriveToken_c t) { return post_setAliDriveToken(std::move(t)); });
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QString>> UserStore::get115DriveAuthorization()
{
    auto run = driveAuthorization<Drive115Token_c>(
        user.value().token_115drive, drive115Margin, false, m_115Renewal,
        [](QString refresh) { return UserDriveAsks::drive115Refresh(std::move(refresh)); },
        [this](Drive115Token_c t) { return post_set115DriveToken(std::move(t)); });
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QString>> UserStore::getBaiduPanAuthorization(bool doErrTip, bool doReflush)
{
    auto run = driveAuthorization<BaiduPanToken_c>(
        user.value().token_baidupan, baiduPanMargin, doReflush, m_baiduRenewal,
        [doErrTip](QString refresh) { return UserDriveAsks::baiduPanRefresh(doErrTip, std::move(refresh)); },
        [this, doErrTip](BaiduPanToken_c t) { return post_setBaiduPanToken(std::move(t), doErrTip); });
    co_return co_await std::move(run);
}

// ---- storing tokens on the server

QCoro::Task<bool> UserStore::postToken(QString path, QString key, std::optional<QString> json, bool doErrTip)
{
    MyPostArgs_c args;
    args.errTipObj = tokenStoreTable();
    args.doErrTip = doErrTip;
    args.data = QVariantMap{{key, json.value_or(QString())}};
    auto post = net().myPost(path, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const bool ok = MyResponse_c::fromResp(resp).isSuccess();
    // Whatever the answer, the record shows what the server now holds.
    auto reload = getUserInfo(doErrTip, MyLoadPlain_e::NetOrCache, false);
    co_await std::move(reload);
    co_return ok;
}

QCoro::Task<bool> UserStore::post_setAliDriveToken(std::optional<AliDriveToken_c> token)
{
    auto post = postToken(u"/api/user/set/token_alidrive"_s, u"token_alidrive"_s,
                          token ? std::optional<QString>(token->toJson().toJsonText()) : std::nullopt, true);
    co_return co_await std::move(post);
}

QCoro::Task<bool> UserStore::post_set115DriveToken(std::optional<Drive115Token_c> token)
{
    auto post = postToken(u"/api/user/set/token_115drive"_s, u"token"_s,
                          token ? std::optional<QString>(token->toJson().toJsonText()) : std::nullopt, true);
    co_return co_await std::move(post);
}

QCoro::Task<bool> UserStore::post_setBaiduPanToken(std::optional<BaiduPanToken_c> token, bool doErrTip)
{
    auto post = postToken(u"/api/user/set/token_baiduPan"_s, u"token_baidupan"_s,
                          token ? std::optional<QString>(token->toJson().toJsonText()) : std::nullopt, doErrTip);
    co_return co_await std::move(post);
}

QCoro::Task<bool> UserStore::post_setBiliToken(std::optional<BiliToken_c> token, bool doErrTip)
{
    auto post = postToken(u"/api/user/set/token_bili"_s, u"token_bili"_s,
                          token ? std::optional<QString>(token->toJson().toJsonText()) : std::nullopt, doErrTip);
    co_return co_await std::move(post);
}
