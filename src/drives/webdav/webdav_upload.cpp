#include "drives/webdav/webdav_upload.h"

#include "core/detached_task.h"
#include "data/src_infos.h"
#include "drives/webdav/webdav_store.h"
#include "kit/popup/my_popup.h"
#include "lists/song_bottom_sheet.h"

#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace {

QString webdavUploadDir(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

WebdavUploadController_c::WebdavUploadController_c(QString uploadDirPath, FinishFn onFinish, ItemUploadedFn onItemUploaded,
                                                   WebdavEntity_c webdavEntity)
    : OutDriveUploadControllerOf_c(false, false, false, std::move(onFinish), std::move(onItemUploaded)),
      webdavEntity(std::move(webdavEntity)), uploadDirPath(webdavUploadDir(std::move(uploadDirPath)))
{
}

void WebdavUploadController_c::clearStoreSlot()
{
    WebdavStore *store = WebdavStore::to();
    if (store && store->uploadController.get() == this)
        store->uploadController.reset();
}

std::optional<QString> WebdavUploadController_c::contentTypeOf(const QByteArray &bytes)
{
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForData(bytes);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type.name();
}

QCoro::Task<std::optional<MyDirPtr>> WebdavUploadController_c::uploadSongFile(OutDriveUploadFileArgs_c args)
{
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return std::nullopt;
    const QString path = uploadDirPath + args.fileName;
    auto write = store->uploadWebdavFile(webdavEntity, path, args.cancelToken, contentTypeOf(args.bytes), args.bytes, args.onProgress);
    const std::optional<MySrc_c> written = co_await std::move(write);
    if (!written)
        co_return std::nullopt;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav);
    info->size = args.bytes.size();
    if (!args.song.audio.isEmpty())
        if (const auto *local = args.song.audio.first().infoAs<SongAudioSrcInfo_c>())
            info->duration = local->duration;
    info->quality = MyAudioQuality_e::Undefined;
    info->fileName = args.fileName;
    SongEntity_c song(args.name, args.song.artist, {MySrc_c(written->src, info)}, -1);
    song.info = args.song.info;
    if (args.lyricSrc)
        song.lyric = *args.lyricSrc;
    auto node = MyDirEntity_c::make(path, args.fileName, MyDirType_e::File);
    node->image = args.icon;
    node->size = args.bytes.size();
    node->song = song;
    co_return node;
}

QCoro::Task<> WebdavUploadController_c::startFromBrowser(WebdavEntity_c webdav, std::shared_ptr<QPointer<MyDirList>> holder)
{
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return;
    if (store->uploadController) {
        MyPopup::showEasyToast(u"请等待正在上传的歌曲上传完成"_s);
        co_return;
    }
    auto pick = SongBottomSheet::showSelectLocalSong();
    const std::optional<QList<SongEntity_c>> songs = co_await std::move(pick);
    if (!songs || songs->isEmpty())
        co_return;
    store = WebdavStore::to();
    if (!store)
        co_return;
    // A queue made while the picker was open.
    if (store->uploadController) {
        MyPopup::showEasyToast(u"请等待正在上传的歌曲上传完成"_s);
        co_return;
    }
    const std::optional<QString> folderPath = holder && *holder ? (*holder)->folderPath : std::nullopt;
    auto queue = makeForBrowser(webdav, folderPath && !folderPath->isEmpty() ? *folderPath : u"/"_s, holder);
    store->uploadController = queue;
    auto begin = OutDriveUploadController_c::beginInSlot(queue, *songs, []() -> std::shared_ptr<OutDriveUploadController_c> {
        WebdavStore *s = WebdavStore::to();
        return s ? s->uploadController : nullptr;
    });
    co_await std::move(begin);
}

std::shared_ptr<WebdavUploadController_c> WebdavUploadController_c::makeForBrowser(WebdavEntity_c webdav, QString folderPath,
                                                                                 std::shared_ptr<QPointer<MyDirList>> holder)
{
    return std::make_shared<WebdavUploadController_c>(
        folderPath,
        [holder](OutDriveUploadController_c &q) {
            if (holder && *holder && (*holder)->use_onReflush)
                snvDetach((*holder)->use_onReflush(), "WebdavUpload.refresh");
            q.clearStoreSlot();
        },
        &OutDriveUploadController_c::cacheUploadedNode,
        webdav);
}
