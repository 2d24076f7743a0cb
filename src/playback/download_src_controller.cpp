#include "playback/download_src_controller.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "data/snv_database.h"
#include "data/db_managers.h"
#include "data/song_hash_entity.h"
#include "data/src_infos.h"
#include "lyrics/lrc_codec.h"
#include "playback/download_asks.h"
#include "playback/download_names.h"
#include "playback/file_cache_manager.h"
#include "playback/src_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<DownloadSrcController> &downloadQueueSlot()
{
    static std::unique_ptr<DownloadSrcController> q;
    return q;
}

// LyricStore::saveLyricToFile: the lines as LRC under <download base>/<folder>/<name>.
QCoro::Task<bool> downloadSaveLyric(QList<LyricSrcItemEntity_c> lines, QString name, QString folder)
{
    SrcStore *store = SrcStore::to();
    if (!store)
        co_return false;
    auto making = store->saveFile(name, folder, false);
    const std::optional<QString> path = co_await std::move(making);
    if (!path)
        co_return false;
    QFile f(*path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return false;
    const QByteArray bytes = Lyriczq_c::encodeLrcString(lines, Lyriczq_c::defEncodeInfo()).toUtf8();
    co_return f.write(bytes) == bytes.size();
}

// The saved file as a local source with the online source's duration.
MySrc_c savedFileSrc(const QString &path, const MySrc_c &online)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    const QFileInfo fi(path);
    info->size = fi.size();
    info->fileName = fi.fileName();
    if (const auto *oi = online.infoAs<SongAudioSrcInfo_c>())
        info->duration = oi->duration;
    return MySrc_c(fi.absoluteFilePath(), info);
}

} // namespace

