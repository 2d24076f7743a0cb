#pragma once
// The music cloud's calls on the maker's server: the folder document (with its local copy in
// settings row 1500001), saving it, removing files, a file's temporary playback URL, whether a
// content is stored, uploading a file and the account's space; the slot of the running upload
// queue. One process-wide instance.
//
//   auto url = co_await MusicCloudStore::to().cloud_netGetFileUrl(fileId);

#include "core/net/http_types.h"
#include "core/net/my_response.h"
#include "core/stream.h"
#include "musiccloud/music_cloud_records.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class MyNetClient_c;
class MusicCloudUploadController_c;

class MusicCloudStore
{
public:
    static constexpr qint64 rootDirRow = 1500001;
    // Rows synced at or before this moment (ms) are not offered as the server's cache time.
    static constexpr qint64 cacheTimeFloorMs = 1738163147660;

    static MusicCloudStore &to();

    std::shared_ptr<MusicCloudEntity_c> cloudRootDir;
    std::optional<MusicCloudUserInfo_c> cloudUserInfo;
    // The one music-cloud upload queue, from its creation until it stops.
    std::shared_ptr<MusicCloudUploadController_c> cloudUploadController;
    // Tells the views that the root folder or the account record changed.
    Streamzq_c<int> changed{0, false};
    // Tests: the server client to use instead of the application's.
    MyNetClient_c *serverClient = nullptr;

    QCoro::Task<std::shared_ptr<MusicCloudEntity_c>> cloud_netGetRootDir();
    QCoro::Task<bool> cloud_netSetDir(std::shared_ptr<MusicCloudEntity_c> folder);
    QCoro::Task<bool> cloud_netRemoveFile(QStringList ids);
    QCoro::Task<std::optional<QString>> cloud_netGetFileUrl(QString id);
    QCoro::Task<MyResponse_c> cloud_hasFile(QString md5, QString sha1);
    QCoro::Task<std::optional<MySrc_c>> cloud_netUpload(std::shared_ptr<MyCancelToken_c> cancel, QByteArray bytes,
                                                        std::optional<QString> md5, std::optional<QString> sha1,
                                                        QString icon, std::optional<SongInfoEntity_c> info,
                                                        qint64 lrcid, MyProgressFn onProgress);
    QCoro::Task<std::optional<MusicCloudUserInfo_c>> cloud_getVipInfo();

    // The PUT's send time-out: 30 s per MiB, at least 30 s.
    static qint64 uploadTimeoutSeconds(qint64 size);

private:
    MusicCloudStore() = default;
    MyNetClient_c &net();
    void notifyChanged() { changed.notify(changed.value() + 1); }
};
