// The AliDrive client's transport (POST with its 401 retry, GET), answer checks and messages, the
// token renewal through the maker's server, and the file listing with its item conversion.
#include "drives/alidrive/ali_drive_plugin.h"

#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "drives/drive_accounts.h"
#include "core/checked_number.h"
#include "core/system/app_hooks.h"
#include "core/log_redact.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "kit/popup/my_popup.h"
#include "library/local_file_finder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Tries the form with milliseconds first and the plain ISO form second. A value that is not text,
// or text that fits neither form, gives nothing instead of an invalid QDateTime.
std::optional<QDateTime> aliPluginDate(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Keeps a missing or wrongly typed key (nothing) apart from a key that holds empty text (a filled
// optional).
std::optional<QString> aliPluginText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

} // namespace

AliDrivePlugin_c &AliDrivePlugin_c::to()
{
    // Created on first use and never deleted, so a suspended request can still use the instance
    // while the program shuts down.
    static AliDrivePlugin_c *instance = new AliDrivePlugin_c();
    return *instance;
}

const Loggerzq &AliDrivePlugin_c::mylog()
{
    static const Loggerzq log(u"AliDrivePlugin_c"_s);
    return log;
}

QCoro::Task<std::optional<QString>> AliDrivePlugin_c::authorization(bool doReflush)
{
    // Without a user store there is no authorization, which callers treat like an unbound account.
    // doReflush is handed on to the store, which owns the token and its renewal.
    UserStore *store = UserStore::to();
    if (!store)
        co_return std::nullopt;
    auto get = store->getAliDriveAuthorization(doReflush);
    co_return co_await std::move(get);
}

// ---- transport

QCoro::Task<MyHttpResponsePtr> AliDrivePlugin_c::sendPost(QString path, AliDrivePostArgs_c args, std::optional<QString> auth)
{
    // Sends exactly one request and leaves retries to httpPost. The path is appended directly to
    // the origin, so it has to begin with a slash. Without data the body stays unset, and without
    // auth no header is added.
    MyPlainPostArgs_c post;
    post.contentType = u"application/json"_s;
    if (args.data)
        post.data = QString::fromUtf8(QJsonDocument(*args.data).toJson(QJsonDocument::Compact));
    post.cancelToken = args.cancelToken;
    post.doErrTip = args.doErrTip;
    post.writeErrorLog = args.writeErrorLog;
    if (auth)
        post.header = MyHttpHeaders{{u"Authorization"_s, *auth}};
    auto send = UserStore::net().post(AliDriveHosts_c::apiOrigin() + path, std::move(post));
    co_return co_await std::move(send);
}

// At most three sends happen. With both retry flags set, a first 401 leads to a second send with
// enableReTry off; a second 401 forces a token renewal and a last send with both flags off. With
// the default flags it stops after the second. Path and arguments are taken by value because the
// coroutine still needs them after it has been suspended.
QCoro::Task<MyHttpResponsePtr> AliDrivePlugin_c::httpPost(QString path, AliDrivePostArgs_c args)
{
    std::optional<QString> auth;
    if (args.addAuthHeader) {
        auto get = authorization(false);
        auth = co_await std::move(get);
        if (!auth) {
            if (args.doErrTip)
                showTip(u"请先绑定阿里云盘账号"_s);
            co_return MyHttpResponsePtr();
        }
    }
    auto first = sendPost(path, args, auth);
    MyHttpResponsePtr resp = co_await std::move(first);
    // A missing response and every status other than 401 go straight back to the caller; only a
    // refused authorization is worth another attempt.
    if (!resp || resp->statusCode != 401)
        co_return resp;
    auto again = authorization(false);
    // Serves only as a test that an authorization can still be had. The retry below asks for its
    // own, so this value is not passed on; with none, the 401 itself is the answer.
    const std::optional<QString> renewed = co_await std::move(again);
    if (!renewed)
        co_return resp;
    if (args.enableReTry) {
        AliDrivePostArgs_c next = args;
        // Switching the flag off in the copy is what ends the recursion, while
        // enableReTryReflushToken stays as it was and can still act in the nested call.
        next.enableReTry = false;
        auto retry = httpPost(path, std::move(next));
        co_return co_await std::move(retry);
    }
    if (args.enableReTryReflushToken) {
        auto force = authorization(true);
        const std::optional<QString> forced = co_await std::move(force);
        // The result is not needed, since the nested httpPost fetches the authorization again from
        // the store.
        Q_UNUSED(forced);
        AliDrivePostArgs_c next = args;
        next.enableReTry = false;
        next.enableReTryReflushToken = false;
        auto retry = httpPost(path, std::move(next));
        co_return co_await std::move(retry);
    }
    co_return resp;
}

// Sends at most twice: the nested call passes autoReTry as false, so a second 401 is returned as
// it is. That call also asks for the authorization anew, so a token renewed in the meantime is
// picked up.
QCoro::Task<MyHttpResponsePtr> AliDrivePlugin_c::httpGet(QString path, bool addAuth, bool autoReTry)
{
    MyPlainGetArgs_c get;
    get.doErrTip = true;
    if (addAuth) {
        auto ask = authorization(false);
        const std::optional<QString> auth = co_await std::move(ask);
        if (!auth) {
            showTip(u"请先绑定阿里云盘账号"_s);
            co_return MyHttpResponsePtr();
        }
        get.header = MyHttpHeaders{{u"Authorization"_s, *auth}};
    }
    auto send = UserStore::net().get(AliDriveHosts_c::apiOrigin() + path, std::move(get));
    MyHttpResponsePtr resp = co_await std::move(send);
    if (autoReTry && resp && resp->statusCode == 401) {
        auto retry = httpGet(path, addAuth, false);
        co_return co_await std::move(retry);
    }
    co_return resp;
}

// Malformed text, an empty body and a JSON array all give nothing, so callers need only one test
// before they read keys.
std::optional<QJsonObject> AliDrivePlugin_c::bodyObject(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return std::nullopt;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(resp->body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// With checkDataMapNotEmpty a 2xx status is not enough: a body of "{}" or one that is no object
// fails too. Callers that pass true may therefore dereference bodyObject(resp) after success. A
// failure is logged whatever doErrTip says; that flag governs only the message to the user.
bool AliDrivePlugin_c::respIsSuccess(const MyHttpResponsePtr &resp, bool checkDataMapNotEmpty, bool doErrTip)
{
    bool ok = resp && resp->statusCode >= 200 && resp->statusCode <= 299;
    if (ok && checkDataMapNotEmpty) {
        const std::optional<QJsonObject> body = bodyObject(resp);
        ok = body && !body->isEmpty();
    }
    if (ok)
        return true;
    respLog(resp);
    if (doErrTip)
        respErrTip(resp);
    return false;
}

// For 400 and 404 the status alone is too vague, so a tip appears only with the known service
// code. Statuses not listed here, among them a 2xx whose body was rejected, stay without a tip.
void AliDrivePlugin_c::respErrTip(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return;
    const std::optional<QJsonObject> body = bodyObject(resp);
    const QString code = body ? body->value(u"code"_s).toString() : QString();
    switch (resp->statusCode) {
    case 400:
        if (code == u"QuotaExhausted.Drive"_s)
            showTip(u"容量超限"_s);
        break;
    case 401:
        showTip(u"身份验证失败"_s);
        break;
    case 403:
        showTip(u"授权失效，请重新授权"_s);
        break;
    case 404:
        if (code == u"NotFound.FileId"_s)
            showTip(u"文件未找到"_s);
        break;
    default:
        break;
    }
}

void AliDrivePlugin_c::showTip(const QString &text) { AppHooks_c::current().showEasyToast(u"『阿里云盘』"_s + text); }

void AliDrivePlugin_c::respLog(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return;
    // The address passes through the redaction helper before it is logged.
    Loggerzq::to().severe(LogzqItem(u"[阿里云盘]请求失败"_s,
                                    QStringList{QString::number(resp->statusCode), LogzqRedact_c::url(resp->realUri),
                                                QString::fromUtf8(resp->body)}));
}

// ---- tokens

QCoro::Task<std::optional<AliDriveToken_c>> AliDrivePlugin_c::refreshAccessToken(std::optional<QString> authCode,
                                                                                std::optional<QString> refreshToken)
{
    // Built once and shared by all calls, which is possible because the table is const.
    static const auto table = std::make_shared<const MyErrTipStr_c>(
        false, QMap<int, QString>{{5100, u"阿里云盘服务异常，请尝试重新绑定阿里账号"_s}});
    // Only the values given are put in the form. The QR login passes an auth code and no refresh
    // token.
    QVariantMap form;
    if (authCode)
        form.insert(u"authCode"_s, *authCode);
    if (refreshToken)
        form.insert(u"refreshToken"_s, *refreshToken);
    MyPostArgs_c args;
    args.errTipObj = table;
    args.data = form;
    auto ask = driveServerToken(u"/api/user/aliDrive/refreshAccessToken"_s, std::move(args), u"type"_s);
    const std::optional<DriveServerToken_c> got = co_await std::move(ask);
    if (!got)
        co_return std::nullopt;
    co_return AliDriveToken_c{got->kind, got->accessToken, got->reflushToken, got->expires};
}

// ---- files

std::pair<QString, QString> AliDrivePlugin_c::sortFields(const MyListSortConfig_c &sort)
{
    // Sort types without a case below fall back to the name order. Creation and append time share
    // one key, and any order other than Desc is sent as ascending.
    QString by = u"name_enhanced"_s;
    switch (sort.type) {
    case SnvLocalFileSortType_e::Size: by = u"size"_s; break;
    case SnvLocalFileSortType_e::CreatedTime:
    case SnvLocalFileSortType_e::AppendTime: by = u"created_at"_s; break;
    case SnvLocalFileSortType_e::ChangedTime: by = u"updated_at"_s; break;
    default: break;
    }
    return {by, sort.order == MySortOrder_e::Desc ? u"DESC"_s : u"ASC"_s};
}

// The list is an optional so that a failed answer (nothing) differs from an empty folder (a
// filled, empty list).
AliDrivePlugin_c::NodesAndMarker AliDrivePlugin_c::parseFilePage(const QString &driveId, const MyHttpResponsePtr &resp)
{
    const std::optional<QJsonObject> body = bodyObject(resp);
    if (!body)
        return NodesAndMarker();
    const QJsonValue items = body->value(u"items"_s);
    const QJsonValue next = body->value(u"next_marker"_s);
    // A missing or null marker is accepted as "no further page", but one of another type, such as
    // a number, rejects the whole page. An empty text marker stays a filled optional.
    if (!items.isArray() || !(next.isUndefined() || next.isNull() || next.isString()))
        return NodesAndMarker();
    const std::optional<QString> nextMarker = next.isString() ? std::optional<QString>(next.toString()) : std::nullopt;
    return NodesAndMarker(parseFileList(driveId, items.toArray()), nextMarker);
}

QCoro::Task<AliDrivePlugin_c::NodesAndMarker> AliDrivePlugin_c::getFileList(QString driveId, QString parentFileId,
                                                                           std::optional<QString> category,
                                                                           std::optional<QString> marker, int pageSize,
                                                                           MyListSortConfig_c sort)
{
    // The parameters are values because they are used in a coroutine. Without a marker the request
    // asks for the first page, and without a category nothing is filtered by kind.
    const auto [by, direction] = sortFields(sort);
    QJsonObject body{{u"drive_id"_s, driveId}, {u"limit"_s, pageSize}};
    if (marker)
        body.insert(u"marker"_s, *marker);
    if (category)
        body.insert(u"category"_s, *category);
    body.insert(u"parent_file_id"_s, parentFileId);
    body.insert(u"order_by"_s, by);
    body.insert(u"order_direction"_s, direction);
    body.insert(u"video_thumbnail_width"_s, 480);
    // Asks for two extra item fields, which parseFileItem stores as context of the node.
    body.insert(u"fields"_s, u"url,name_path"_s);
    AliDrivePostArgs_c args;
    args.data = body;
    auto post = httpPost(u"/adrive/v1.0/openFile/list"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (!respIsSuccess(resp, true, true))
        co_return NodesAndMarker();
    co_return parseFilePage(driveId, resp);
}

// Gives one node per array element and keeps the service's order, on which the requested sorting
// depends.
QList<MyDirPtr> AliDrivePlugin_c::parseFileList(const QString &driveId, const QJsonArray &items)
{
    QList<MyDirPtr> out;
    for (const QJsonValue &v : items)
        out << parseFileItem(driveId, v.toObject());
    return out;
}

// Builds a node from whatever keys are present: missing text becomes empty, while missing numbers
// and dates stay unset. Whatever is not of type "file" becomes a folder. Playable files also get a
// song whose single source holds the file id and drive id that getDownloadUrl needs.
MyDirPtr AliDrivePlugin_c::parseFileItem(const QString &driveId, const QJsonObject &item)
{
    const QString name = item.value(u"name"_s).toString();
    const QJsonValue fileIdValue = item.value(u"file_id"_s);
    const std::optional<QDateTime> created = aliPluginDate(item.value(u"created_at"_s));
    const std::optional<QDateTime> updated = aliPluginDate(item.value(u"updated_at"_s));
    const QJsonValue sizeValue = item.value(u"size"_s);
    std::optional<qint64> size;
    // Accepts whole numbers only. For 2048 both sides are equal; for 1.5 toInteger() falls back to
    // 0, the comparison fails and the size stays unset.
    if (sizeValue.isDouble() && sizeValue.toDouble() == double(sizeValue.toInteger()))
        size = sizeValue.toInteger();
    const bool isFile = item.value(u"type"_s).toString() == u"file"_s;
    const QString category = item.value(u"category"_s).toString();
    // The category given by the service or the file name can make a file playable, so a media file
    // in another category still counts. A text file id is required because the source is addressed
    // by it.
    const bool isSong = fileIdValue.isString() && isFile
                        && (category == u"audio"_s || category == u"video"_s || SnvLocalFileFinder_c::isFileMedia(name));

    auto node = MyDirEntity_c::make(fileIdValue.toString(), name, isFile ? MyDirType_e::File : MyDirType_e::Dir);
    node->size = size;
    // The node keeps its times in milliseconds while the song info below takes seconds:
    // 2024-01-01T00:00:00Z is 1704067200000 here and 1704067200 there.
    if (created)
        node->createdTime = created->toMSecsSinceEpoch();
    if (updated)
        node->changedTime = updated->toMSecsSinceEpoch();
    if (isSong) {
        const QJsonObject meta = item.value(u"video_preview_metadata"_s).toObject();
        const QJsonObject music = meta.value(u"audioMusicMeta"_s).toObject();
        // The item's own thumbnail wins and the cover from the music metadata is the fallback. If
        // both are missing or empty, the node and the song get no image. Absent metadata reads as
        // an empty object, so no extra test is needed.
        QJsonValue coverValue = item.value(u"thumbnail"_s);
        if (!coverValue.isString() || coverValue.toString().isEmpty())
            coverValue = music.value(u"coverUrl"_s);
        std::optional<MySrcImage_c> cover;
        if (coverValue.isString() && !coverValue.toString().isEmpty())
            cover = MySrcImage_c(coverValue.toString(), MySrcType_e::UrlLink);
        // Files without a title tag are shown under a title made from the file name.
        QString title = music.value(u"title"_s).toString();
        if (title.isEmpty())
            title = StringUtilzq_c::getFileName(name, true);
        const QString artist = music.value(u"artist"_s).toString();
        const QString album = music.value(u"album"_s).toString();
        const std::optional<qint64> duration = SnvCheckedNumber_c::msFromSeconds(meta.value(u"duration"_s));

        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::AliDrive);
        info->size = size;
        info->duration = duration;
        info->quality = MyAudioQuality_e::Undefined;
        info->fileName = name;
        info->appInfo1 = driveId;
        // The hash goes to the field its name selects, compared exactly in lower case. With any
        // other name both fields stay unset.
        const QString hashName = item.value(u"content_hash_name"_s).toString();
        const QJsonValue hash = item.value(u"content_hash"_s);
        if (hash.isString() && hashName == u"md5"_s)
            info->hash_md5 = hash.toString();
        if (hash.isString() && hashName == u"sha1"_s)
            info->hash_sha1 = hash.toString();
        const MySrc_c src(fileIdValue.toString(), info);
        // bounded() excludes its limit, so ids run from 1000000 to 2148483647. The upper end is
        // beyond a signed 32-bit integer, hence qint64. The id is random for each parse, so the
        // same file gets a different one in the next listing; the file id is what identifies it.
        const qint64 sid = 1000000 + qint64(QRandomGenerator::global()->bounded(quint32(1u << 31)));
        SongEntity_c song(title, artist, {src}, sid);
        song.info.name = title;
        song.info.artist = artist;
        song.info.album = album;
        song.info.duration = duration;
        if (created)
            song.info.created_time = created->toSecsSinceEpoch();
        if (updated)
            song.info.lasted_time = updated->toSecsSinceEpoch();
        if (cover)
            song.tempIcon = std::make_shared<MySrcImage_c>(*cover);
        // The same cover serves the folder row through the node and the song through tempIcon.
        node->image = cover;
        node->song = std::move(song);
    }
    if (const std::optional<QString> url = aliPluginText(item, u"url"_s))
        node->setContext(u"url"_s, *url);
    const QString namePath = item.value(u"name_path"_s).toString();
    // The prefix is five characters long, so "root:/Music/a.mp3" is stored as "/Music/a.mp3". A
    // path without it is not stored.
    if (namePath.startsWith(u"root:"_s))
        node->setContext(u"name_path"_s, namePath.mid(5));
    return node;
}

// Looks up a single item by its path, despite the name, and answers a null node when there is
// none. Both the transport and the answer check are told to show no tip, so it can be used to
// probe whether a path exists.
QCoro::Task<MyDirPtr> AliDrivePlugin_c::getFileList_byPath(QString driveId, QString filePath)
{
    AliDrivePostArgs_c args;
    args.data = QJsonObject{{u"drive_id"_s, driveId}, {u"file_path"_s, filePath}, {u"fields"_s, u"url,name_path"_s}};
    args.doErrTip = false;
    args.writeErrorLog = false;
    auto post = httpPost(u"/adrive/v1.0/openFile/get_by_path"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (!respIsSuccess(resp, false, false))
        co_return MyDirPtr();
    // The check above did not look at the body, so it has to be tested here before parsing.
    const std::optional<QJsonObject> o = bodyObject(resp);
    if (!o)
        co_return MyDirPtr();
    co_return parseFileItem(driveId, *o);
}

QCoro::Task<MyDirPtr> AliDrivePlugin_c::getFileInfo(QString driveId, QString fileId)
{
    AliDrivePostArgs_c args;
    args.data = QJsonObject{{u"drive_id"_s, driveId},
                            {u"file_id"_s, fileId},
                            {u"video_thumbnail_width"_s, 480},
                            {u"image_thumbnail_width"_s, 480},
                            {u"fields"_s, u"url,name_path"_s}};
    args.doErrTip = false;
    args.writeErrorLog = false;
    auto post = httpPost(u"/adrive/v1.0/openFile/get"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    // Asking for a non-empty body is what allows the dereference of bodyObject(resp) below.
    if (!respIsSuccess(resp, true, true))
        co_return MyDirPtr();
    try {
        co_return parseFileItem(driveId, *bodyObject(resp));
    } catch (const std::exception &e) {
        // An exception from parsing ends here as a log entry and a null node, so callers handle
        // one kind of failure.
        mylog().severe(LogzqItem(u"AliDrivePlugin_c.getFileInfo:parseFileItem 失败"_s, QStringList{QString::fromUtf8(e.what())}));
        co_return MyDirPtr();
    }
}

QCoro::Task<AliDriveDownload_c> AliDrivePlugin_c::getDownloadUrl(QString driveId, QString fileId, bool doErrTip,
                                                                 std::optional<bool> writeErrorLog)
{
    AliDrivePostArgs_c args;
    // The requested lifetime of 14400 seconds is four hours.
    args.data = QJsonObject{{u"drive_id"_s, driveId}, {u"file_id"_s, fileId}, {u"expire_sec"_s, 14400}};
    // Keeps the transport quiet; whether a refused request shows a tip is decided by doErrTip in
    // the answer check below.
    args.doErrTip = false;
    args.writeErrorLog = writeErrorLog;
    auto post = httpPost(u"/adrive/v1.0/openFile/getDownloadUrl"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (!respIsSuccess(resp, true, doErrTip))
        co_return AliDriveDownload_c();
    const QJsonObject o = *bodyObject(resp);
    const auto url = aliPluginText(o, u"url"_s);
    const auto expiration = aliPluginText(o, u"expiration"_s);
    const auto method = aliPluginText(o, u"method"_s);
    // The three texts are required together, so a partial answer counts as a failure. An
    // expiration that is text but no valid date still passes, and then url and method are filled
    // while expiration is empty.
    if (!url || !expiration || !method)
        co_return AliDriveDownload_c();
    co_return AliDriveDownload_c{url, aliPluginDate(QJsonValue(*expiration)), method};
}
