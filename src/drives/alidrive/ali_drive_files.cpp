// The AliDrive client's search and file changes: search, delete, rename, create folder and the
// one-part upload (create, PUT to the part's address, complete).
#include "drives/alidrive/ali_drive_plugin.h"

#include "account/user_store.h"
#include "core/system/app_hooks.h"
#include "core/net/my_net_client.h"
#include "kit/popup/my_popup.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

QString AliDrivePlugin_c::searchQuery(const QString &text, bool showAllFiles)
{
    QString t = text;
    t.replace(u'"', u' ');
    const QString match = u"name match \""_s + t + u'"';
    if (showAllFiles)
        return match;
    return u"(category = 'video' or category = 'audio' or type = 'folder') and "_s + match;
}

QCoro::Task<AliDrivePlugin_c::NodesAndMarker> AliDrivePlugin_c::search(QString driveId, QString query)
{
    AliDrivePostArgs_c args;
    args.data = QJsonObject{{u"drive_id"_s, driveId}, {u"query"_s, query}};
    auto post = httpPost(u"/adrive/v1.0/openFile/search"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    if (!respIsSuccess(resp, true, true))
        co_return NodesAndMarker();
    co_return parseFilePage(driveId, resp);
}

QCoro::Task<bool> AliDrivePlugin_c::deleteFile(QString driveId, QString fileId)
{
    AliDrivePostArgs_c args;
    args.data = QJsonObject{{u"drive_id"_s, driveId}, {u"file_id"_s, fileId}};
    auto post = httpPost(u"/adrive/v1.0/openFile/delete"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return respIsSuccess(resp, false, true);
}

QCoro::Task<bool> AliDrivePlugin_c::updateFile(QString driveId, QString fileId, QString name)
{
    AliDrivePostArgs_c args;
    args.data = QJsonObject{{u"drive_id"_s, driveId}, {u"file_id"_s, fileId}, {u"name"_s, name}};
    auto post = httpPost(u"/adrive/v1.0/openFile/update"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    co_return respIsSuccess(resp, false, true);
}

QCoro::Task<AliDriveFileRef_c> AliDrivePlugin_c::createDir(QString driveId, QString name, QString parentFileId)
{
    AliDriveUploadArgs_c args;
    args.type = u"folder"_s;
    auto run = uploadFile(std::nullopt, driveId, name, parentFileId, std::move(args));
    co_return co_await std::move(run);
}

qint64 AliDrivePlugin_c::uploadTimeoutSeconds(qint64 bytes)
{
    const qint64 byMiB = qint64(double(bytes) / 1048576.0 * 30.0);
    return std::max<qint64>(30, byMiB);
}

QCoro::Task<AliDriveFileRef_c> AliDrivePlugin_c::uploadFile(std::optional<QByteArray> bytes, QString driveId, QString name,
                                                            QString parentFileId, AliDriveUploadArgs_c args)
{
    if (bytes && bytes->size() >= uploadLimitBytes) {
        AppHooks_c::current().showEasyToast(u"该歌曲文件过大"_s);
        co_return AliDriveFileRef_c();
    }
    QJsonObject body{{u"drive_id"_s, driveId},
                     {u"parent_file_id"_s, parentFileId},
                     {u"name"_s, name},
                     {u"type"_s, args.type},
                     {u"check_name_mode"_s, u"refuse"_s}};
    if (bytes)
        body.insert(u"size"_s, qint64(bytes->size()));
    if (args.content_hash_sha1) {
        body.insert(u"content_hash"_s, *args.content_hash_sha1);
        body.insert(u"content_hash_name"_s, u"sha1"_s);
    }
    AliDrivePostArgs_c post;
    post.data = body;
    post.cancelToken = args.cancelToken;
    auto create = httpPost(u"/adrive/v1.0/openFile/create"_s, std::move(post));
    const MyHttpResponsePtr created = co_await std::move(create);
    if (!respIsSuccess(created, true, true))
        co_return AliDriveFileRef_c();
    const QJsonObject o = *bodyObject(created);
    const QJsonValue exist = o.value(u"exist"_s);
    const QJsonValue rapid = o.value(u"rapid_upload"_s);
    if (!o.value(u"drive_id"_s).isString() || !o.value(u"file_id"_s).isString() || !o.value(u"file_name"_s).isString()
        || !(exist.isUndefined() || exist.isNull() || exist.isBool()) || !(rapid.isUndefined() || rapid.isNull() || rapid.isBool()))
        co_return AliDriveFileRef_c();
    const AliDriveFileRef_c ref{o.value(u"drive_id"_s).toString(), o.value(u"file_id"_s).toString(),
                                o.value(u"file_name"_s).toString()};
    if (args.type == u"folder"_s || exist.toBool() || rapid.toBool())
        co_return ref;
    const QJsonValue uploadId = o.value(u"upload_id"_s);
    const QJsonValue parts = o.value(u"part_info_list"_s);
    if (!uploadId.isString() || !parts.isArray() || parts.toArray().size() != 1
        || !parts.toArray().first().toObject().value(u"upload_url"_s).isString())
        co_return AliDriveFileRef_c();
    const QJsonObject part = parts.toArray().first().toObject();
    const QByteArray data = bytes.value_or(QByteArray());
    MyPutArgs_c put;
    put.contentType = part.value(u"content_type"_s).toString();
    put.data = data;
    put.onSendProgress = args.onSendProgress;
    put.cancelToken = args.cancelToken;
    put.sendTimeout = std::chrono::seconds(uploadTimeoutSeconds(data.size()));
    // The part's address is presigned: it never gets the account's Authorization.
    auto send = UserStore::net().put(part.value(u"upload_url"_s).toString(), std::move(put));
    const MyHttpResponsePtr sent = co_await std::move(send);
    if (!sent || sent->statusCode < 200 || sent->statusCode > 299) {
        respLog(sent);
        co_return AliDriveFileRef_c();
    }
    AliDrivePostArgs_c complete;
    complete.data = QJsonObject{{u"drive_id"_s, *ref.drive_id}, {u"file_id"_s, *ref.file_id}, {u"upload_id"_s, uploadId.toString()}};
    complete.cancelToken = args.cancelToken;
    auto finish = httpPost(u"/adrive/v1.0/openFile/complete"_s, std::move(complete));
    const MyHttpResponsePtr done = co_await std::move(finish);
    if (!respIsSuccess(done, false, true))
        co_return AliDriveFileRef_c();
    co_return ref;
}
