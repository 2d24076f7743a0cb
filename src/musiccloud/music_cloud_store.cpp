/*
 * Turns each music cloud operation into server requests and, apart from the content query, folds
 * the answer into a small result where false, a null pointer or an empty optional means failure.
 * The folder and the account record are also kept in the one shared instance, and notifyChanged
 * tells the views when either is replaced. The folder has a second copy in a local settings row:
 * it is read before the request, its age is offered to the server, and it stands in for the answer
 * on certain codes. An upload takes two steps, first asking for a target URL and then sending the
 * bytes there.
 */
#include "musiccloud/music_cloud_store.h"

#include "core/detached_task.h"
#include "core/net/snv_net_client.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/src_infos.h"

#include <QCryptographicHash>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Pairs response codes with the message for each, in the shared form that a request's errTipObj
// takes.
std::shared_ptr<const MyErrTipStr_c> cloudTips(QMap<int, QString> rows)
{
    return std::make_shared<const MyErrTipStr_c>(false, std::move(rows));
}

// Both fields are optional because a row can exist without text or without a sync time; the reader
// has to test each one.
struct CloudRow
{
    std::optional<QString> data;
    std::optional<qint64> syncTime;
};

// A closed database and an absent row both give an empty result, so the caller treats them alike
// as having no local copy.
QCoro::Task<std::optional<CloudRow>> cloudReadRow()
{
    if (!SnvDataBase::isOpen())
        co_return std::nullopt;
    auto get = SnvDataBase::singletion->get(MusicCloudStore::rootDirRow);
    const std::optional<SingletionEntityDB> row = co_await std::move(get);
    if (!row)
        co_return std::nullopt;
    co_return CloudRow{row->info.data, row->info.syncTime};
}

// Stamps the row with the present time in milliseconds, which the next folder request offers as
// its cache time. With the database closed the write is dropped and only the copy in memory
// remains.
QCoro::Task<void> cloudWriteRow(QString text)
{
    if (!SnvDataBase::isOpen())
        co_return;
    SnvSetSingleOptions o;
    o.syncTime = QDateTime::currentMSecsSinceEpoch();
    co_await SnvDataBase::setSingle(SnvSingleValue(text), MusicCloudStore::rootDirRow, o);
}

} // namespace

MusicCloudStore &MusicCloudStore::to()
{
    static MusicCloudStore instance;
    return instance;
}

// The client is looked up for each request, so a changed serverClient takes effect with the next
// call. The store does not own that pointer, so it must stay valid while requests run.
MyNetClient_c &MusicCloudStore::net()
{
    return serverClient ? *serverClient : SnvNetClient_c::to();
}

qint64 MusicCloudStore::uploadTimeoutSeconds(qint64 size)
{
    // The size is in bytes: 10 MiB gives 10 * 30 = 300 s, while 512 KiB gives 15 s and is raised
    // to 30.
    return qMax<qint64>(30, qint64(double(size) / 1048576.0 * 30.0));
}

QCoro::Task<std::shared_ptr<MusicCloudEntity_c>> MusicCloudStore::cloud_netGetRootDir()
{
    auto read = cloudReadRow();
    const std::optional<CloudRow> row = co_await std::move(read);
    MyGetArgs_c args;
    args.errTipObj = cloudTips({{4011, u"云盘根目录获取失败"_s}});
    // The row's time is in milliseconds and goes out in seconds: 1738163200000 is sent as
    // 1738163200. No time is sent without text in the row, because there would be nothing to fall
    // back on.
    if (row && row->data && !row->data->isEmpty() && row->syncTime && *row->syncTime > cacheTimeFloorMs)
        args.queryParameters = {{u"cache_time"_s, QString::number(*row->syncTime / 1000)}};
    auto get = net().myGet(u"/api/cloud/rootDir/get"_s, true, std::move(args));
    const MyResponse_c resp = MyResponse_c::fromResp(co_await std::move(get));
    bool useRow = false;
    if (resp.isSuccess(true) && resp.data.isObject()) {
        try {
            // Parsing comes before the assignment, so a document of the wrong shape throws while
            // the earlier folder and the row are still untouched.
            auto folder = std::make_shared<MusicCloudEntity_c>(MusicCloudEntity_c::fromJson(JsonNode_c::fromQJson(resp.data)));
            cloudRootDir = folder;
            // The row gets the parsed folder written out again, and the views are told only after
            // this write has ended.
            auto write = cloudWriteRow(folder->toJson().toJsonText());
            co_await std::move(write);
            notifyChanged();
            co_return folder;
        } catch (const JsonTypeError_c &) {
            co_return std::shared_ptr<MusicCloudEntity_c>();
        }
    }
    // Just these two codes let the row replace the answer; other failures give a null pointer even
    // when a row exists.
    if (resp.code == 2304 || resp.code == -1)
        useRow = true;
    if (!useRow || !row || !row->data)
        co_return std::shared_ptr<MusicCloudEntity_c>();
    // The row is not written again here, so its sync time stays that of the last full answer.
    auto folder = std::make_shared<MusicCloudEntity_c>(MusicCloudEntity_c::fromJsonStr(*row->data));
    cloudRootDir = folder;
    notifyChanged();
    co_return folder;
}

