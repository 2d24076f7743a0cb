// Local playlists (pids 200 to 899) and the loading of a list's songs from this device.
#include "library/playlist_store.h"

#include "core/logger.h"
#include "core/json_node.h"
#include "core/parsezq.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/history_entities.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Both bounds are inclusive, which leaves room for 700 lists. localDB_createList searches this
// range for a free pid and localDB_removeList refuses anything outside it.
constexpr qint64 kFirstLocal = 200;
constexpr qint64 kLastLocal = 899;
} // namespace

// The stored index of local lists. A closed database, a missing or empty row and text that does
// not parse all give an empty list, so callers cannot tell these cases apart.
QCoro::Task<QList<qint64>> PlaylistStore::localDB_getListPids()
{
    if (!SnvDataBase::isOpen())
        co_return QList<qint64>();
    const auto row = co_await SnvDataBase::singletion->get(PlaylistStoreRows_c::localListPids);
    if (!row || !row->info.data || row->info.data->isEmpty())
        co_return QList<qint64>();
    co_return Parsezq_c::tryParseStringToListInt(*row->info.data).value_or(QList<qint64>());
}

QCoro::Task<void> PlaylistStore::localDB_setListPids(QList<qint64> pids)
{
    if (!SnvDataBase::isOpen())
        co_return;
    // The index is stored whole as JSON array text, such as [200,201], so a caller must read it,
    // change it and pass the full list back.
    JsonNode_c::Array arr;
    for (qint64 p : pids)
        arr.append(JsonNode_c(p));
    co_await SnvDataBase::setSingle(SnvSingleValue(JsonNode_c::array(std::move(arr)).toJsonText()), PlaylistStoreRows_c::localListPids);
}

QCoro::Task<QList<PlaylistEntity_c>> PlaylistStore::localDB_getList()
{
    const QList<qint64> pids = co_await localDB_getListPids();
    QList<PlaylistEntity_c> out;
    if (!pids.isEmpty() && SnvDataBase::isOpen()) {
        const auto rows = co_await SnvDataBase::playlist->gets(pids);
        for (const auto &row : rows) {
            // A pid in the index may have no row or no readable data; it is skipped and the other
            // lists still load.
            if (!row)
                continue;
            if (const PlaylistEntity_c *p = row->data())
                out << *p;
        }
    }
    lists_local = out;
    co_return out;
}

QCoro::Task<bool> PlaylistStore::localDB_createList(PlaylistEntity_c list)
{
    QList<qint64> pids = co_await localDB_getListPids();
    std::optional<qint64> free;
    // Takes the lowest free pid, so gaps are reused: with 200, 201 and 203 in the index, the new
    // list gets 202.
    for (qint64 id = kFirstLocal; id <= kLastLocal; ++id) {
        if (!pids.contains(id)) {
            free = id;
            break;
        }
    }
    if (!free) {
        AppHooks_c::current().showEasyToast(u"创建失败，本地歌单数量已达到上限"_s);
        co_return false;
    }
    pids.append(*free);
    co_await localDB_setListPids(pids);
    // These fields overwrite whatever the caller passed. load_playList_song relies on two of them:
    // state 200 lets the songs be opened, and type 101 keeps the load on this device.
    list.pid = *free;
    list.uid = 0;
    list.type = 101;
    list.access = 200;
    list.state = 200;
    if (SnvDataBase::isOpen())
        co_await SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(list, list.pid, true));
    if (!list.song.isEmpty())
        co_await localDB_setSongs(list);
    lists_local.append(list);
    co_return true;
}

// Writes only the playlist's own row. localDB_getList finds a list through the pid index, which
// this method leaves alone.
QCoro::Task<bool> PlaylistStore::localDB_setList(PlaylistEntity_c list)
{
    if (SnvDataBase::isOpen())
        co_await SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(list, list.pid, true));
    co_return true;
}

QCoro::Task<bool> PlaylistStore::localDB_setSongs(PlaylistEntity_c list)
{
    // The count and the cover are refreshed before the playlist row is written, so that row agrees
    // with the songs stored after it. The list is a by-value copy, so the caller's object does not
    // change.
    list.song_num = list.song.size();
    list.updateFirstSongImg();
    co_await localDB_setList(list);
    if (SnvDataBase::isOpen())
        co_await SnvDataBase::song->set(SongEntityDB::fromCreate(list.pid, list.song, std::nullopt, true));
    co_return true;
}

QCoro::Task<bool> PlaylistStore::localDB_removeList(qint64 pid)
{
    if (pid < kFirstLocal || pid > kLastLocal)
        co_return false;
    QList<qint64> pids = co_await localDB_getListPids();
    pids.removeAll(pid);
    co_await localDB_setListPids(pids);
    if (SnvDataBase::isOpen()) {
        QList<qint64> ids;
        ids.append(pid);
        // The songs go along with the playlist row because the pid can be handed out again, and
        // localDB_createList writes no song row for an empty list; old songs would otherwise
        // remain under the new list's pid.
        co_await SnvDataBase::song->removes(ids);
        co_await SnvDataBase::playlist->removes(ids);
    }
    co_return true;
}

// Returns nullopt when the list cannot be loaded or may not be opened, while an empty list means
// the load worked and found no songs.
QCoro::Task<std::optional<QList<SongEntity_c>>> PlaylistStore::load_playList_song(PlaylistEntity_c &list, bool doTip,
                                                                                 bool enableApiCache,
                                                                                 MyLoadPlain_e loadPlain)
{
    if (list.pid < 0)
        co_return std::nullopt;
    if (list.pid == PlaylistPid_e::History) {
        QList<SongEntity_c> songs;
        if (SnvDataBase::isOpen()) {
            for (const HistorySongEntityDB &row : HistorySongEntityDB::loadRecent(100))
                if (const SongEntity_c *s = row.data())
                    songs << *s;
        }
        co_return songs;
    }
    if (list.pid == PlaylistPid_e::LocalSongs) {
        SnvLoadLocalSongsArgs_c args;
        args.fromDB = true;
        args.doScan = false;
        if (!co_await load_localSongs(args))
            co_return std::nullopt;
        // The songs are also put into the caller's list here; the history branch above only
        // returns them.
        list.setSongs(localSongs.song);
        co_return std::optional<QList<SongEntity_c>>(localSongs.song); // a copy: an lvalue would be moved out of the store
    }
    if (!PlaylistPid_e::isNetOrLocal(list.pid))
        co_return std::nullopt;
    if (list.state != 200) {
        if (doTip)
            AppHooks_c::current().showEasyToast(u"不允许访问该歌单内容"_s);
        co_return std::nullopt;
    }
    // A local list is only ever read from this device.
    if (list.type == 101)
        loadPlain = MyLoadPlain_e::OnlyCache;
    auto load = loadServerListSongs(list, doTip, enableApiCache, loadPlain);
    co_return co_await std::move(load);
}
