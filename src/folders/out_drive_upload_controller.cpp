/*
 * Uploads a queue of local songs one after another and shows the progress as a message in the
 * message store. beginInSlot fills the queue, opens its sheet, puts up the message and starts the
 * run a second later; start, pause and stop then steer it through the shared state and a cancel
 * token. loopUpload keeps a single run alive at a time, runLoopOnce walks progressIndex over the
 * items, and doUploadItem takes one song through reading, hashing, lyric, cover and file transfer.
 * The transfer itself and the handling of its result are left to uploadSongFileAny and
 * itemUploadedAny, which pass the result along as std::any. An empty std::any means that nothing
 * was uploaded in this pass, and progressIndex plus the item states tell a later start where to
 * continue.
 */
#include "folders/out_drive_upload_controller.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "core/text/string_util.h"
#include "core/utilzq.h"
#include "data/db_managers.h"
#include "data/lyric_entity.h"
#include "data/snv_database.h"
#include "data/song_hash_entity.h"
#include "data/src_infos.h"
#include "folders/out_drive_upload_sheet.h"
#include "lyrics/lyric_src_binding.h"
#include "lyricstore/lyric_store.h"
#include "playback/file_cache_manager.h"
#include "playback/media_coder.h"
#include "playback/src_store.h"
#include "shell/msg_store.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The whole file, read off the UI thread; none when it cannot be read whole.
std::optional<QByteArray> uploadReadFile(const QString &path, qint64 length)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    // The length was measured before the read, so a file that grew, shrank or broke off in between
    // is refused rather than uploaded in part.
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

// An unwanted hash yields a default future that has no result, so the caller must check the same
// flag before awaiting it. The lambda holds its own QByteArray, which shares the data without a
// deep copy and keeps it alive on the worker thread.
QFuture<QString> uploadHashJob(bool wanted, const QByteArray &bytes, bool md5)
{
    if (!wanted)
        return QFuture<QString>();
    return QtConcurrent::run([bytes, md5] { return md5 ? MyGlobalUtil_c::md5(bytes) : MyGlobalUtil_c::sha1(bytes); });
}

} // namespace

OutDriveUploadController_c::OutDriveUploadController_c(bool hashMd5, bool hashSha1, bool uploadCover, FinishFn onFinish)
    : hashMd5(hashMd5), hashSha1(hashSha1), uploadCover(uploadCover), onFinish(std::move(onFinish))
{
}

OutDriveUploadController_c::~OutDriveUploadController_c()
{
    if (cancelToken)
        cancelToken->cancel();
}

// May be called while a run is going, because the loop reads items.size() again on each pass.
// Songs are told apart by the src of their first audio: adding A, B, A appends two items, and
// adding A again later appends none.
void OutDriveUploadController_c::addUploadSongList(const QList<SongEntity_c> &songs)
{
    for (const SongEntity_c &song : songs) {
        if (song.audio.isEmpty())
            continue;
        const QString key = song.audio.first().src;
        if (queuedSrcs.contains(key))
            continue;
        queuedSrcs.insert(key);
        items.append(std::make_shared<OutDriveUploadEntity_c>(OutDriveUploadEntity_c{song, OutDriveUploadItemState_e::Wait}));
    }
}

QString OutDriveUploadController_c::msgText() const
{
    // The index counts the items already passed, so the third of five songs shows 2/5 while it is
    // being uploaded.
    return u"正在上传："_s + QString::number(progressIndex.value()) + u"/"_s + QString::number(items.size());
}

QCoro::Task<> OutDriveUploadController_c::beginInSlot(std::shared_ptr<OutDriveUploadController_c> queue,
                                                      QList<SongEntity_c> songs,
                                                      std::function<std::shared_ptr<OutDriveUploadController_c>()> slot)
{
    queue->addUploadSongList(songs);
    snvDetach(OutDriveBottomSheet::showUploadList(queue), "OutDriveUpload.sheet");
    queue->initDo();
    co_await LoopSleep_c(std::chrono::milliseconds(1000));
    // The slot is asked again after the wait: what it holds now is started, and nothing is when it
    // has been emptied meanwhile.
    if (const auto held = slot())
        held->start();
}

