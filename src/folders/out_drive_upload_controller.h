#pragma once
// OutDriveUploadController_c: the queue that carries local song files to a remote place (a drive
// folder, a WebDAV folder, the music cloud), strictly one after another. For each song it reads
// the file, hashes it off the UI thread, records the hashes (SongHashDB), puts the song's lyric
// on the maker's lyric server (reusing a created lyric of the same content), optionally uploads
// the cover and then the file. A destination subclass decides what checkUpload, uploadIconFile
// and uploadSongFile send where; OutDriveUploadControllerOf_c<R> types the file step's result.
// The queue keeps a progress message in the message panel from initDo until stop.
//
//   auto q = std::make_shared<WebdavUploadController_c>(path, onFinish, onItemUploaded, webdav);
//   q->addUploadSongList(songs);
//   q->initDo();
//   q->start();

#ifndef Q_MOC_RUN
#include "core/media_src/my_src.h"
#include "core/net/http_types.h"
#include "core/stream.h"
#include "data/song_entity.h"
#include "folders/dir_entity.h"
#endif

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>

enum class OutDriveUploadState_e { Uploading, Pause, Stop };

enum class OutDriveUploadItemState_e { Wait, SumHash, UploadingLyric, UploadingIcon, UPloadingFile, Success, Faild, Ignore };

struct OutDriveUploadEntity_c
{
    SongEntity_c song;
    OutDriveUploadItemState_e state = OutDriveUploadItemState_e::Wait;
};
// Items are shared with the upload sheet's list, which shows their states as they change.
using OutDriveUploadEntityPtr = std::shared_ptr<OutDriveUploadEntity_c>;

// What the file step gets for one song.
struct OutDriveUploadFileArgs_c
{
    QString name;     // the song's display name
    QString fileName; // last element of the path, with its extension
    SongEntity_c song;
    std::shared_ptr<MyCancelToken_c> cancelToken;
    QByteArray bytes;
    std::optional<QString> md5;
    std::optional<QString> sha1;
    std::optional<MySrcImage_c> icon;
    std::optional<MySrcImage_c> icon96;
    std::optional<MySrc_c> lyricSrc;
    MyProgressFn onProgress; // (sent, total)
};

using OutDriveUploadIcons = std::pair<std::optional<MySrcImage_c>, std::optional<MySrcImage_c>>;

class OutDriveUploadController_c : public std::enable_shared_from_this<OutDriveUploadController_c>
{
public:
    using FinishFn = std::function<void(OutDriveUploadController_c &)>;

    OutDriveUploadController_c(bool hashMd5, bool hashSha1, bool uploadCover, FinishFn onFinish);
    virtual ~OutDriveUploadController_c();
    OutDriveUploadController_c(const OutDriveUploadController_c &) = delete;
    OutDriveUploadController_c &operator=(const OutDriveUploadController_c &) = delete;

    const bool hashMd5;
    const bool hashSha1;
    const bool uploadCover;

    Streamzq_c<OutDriveUploadState_e> state{OutDriveUploadState_e::Pause, true};
    QList<OutDriveUploadEntityPtr> items;
    QSet<QString> queuedSrcs;
    QMap<QString, qint64> lyricIdByHash;
    Streamzq_c<int> progressIndex{-1, true};
    FinishFn onFinish;
    std::function<void(int index)> onItemStart;
    std::function<void(OutDriveUploadItemState_e state)> onItemState;
    std::function<void(int index, double value, double total)> onProgress;
    std::shared_ptr<MyCancelToken_c> cancelToken;
    std::optional<int> msgId;
    std::optional<StreamzqSubscription_c> msgWorker;
    bool isSheetShown = false;

    // Opens the queue's upload sheet (the message's tap; installed by the sheet's file).
    static inline std::function<void(std::shared_ptr<OutDriveUploadController_c>)> openSheet;

