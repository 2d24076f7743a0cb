// The 115 client's transport (GET and form POST with the account's Authorization), answer checks
// and messages, the token renewal at the passport, and the listing and search with their item
// conversion and the download link.
#include "drives/drive115/drive115_plugin.h"

#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "core/checked_number.h"
#include "core/log_redact.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "core/system/app_hooks.h"
#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "drives/drive115/drive115_hosts.h"
#include "library/local_file_finder.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool drive115IsInteger(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() == double(v.toInteger());
}

// An integer given as a number or as a text of digits.
std::optional<qint64> drive115IntOf(const QJsonValue &v)
{
    if (drive115IsInteger(v))
        return v.toInteger();
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// The value of the short key, else of the long one.
QJsonValue drive115Either(const QJsonObject &o, const QString &shortKey, const QString &longKey)
{
    const QJsonValue v = o.value(shortKey);
    return v.isUndefined() ? o.value(longKey) : v;
}

std::optional<QString> drive115Text(const QJsonValue &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

} // namespace

Drive115Plugin_c &Drive115Plugin_c::to()
{
    static Drive115Plugin_c *instance = new Drive115Plugin_c();
    return *instance;
}

const Loggerzq &Drive115Plugin_c::mylog()
{
    static const Loggerzq log(u"Drive115Plugin_c"_s);
    return log;
}

QCoro::Task<std::optional<QString>> Drive115Plugin_c::authorization()
{
    UserStore *store = UserStore::to();
    if (!store)
        co_return std::nullopt;
    auto get = store->get115DriveAuthorization();
    co_return co_await std::move(get);
}

// ---- transport

QCoro::Task<std::optional<MyHttpHeaders>> Drive115Plugin_c::authHeaders(QString url, bool doErrTip)
{
    auto ask = authorization();
    const std::optional<QString> auth = co_await std::move(ask);
    if (!auth) {
        if (doErrTip)
            showTip(u"请先绑定115云盘账号"_s);
        co_return std::nullopt;
    }
    if (Drive115Hosts_c::isApiUrl(url))
        co_return MyHttpHeaders{{u"Authorization"_s, *auth}};
    co_return MyHttpHeaders{};
}

QCoro::Task<MyHttpResponsePtr> Drive115Plugin_c::httpGet(QString path, Drive115GetArgs_c args)
{
    const QString url = args.url.value_or(Drive115Hosts_c::apiOrigin() + path);
    MyPlainGetArgs_c get;
    get.doErrTip = args.doErrTip;
    get.queryParameters = args.queryParameters;
    get.timeout = args.timeout;
    get.writeErrorLog = args.writeErrorLog;
    if (args.addAuthHeader) {
        auto ask = authHeaders(url, args.doErrTip);
        const std::optional<MyHttpHeaders> headers = co_await std::move(ask);
        if (!headers)
            co_return MyHttpResponsePtr();
        get.header = *headers;
    }
    auto send = UserStore::net().get(url, std::move(get));
    co_return co_await std::move(send);
}

QCoro::Task<MyHttpResponsePtr> Drive115Plugin_c::httpPost(QString path, QVariantMap form, Drive115PostArgs_c args)
{
    const QString url = args.url.value_or(Drive115Hosts_c::apiOrigin() + path);
    MyPlainPostArgs_c post;
    post.contentType = u"application/x-www-form-urlencoded"_s;
    post.data = form;
    post.doErrTip = args.doErrTip;
    post.timeout = std::chrono::milliseconds(16000);
    if (args.addAuthHeader) {
        auto ask = authHeaders(url, args.doErrTip);
        const std::optional<MyHttpHeaders> headers = co_await std::move(ask);
        if (!headers)
            co_return MyHttpResponsePtr();
        post.header = *headers;
    }
    auto send = UserStore::net().post(url, std::move(post));
    MyHttpResponsePtr resp = co_await std::move(send);
    if (resp && resp->statusCode == 401 && args.addAuthHeader) {
        // Renews the token when it is due; the request itself is not sent again.
        auto again = authorization();
        co_await std::move(again);
    }
    co_return resp;
}

std::optional<QJsonObject> Drive115Plugin_c::bodyObject(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return std::nullopt;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(resp->body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool Drive115Plugin_c::respIsSuccess(const MyHttpResponsePtr &resp, bool checkDataMapNotEmpty, bool doErrTip)
{
    bool ok = false;
    try {
        const bool statusOk = resp && resp->statusCode >= 200 && resp->statusCode <= 299;
        if (!checkDataMapNotEmpty) {
            ok = statusOk;
        } else if (const std::optional<QJsonObject> body = bodyObject(resp); body && !body->isEmpty()) {
            const QJsonValue state = body->value(u"state"_s);
            if (drive115IsInteger(state))
                ok = state.toInteger() == 1;
            else if (state.isBool())
                ok = state.toBool();
            else if (state.isString())
                ok = state.toString() == u"1"_s || state.toString() == u"true"_s;
            else
                ok = statusOk;
        }
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem(u"[115]请求失败"_s, QStringList{QString::fromUtf8(e.what())}));
        return false;
    }
    if (ok)
        return true;
    respLog(resp);
    if (doErrTip)
        respErrTip(resp);
    return false;
}

void Drive115Plugin_c::respErrTip(const MyHttpResponsePtr &resp)
{
    // No answer at all: the HTTP client (or the binding check) has told the user already.
    if (!resp)
        return;
    const std::optional<QJsonObject> body = bodyObject(resp);
    const QJsonValue message = body ? body->value(u"message"_s) : QJsonValue();
    showTip(message.isString() && !message.toString().isEmpty() ? message.toString() : u"请求失败"_s);
}

void Drive115Plugin_c::showTip(const QString &text) { AppHooks_c::current().showEasyToast(u"『115』"_s + text); }

void Drive115Plugin_c::respLog(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return;
    Loggerzq::to().severe(LogzqItem(u"[115]请求失败"_s,
                                    QStringList{QString::number(resp->statusCode), LogzqRedact_c::url(resp->realUri),
                                                LogzqRedact_c::text(QString::fromUtf8(resp->body))}));
}

// ---- tokens

QCoro::Task<std::optional<Drive115Token_c>> Drive115Plugin_c::refreshAccessToken(QString refreshToken)
{
    Drive115PostArgs_c args;
    args.addAuthHeader = false;
    args.url = Drive115Hosts_c::passportOrigin() + u"/open/refreshToken"_s;
    auto post = to().httpPost(QString(), QVariantMap{{u"refresh_token"_s, refreshToken}}, args);
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return tokenOf(resp);
}

// ---- files

std::pair<QString, int> Drive115Plugin_c::sortFields(const MyListSortConfig_c &sort)
{
    QString by = u"file_name"_s;
    switch (sort.type) {
    case SnvLocalFileSortType_e::Size: by = u"file_size"_s; break;
    case SnvLocalFileSortType_e::CreatedTime:
    case SnvLocalFileSortType_e::AppendTime:
    case SnvLocalFileSortType_e::ChangedTime: by = u"user_utime"_s; break;
    default: break;
    }
    return {by, sort.order == MySortOrder_e::Desc ? 0 : 1};
}

Drive115Plugin_c::NodesAndOffset Drive115Plugin_c::parseFilePage(const MyHttpResponsePtr &resp)
{
    const std::optional<QJsonObject> body = bodyObject(resp);
    if (!body)
        return NodesAndOffset();
    const QJsonValue data = body->value(u"data"_s);
    const QJsonValue count = body->value(u"count"_s);
    const QJsonValue offset = body->value(u"offset"_s);
    if (!data.isArray() || !drive115IsInteger(count) || !drive115IsInteger(offset))
        return NodesAndOffset();
    const QJsonArray items = data.toArray();
    const qint64 after = offset.toInteger() + items.size();
    return NodesAndOffset(parseFileList(items), after < count.toInteger() ? after : -1);
}

QCoro::Task<Drive115Plugin_c::NodesAndOffset> Drive115Plugin_c::getFileList(QString folderId, std::optional<int> type,
                                                                           qint64 offset, int limit, MyListSortConfig_c sort)
{
    const auto [by, asc] = sortFields(sort);
    Drive115GetArgs_c args;
    args.queryParameters << qMakePair(u"cid"_s, folderId) << qMakePair(u"limit"_s, QString::number(limit));
    if (offset > 0)
        args.queryParameters << qMakePair(u"offset"_s, QString::number(offset));
    if (type)
        args.queryParameters << qMakePair(u"type"_s, QString::number(*type));
    args.queryParameters << qMakePair(u"asc"_s, QString::number(asc)) << qMakePair(u"o"_s, by)
                         << qMakePair(u"stdir"_s, u"1"_s) << qMakePair(u"show_dir"_s, u"1"_s);
    auto get = httpGet(u"/open/ufile/files"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(get);
    if (!respIsSuccess(resp, true, true))
        co_return NodesAndOffset();
    co_return parseFilePage(resp);
}

QCoro::Task<Drive115Plugin_c::NodesAndOffset> Drive115Plugin_c::search(QString text, bool doErrTip, int limit,
                                                                      std::optional<QString> suffix, std::optional<int> type)
{
    Drive115GetArgs_c args;
    args.doErrTip = doErrTip;
    args.queryParameters << qMakePair(u"search_value"_s, text) << qMakePair(u"offset"_s, u"0"_s)
                         << qMakePair(u"limit"_s, QString::number(limit));
    if (type)
        args.queryParameters << qMakePair(u"type"_s, QString::number(*type));
    if (suffix)
        args.queryParameters << qMakePair(u"suffix"_s, *suffix);
    auto get = httpGet(u"/open/ufile/search"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(get);
    if (!respIsSuccess(resp, true, doErrTip))
        co_return NodesAndOffset();
    co_return parseFilePage(resp);
}

QList<MyDirPtr> Drive115Plugin_c::parseFileList(const QJsonArray &items)
{
    QList<MyDirPtr> out;
    for (const QJsonValue &v : items)
        if (MyDirPtr n = parseFileItem(v.toObject()))
            out << n;
    return out;
}

MyDirPtr Drive115Plugin_c::parseFileItem(const QJsonObject &item)
{
    try {
        const QJsonValue area = drive115Either(item, u"aid"_s, u"area_id"_s);
        if (!area.isUndefined() && !(area.isString() && area.toString() == u"1"_s))
            return nullptr;
        const QJsonValue fta = item.value(u"fta"_s);
        if (!fta.isUndefined() && !(fta.isString() && fta.toString() == u"1"_s))
            return nullptr;
        const QJsonValue nameValue = drive115Either(item, u"fn"_s, u"file_name"_s);
        const QString name = nameValue.isString() ? nameValue.toString() : u"『未知』"_s;
        const QJsonValue idValue = drive115Either(item, u"fid"_s, u"file_id"_s);
        const bool isFile = drive115Either(item, u"fc"_s, u"file_category"_s) == QJsonValue(u"1"_s);
        const std::optional<qint64> created = drive115IntOf(drive115Either(item, u"uppt"_s, u"user_ptime"_s));
        const std::optional<qint64> updated = drive115IntOf(drive115Either(item, u"upt"_s, u"user_utime"_s));
        const std::optional<qint64> size = drive115IntOf(drive115Either(item, u"fs"_s, u"file_size"_s));
        const std::optional<QString> sha1 = drive115Text(item.value(u"sha1"_s));
        const std::optional<QString> pickCode = drive115Text(drive115Either(item, u"pc"_s, u"pick_code"_s));

        auto node = MyDirEntity_c::make(idValue.isString() ? idValue.toString() : QString(), name,
                                        isFile ? MyDirType_e::File : MyDirType_e::Dir);
        node->size = size;
        if (created)
            node->createdTime = *created * 1000;
        if (updated)
            node->changedTime = *updated * 1000;
        if (isFile && idValue.isString() && SnvLocalFileFinder_c::isFileMedia(name)) {
            const QJsonValue coverValue = drive115Either(item, u"uo"_s, u"muc"_s);
            std::optional<MySrcImage_c> cover;
            if (coverValue.isString() && !coverValue.toString().isEmpty())
                cover = MySrcImage_c(coverValue.toString(), MySrcType_e::UrlLink);
            const QString title = StringUtilzq_c::getFileName(name, true);
            const std::optional<qint64> duration = SnvCheckedNumber_c::msFromSeconds(item.value(u"play_long"_s));

            auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Drive115);
            info->size = size;
            info->duration = duration;
            info->quality = MyAudioQuality_e::Undefined;
            info->fileName = name;
            info->appInfo1 = idValue.toString();
            info->hash_sha1 = sha1;
            const MySrc_c src(pickCode.value_or(QString()), info);
            const qint64 sid = 1000000 + qint64(QRandomGenerator::global()->bounded(quint32(1u << 31)));
            SongEntity_c song(title, QString(), {src}, sid);
            song.info.name = title;
            song.info.artist = QString();
            song.info.album = QString();
            song.info.duration = duration;
            song.info.created_time = created;
            song.info.lasted_time = updated;
            if (cover)
                song.icon = *cover;
            node->image = cover;
            node->song = std::move(song);
        }
        if (pickCode)
            node->setContext(u"pick_code"_s, *pickCode);
        return node;
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem(u"Drive115Plugin_c.parseFileItem"_s, QStringList{QString::fromUtf8(e.what())}));
        return nullptr;
    }
}

QCoro::Task<Drive115Download_c> Drive115Plugin_c::getDownloadUrl(QString pickCode, bool doErrTip)
{
    if (pickCode.isEmpty())
        co_return Drive115Download_c();
    Drive115PostArgs_c args;
    args.doErrTip = false;
    auto post = httpPost(u"/open/ufile/downurl"_s, QVariantMap{{u"pick_code"_s, pickCode}}, args);
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (!respIsSuccess(resp, true, doErrTip))
        co_return Drive115Download_c();
    const QJsonValue data = bodyObject(resp)->value(u"data"_s);
    if (!data.isObject() || data.toObject().isEmpty())
        co_return Drive115Download_c();
    const QJsonValue first = *data.toObject().begin();
    if (!first.isObject())
        co_return Drive115Download_c();
    const QJsonObject file = first.toObject();
    const QJsonValue code = file.value(u"pick_code"_s);
    const QJsonValue urlObject = file.value(u"url"_s);
    if (!code.isString() || !urlObject.isObject() || !urlObject.toObject().value(u"url"_s).isString())
        co_return Drive115Download_c();
    const QString link = urlObject.toObject().value(u"url"_s).toString();
    std::optional<qint64> expires;
    const QUrlQuery query(QUrl(link).query());
    if (query.hasQueryItem(u"t"_s)) {
        bool ok = false;
        const qint64 t = query.queryItemValue(u"t"_s).toLongLong(&ok);
        if (ok)
            expires = t;
    }
    co_return Drive115Download_c{link, expires, code.toString()};
}
