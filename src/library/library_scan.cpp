// The local library: loading it, scanning folders into it, saving it, its sort, and files handed
// to the program from outside.
#include "library/playlist_store.h"

#include "core/logger.h"
#include "core/system/app_hooks.h"
#include "core/system/background_pool.h"
#include "core/text/string_util.h"
#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "core/text/chinese_fold.h"
#include "library/library_asks.h"
#include "library/song_sids.h"
#include "library/song_sort.h"
#include "playback/media_coder.h"
#include "playback/src_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Named, not anonymous: the scan class (a friend of the store) holds these types.
namespace snv_library_scan {

enum class RecordState_e { HadReadSong, HadReadFileOrDir, NotReadSong };

struct Record_c
{
    std::optional<qint64> sid;
    RecordState_e state = RecordState_e::HadReadFileOrDir;
};

// One listed item, read off the loop.
struct ListedItem_c
{
    QString path;
    bool isDir = false;
    bool isFile = false;
    qint64 size = 0;
    qint64 created = 0;
    qint64 modified = 0;
};

// What the listing of one entry found.
struct Listing_c
{
    bool exists = false;
    bool isDir = false;
    QString canonical;
    QList<ListedItem_c> items;
    QString error;
};

ListedItem_c readItem(const QFileInfo &fi)
{
    ListedItem_c it;
    it.path = fi.absoluteFilePath();
    it.isDir = fi.isDir();
    it.isFile = fi.isFile();
    if (it.isFile) {
        it.size = fi.size();
        QDateTime born = fi.birthTime();
        if (!born.isValid())
            born = fi.metadataChangeTime();
        it.created = born.isValid() ? born.toSecsSinceEpoch() : 0;
        it.modified = fi.lastModified().toSecsSinceEpoch();
    }
    return it;
}

// Lists a folder without recursion (following links); a file entry is a folder holding itself.
Listing_c listEntry(const QString &entry)
{
    Listing_c out;
    const QFileInfo fi(entry);
    if (!fi.exists())
        return out;
    out.exists = true;
    if (fi.isDir()) {
        out.isDir = true;
        out.canonical = fi.canonicalFilePath();
        QDir dir(entry);
        if (!dir.isReadable()) {
            out.error = u"folder not readable"_s;
            return out;
        }
        const QFileInfoList list =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
        out.items.reserve(list.size());
        for (const QFileInfo &e : list)
            out.items << readItem(e);
    } else if (fi.isFile()) {
        out.items << readItem(fi);
    }
    return out;
}

bool startsWithAny(const QString &path, const QStringList &prefixes)
{
    for (const QString &p : prefixes)
        if (path.startsWith(p))
            return true;
    return false;
}

// The system's pseudo folders (the counterpart of the system drive on this platform).
bool isSystemPseudoFolder(const QString &path)
{
    static const QStringList dirs{u"/proc"_s, u"/sys"_s, u"/dev"_s, u"/run"_s};
    return dirs.contains(QDir::cleanPath(path));
}

// The library put in its order for its key and direction: a worker reads the songs (a copy of
// the list held for it keeps them alive, and any change meanwhile detaches) and answers their
// order; the loop then moves the songs along that order in place, so no song is copied or freed
// and no second list is made. False when it did not: a shuffle (the loop's generator), a gone
// store or a library changed or shared meanwhile.
QCoro::Task<bool> sortLibraryOffTheLoop(QPointer<PlaylistStore> store)
{
    const SnvLocalFileSortType_e type = store->localSongsConfig.type;
    const MySortOrder_e order = store->localSongsConfig.order;
    if (type == SnvLocalFileSortType_e::Rand)
        co_return false;
    auto kept = std::make_shared<QList<SongEntity_c>>(store->localSongs.song);
    const SongEntity_c *data = kept->constData();
    const qsizetype size = kept->size();
    QFuture<std::vector<qsizetype>> sorting = snvRunInBackground([kept, type, order] {
        std::vector<const SongEntity_c *> songs;
        songs.reserve(size_t(kept->size()));
        for (const SongEntity_c &s : std::as_const(*kept))
            songs.push_back(&s);
        std::vector<qsizetype> perm = SnvSongSort_c::sortOrder(songs, type, order);
        // Let go before answering: the loop finds the library held by itself alone.
        *kept = QList<SongEntity_c>();
        return perm;
    });
    const std::vector<qsizetype> perm = co_await sorting;
    if (!store)
        co_return false;
    QList<SongEntity_c> &songs = store->localSongs.song;
    if (songs.constData() != data || songs.size() != size || !songs.isDetached() || qsizetype(perm.size()) != size)
        co_return false;
    SnvSongSort_c::applyOrder(songs, perm);
    co_return true;
}

} // namespace snv_library_scan
using namespace snv_library_scan;

