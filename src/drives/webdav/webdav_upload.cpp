/*
 * Uploads local songs into a folder of a WebDAV connection and turns a written file into a
 * directory node. startFromBrowser gives up while the store's slot is busy, and otherwise lets
 * makeForBrowser build the queue that goes there. The queue's uploadSongFile writes through the
 * same store, and its finish callback refreshes the browser before it empties the slot.
 */
#include "drives/webdav/webdav_upload.h"

#include "core/detached_task.h"
#include "data/src_infos.h"
#include "drives/drive_upload.h"
#include "drives/webdav/webdav_store.h"
#include "kit/popup/my_popup.h"

#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace {

// "/music" and "/music/" both become "/music/", and an empty path becomes "/", so uploadSongFile
// can append the file name directly.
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
    // The comparison keeps a finished queue from clearing a newer one. The reset may drop the last
    // reference to this queue, so no member may be used after it.
    if (store && store->uploadController.get() == this)
        store->uploadController.reset();
}

std::optional<QString> WebdavUploadController_c::contentTypeOf(const QByteArray &bytes)
{
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForData(bytes);
    // Qt answers with its default type when nothing matches; that counts as no type here.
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
    co_return driveUploadedNode(args, path, MySrc_c(written->src, driveUploadedInfo(MySrcType_e::Webdav, args)), false);
}

QCoro::Task<> WebdavUploadController_c::startFromBrowser(WebdavEntity_c webdav, std::shared_ptr<QPointer<MyDirList>> holder)
{
    WebdavStore *store = WebdavStore::to();
    if (!store || driveUploadBusy(store->uploadController))
        co_return;
    auto upload = driveUploadPicked<WebdavUploadController_c>(
        []() -> std::shared_ptr<WebdavUploadController_c> * {
            WebdavStore *s = WebdavStore::to();
            return s ? &s->uploadController : nullptr;
        },
        [webdav, holder]() {
            // The QPointer turns null once the browser's list is destroyed; the upload then goes
            // to "/".
            const std::optional<QString> folderPath = holder && *holder ? (*holder)->folderPath : std::nullopt;
            return makeForBrowser(webdav, folderPath && !folderPath->isEmpty() ? *folderPath : u"/"_s, holder);
        });
    co_await std::move(upload);
}

std::shared_ptr<WebdavUploadController_c> WebdavUploadController_c::makeForBrowser(WebdavEntity_c webdav, QString folderPath,
                                                                                 std::shared_ptr<QPointer<MyDirList>> holder)
{
    return std::make_shared<WebdavUploadController_c>(
        folderPath,
        [holder](OutDriveUploadController_c &q) {
            if (holder && *holder && (*holder)->use_onReflush)
                snvDetach((*holder)->use_onReflush(), "WebdavUpload.refresh");
            // Stays last, because emptying the slot can release the queue.
            q.clearStoreSlot();
        },
        &OutDriveUploadController_c::cacheUploadedNode,
        webdav);
}
