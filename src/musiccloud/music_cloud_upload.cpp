/*
 * Runs songs through the base class's upload queue into one cloud folder. The overrides decide
 * whether an item is sent, store its cover, obtain a file record with or without sending the
 * bytes, and free the store's slot. startUpload must find that slot empty, collects the ids the
 * folder already lists, and only then fills the slot and starts the queue. The same folder object
 * is shared with addUploadedFile, which changes and saves it after each stored file.
 */
#include "musiccloud/music_cloud_upload.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "folders/out_drive_upload_sheet.h"
#include "kit/popup/my_popup.h"
#include "musiccloud/music_cloud_store.h"
#include "playback/src_store.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

MusicCloudUploadController_c::MusicCloudUploadController_c(FinishFn onFinish, ItemUploadedFn onItemUploaded)
    : OutDriveUploadControllerOf_c(true, true, true, std::move(onFinish), std::move(onItemUploaded))
{
}

// The comparison keeps a queue that ends late from clearing a slot that already holds another one.
// The reset can release the last reference to this object, so no member may be used after it.
void MusicCloudUploadController_c::clearStoreSlot()
{
    MusicCloudStore &store = MusicCloudStore::to();
    if (store.cloudUploadController.get() == this)
        store.cloudUploadController.reset();
}

QCoro::Task<bool> MusicCloudUploadController_c::checkUpload(OutDriveUploadEntityPtr item, std::optional<QString> md5,
                                                            std::optional<QString> sha1)
{
    // Without both hashes the file id cannot be formed, so the item fails instead of being sent
    // unchecked.
    if (!md5 || !sha1) {
        setItemState(item, OutDriveUploadItemState_e::Faild);
        co_return false;
    }
    // A file id is the two hashes joined by an underscore: md5 "ab" and sha1 "cd" look up "ab_cd".
    // A change to this form would stop listed files from being recognised.
    if (knownFileIds.contains(*md5 + u'_' + *sha1)) {
        ++skippedCount;
        setItemState(item, OutDriveUploadItemState_e::Ignore);
        co_return false;
    }
    co_return true;
}

// Sends the same bytes twice, one upload after the other. Each icon can be missing by itself,
// because a failed first upload does not prevent the second.
QCoro::Task<OutDriveUploadIcons> MusicCloudUploadController_c::uploadIconFile(QByteArray bytes, MyProgressFn onProgress)
{
    SrcStore *store = SrcStore::to();
    if (!store || bytes.isEmpty())
        co_return OutDriveUploadIcons{};
    // The two uploads run the step once from start to end: each one half of it.
    auto upload = [store, bytes, onProgress](bool second) -> QCoro::Task<std::optional<MySrcImage_c>> {
        SnvCosUploadArgs_c a;
        a.in_data = bytes;
        a.onSendProgress = [onProgress, second](qint64 sent, qint64 total) {
            // With a total of 1000, 400 bytes sent are reported as 400 of 2000 in the first upload
            // and 1400 of 2000 in the second. A total of zero is not reported.
            if (onProgress && total > 0)
                onProgress(second ? total + sent : sent, 2 * total);
        };
        auto up = store->cos_upload(std::nullopt, a);
        const SnvCosUploadResult_c r = co_await std::move(up);
        if (!r.first)
            co_return std::nullopt;
        co_return MySrcImage_c::fromMySrc(*r.first);
    };
    // The captures live in the lambda object, not in the coroutine it starts, so `upload` has to
    // stay in scope until both tasks are awaited.
    auto first = upload(false);
    const std::optional<MySrcImage_c> icon = co_await std::move(first);
    auto second = upload(true);
    const std::optional<MySrcImage_c> icon96 = co_await std::move(second);
    co_return OutDriveUploadIcons{icon, icon96};
}