// One scan of the library folders.
class SnvLibraryScan_c
{
public:
    SnvLibraryScan_c(PlaylistStore &store, const SnvLoadLocalSongsArgs_c &args, QList<SongEntity_c> *newSongs,
                     SnvLocalOffer_f offer)
        : store(store), args(args), newSongs(newSongs), offer(std::move(offer))
    {
        // Files read in batches: the loop sees one batch's answers, not a round trip per file.
        // One batch more than threads in flight: while the loop takes in one batch's answers
        // and the database saves another's, the worker still has files for every thread.
        const int threads = store.scanConcurrency > 0 ? store.scanConcurrency : std::max(1, QThread::idealThreadCount());
        batchSize = std::clamp(threads * 4, 8, 32);
        maxRunning = std::clamp(threads + 1, 3, 8);
        ignoreKeys = SnvLocalFileFinder_c::keysOf(store.localSongsConfig.ignorePaths);
    }

    PlaylistStore &store;
    SnvLoadLocalSongsArgs_c args;
    QList<SongEntity_c> *newSongs;
    SnvLocalOffer_f offer;
    QHash<QString, Record_c> records;
    QSet<QString> visited;
    QStringList ignoreKeys;
    QList<ListedItem_c> batch;
    qsizetype batchSize = 8;
    int maxRunning = 2;
    int running = 0;
    std::shared_ptr<Completerzq_c<bool>> slotFreed;
    std::shared_ptr<Completerzq_c<bool>> allDone;

    bool cancelled() const { return args.cancleToken && args.cancleToken->value(); }

    QCoro::Task<bool> run(bool &doSave)
    {
        const bool incremental = args.incrementScan;
        if (incremental) {
            for (SnvSongsCategory_c *c : {&store.cateFloders, &store.cateArtists, &store.cateAlbums})
                if (!c->hasLoad())
                    co_await c->loadFloders(store.localSongs.song);
            for (const SongEntity_c &s : std::as_const(store.localSongs.song)) {
                if (!s.audio.isEmpty() && !s.audio.first().src.isEmpty())
                    records.insert(s.audio.first().src, Record_c{s.sid, RecordState_e::NotReadSong});
            }
            for (const QString &k : std::as_const(ignoreKeys))
                records.insert(k, Record_c{std::nullopt, RecordState_e::HadReadFileOrDir});
        } else {
            for (SnvSongsCategory_c *c : {&store.cateFloders, &store.cateArtists, &store.cateAlbums})
                co_await c->clear();
        }

        try {
            QStringList starts;
            bool fullLimit = false;
            if (store.localSongsConfig.paths.isEmpty()) {
                const auto roots = store.storageRoots ? store.storageRoots() : SrcStore::getFilesDirectory(true);
                if (!roots)
                    co_return false;
                starts = *roots;
                fullLimit = true;
            } else {
                for (const QString &p : SnvLocalFileFinder_c::keysOf(store.localSongsConfig.paths)) {
                    if (p.toLower().startsWith(u"content://"_s) || QFileInfo(p).isDir())
                        starts << p;
                }
            }
            co_await readDirAllSongs(starts, 30, fullLimit);
            for (SnvSongsCategory_c *c : {&store.cateFloders, &store.cateArtists, &store.cateAlbums})
                co_await c->saveSidFloders();
            if (!cancelled()) {
                bool removed = false;
                for (auto it = records.cbegin(); it != records.cend(); ++it) {
                    if (it->state == RecordState_e::NotReadSong && it->sid)
                        removed = store.localSongs.removeFirstSongBySid(*it->sid) || removed;
                }
                if (removed) {
                    for (SnvSongsCategory_c *c : {&store.cateFloders, &store.cateArtists, &store.cateAlbums})
                        c->clearLoad();
                }
            }
            doSave = true;
            co_return true;
        } catch (const std::exception &e) {
            PlaylistStore::mylog().severe(LogzqItem(
                u"读取本地歌曲出错"_s,
                QStringList{QString::fromUtf8(e.what()),
                            u"localSongs.length: "_s + QString::number(store.localSongs.song.size()),
                            store.localSongsConfig.toString(), QString()}));
        }
        co_await waitAllProbes();
        if (store.localSongs.song.isEmpty())
            co_return false;
        for (SnvSongsCategory_c *c : {&store.cateFloders, &store.cateArtists, &store.cateAlbums})
            co_await c->saveSidFloders();
        doSave = true;
        co_return true;
    }

