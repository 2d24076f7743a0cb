#include "drives/alidrive/ali_drive_upload.h"

#include "core/detached_task.h"
#include "data/src_infos.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "drives/drive_upload.h"
#include "kit/popup/my_popup.h"
#include "plugins/plugins_store.h"

using namespace Qt::StringLiterals;

AliDriveUploadController_c::AliDriveUploadController_c(QString driveId, QString parentFileId, FinishFn onFinish,
                                                       ItemUploadedFn onItemUploaded)
    : OutDriveUploadControllerOf_c(false, true, false, std::move(onFinish), std::move(onItemUploaded)), driveId(std::move(driveId)),
      parentFileId(std::move(parentFileId))
{
}

void AliDriveUploadController_c::clearStoreSlot()
{
    PluginsStore *plugins = PluginsStore::to();
    if (plugins && plugins->aliDriveUploadController.get() == this)
        plugins->aliDriveUploadController.reset();
}

MyDirPtr AliDriveUploadController_c::newFileNode(const QString &fileId, const QString &driveId, const OutDriveUploadFileArgs_c &args)
{
    auto info = driveUploadedInfo(MySrcType_e::AliDrive, args);
    info->appInfo1 = driveId;
    info->hash_md5 = args.md5;
    info->hash_sha1 = args.sha1;
    return driveUploadedNode(args, fileId, MySrc_c(fileId, info), true);
}

QCoro::Task<std::optional<MyDirPtr>> AliDriveUploadController_c::uploadSongFile(OutDriveUploadFileArgs_c args)
{
    AliDriveUploadArgs_c up;
    up.cancelToken = args.cancelToken;
    up.content_hash_sha1 = args.sha1;
    up.onSendProgress = args.onProgress;
    auto send = AliDrivePlugin_c::to().uploadFile(args.bytes, driveId, args.fileName, parentFileId, std::move(up));
    const AliDriveFileRef_c ref = co_await std::move(send);
    if (!ref.file_id || ref.file_id->isEmpty())
        co_return std::nullopt;
    co_return newFileNode(*ref.file_id, driveId, args);
}

QCoro::Task<> AliDriveUploadController_c::startFromBrowser(QString driveId, std::shared_ptr<QPointer<MyDirList>> holder)
{
    PluginsStore *plugins = PluginsStore::to();
    if (!plugins || driveUploadBusy(plugins->aliDriveUploadController))
        co_return;
    const MyDirPtr folder = holder && *holder ? (*holder)->currentFolder() : nullptr;
    if (!folder || folder->path.isEmpty()) {
        MyPopup::showEasyToast(u"文件夹位置获取失败"_s);
        co_return;
    }
    const QString folderId = folder->path;
    auto upload = driveUploadPicked<OutDriveUploadController_c>(
        []() -> std::shared_ptr<OutDriveUploadController_c> * {
            PluginsStore *p = PluginsStore::to();
            return p ? &p->aliDriveUploadController : nullptr;
        },
        [driveId, folderId, holder]() -> std::shared_ptr<OutDriveUploadController_c> { return makeForBrowser(driveId, folderId, holder); });
    co_await std::move(upload);
}

std::shared_ptr<AliDriveUploadController_c> AliDriveUploadController_c::makeForBrowser(QString driveId, QString folderId,
                                                                                     std::shared_ptr<QPointer<MyDirList>> holder)
{
    return std::make_shared<AliDriveUploadController_c>(
        driveId, folderId,
        [holder](OutDriveUploadController_c &q) {
            q.clearStoreSlot();
            if (holder && *holder && (*holder)->use_onReflush)
                snvDetach((*holder)->use_onReflush(), "AliDriveUpload.refresh");
        },
        &OutDriveUploadController_c::cacheUploadedNode);
}
