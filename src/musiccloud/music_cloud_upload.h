#pragma once
// MusicCloudUploadController_c: the upload queue into the user's music cloud. Files the cloud
// folder already lists are skipped (Ignore); a content the server stores already is added to the
// folder without sending it; covers go to the maker's object storage. After each file the
// folder gets the new record in front and is saved; the local file becomes the cached copy of
// the cloud file. At most one queue exists, in MusicCloudStore::cloudUploadController.
//
//   co_await MusicCloudUploadController_c::startUpload(folder, songs, [] { reload(); });

#include "folders/out_drive_upload_controller.h"
#include "musiccloud/music_cloud_records.h"

#include <QSet>

class MusicCloudUploadController_c : public OutDriveUploadControllerOf_c<MusicCloudFileEntity_c>
{
public:
    MusicCloudUploadController_c(FinishFn onFinish, ItemUploadedFn onItemUploaded);

    // File ids the cloud folder held when the queue was made.
    QSet<QString> knownFileIds;
    // Items skipped because the folder holds their file.
    int skippedCount = 0;

    QCoro::Task<bool> checkUpload(OutDriveUploadEntityPtr item, std::optional<QString> md5, std::optional<QString> sha1) override;
    QCoro::Task<OutDriveUploadIcons> uploadIconFile(QByteArray bytes, MyProgressFn onProgress) override;
    QCoro::Task<std::optional<MusicCloudFileEntity_c>> uploadSongFile(OutDriveUploadFileArgs_c args) override;
    void clearStoreSlot() override;

    // The list's upload after the songs were picked: reads the folder's files ("文件列表获取失败"
    // when they do not read), makes the queue in the store's slot, queues the songs, posts the
    // progress message, opens the task sheet and starts the queue one second later. `onFinish`
    // runs after the folder was loaded again at each end of the queue's loop.
    static QCoro::Task<> startUpload(std::shared_ptr<MusicCloudEntity_c> folder, QList<SongEntity_c> songs,
                                     std::function<void()> onFinish);
    // The item step: the record in front of the folder, the local file cached as the cloud file's
    // copy, the folder saved.
    static QCoro::Task<> addUploadedFile(std::shared_ptr<MusicCloudEntity_c> folder, OutDriveUploadEntityPtr item,
                                         MusicCloudFileEntity_c file);
};