QCoro::Task<> OutDriveUploadController_c::cacheUploadedNode(OutDriveUploadEntityPtr item, MyDirPtr node)
{
    if (!item || !node || !node->song || node->song->audio.isEmpty())
        co_return;
    auto cache = cacheLocalCopy(item->song, node->song->audio.first());
    co_await std::move(cache);
}

QCoro::Task<> OutDriveUploadController_c::cacheLocalCopy(SongEntity_c local, std::optional<MySrc_c> uploaded)
{
    SrcStore *store = SrcStore::to();
    if (!store || local.audio.isEmpty() || !uploaded)
        co_return;
    // The cache id comes from the uploaded source while the path is the local file, which ties the
    // copy already on disk to the new remote song.
    const int cacheId = stringHashCode(SongEntity_c::audioSrcToKey(*uploaded));
    auto use = store->audioFileCache().addUse(cacheId, local.audio.first().toString());
    co_await std::move(use);
}

void OutDriveUploadController_c::initDo()
{
    MsgStore &msgs = MsgStore::to();
    // A second initDo replaces the first message instead of leaving it behind.
    if (msgId)
        msgs.remove(msgId);
    MsgItem_c item;
    item.svgName = u"cloudShare"_s;
    item.text = msgText();
    item.selected = true;
    item.canClose = false;
    // The tap handler and the watcher hold the queue weakly, so a message that is still showing
    // doesn't keep it alive.
    std::weak_ptr<OutDriveUploadController_c> weak = weak_from_this();
    item.onTap = [weak](int, const MsgItem_c &) {
        MsgStore::to().spreadClose();
        auto q = weak.lock();
        if (q && !q->isSheetShown && openSheet)
            openSheet(q);
    };
    msgId = msgs.insert(item);
    msgWorker.reset();
    msgWorker = progressIndex.watch([weak](const int &) {
        if (auto q = weak.lock())
            q->refreshMsg();
    });
}

void OutDriveUploadController_c::refreshMsg()
{
    if (!msgId)
        return;
    MsgStore &msgs = MsgStore::to();
    // The message may have left the map although its id is still held here, so it is looked up on
    // each refresh.
    auto it = msgs.msgMap.find(*msgId);
    if (it == msgs.msgMap.end())
        return;
    it->text = msgText();
    msgs.update();
}

void OutDriveUploadController_c::closeDo()
{
    if (msgId) {
        MsgStore::to().remove(msgId);
        msgId.reset();
    }
    msgWorker.reset();
}

// Also resumes after a pause. If the paused run is still winding down, loopUpload only notes the
// request and the running loop takes it up.
void OutDriveUploadController_c::start()
{
    // A stopped queue is finished.
    if (state.value() == OutDriveUploadState_e::Stop)
        return;
    state.notify(OutDriveUploadState_e::Uploading);
    snvDetach(loopUpload(), "OutDriveUploadController_c.loopUpload");
}

// Cancels the request under way but doesn't wait for it; runLoopOnce notices once the current item
// returns, puts that item back to Wait and leaves progressIndex on it.
void OutDriveUploadController_c::pause()
{
    if (state.value() == OutDriveUploadState_e::Stop)
        return;
    state.notify(OutDriveUploadState_e::Pause);
    if (cancelToken) {
        cancelToken->cancel();
        cancelToken.reset();
    }
}

// Final, since start and pause do nothing in the Stop state. It is also reached from inside
// runLoopOnce when the last item is done; the self pointer in loopUpload keeps the queue alive for
// the code that follows.
void OutDriveUploadController_c::stop()
{
    state.notify(OutDriveUploadState_e::Stop);
    if (cancelToken) {
        cancelToken->cancel();
        cancelToken.reset();
    }
    closeDo();
    clearStoreSlot();
}

void OutDriveUploadController_c::setItemState(const OutDriveUploadEntityPtr &item, OutDriveUploadItemState_e s)
{
    if (!item)
        return;
    item->state = s;
    if (onItemState)
        onItemState(s);
}

