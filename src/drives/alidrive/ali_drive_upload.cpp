#include "drives/alidrive/ali_drive_upload.h"

#include "core/detached_task.h"
#include "data/src_infos.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "kit/popup/my_popup.h"
#include "lists/song_bottom_sheet.h"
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
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::AliDrive);
    info->size = args.bytes.size();
    if (!args.song.audio.isEmpty())
        if (const auto *local = args.song.audio.first().infoAs<SongAudioSrcInfo_c>())
            info->duration = local->duration;
    info->quality = MyAudioQuality_e::Undefined;
    info->fileName = args.fileName;
    info->appInfo1 = driveId;
    info->hash_md5 = args.md5;
    info->hash_sha1 = args.sha1;
    SongEntity_c song(args.name, args.song.artist, {MySrc_c(fileId, info)});
    song.info = args.song.info;
    if (args.icon)
        song.icon = *args.icon;
    if (args.lyricSrc)
        song.lyric = *args.lyricSrc;
    auto node = MyDirEntity_c::make(fileId, args.fileName, MyDirType_e::File);
    node->image = args.icon;
    node->size = args.bytes.size();
    node->song = song;
    return node;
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
    if (!plugins)
        co_return;
    if (plugins->aliDriveUploadController) {
        MyPopup::showEasyToast(u"请等待正在上传的歌曲上传完成"_s);
        co_return;
    }
    const MyDirPtr folder = holder && *holder ? (*holder)->currentFolder() : nullptr;
    if (!folder || folder->path.isEmpty()) {
        MyPopup::showEasyToast(u"文件夹位置获取失败"_s);
        co_return;
    }
    const QString folderId = folder->path;
    auto pick = SongBottomSheet::showSelectLocalSong();
    const std::optional<QList<SongEntity_c>> songs = co_await std::move(pick);
    if (!songs || songs->isEmpty())
        co_return;
    plugins = PluginsStore::to();
    if (!plugins)
        co_return;
    // A queue made while the picker was open.
    if (plugins->aliDriveUploadController) {
        MyPopup::showEasyToast(u"请等待正在上传的歌曲上传完成"_s);
        co_return;
    }
    auto queue = makeForBrowser(driveId, folderId, holder);
    plugins->aliDriveUploadController = queue;
    auto begin = OutDriveUploadController_c::beginInSlot(queue, *songs, []() -> std::shared_ptr<OutDriveUploadController_c> {
        PluginsStore *p = PluginsStore::to();
        return p ? p->aliDriveUploadController : nullptr;
    });
    co_await std::move(begin);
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