QCoro::Task<std::optional<MusicCloudFileEntity_c>> MusicCloudUploadController_c::uploadSongFile(OutDriveUploadFileArgs_c args)
{
    // Stays -1 when there is no lyric source or its text is not a number; cloud_netUpload sends
    // the value only when it is above zero.
    qint64 lrcid = -1;
    if (args.lyricSrc) {
        bool ok = false;
        const qint64 n = args.lyricSrc->src.toLongLong(&ok);
        if (ok)
            lrcid = n;
    }
    MusicCloudFileEntity_c file;
    file.icon = args.icon;
    file.icon_96 = args.icon96;
    file.info = std::make_shared<SongInfoEntity_c>(args.song.info);
    file.lrcid = lrcid;
    const qint64 size = args.bytes.size();
    MusicCloudStore &store = MusicCloudStore::to();
    // Content the server already holds is not sent again. Progress jumps to 100 of 100, and a
    // missing size or file name is filled from the local file. Any other answer, a failed request
    // included, goes on to the full upload.
    if (args.md5 && args.sha1) {
        auto ask = store.cloud_hasFile(*args.md5, *args.sha1);
        const MyResponse_c has = co_await std::move(ask);
        if (has.isSuccess(true) && has.data.isObject()) {
            const QJsonObject data = has.data.toObject();
            if (args.onProgress)
                args.onProgress(100, 100);
            file.fileNameId = data.value(u"name"_s).toString();
            file.size = data.value(u"size"_s).isDouble() ? qint64(data.value(u"size"_s).toDouble()) : size;
            file.fileName = data.value(u"fileName"_s).isString() ? data.value(u"fileName"_s).toString() : args.fileName;
            co_return file;
        }
    }
    auto up = store.cloud_netUpload(args.cancelToken, args.bytes, args.md5, args.sha1, args.icon ? args.icon->toString() : QString(),
                                    args.song.info, lrcid, args.onProgress);
    const std::optional<MySrc_c> stored = co_await std::move(up);
    if (!stored)
        co_return std::nullopt;
    file.fileNameId = stored->src;
    file.size = size;
    file.fileName = args.fileName;
    co_return file;
}

QCoro::Task<> MusicCloudUploadController_c::addUploadedFile(std::shared_ptr<MusicCloudEntity_c> folder, OutDriveUploadEntityPtr item,
                                                           MusicCloudFileEntity_c file)
{
    if (!folder)
        co_return;
    // Later files end up first: after A and then B the folder reads B, A, followed by the older
    // records.
    folder->prevFile(file);
    if (item && !item->song.audio.isEmpty()) {
        auto cache = cacheLocalCopy(item->song, file.getAudioSrc());
        co_await std::move(cache);
    }
    // Saved once per file, so the record has to be in the folder before this call.
    auto save = MusicCloudStore::to().cloud_netSetDir(folder);
    co_await std::move(save);
}

QCoro::Task<> MusicCloudUploadController_c::startUpload(std::shared_ptr<MusicCloudEntity_c> folder, QList<SongEntity_c> songs,
                                                        std::function<void()> onFinish)
{
    if (!folder || songs.isEmpty())
        co_return;
    MusicCloudStore &store = MusicCloudStore::to();
    // On the path that makes a queue there is no co_await between this test and filling the slot,
    // so two calls on one thread cannot both find it empty. Keep it that way.
    if (store.cloudUploadController) {
        MyPopup::showEasyToast(u"请等待正在上传的歌曲上传完成"_s);
        co_return;
    }
    // Runs detached so the work below goes on at once; both ways out from here close it through
    // closeLoading.
    snvDetach(MyPopup::showEasyLoading(u"正在分析..."_s), "MusicCloudUpload.loading");
    const QList<MusicCloudFileEntity_c> *files = folder->parseContentFiles();
    if (!files) {
        co_await MyPopup::closeLoading();
        MyPopup::showEasyToast(u"文件列表获取失败"_s);
        co_return;
    }
    // The item callback holds the folder by shared pointer, which keeps it alive for the queue
    // after the caller has let go.
    auto queue = std::make_shared<MusicCloudUploadController_c>(
        [onFinish](OutDriveUploadController_c &) {
            // The caller loads the folder again and shows it; without one it is loaded here.
            if (onFinish)
                onFinish();
            else
                snvDetach(MusicCloudStore::to().cloud_netGetRootDir(), "MusicCloudUpload.finish");
        },
        [folder](OutDriveUploadEntityPtr item, MusicCloudFileEntity_c file) { return addUploadedFile(folder, item, file); });
    // The ids are copied before the queue starts: checkUpload needs them for the first item, and
    // addUploadedFile changes the folder later.
    for (const MusicCloudFileEntity_c &f : *files)
        queue->knownFileIds.insert(f.fileNameId);
    store.cloudUploadController = queue;
    queue->addUploadSongList(songs);
    queue->initDo();
    co_await MyPopup::closeLoading();
    snvDetach(OutDriveBottomSheet::showUploadList(queue), "MusicCloudUpload.sheet");
    co_await LoopSleep_c(1000ms);
    // The slot is read again because the queue may have left it during the pause, in which case
    // nothing starts. The local pointer keeps the queue alive during the call.
    if (auto held = MusicCloudStore::to().cloudUploadController)
        held->start();
}