// Asked after hashing and before anything is sent; a hash that isn't enabled arrives as none.
// Returning false ends the item without a result and without a state change by doUploadItem, so
// the item keeps the state the override gave it.
QCoro::Task<bool> OutDriveUploadController_c::checkUpload(OutDriveUploadEntityPtr, std::optional<QString>, std::optional<QString>)
{
    co_return true;
}

// The default uploads no cover, and the song is then sent with both icons empty.
QCoro::Task<OutDriveUploadIcons> OutDriveUploadController_c::uploadIconFile(QByteArray, MyProgressFn)
{
    co_return OutDriveUploadIcons{};
}

QCoro::Task<> OutDriveUploadController_c::loopUpload()
{
    std::shared_ptr<OutDriveUploadController_c> self = shared_from_this();
    // One loop at a time: a start while a paused loop winds down runs again after it.
    if (m_looping) {
        m_restart = true;
        co_return;
    }
    m_looping = true;
    do {
        m_restart = false;
        auto run = runLoopOnce();
        // Example: pause, then start while item 2 is still sending. The second call sets m_restart
        // and returns, this run ends on its cancelled token, and the next pass takes item 2 again
        // with a fresh token. Another pause before that makes the condition false and ends the
        // loop.
        co_await std::move(run);
    } while (m_restart && state.value() == OutDriveUploadState_e::Uploading);
    m_looping = false;
}

QCoro::Task<> OutDriveUploadController_c::runLoopOnce()
{
    state.notify(OutDriveUploadState_e::Uploading);
    LyricStore *lyrics = LyricStore::to();
    std::optional<QList<LyricEntity_c>> created;
    if (lyrics) {
        auto load = lyrics->getCreatedLyrics();
        created = co_await std::move(load);
    }
    if (!created) {
        AppHooks_c::current().showEasyToast(u"加载创建的歌词列表失败"_s);
        co_return;
    }
    // Lets doUploadItem reuse the id of a lyric that was already created with the same hash
    // instead of uploading it again.
    for (const LyricEntity_c &l : *created)
        if (l.src_hash && !l.src_hash->isEmpty())
            lyricIdByHash.insert(*l.src_hash, l.lrcid);
    // Each run has its own token and keeps it in a local, because pause and stop reset the member
    // while the run still has to see the cancellation.
    auto token = std::make_shared<MyCancelToken_c>();
    cancelToken = token;
    if (progressIndex.value() < 0)
        progressIndex.notify(0);
    while (progressIndex.value() < items.size()) {
        const int index = progressIndex.value();
        // Clients may report after their request returned (throttled reports): never to a gone queue.
        std::weak_ptr<OutDriveUploadController_c> weak = weak_from_this();
        auto doing = doUploadItem(index, token, [weak, index](double value, double total) {
            if (auto q = weak.lock(); q && q->onProgress)
                q->onProgress(index, value, total);
        });
        std::any result = co_await std::move(doing);
        // A finished upload moves the index before the cancel check below, so a pause that comes
        // too late doesn't send the song twice.
        if (result.has_value()) {
            auto done = itemUploadedAny(items[index], std::move(result));
            co_await std::move(done);
            progressIndex.notify(index + 1);
        }
        // A cancelled run ends here even when a new start came meanwhile: the item it was on is
        // taken again, never skipped.
        if (state.value() != OutDriveUploadState_e::Uploading || token->isCancelled())
            break;
        // No result and no cancellation means the item failed, was refused or was already done;
        // the queue passes over it and goes on with the next one.
        if (!result.has_value())
            progressIndex.notify(index + 1);
    }
    if (cancelToken == token)
        cancelToken.reset();
    const int at = progressIndex.value();
    if (at >= items.size()) {
        stop();
    } else if (at >= 0 && items[at]->state != OutDriveUploadItemState_e::Success) {
        setItemState(items[at], OutDriveUploadItemState_e::Wait);
    }
    // Called at the end of a paused or stopped run too, so the receiver has to look at the state
    // to tell whether the queue is complete.
    if (onFinish)
        onFinish(*this);
}