    // Whether a walked entry is skipped by its name (the scan's folder rules).
    static bool skipsEntry(const QString &entry, bool fullLimit)
    {
        if (entry.toLower().startsWith(u"content://"_s))
            return true;
        const QString name = StringUtilzq_c::getFileName(entry);
        if (fullLimit)
            return name.startsWith(u'.') || name.startsWith(u'$') || isSystemPseudoFolder(entry)
                || (entry.size() >= 2 && (entry[0] == u'C' || entry[0] == u'c') && entry[1] == u':')
                || name.compare(u"System Volume Information"_s, Qt::CaseInsensitive) == 0;
        return name.startsWith(u'$') || name.compare(u"System Volume Information"_s, Qt::CaseInsensitive) == 0;
    }

    // Breadth-first over dirList, at most floorLimit levels; folders met twice (links) are
    // walked once. The next entries of a level are listed on pool threads while the items of the
    // current one are handled (and probed), in the same order.
    QCoro::Task<void> readDirAllSongs(QStringList dirList, int floorLimit = 30, bool fullLimit = true)
    {
        constexpr qsizetype listAhead = 4;
        QStringList level = dirList;
        int depth = 0;
        while (!level.isEmpty() && depth < floorLimit && !cancelled()) {
            QStringList next;
            QStringList entries;
            for (const QString &entry : std::as_const(level))
                if (!skipsEntry(entry, fullLimit))
                    entries << entry;
            QList<QFuture<Listing_c>> listings;
            listings.reserve(entries.size());
            for (qsizetype i = 0; i < entries.size(); ++i) {
                if (cancelled())
                    break;
                while (listings.size() < entries.size() && listings.size() <= i + listAhead)
                    listings << snvRunInBackground(&listEntry, entries[listings.size()]);
                const QString &entry = entries[i];
                Listing_c listing;
                try {
                    listing = co_await listings[i];
                } catch (const std::exception &e) {
                    listing.error = QString::fromUtf8(e.what());
                }
                listings[i] = QFuture<Listing_c>();
                if (!listing.error.isEmpty()) {
                    PlaylistStore::mylog().severe(LogzqItem(u"本地文件列表读取出错"_s, QStringList{listing.error, entry}));
                    continue;
                }
                if (!listing.exists)
                    continue;
                if (listing.isDir) {
                    if (visited.contains(listing.canonical))
                        continue;
                    visited.insert(listing.canonical);
                }
                for (const ListedItem_c &item : std::as_const(listing.items)) {
                    if (cancelled())
                        break;
                    try {
                        co_await handleItem(item, next);
                    } catch (const std::exception &e) {
                        PlaylistStore::mylog().severe(LogzqItem(u"文件读取错误"_s, QStringList{QString::fromUtf8(e.what()), item.path}));
                    }
                }
            }
            level = next;
            ++depth;
        }
        co_await waitAllProbes();
    }

