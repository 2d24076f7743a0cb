#include "drives/baidupan/baidu_pan_netdisk.h"

#include "account/user_store.h"
#include "core/net/my_net_client.h"
#include "core/net/snv_net_client.h"
#include "drives/baidupan/baidu_pan_hosts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The answer as a JSON object; throws for a failed request or another body.
QJsonObject baiduNetdiskBody(const MyHttpResponsePtr &resp)
{
    if (!resp)
        throw BaiduPanError_c(u"网络请求失败"_s);
    if (resp->statusCode < 200 || resp->statusCode > 299) {
        const QJsonObject o = QJsonDocument::fromJson(resp->body).object();
        const QJsonValue e = o.value(u"errno"_s);
        throw BaiduPanError_c(u"HTTP %1"_s.arg(resp->statusCode),
                              e.isDouble() ? std::optional<qint64>(e.toInteger()) : std::nullopt);
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(resp->body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw BaiduPanError_c(u"无法解析的响应"_s);
    return doc.object();
}

void baiduNetdiskRaise(const QJsonObject &o)
{
    const qint64 no = BaiduPanNetdisk_c::errnoOf(o);
    if (no != 0) {
        const QString msg = o.value(u"errmsg"_s).toString();
        throw BaiduPanError_c(u"errno %1 %2"_s.arg(no).arg(msg).trimmed(), no);
    }
}

MyHttpHeaders baiduNetdiskHeaders()
{
    return MyHttpHeaders{{u"User-Agent"_s, SnvNetClient_c::baiduPanUserAgent}};
}

} // namespace

BaiduPanError_c::BaiduPanError_c(const QString &text, std::optional<qint64> errnoValue)
    : std::runtime_error(text.toStdString()), errnoValue(errnoValue)
{
}

std::optional<BaiduPanUserInfo_c> BaiduPanUserInfo_c::fromJson(const QJsonObject &o)
{
    BaiduPanUserInfo_c u;
    u.baidu_name = o.value(u"baidu_name"_s).toString();
    u.netdisk_name = o.value(u"netdisk_name"_s).toString();
    u.avatar_url = o.value(u"avatar_url"_s).toString();
    const QJsonValue vip = o.value(u"vip_type"_s);
    if (vip.isDouble())
        u.vip_type = vip.toInteger();
    else if (vip.isString())
        u.vip_type = vip.toString().toLongLong();
    if (u.baidu_name.isEmpty() && u.netdisk_name.isEmpty() && !o.contains(u"uk"_s))
        return std::nullopt;
    return u;
}

qint64 BaiduPanNetdisk_c::errnoOf(const QJsonObject &answer)
{
    const QJsonValue e = answer.value(u"errno"_s);
    if (e.isDouble())
        return e.toInteger();
    if (e.isString())
        return e.toString().toLongLong();
    return 0;
}

QCoro::Task<QJsonObject> BaiduPanNetdisk_c::get(QString path, QList<QPair<QString, QString>> query, bool raiseOnErrno) const
{
    query.append({u"access_token"_s, accessToken});
    MyPlainGetArgs_c args;
    args.doErrTip = false;
    args.header = baiduNetdiskHeaders();
    args.queryParameters = query;
    auto send = UserStore::net().get(BaiduPanHosts_c::apiOrigin() + path, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(send);
    const QJsonObject body = baiduNetdiskBody(resp);
    if (raiseOnErrno)
        baiduNetdiskRaise(body);
    co_return body;
}

QCoro::Task<QJsonObject> BaiduPanNetdisk_c::fileList(QString dir, qint64 start, int limit, QString order, bool desc) const
{
    QList<QPair<QString, QString>> q{{u"method"_s, u"list"_s},
                                     {u"dir"_s, dir},
                                     {u"start"_s, QString::number(start)},
                                     {u"limit"_s, QString::number(limit)},
                                     {u"order"_s, order}};
    if (desc)
        q.append({u"desc"_s, u"1"_s});
    q.append({u"web"_s, u"1"_s});
    auto call = get(u"/rest/2.0/xpan/file"_s, std::move(q), true);
    co_return co_await std::move(call);
}

QCoro::Task<QJsonObject> BaiduPanNetdisk_c::search(QString key, QString dir, bool recursion) const
{
    QList<QPair<QString, QString>> q{{u"method"_s, u"search"_s}, {u"key"_s, key}, {u"dir"_s, dir}};
    if (recursion)
        q.append({u"recursion"_s, u"1"_s});
    auto call = get(u"/rest/2.0/xpan/file"_s, std::move(q), false);
    co_return co_await std::move(call);
}

QCoro::Task<QJsonObject> BaiduPanNetdisk_c::fileMetas(qint64 fsId) const
{
    const QString ids = QString::fromUtf8(QJsonDocument(QJsonArray{fsId}).toJson(QJsonDocument::Compact));
    QList<QPair<QString, QString>> q{{u"method"_s, u"filemetas"_s}, {u"fsids"_s, ids}, {u"dlink"_s, u"1"_s}};
    auto call = get(u"/rest/2.0/xpan/multimedia"_s, std::move(q), false);
    co_return co_await std::move(call);
}

QCoro::Task<QJsonObject> BaiduPanNetdisk_c::userInfo() const
{
    auto call = get(u"/rest/2.0/xpan/nas"_s, {{u"method"_s, u"uinfo"_s}}, true);
    co_return co_await std::move(call);
}

QCoro::Task<QJsonObject> BaiduPanFileManager_c::deleteFiles(QStringList paths) const
{
    QJsonArray list;
    for (const QString &p : paths)
        list.append(p);
    const QString query = u"?method=filemanager&opera=delete&access_token="_s
                          + QString::fromLatin1(QUrl::toPercentEncoding(accessToken));
    MyPlainPostArgs_c args;
    args.doErrTip = false;
    args.header = baiduNetdiskHeaders();
    args.contentType = u"application/x-www-form-urlencoded"_s;
    args.data = QVariantMap{{u"async"_s, u"0"_s},
                            {u"filelist"_s, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}};
    auto send = UserStore::net().post(BaiduPanHosts_c::apiOrigin() + u"/rest/2.0/xpan/file"_s + query, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(send);
    const QJsonObject body = baiduNetdiskBody(resp);
    baiduNetdiskRaise(body);
    co_return body;
}