// Returns the upload's result, or an empty any when the item failed, was refused, was interrupted
// or had succeeded before. Progress is reported out of 100: 10 after hashing, 20 after the lyric,
// up to 30 for the cover and the rest for the file.
QCoro::Task<std::any> OutDriveUploadController_c::doUploadItem(int index, std::shared_ptr<MyCancelToken_c> cancel,
                                                                std::function<void(double, double)> progress)
{
    if (index < 0 || index >= items.size())
        co_return std::any();
    std::shared_ptr<OutDriveUploadController_c> self = shared_from_this();
    // Own reference to the item, independent of changes to the list during the awaits below.
    const OutDriveUploadEntityPtr item = items[index];
    if (onItemState)
        onItemState(item->state);
    if (item->state == OutDriveUploadItemState_e::Success)
        co_return std::any();
    progress(0, 100);
    if (state.value() != OutDriveUploadState_e::Uploading) {
        setItemState(item, OutDriveUploadItemState_e::Wait);
        co_return std::any();
    }
    if (onItemStart)
        onItemStart(index);
    co_await LoopSleep_c(100ms);
    setItemState(item, OutDriveUploadItemState_e::SumHash);
    try {
        const SongEntity_c song = item->song;
        if (song.audio.isEmpty() || song.audio.first().type() != MySrcType_e::Local) {
            setItemState(item, OutDriveUploadItemState_e::Faild);
            co_return std::any();
        }
        const MySrc_c src = song.audio.first();
        const QString path = src.src;
        // A missing file has size 0 here and fails together with an empty one.
        const qint64 length = QFileInfo(path).size();
        if (length <= 0) {
            setItemState(item, OutDriveUploadItemState_e::Faild);
            co_return std::any();
        }
        QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path, length] { return uploadReadFile(path, length); });
        const std::optional<QByteArray> read = co_await reading;
        if (!read) {
            setItemState(item, OutDriveUploadItemState_e::Faild);
            co_return std::any();
        }
        const QByteArray bytes = *read;
        // Both jobs are started before either is awaited, so the two hashes are computed side by
        // side.
        QFuture<QString> md5Job = uploadHashJob(hashMd5, bytes, true);
        QFuture<QString> sha1Job = uploadHashJob(hashSha1, bytes, false);
        std::optional<QString> md5;
        std::optional<QString> sha1;
        if (hashMd5)
            md5 = co_await md5Job;
        if (hashSha1)
            sha1 = co_await sha1Job;

        const auto *audioInfo = src.infoAs<SongAudioSrcInfo_c>();
        if (SnvDataBase::isOpen()) {
            SongHashEntityDB rec = SongHashEntityDB::fromCreate(audioInfo ? audioInfo->duration : std::nullopt, md5, sha1,
                                                                song.icon.toString(), path, length);
            auto write = SnvDataBase::songHash->set(rec);
            co_await std::move(write);
        }

        auto check = checkUpload(item, md5, sha1);
        if (!co_await std::move(check))
            co_return std::any();

        const QString name = song.name.isEmpty() ? StringUtilzq_c::getFileName(path, true) : song.name;
        const QString fileName = StringUtilzq_c::getFileName(path);
        progress(10, 100);
        setItemState(item, OutDriveUploadItemState_e::UploadingLyric);

        // -1 stands for no lyric; only ids from 1 up are attached to the upload below.
        qint64 lyricId = -1;
        if (LyricStore *lyrics = LyricStore::to()) {
            auto inTags = lyrics->load_lyric_builtIn(src);
            LyricLoaded_c found = co_await std::move(inTags);
            // The second source is tried only when the first gives no lyric text.
            if (!found.lyric || found.lyric->lrc.isEmpty()) {
                auto beside = lyrics->load_lyric_builtOut(src);
                found = co_await std::move(beside);
            }
            if (found.lyric && !found.lyric->lrc.isEmpty()) {
                const QString hash = LyricEntity_c::getLrcHash(LyricSrcRef_c(*found.lyric));
                if (lyricIdByHash.contains(hash)) {
                    lyricId = lyricIdByHash.value(hash);
                } else if (LyricStore *again = LyricStore::to()) {
                    auto up = again->uploadLyric(song, *found.lyric, found.text);
                    // A failed lyric upload leaves -1, and the song is still sent, just without a
                    // lyric.
                    lyricId = (co_await std::move(up)).value_or(-1);
                }
            }
        }
        progress(20, 100);
        // Interrupted between steps: the empty result makes runLoopOnce stay on this item and set
        // it back to Wait.
        if (state.value() != OutDriveUploadState_e::Uploading)
            co_return std::any();

        OutDriveUploadIcons icons;
        if (uploadCover) {
            setItemState(item, OutDriveUploadItemState_e::UploadingIcon);
            auto load = MyMediaCoder_c::to().loadMediaIcon(src, src, true);
            const MyMediaCoder_c::IconIds ids = co_await std::move(load);
            // A song without a usable cover isn't a failure; the icons stay empty and the upload
            // goes on.
            if (ids.first && ids.second && !ids.first->src.isEmpty() && !ids.second->src.isEmpty()) {
                QString coverPath = ids.first->src;
                // A cached cover carries a cache id instead of a path, so it is translated first;
                // an empty path skips the cover.
                if (ids.first->type() == MySrcType_e::LocalCacheId)
                    coverPath = SrcStore::to() ? SrcStore::to()->imageFileCache().getPathByLocalCacheId(ids.first->src) : QString();
                QByteArray cover;
                if (!coverPath.isEmpty()) {
                    QFile f(coverPath);
                    if (f.open(QIODevice::ReadOnly))
                        cover = f.readAll();
                }
                if (!cover.isEmpty()) {
                    auto up = uploadIconFile(cover, [progress](qint64 sent, qint64 total) {
                        // The cover fills the stretch from 20 to 30: half sent gives 20 + 0.5 * 10
                        // = 25.
                        if (total > 0)
                            progress(20 + double(sent) / double(total) * 10, 100);
                    });
                    icons = co_await std::move(up);
                }
            }
            progress(30, 100);
            if (state.value() != OutDriveUploadState_e::Uploading)
                co_return std::any();
        }

        setItemState(item, OutDriveUploadItemState_e::UPloadingFile);
        OutDriveUploadFileArgs_c args;
        args.name = name;
        args.fileName = fileName;
        args.song = song;
        // The run's own token, through which pause and stop reach a request that is already
        // sending.
        args.cancelToken = cancel;
        args.bytes = bytes;
        args.md5 = md5;
        args.sha1 = sha1;
        args.icon = icons.first;
        args.icon96 = icons.second;
        if (lyricId >= 1)
            args.lyricSrc = MySrc_c(QString::number(lyricId), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
        args.onProgress = [progress](qint64 sent, qint64 total) {
            // The file fills 30 to 100: half sent gives 30 + 0.5 * 70 = 65. A total of 0 is
            // ignored, which avoids the division by zero.
            if (total > 0)
                progress(30 + double(sent) / double(total) * 70, 100);
        };
        auto send = uploadSongFileAny(std::move(args));
        std::any result = co_await std::move(send);
        if (!result.has_value()) {
            // A transfer cut off by a pause can land here as well; runLoopOnce then replaces the
            // failed state with Wait.
            setItemState(item, OutDriveUploadItemState_e::Faild);
            co_return std::any();
        }
        progress(100, 100);
        setItemState(item, OutDriveUploadItemState_e::Success);
        co_return result;
    } catch (...) {
        // The exception ends here, so one bad song is logged and marked as failed while the queue
        // carries on with the next.
        Loggerzq::to().severe(LogzqItem(u"上传失败"_s, QStringList{item->song.name, snvErrorText(std::current_exception())}));
    }
    setItemState(item, OutDriveUploadItemState_e::Faild);
    co_return std::any();
}