// Saves on the server only: cloudRootDir and the local row stay as they are and no view is
// notified, so a caller that wants them renewed loads the folder again.
QCoro::Task<bool> MusicCloudStore::cloud_netSetDir(std::shared_ptr<MusicCloudEntity_c> folder)
{
    if (!folder)
        co_return false;
    MyPostArgs_c args;
    args.errTipObj = cloudTips({{4010, u"缺少云盘文件夹信息"_s}, {4001, u"没有权限修改该云盘文件夹"_s}, {4011, u"修改云盘文件夹信息失败"_s}});
    // The lists travel as texts made by the folder's own save methods, not as nested values in the
    // map.
    const QString files = folder->saveContentFiles();
    const QString dirs = folder->saveContentDirs();
    args.data = QVariantMap{{u"id"_s, folder->id}, {u"name"_s, folder->name}, {u"size"_s, folder->size},
                            {u"files"_s, files}, {u"dirs"_s, dirs}};
    auto post = net().myPost(u"/api/cloud/dir/set"_s, std::move(args));
    co_return MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
}

QCoro::Task<bool> MusicCloudStore::cloud_netRemoveFile(QStringList ids)
{
    // Nothing to remove counts as success and costs no request.
    if (ids.isEmpty())
        co_return true;
    // The key repeats for each id, which a map could not express: ids a and b give
    // "hash=a&hash=b".
    QString body = u"hash="_s + ids.first();
    for (qsizetype i = 1; i < ids.size(); ++i)
        body += u"&hash="_s + ids[i];
    MyPostArgs_c args;
    args.errTipObj = cloudTips({{4010, u"缺失要删除的文件信息"_s}, {5000, u"删除失败"_s}});
    args.data = body;
    auto post = net().myPost(u"/api/cloud/file/remove"_s, std::move(args));
    co_return MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
}

QCoro::Task<std::optional<QString>> MusicCloudStore::cloud_netGetFileUrl(QString id)
{
    if (id.isEmpty())
        co_return std::nullopt;
    MyGetArgs_c args;
    args.errTipObj = cloudTips({{4010, u"缺少文件信息"_s}, {4011, u"读取文件失败"_s}});
    args.queryParameters = {{u"name"_s, id}};
    auto get = net().myGet(u"/api/proxy/cloud/download/geturl"_s, true, std::move(args));
    const MyResponse_c resp = MyResponse_c::fromResp(co_await std::move(get));
    // A success code alone is not enough; the URL must also have come as a string.
    if (!resp.isSuccess(true) || !resp.data.isString())
        co_return std::nullopt;
    co_return resp.data.toString();
}

// Hands back the whole response, since uploadSongFile needs the name, size and fileName in its
// data as well as the outcome.
QCoro::Task<MyResponse_c> MusicCloudStore::cloud_hasFile(QString md5, QString sha1)
{
    MyGetArgs_c args;
    args.queryParameters = {{u"hash_md5"_s, md5}, {u"hash_sha1"_s, sha1}};
    auto get = net().myGet(u"/api/proxy/cloud/hasfile"_s, false, std::move(args));
    co_return MyResponse_c::fromResp(co_await std::move(get));
}