    // Appends one waiting item per song whose first audio source was never queued.
    void addUploadSongList(const QList<SongEntity_c> &songs);
    // Posts the progress message and keeps its text in step with progressIndex.
    void initDo();
    void start();
    void pause();
    void stop();
    // Removes the progress message and ends its follower.
    void closeDo();
    // Whether an upload loop is running (or winding down after a pause).
    bool isLooping() const { return m_looping; }
    // The message's text now: "正在上传：" index "/" count.
    QString msgText() const;
    // Records the local song's file as the cached copy of the uploaded source in the audio file
    // cache, so that the uploaded song plays from it; nothing without a source on either side.
    static QCoro::Task<> cacheLocalCopy(SongEntity_c local, std::optional<MySrc_c> uploaded);
    // A drive page's start of a new queue (already in its store slot): queues the songs, opens the
    // sheet, posts the message and, a second later, starts the queue the slot holds then (none:
    // nothing starts).
    static QCoro::Task<> beginInSlot(std::shared_ptr<OutDriveUploadController_c> queue, QList<SongEntity_c> songs,
                                     std::function<std::shared_ptr<OutDriveUploadController_c>()> slot);
    // The item-done step of the drive queues: the local file becomes the cached copy of the new
    // node's first source.
    static QCoro::Task<> cacheUploadedNode(OutDriveUploadEntityPtr item, MyDirPtr node);

    // One step of the loop: the result of the file step, or none.
    QCoro::Task<std::any> doUploadItem(int index, std::shared_ptr<MyCancelToken_c> cancel,
                                       std::function<void(double value, double total)> progress);

    // ---- what a destination supplies
    // True lets the item go on; on false the item's state has been set (and told).
    virtual QCoro::Task<bool> checkUpload(OutDriveUploadEntityPtr item, std::optional<QString> md5, std::optional<QString> sha1);
    virtual QCoro::Task<OutDriveUploadIcons> uploadIconFile(QByteArray bytes, MyProgressFn onProgress);
    // The file step's result (empty: failed).
    virtual QCoro::Task<std::any> uploadSongFileAny(OutDriveUploadFileArgs_c args) = 0;
    virtual QCoro::Task<> itemUploadedAny(OutDriveUploadEntityPtr item, std::any result) = 0;
    // Empties the store slot when it holds this queue.
    virtual void clearStoreSlot() {}

protected:
    void setItemState(const OutDriveUploadEntityPtr &item, OutDriveUploadItemState_e s);

private:
    QCoro::Task<> loopUpload();
    QCoro::Task<> runLoopOnce();
    void refreshMsg();

    bool m_looping = false;
    bool m_restart = false;
};

// The queue over a typed file-step result R.
template<typename R>
class OutDriveUploadControllerOf_c : public OutDriveUploadController_c
{
public:
    using ItemUploadedFn = std::function<QCoro::Task<>(OutDriveUploadEntityPtr item, R result)>;

    OutDriveUploadControllerOf_c(bool hashMd5, bool hashSha1, bool uploadCover, FinishFn onFinish, ItemUploadedFn onItemUploaded)
        : OutDriveUploadController_c(hashMd5, hashSha1, uploadCover, std::move(onFinish)), onItemUploaded(std::move(onItemUploaded))
    {
    }

    ItemUploadedFn onItemUploaded;

    virtual QCoro::Task<std::optional<R>> uploadSongFile(OutDriveUploadFileArgs_c args) = 0;

    QCoro::Task<std::any> uploadSongFileAny(OutDriveUploadFileArgs_c args) override
    {
        auto run = uploadSongFile(std::move(args)); // built outside co_await: GCC 12 mishandles temporaries there
        std::optional<R> r = co_await std::move(run);
        if (!r)
            co_return std::any();
        co_return std::any(std::move(*r));
    }
    QCoro::Task<> itemUploadedAny(OutDriveUploadEntityPtr item, std::any result) override
    {
        if (!onItemUploaded)
            co_return;
        const R *r = std::any_cast<R>(&result);
        if (!r)
            co_return;
        auto run = onItemUploaded(std::move(item), *r);
        co_await std::move(run);
    }
};
