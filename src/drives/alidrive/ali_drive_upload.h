#pragma once
// AliDriveUploadController_c: the upload queue into one folder of an AliDrive drive (SHA-1
// computed, no cover). Each file goes up with AliDrivePlugin_c::uploadFile; the new file node
// holds a song with one AliDrive audio source. At most one queue sits in the plugin store's
// AliDrive slot, from its creation until its loop ends or it stops.
//
//   snvDetach(AliDriveUploadController_c::startFromBrowser(ctrl, driveId, holder), "Page.upload");

#include "folders/dir_list.h"
#include "folders/out_drive_upload_controller.h"

#include <QPointer>

class AliDriveUploadController_c : public OutDriveUploadControllerOf_c<MyDirPtr>
{
public:
    AliDriveUploadController_c(QString driveId, QString parentFileId, FinishFn onFinish, ItemUploadedFn onItemUploaded);

    const QString driveId;
    const QString parentFileId;

    QCoro::Task<std::optional<MyDirPtr>> uploadSongFile(OutDriveUploadFileArgs_c args) override;
    void clearStoreSlot() override;

    // The node of a file uploaded as `fileId`.
    static MyDirPtr newFileNode(const QString &fileId, const QString &driveId, const OutDriveUploadFileArgs_c &args);

    // The file page's upload: refused while a queue sits in the slot ("请等待正在上传的歌曲上传完成")
    // or without the open folder's id ("文件夹位置获取失败"); the picked local songs go into a new
    // queue in the slot, the task sheet opens and the queue starts one second later.
    static QCoro::Task<> startFromBrowser(QString driveId, std::shared_ptr<QPointer<MyDirList>> holder);
    // The queue of the file page: each run's end frees the slot and refreshes the browser; each
    // uploaded file becomes the cached copy of its new AliDrive source.
    static std::shared_ptr<AliDriveUploadController_c> makeForBrowser(QString driveId, QString folderId,
                                                                      std::shared_ptr<QPointer<MyDirList>> holder);
};