QCoro::Task<std::optional<MySrc_c>> MusicCloudStore::cloud_netUpload(std::shared_ptr<MyCancelToken_c> cancel,
                                                                     QByteArray bytes, std::optional<QString> md5,
                                                                     std::optional<QString> sha1, QString icon,
                                                                     std::optional<SongInfoEntity_c> info, qint64 lrcid,
                                                                     MyProgressFn onProgress)
{
    const qint64 size = bytes.size();
    if (size == 0)
        co_return std::nullopt;
    // Hashes the caller left out are computed over the whole buffer as lowercase hex. They
    // identify the content in the request and the MD5 also goes into the PUT's header.
    if (!md5)
        md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    if (!sha1)
        sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    MyPostArgs_c args;
    args.cancelToken = cancel;
    args.contentType = u"application/json"_s;
    // The song info is the body, while hashes, size and icon go in the query. A missing info or
    // icon is sent as the word null.
    args.data = info ? info->toJson().toJsonText() : u"null"_s;
    args.queryParameters = {{u"hash_md5"_s, *md5}, {u"hash_sha1"_s, *sha1}, {u"size"_s, QString::number(size)},
                            {u"icon"_s, icon.isEmpty() ? u"null"_s : icon}};
    if (lrcid > 0)
        args.queryParameters << qMakePair(u"lrcid"_s, QString::number(lrcid));
    args.errTipObj = cloudTips({{4013, QString()}, {4010, u"缺少文件信息"_s}, {4011, u"上传失败"_s},
                                {4015, u"文件太大，上传失败"_s}, {4017, u"上传次数过多"_s}});
    auto post = net().myPost(u"/api/proxy/cloud/upload/geturl"_s, std::move(args));
    const MyResponse_c resp = MyResponse_c::fromResp(co_await std::move(post));
    std::optional<QString> name;
    // With this code the answer itself is the stored name, so no bytes are sent and onProgress
    // gets no call.
    if (resp.code == 4013) {
        if (resp.data.isString() && !resp.data.toString().isEmpty())
            name = resp.data.toString();
    } else if (resp.isSuccess(true) && resp.data.isObject()) {
        const QJsonObject data = resp.data.toObject();
        const QString url = data.value(u"url"_s).toString();
        if (url.isEmpty() || !data.value(u"name"_s).isString())
            co_return std::nullopt;
        MyPutArgs_c put;
        put.data = bytes;
        put.contentType = QString();
        // The same token serves both requests, so one cancel reaches whichever is running.
        put.cancelToken = cancel;
        put.onSendProgress = std::move(onProgress);
        put.sendTimeout = std::chrono::seconds(uploadTimeoutSeconds(size));
        put.header.insert(u"content-length"_s, QString::number(size));
        put.header.insert(u"x-cos-meta-md5"_s, *md5);
        auto sent = net().put(url, std::move(put));
        const MyHttpResponsePtr r = co_await std::move(sent);
        // Integer division accepts 200 to 299: 204 / 100 is 2, but 304 / 100 is 3. The name is set
        // only after this test, so a failed transfer yields no source.
        if (!r || r->statusCode / 100 != 2)
            co_return std::nullopt;
        name = data.value(u"name"_s).toString();
    }
    if (!name)
        co_return std::nullopt;
    co_return MySrc_c(*name, std::make_shared<MySrcInfo_c>(MySrcType_e::MyId));
}

QCoro::Task<std::optional<MusicCloudUserInfo_c>> MusicCloudStore::cloud_getVipInfo()
{
    MyGetArgs_c args;
    args.errTipObj = cloudTips({{4011, u"云盘信息获取失败"_s}});
    auto get = net().myGet(u"/api/cloud/vip/get"_s, true, std::move(args));
    const MyResponse_c resp = MyResponse_c::fromResp(co_await std::move(get));
    if (!resp.isSuccess(true) || !resp.data.isObject())
        co_return std::nullopt;
    // A record that does not parse leaves the previous cloudUserInfo in place and sends no notice.
    try {
        cloudUserInfo = MusicCloudUserInfo_c::fromJson(JsonNode_c::fromQJson(resp.data));
    } catch (const JsonTypeError_c &) {
        co_return std::nullopt;
    }
    notifyChanged();
    co_return cloudUserInfo;
}