    QCoro::Task<void> handleItem(const ListedItem_c &item, QStringList &next)
    {
        if (item.isDir) {
            if (!startsWithAny(item.path, ignoreKeys))
                next << item.path;
            co_return;
        }
        if (!item.isFile)
            co_return;
        auto it = records.find(item.path);
        if (it != records.end()) {
            if (it->state == RecordState_e::NotReadSong && args.incrementScan)
                it->state = RecordState_e::HadReadSong;
            co_return;
        }
        const double limit = store.localSongsConfig.limitSize;
        if ((limit > 0 && double(item.size) < limit) || !co_await store.localSongsConfig.isAllow(item.path)) {
            records.insert(item.path, Record_c{std::nullopt, RecordState_e::HadReadFileOrDir});
            co_return;
        }
        records.insert(item.path, Record_c{std::nullopt, RecordState_e::HadReadSong});
        batch << item;
        if (batch.size() >= batchSize)
            co_await startBatch();
    }

    // Starts reading the collected files once a batch slot is free.
    QCoro::Task<void> startBatch()
    {
        while (running >= maxRunning) {
            slotFreed = std::make_shared<Completerzq_c<bool>>();
            auto wait = slotFreed;
            co_await *wait;
        }
        if (batch.isEmpty() || cancelled())
            co_return;
        ++running;
        probe(std::exchange(batch, {}));
    }

    // Reads files into songs and adds them (runs alongside the walk).
    QCoro::Task<void> probe(QList<ListedItem_c> items)
    {
        try {
            QList<MyMediaCoder_c::LocalFile_c> files;
            files.reserve(items.size());
            for (const ListedItem_c &item : std::as_const(items))
                files << MyMediaCoder_c::LocalFile_c{item.path, item.size};
            QList<SongEntity_c> songs = co_await MyMediaCoder_c::to().loadLocalMediaInfos(std::move(files));
            for (qsizetype i = 0; i < songs.size() && i < items.size(); ++i)
                addProbed(std::move(songs[i]), items[i]);
            // The library's indexes have room for the batches to come, each grown in a turn of its
            // own: they hold one entry a song and would all grow at the same song.
            while (store.growLocalIndexFor(batchSize * maxRunning))
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        } catch (const std::exception &e) {
            PlaylistStore::mylog().severe(
                LogzqItem(u"文件读取错误"_s, QStringList{QString::fromUtf8(e.what()), items.isEmpty() ? QString() : items.first().path}));
        }
        --running;
        if (slotFreed)
            std::exchange(slotFreed, nullptr)->complete(true);
        if (running == 0 && allDone)
            std::exchange(allDone, nullptr)->complete(true);
    }

    void addProbed(SongEntity_c song, const ListedItem_c &item)
    {
        const QString artist = !song.info.artist.isEmpty() ? song.info.artist : song.artist;
        song.artist = artist;
        song.info.artist = artist;
        if (song.info.album && song.info.album->isEmpty())
            song.info.album.reset();
        if (!song.audio.isEmpty()) {
            if (auto *si = song.audio.first().infoAs<SongAudioSrcInfo_c>())
                si->size = item.size;
        }
        song.info.created_time = item.created;
        song.info.lasted_time = item.modified;
        store.addToLocalList(song, QFileInfo(item.path).absolutePath(), newSongs, offer);
    }

    // The files still collected are read (a cancelled scan drops them), then every batch ends.
    QCoro::Task<void> waitAllProbes()
    {
        if (!batch.isEmpty() && !cancelled())
            co_await startBatch();
        batch.clear();
        while (running > 0) {
            allDone = std::make_shared<Completerzq_c<bool>>();
            auto wait = allDone;
            co_await *wait;
        }
    }
};

void PlaylistStore::addToLocalList(SongEntity_c song, const QString &folder, QList<SongEntity_c> *newSongs,
                                   const SnvLocalOffer_f &offer)
{
    for (const auto &[key, label] : std::as_const(localSongsConfig.ignorePaths)) {
        Q_UNUSED(label);
        if (folder.startsWith(key))
            return;
    }
    // The library's addSong files its own copy, keeping this sid (free in both lists).
    song.sid = SnvSongSids_c::fresh({&localSongs, &currentList.value()});
    localSongs.addSong(song);
    const SongEntity_c &copy = localSongs.song.last();
    // The indexes' keys all hold one object of the song.
    const auto filed = std::make_shared<const SongEntity_c>(copy);
    cateFloders.addSong(filed, folder);
    if (!copy.artist.isEmpty()) {
        const QStringList names = sliceSongArtist(copy.artist).names;
        cateArtists.addSong(filed, SongEntity_c::formatArtists(names));
        for (const QString &n : names)
            if (!n.isEmpty())
                cateArtists.addSong(filed, n, true);
    }
    const QString album = traditionalToSimplified(StringUtilzq_c::removeBetweenSpace(copy.info.album.value_or(QString())));
    if (!album.isEmpty())
        cateAlbums.addSong(filed, album);
    if (newSongs)
        newSongs->append(copy);
    if (offer)
        offer(true, &copy);
}