QCoro::Task<std::optional<LyricSrcEntity_c>> snvLocalSongLyric(SongEntity_c song, MySrc_c audio, MySrc_c saved)
{
    Q_UNUSED(audio);
    Q_UNUSED(saved);
    if (song.lyric.type() != MySrcType_e::Local || song.lyric.src.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> text = SrcStore::readFileToString(song.lyric.src);
    if (!text)
        co_return std::nullopt;
    LyricSrcEntity_c lyric = Lyriczq_c::decodeLrcString(*text);
    if (lyric.lrc.isEmpty())
        co_return std::nullopt;
    co_return lyric;
}

DownloadSrcController::DownloadSrcController() = default;
DownloadSrcController::~DownloadSrcController() { *m_alive = false; }

DownloadSrcController &DownloadSrcController::to()
{
    if (!downloadQueueSlot())
        downloadQueueSlot() = std::make_unique<DownloadSrcController>();
    return *downloadQueueSlot();
}

bool DownloadSrcController::exists() { return bool(downloadQueueSlot()); }
void DownloadSrcController::resetForTest() { downloadQueueSlot().reset(); }

QString DownloadSrcController::fileNameOf(const SongEntity_c &song) { return SnvDownloadNames_c::songFileName(song); }

void DownloadSrcController::addDownloadSongList(const QList<SongEntity_c> &songs)
{
    for (const SongEntity_c &s : songs)
        items.append(DownloadSrcEntity_c{DownloadSrcItemState_e::Wait, s});
    if (state.value() != DownloadSrcState_e::Downloading)
        start();
    if (showAdded)
        showAdded(int(songs.size()));
}

void DownloadSrcController::start()
{
    state.notify(DownloadSrcState_e::Downloading);
    // One loop at a time: a loop still finishing its item after a pause picks up again at its
    // next check.
    if (m_looping)
        return;
    snvDetach(_loopDownload(), "DownloadSrcController._loopDownload");
}

void DownloadSrcController::pause() { state.notify(DownloadSrcState_e::Pause); }

void DownloadSrcController::clearUploadList()
{
    pause();
    items.clear();
    currentIndex.notify(-1);
}

void DownloadSrcController::setItemState(int index, DownloadSrcItemState_e s)
{
    if (index < 0 || index >= items.size())
        return;
    items[index].state = s;
    if (onItemStateChange)
        onItemStateChange(s);
}

QCoro::Task<> DownloadSrcController::_loopDownload()
{
    std::shared_ptr<bool> alive = m_alive;
    m_looping = true;
    state.notify(DownloadSrcState_e::Downloading);
    if (currentIndex.value() < 0)
        currentIndex.notify(0);
    while (currentIndex.value() < items.size()) {
        const int index = currentIndex.value();
        auto doing = _doDownloadItem(index, [this, index](double v, double t) {
            if (onProgress)
                onProgress(index, v, t);
        });
        const std::optional<DownloadSrcEntity_c> result = co_await std::move(doing);
        if (!*alive)
            co_return;
        if (result) {
            co_await LoopSleep_c(0ms);
            if (!*alive)
                co_return;
            currentIndex.notify(currentIndex.value() + 1);
        }
        if (state.value() != DownloadSrcState_e::Downloading)
            break;
        if (!result)
            currentIndex.notify(currentIndex.value() + 1);
    }
    if (currentIndex.value() >= items.size())
        pause();
    else if (currentIndex.value() >= 0)
        items[currentIndex.value()].state = DownloadSrcItemState_e::Wait;
    m_looping = false;
    if (onLoopEnd)
        onLoopEnd(*this);
    // A start while this loop was finishing its item after a pause.
    if (state.value() == DownloadSrcState_e::Downloading && currentIndex.value() < items.size())
        snvDetach(_loopDownload(), "DownloadSrcController._loopDownload");
}

QCoro::Task<std::optional<DownloadSrcEntity_c>> DownloadSrcController::_doDownloadItem(
    int index, std::function<void(double, double)> progress)
{
    std::shared_ptr<bool> alive = m_alive;
    if (index < 0 || index >= items.size())
        co_return std::nullopt;
    if (onItemStateChange)
        onItemStateChange(items[index].state);
    if (items[index].state == DownloadSrcItemState_e::Success)
        co_return std::nullopt;
    progress(0, 100);
    if (state.value() != DownloadSrcState_e::Downloading) {
        setItemState(index, DownloadSrcItemState_e::Wait);
        co_return std::nullopt;
    }
    if (onItemStart)
        onItemStart(index);
    co_await LoopSleep_c(100ms);
    if (!*alive || index >= items.size())
        co_return std::nullopt;

    const SongEntity_c song = items[index].song;
    if (song.audio.isEmpty())
        co_return std::nullopt;
    const MySrc_c src = song.audio.first();
    const QString name = fileNameOf(song);
    SrcStore *store = SrcStore::to();
    std::optional<QString> file;
    if (store) {
        auto making = store->saveFile(name + u'.' + SnvDownloadNames_c::extensionFor(src), u"music"_s, false);
        file = co_await std::move(making);
    }
    if (!*alive || index >= items.size())
        co_return std::nullopt;
    if (!file) {
        setItemState(index, DownloadSrcItemState_e::Faild);
        co_return std::nullopt;
    }
    progress(5, 100);
    if (QFileInfo::exists(*file)) {
        progress(100, 100);
        setItemState(index, DownloadSrcItemState_e::Ignore);
        co_return std::nullopt;
    }
    progress(10, 100);
    std::optional<QString> saved;
    try {
        auto saving = store->saveAudioSrcToFile(src, *file, [progress](qint64 received, qint64 total) {
            if (total > 0)
                progress(double(received) / double(total) * 70 + 10, 100);
        });
        saved = co_await std::move(saving);
    } catch (...) {
        Loggerzq::to().severe(LogzqItem(u"下载失败"_s, QStringList{u"src_s.saveAudioSrcToFile"_s, *file,
                                                                   snvErrorText(std::current_exception())}));
    }
    if (!*alive || index >= items.size() || !saved)
        co_return std::nullopt;

    // The player finds the saved file for the online song.
    const int cacheId = stringHashCode(SongEntity_c::audioSrcToKey(src));
    const QString localText = MySrc_c(*saved, std::make_shared<MySrcInfo_c>(MySrcType_e::Local)).toString();
    snvDetach(store->audioFileCache().addUse(cacheId, localText), "DownloadSrcController.addUse");
    const MySrc_c savedSrc = savedFileSrc(*saved, src);
    if (const auto *info = src.infoAs<SongAudioSrcInfo_c>(); info && info->hash_md5 && SnvDataBase::isOpen()) {
        SongHashEntityDB rec = SongHashEntityDB::fromCreate(info->duration, info->hash_md5, info->hash_sha1,
                                                            song.icon.toString(), QFileInfo(*saved).absoluteFilePath(),
                                                            info->size);
        snvDetach(SnvDataBase::songHash->set(rec), "DownloadSrcController.songHash");
    }

    auto loading = DownloadAsks::songLyric(song, src, savedSrc);
    std::optional<LyricSrcEntity_c> lyric = co_await std::move(loading);
    if (!*alive || index >= items.size())
        co_return std::nullopt;
    progress(90, 100);
    if (lyric) {
        double offset = 0;
        if (const auto *li = song.lyric.infoAs<SongAppendLyricInfo_c>(); li && li->offset)
            offset = *li->offset;
        QList<LyricSrcItemEntity_c> lines = lyric->lrc;
        Lyriczq_c::offsetTime(lines, offset);
        auto writing = downloadSaveLyric(lines, name + u".lrc"_s, u"music"_s);
        co_await std::move(writing);
        if (!*alive || index >= items.size())
            co_return std::nullopt;
    }
    progress(100, 100);
    setItemState(index, DownloadSrcItemState_e::Success);
    // A copy: QCoro moves from an lvalue of another type than the task's, which would empty the queue's item.
    co_return DownloadSrcEntity_c(items[index]);
}
