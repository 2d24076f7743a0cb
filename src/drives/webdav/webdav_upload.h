#pragma once
// WebdavUploadController_c: the upload queue into one folder of a WebDAV connection (no hashes,
// no cover). Each file is written to the folder path and its file name through
// WebdavStore::uploadWebdavFile, labelled with the content type its first bytes show. At most one
// queue sits in WebdavStore::uploadController, until its loop ends or it stops.

#include "data/webdav_entity.h"
#include "folders/dir_list.h"
#include "folders/out_drive_upload_controller.h"

#include <QPointer>

class WebdavUploadController_c : public OutDriveUploadControllerOf_c<MyDirPtr>
{
public:
    WebdavUploadController_c(QString uploadDirPath, FinishFn onFinish, ItemUploadedFn onItemUploaded, WebdavEntity_c webdavEntity);

    const WebdavEntity_c webdavEntity;
    // Ends in "/".
    const QString uploadDirPath;

    QCoro::Task<std::optional<MyDirPtr>> uploadSongFile(OutDriveUploadFileArgs_c args) override;
    void clearStoreSlot() override;

    // The content type of a file's first bytes; none when they show no type.
    static std::optional<QString> contentTypeOf(const QByteArray &bytes);

    // The file page's upload into the browser's open folder ("/" without one): refused while a
    // queue sits in the store's slot ("请等待正在上传的歌曲上传完成"); the picked local songs go into a
    // new queue in the slot, the task sheet opens and the queue starts one second later.
    static QCoro::Task<> startFromBrowser(WebdavEntity_c webdav, std::shared_ptr<QPointer<MyDirList>> holder);
    // The queue of the file page: each run's end refreshes the browser and frees the slot; each
    // written file becomes the cached copy of its new WebDAV source.
    static std::shared_ptr<WebdavUploadController_c> makeForBrowser(WebdavEntity_c webdav, QString folderPath,
                                                                    std::shared_ptr<QPointer<MyDirList>> holder);
};