bool PlaylistStore::growLocalIndexFor(qsizetype more)
{
    return localSongs.songIndex.growFor(more) || cateFloders.growFor(more) || cateArtists.growFor(more)
           || cateAlbums.growFor(more);
}

LocalSongEntityDB::ReadOrder PlaylistStore::localSongsReadOrder() const
{
    const SnvLocalFileSortType_e type = localSongsConfig.type;
    const MySortOrder_e order = localSongsConfig.order;
    if (type == SnvLocalFileSortType_e::Rand)
        return {};
    return {QString::number(int(type)) + u':' + QString::number(int(order)),
            [type, order](QList<SongEntity_c> &songs) { sortSongs(songs, type, order); }};
}

QCoro::Task<bool> PlaylistStore::load_localSongs(SnvLoadLocalSongsArgs_c args)
{
    QPointer<PlaylistStore> self(this);
    if (isLoadingLocalSongs.value()) {
        while (self && isLoadingLocalSongs.value())
            co_await LoopSleep_c(500ms);
        if (!self)
            co_return false;
        if (args.onUpdateList)
            args.onUpdateList(localSongs.song);
        co_return true;
    }
    isLoadingLocalSongs.notify(true);
    // The table that folds the albums' names is read from its file off the loop before the
    // first songs come.
    if (args.doScan)
        snvRunInBackground([] { traditionalToSimplifiedCharMap(); });
    auto newSongs = std::make_shared<QList<SongEntity_c>>();
    // Copies of the songs added since the last update, made as each came, for the lists that take
    // them (onGrownList); null once the library changed otherwise meanwhile.
    auto grown = std::make_shared<std::optional<QList<SongEntity_c>>>(QList<SongEntity_c>());
    // The throttle carries whether the library is there; its action reads the library itself.
    EventzqThrottle_c<bool> throttle(
        1000ms,
        [this, args, newSongs, grown](const bool &hasList) {
            if (hasList && args.onGrownList && *grown && !(*grown)->isEmpty())
                args.onGrownList(localSongs.song, std::exchange(**grown, {}));
            else if (args.onUpdateList)
                args.onUpdateList(hasList ? std::optional<QList<SongEntity_c>>(localSongs.song) : std::nullopt);
            *grown = QList<SongEntity_c>();
            if (args.onAddNewSongs)
                args.onAddNewSongs(std::exchange(*newSongs, {}));
            newSongs->clear();
        },
        true);
    const bool wantsProgress = bool(args.onUpdateList);
    const bool wantsGrown = bool(args.onGrownList);
    SnvLocalOffer_f offer = [&throttle, wantsProgress, wantsGrown, grown](bool hasList, const SongEntity_c *added) {
        if (!wantsProgress)
            return;
        if (wantsGrown && *grown) {
            if (added)
                (*grown)->append(*added);
            else
                grown->reset();
        }
        throttle.notify(hasList);
    };
    auto doSave = std::make_shared<bool>(false);
    auto sorted = std::make_shared<bool>(false);
    // A scan's covers are read after it and its save: the loop and the pool serve the scan.
    std::shared_ptr<void> coversAfter = args.doScan ? MyMediaCoder_c::to().holdIconQueue() : nullptr;
    bool ok = false;
    try {
        // The list is picked outside co_await: GCC 12 destroys a conditional's temporaries there twice.
        std::shared_ptr<QList<SongEntity_c>> added = args.onAddNewSongs ? newSongs : nullptr;
        auto load = _load_localSongs(args, doSave, sorted, std::move(added), offer);
        ok = co_await std::move(load);
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem(u"读取本地歌曲出错"_s, QStringList{QString::fromUtf8(e.what())}));
    }
    if (!self)
        co_return false;
    // The end is spread over turns of the loop, with what came meanwhile handled between them:
    // the sorted library, its one last offer to the lists, the save.
    throttle.clear();
    if (ok) {
        bool inOrder = *sorted;
        if (!inOrder) {
            auto sorting = sortLibraryOffTheLoop(self);
            inOrder = co_await std::move(sorting);
            if (!self)
                co_return false;
            if (inOrder) {
                // The turn that put the songs in order ends there.
                co_await LoopTurn_c();
                if (!self)
                    co_return false;
                saveLocalSongsConfig();
            }
        }
        if (inOrder)
            eventSaveLocalSongs.notify(false);
        else
            setLocalSongSort(localSongsConfig.type, localSongsConfig.order);
        co_await LoopTurn_c();
        if (!self)
            co_return false;
    }
    throttle.clear(true, true);
    if (*doSave) {
        co_await LoopTurn_c();
        if (!self)
            co_return false;
        co_await saveLocalSonglist();
    }
    coversAfter.reset();
    isLoadingLocalSongs.notify(false);
    co_return ok;
}

QCoro::Task<bool> PlaylistStore::_load_localSongs(SnvLoadLocalSongsArgs_c args, std::shared_ptr<bool> doSave,
                                                  std::shared_ptr<bool> sorted, std::shared_ptr<QList<SongEntity_c>> newSongs,
                                                  SnvLocalOffer_f offer)
{
    if (!args.reload && localSongs.songAvailable)
        co_return true;
    if (!args.incrementScan) {
        localSongs.setSongs(std::nullopt);
        offer(false, nullptr);
        update();
    }
    if (args.fromDB && SnvDataBase::isOpen()) {
        // Sorted by the reading worker too: a large library holds the loop too long.
        const LocalSongEntityDB::ReadOrder order = localSongsReadOrder();
        QList<SongEntity_c> songs = co_await LocalSongEntityDB::loadLocalSongs(order);
        if (!songs.isEmpty()) {
            if (order.apply)
                *sorted = true;
            localSongs.setSongs(std::move(songs));
            offer(true, nullptr);
            update();
            co_return true;
        }
    }
    if (!args.doScan)
        co_return false;
    QCoro::Task<bool> permission = LibraryAsks::requiredNormalStoragePermission();
    const bool granted = co_await std::move(permission);
    if (!granted) {
        AppHooks_c::current().showEasyToast(u"读取存储权限不足"_s);
        co_return false;
    }
    SnvLibraryScan_c scan(*this, args, newSongs.get(), offer);
    bool save = false;
    const bool ok = co_await scan.run(save);
    *doSave = save;
    co_return ok;
}

QCoro::Task<void> PlaylistStore::saveLocalSonglist()
{
    eventSaveLocalSongs.notify(false);
    if (SnvDataBase::isOpen())
        co_await LocalSongEntityDB::saveLocalSonglist(localSongs.song);
}

void PlaylistStore::saveLocalSongsConfig()
{
    update(QStringList{u"LocalSongsConfig"_s});
    PlaylistStoreRows_c::localSongsConfig.write(localSongsConfig.toString());
}

void PlaylistStore::setLocalSongSort(SnvLocalFileSortType_e type, MySortOrder_e order)
{
    localSongsConfig.type = type;
    localSongsConfig.order = order;
    saveLocalSongsConfig();
    sortSongs(localSongs.song, type, order);
    eventSaveLocalSongs.notify(false);
}

QCoro::Task<bool> PlaylistStore::playExternalFilelist(QStringList paths)
{
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_ExternalFolder();
    for (const QString &path : std::as_const(paths)) {
        if (path.isEmpty() || path.toLower().startsWith(u"content://"_s) || !isAllow_fileEXT(path))
            continue;
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->quality = MyAudioQuality_e::Undefined;
        SongEntity_c song(StringUtilzq_c::getFileName(path, true), QString(), {MySrc_c(path, info)},
                          SnvSongSids_c::fresh({&list, &localSongs}));
        list.addSong(song);
    }
    if (list.song.isEmpty())
        co_return false;
    const SongEntity_c first = list.song.first();
    co_await play_ssong(list, first, false);
    co_return true;
}
