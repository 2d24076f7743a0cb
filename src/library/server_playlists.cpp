// The signed-in user's server lists: the created lists in the user's order and the favourites,
// loaded from the server or from their rows, and what sign-in and sign-out do to them.
#include "library/playlist_store.h"

#include "core/detached_task.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "data/data_asks.h"
#include "data/db_managers.h"
#include "library/library_asks.h"
#include "library/server_cached_read.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

MyNetClient_c &listsNet(const PlaylistStore &s)
{
    // The store's own client comes first if one is set; both the pid and the record calls below go
    // through here.
    return s.serverClient ? *s.serverClient : SnvNetClient_c::to();
}

std::shared_ptr<const MyErrTipStr_c> listsTips(QMap<int, QString> rows)
{
    return std::make_shared<const MyErrTipStr_c>(false, std::move(rows));
}

QCoro::Task<std::optional<SnvKeptCopy_c>> listsReadRow(qint64 key)
{
    // A closed database and a missing row look the same to the caller: no cache_time goes out and
    // the cache step fails.
    if (!SnvDataBase::isOpen())
        co_return std::nullopt;
    auto get = SnvDataBase::singletion->get(key);
    const std::optional<SingletionEntityDB> row = co_await std::move(get);
    if (!row)
        co_return std::nullopt;
    co_return SnvKeptCopy_c{row->info.data, row->info.syncTime};
}

void listsWriteRow(qint64 key, const QString &text, qint64 syncTime)
{
    if (!SnvDataBase::isOpen())
        return;
    SnvSetSingleOptions o;
    // The stamp is passed in by the read, so it belongs to the moment the answer was taken and not
    // to when the detached write finishes.
    o.syncTime = syncTime;
    snvDetach(SnvDataBase::setSingle(SnvSingleValue(text), key, o), "PlaylistStore.writeRow");
}

// Array items taken as integers (integer texts parsed, anything else dropped); nothing when the
// value is no array.
std::optional<QList<qint64>> listsPidsOf(const JsonNode_c &value)
{
    // No array means unusable data and fails the read, while an empty array is a valid answer: a
    // user without created lists.
    if (!value.isArray())
        return std::nullopt;
    QList<qint64> pids;
    for (const JsonNode_c &v : value.toArray()) {
        // For example [12," 13 ","x",null] gives 12 and 13; the order of the remaining items is
        // kept, as it is the user's order of lists.
        if (v.isInt()) {
            pids << v.toInt();
        } else if (v.isString()) {
            bool ok = false;
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            if (ok)
                pids << n;
        }
    }
    return pids;
}

std::optional<QList<qint64>> listsPidsOfText(const QString &text)
{
    const auto node = JsonNode_c::parse(text);
    // A text that does not parse makes the cache step fail, so with CacheOrNet a damaged row leads
    // to a call.
    return node ? listsPidsOf(*node) : std::nullopt;
}

// Object items become playlists; other items and records that do not read are dropped.
std::optional<QList<PlaylistEntity_c>> listsRecordsOf(const JsonNode_c &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<PlaylistEntity_c> lists;
    for (const JsonNode_c &v : value.toArray()) {
        if (!v.isObject())
            continue;
        // Caught for each record, so a single unreadable one is logged and left out while the
        // others still load.
        try {
            lists << PlaylistEntity_c::fromJson(v);
        } catch (const JsonTypeError_c &e) {
            PlaylistStore::mylog().severe(LogzqItem(u"PlaylistEntity_c.fromJson"_s, QStringList{e.text()}));
        }
    }
    return lists;
}

// A number, or a text that reads as one.
std::optional<qint64> listsIntOf(const QJsonValue &v)
{
    // Used for the pid of the favourites, where 42 and "42" are both taken as 42; any other kind
    // of value gives nothing.
    const JsonNode_c n = JsonNode_c::fromQJson(v);
    if (n.isInt())
        return n.toInt();
    if (n.isString()) {
        bool ok = false;
        const qint64 i = n.toString().trimmed().toLongLong(&ok);
        if (ok)
            return i;
    }
    return std::nullopt;
}

} // namespace

bool PlaylistStore::isFavorySong(const SongEntity_c &song) const
{
    // Looks in the index that set_list_favory builds, by the key of the first audio, so no song
    // list is walked. A song whose first audio has no key is never a favourite.
    const auto key = SongEntity_c::tryAudioSrcToKey(song.firstAudio());
    return key && favorySongKeys.contains(*key);
}

// ---- sign-in and sign-out

QCoro::Task<> PlaylistStore::signIn_todo(bool isInitApp)
{
    QPointer<PlaylistStore> self(this);
    // Both from their rows at once.
    auto favory = load_playlist_favory(MyLoadPlain_e::OnlyCache);
    auto created = load_playList_create(true, MyLoadPlain_e::OnlyCache);
    co_await std::move(favory);
    co_await std::move(created);
    // On an offline start the lists stay as the rows gave them; no call is attempted.
    if (!self || (isInitApp && LibraryAsks::offlineInitApp()))
        co_return;
    // The refresh is detached, so sign-in ends once the rows are in and does not depend on the
    // server answering.
    snvDetach(load_playlist_favory(MyLoadPlain_e::OnlyNet), "PlaylistStore.signIn.favory");
    snvDetach(load_playList_create(), "PlaylistStore.signIn.created");
}

QCoro::Task<> PlaylistStore::signOut_todo()
{
    lists_my.clear();
    update();
    // An empty list goes through the usual setter, which also clears the favourite keys; otherwise
    // isFavorySong would still answer for the user who left.
    set_list_favory(PlaylistEntity_c());
    // The current list may stay open after sign-out, so only its marks tied to the user are reset.
    // It is changed as a copy and sent through notify so that listeners learn of it.
    PlaylistEntity_c current = currentList.value();
    current.islove = false;
    current.isstar = false;
    currentList.notify(std::move(current));
    co_return;
}

// ---- created lists

QCoro::Task<bool> PlaylistStore::load_playList_create(bool enableApiCache, MyLoadPlain_e loadPlain)
{
    if (!SnvDataAsks::currentUid())
        co_return false;
    QPointer<PlaylistStore> self(this);
    // The load has two stages: first the pids, which carry the user's order, then the records,
    // which may come in another order. This holder takes the pids from whichever step succeeds.
    auto pids = std::make_shared<std::optional<QList<qint64>>>();
    SnvServerCachedRead_c read;
    read.readKept = [] { return listsReadRow(createdPidsRow); };
    read.call = [this](std::optional<qint64> cacheTime) {
        MyGetArgs_c args;
        args.errTipObj = listsTips({{5000, u"加载创建的歌单失败"_s}});
        if (cacheTime)
            args.queryParameters = {{u"cache_time"_s, QString::number(*cacheTime)}};
        return listsNet(*this).myGet(u"/api/playlist/get/create/list"_s, true, std::move(args));
    };
    // Assigned even when the text is unusable, so a failed cache step leaves the holder empty and
    // not with stale pids.
    read.useKept = [pids](const QString &text) {
        *pids = listsPidsOfText(text);
        return pids->has_value();
    };
    read.useAnswer = [pids](const MyResponse_c &answer) -> std::optional<QString> {
        *pids = listsPidsOf(JsonNode_c::fromQJson(answer.data));
        if (!*pids)
            return std::nullopt;
        // The row gets the cleaned pids, not the answer's text: [12,"13","x"] is kept as 12 and 13
        // only, in a form listsPidsOfText reads back.
        JsonNode_c::Array a;
        for (qint64 p : **pids)
            a.append(p);
        return JsonNode_c::array(std::move(a)).toJsonText();
    };
    read.keep = [](const QString &text, qint64 syncTime) { listsWriteRow(createdPidsRow, text, syncTime); };
    auto runPids = read.run(enableApiCache, loadPlain);
    co_await std::move(runPids);
    // The bool of run is not needed: the holder has a value exactly when a kept text or an answer
    // was accepted.
    if (!self || !*pids)
        co_return false;
    // Uses the same cache setting and order as the pids, so OnlyCache makes no call in this stage
    // either. The two rows carry separate stamps and are compared with the server separately.
    auto infos = load_playlist_create_listInfo(enableApiCache, loadPlain);
    std::optional<QList<PlaylistEntity_c>> records = co_await std::move(infos);
    if (!self || !records)
        co_return false;
    // Both stages have succeeded here. A failure in either one returns earlier and leaves the
    // present lists_my untouched.
    sortByPids(*records, **pids);
    lists_my = std::move(*records);
    update();
    co_return true;
}

QCoro::Task<std::optional<QList<PlaylistEntity_c>>> PlaylistStore::load_playlist_create_listInfo(bool enableApiCache,
                                                                                                MyLoadPlain_e loadPlain)
{
    auto records = std::make_shared<std::optional<QList<PlaylistEntity_c>>>();
    SnvServerCachedRead_c read;
    read.readKept = [] { return listsReadRow(createdListsRow); };
    QPointer<PlaylistStore> self(this);
    read.call = [this](std::optional<qint64> cacheTime) {
        MyGetArgs_c args;
        args.errTipObj = listsTips({{5000, u"加载创建的歌单失败"_s}});
        if (cacheTime)
            args.queryParameters = {{u"cache_time"_s, QString::number(*cacheTime)}};
        return listsNet(*this).myGet(u"/api/playlist/get/create/listInfo"_s, true, std::move(args));
    };
    // Parsing and reading the records both have to succeed, but the second fails only if the value
    // is no array; bad records are just dropped.
    read.useKept = [records](const QString &text) {
        const auto node = JsonNode_c::parse(text);
        *records = node ? listsRecordsOf(*node) : std::nullopt;
        return records->has_value();
    };
    read.useAnswer = [records](const MyResponse_c &answer) -> std::optional<QString> {
        const JsonNode_c data = JsonNode_c::fromQJson(answer.data);
        *records = listsRecordsOf(data);
        if (!*records)
            return std::nullopt;
        // Unlike the pids, the answer is kept whole, with the records that did not read. They are
        // filtered again each time the row is used.
        return data.toJsonText();
    };
    read.keep = [](const QString &text, qint64 syncTime) { listsWriteRow(createdListsRow, text, syncTime); };
    auto run = read.run(enableApiCache, loadPlain);
    co_await std::move(run);
    // Nothing tells the caller that neither row nor server gave records; an empty list is a valid
    // result.
    co_return *records;
}

void PlaylistStore::sortByPids(QList<PlaylistEntity_c> &records, const QList<qint64> &pids)
{
    // Entries before place are already in their final position. With records 1, 2, 3 and pids 3, 1
    // the first swap gives 3, 2, 1 and the second 3, 1, 2.
    qsizetype place = 0;
    for (qint64 pid : pids) {
        if (place >= records.size())
            break;
        // The search starts at place, so a pid that comes twice cannot pull out a record already
        // placed. A pid without a record is skipped and leaves no gap.
        for (qsizetype i = place; i < records.size(); ++i) {
            if (records[i].pid != pid)
                continue;
            // Records that no pid names end up behind the others, and swapping does not keep their
            // order among themselves.
            records.swapItemsAt(place, i);
            PlaylistEntity_c &r = records[place];
            // Marks that came along with a stored or received record are dropped, so its songs
            // count as not loaded until they are loaded again. Records no pid named keep theirs.
            r.songAvailable = false;
            r.islove = false;
            r.isstar = false;
            ++place;
            break;
        }
    }
}

void PlaylistStore::set_lists_my(QList<PlaylistEntity_c> lists)
{
    // Takes the order as given; a caller that wants the user's order has to run sortByPids first.
    lists_my = std::move(lists);
    update();
}

// ---- favourites

QCoro::Task<bool> PlaylistStore::load_playlist_favory(MyLoadPlain_e loadPlain)
{
    if (!SnvDataAsks::currentUid())
        co_return false;
    QPointer<PlaylistStore> self(this);
    // Three loads follow one another: the pid of the favourites, the list with that pid, then its
    // songs. A failure at any stage leaves the present favourites in place.
    auto pid = std::make_shared<std::optional<qint64>>();
    SnvServerCachedRead_c read;
    // The pid is asked for without cache_time, so its call brings the value itself and never has
    // to be answered from the row.
    read.plain = true;
    read.readKept = [] { return listsReadRow(favoryPidRow); };
    read.call = [this](std::optional<qint64>) {
        MyGetArgs_c args;
        args.errTipObj = listsTips({{5000, u"加载 我喜欢的音乐 时失败"_s}});
        return listsNet(*this).myGet(u"/api/playlist/get/favory/pid"_s, true, std::move(args));
    };
    // This row holds a bare decimal number and no JSON array, matching what useAnswer returns for
    // keeping.
    read.useKept = [pid](const QString &text) {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        *pid = ok ? std::optional<qint64>(n) : std::nullopt;
        return ok;
    };
    read.useAnswer = [pid](const MyResponse_c &answer) -> std::optional<QString> {
        *pid = listsIntOf(answer.data);
        if (!*pid)
            return std::nullopt;
        return QString::number(**pid);
    };
    read.keep = [](const QString &text, qint64 syncTime) { listsWriteRow(favoryPidRow, text, syncTime); };
    // The row is always read, as OnlyCache depends on it; loadPlain alone decides whether it is
    // used.
    auto runPid = read.run(true, loadPlain);
    co_await std::move(runPid);
    if (!self || !*pid)
        co_return false;
    auto byPids = load_lists_byPids(QList<qint64>{**pid}, false, loadPlain);
    std::optional<QList<PlaylistEntity_c>> lists = co_await std::move(byPids);
    // One pid was asked for, so none or several records mean the favourites cannot be told and the
    // load stops.
    if (!self || !lists || lists->size() != 1)
        co_return false;
    PlaylistEntity_c list = lists->first();
    auto songs = load_playList_song(list, true, true, loadPlain);
    // The outcome is read from songAvailable instead. sortByPids cleared that mark on the record
    // with this pid, so a set mark comes from this load.
    co_await std::move(songs);
    if (!self || !list.songAvailable)
        co_return false;
    set_list_favory(std::move(list));
    co_return true;
}

void PlaylistStore::set_list_favory(PlaylistEntity_c list)
{
    // Set on whatever list is passed in, the empty one of a sign-out included, so the favourites
    // carry this type without the callers' help.
    list.type = 100;
    // The index is rebuilt from nothing, or songs removed from the favourites would still be
    // reported by isFavorySong.
    favorySongKeys.clear();
    for (auto it = list.song.crbegin(); it != list.song.crend(); ++it)
        if (const auto key = SongEntity_c::tryAudioSrcToKey(it->firstAudio()))
            favorySongKeys.insert(*key, true);
    // Index and m_favory are complete before notify, so a listener that asks the store sees the
    // new state. The copy has to come first, as the next line moves the list away.
    m_favory = list;
    playlist_favory.notify(std::move(list));
    update(QStringList{u"PlaylistFavory"_s});
}

// ---- lists by pids

QCoro::Task<std::optional<QList<PlaylistEntity_c>>> PlaylistStore::load_lists_byPids(QList<qint64> pids,
                                                                                     bool limit_state,
                                                                                     MyLoadPlain_e loadPlain)
{
    // No pids is a success without lists; neither the database nor the server is asked.
    if (pids.isEmpty())
        co_return QList<PlaylistEntity_c>();
    auto lists = std::make_shared<std::optional<QList<PlaylistEntity_c>>>();
    QPointer<PlaylistStore> self(this);
    auto fromRows = [pids, lists]() -> QCoro::Task<bool> {
        if (!SnvDataBase::isOpen())
            co_return false;
        auto get = SnvDataBase::playlist->gets(pids);
        const QList<std::optional<PlaylistEntityDB>> rows = co_await std::move(get);
        QList<PlaylistEntity_c> found;
        // Rows that are missing or hold no data are left out. Three pids with two rows give two
        // lists, and that still counts as found.
        for (const auto &row : rows)
            if (row && row->data())
                found << *row->data();
        // Reported as a failure so that CacheOrNet goes on to the server when not one row was
        // there.
        if (found.isEmpty())
            co_return false;
        *lists = std::move(found);
        co_return true;
    };
    auto fromNet = [this, self, pids, limit_state, lists](bool *allowCache) -> QCoro::Task<MyLoadPlainNetResult_e> {
        // The pids are repeated keys in the path itself: 3 and 7 without the limit give
        // ?limit_state=false&pid=3&pid=7.
        QString path = u"/api/playlist/get/list/bypids?limit_state="_s + (limit_state ? u"true"_s : u"false"_s);
        for (qint64 p : pids)
            path += u"&pid="_s + QString::number(p);
        MyGetArgs_c args;
        args.errTipObj = listsTips({{4010, u"未输入歌单ID"_s}, {4011, u"歌单信息获取失败"_s}});
        auto get = listsNet(*this).myGet(path, true, std::move(args));
        const MyResponse_c answer = MyResponse_c::fromResp(co_await std::move(get));
        if (!answer.isSuccess()) {
            // Only a call that got no answer lets NetOrCache use the rows; after a refusal such as
            // 4011 old records are not shown in its place.
            if (answer.isFaild_external() && allowCache)
                *allowCache = true;
            co_return MyLoadPlainNetResult_e::Faild;
        }
        *lists = listsRecordsOf(JsonNode_c::fromQJson(answer.data));
        if (!*lists)
            co_return MyLoadPlainNetResult_e::Faild;
        // Each list received is stored under its own pid, so a later load of a different set of
        // pids can find it in the rows. The write is detached and the result does not wait for it.
        if (self && SnvDataBase::isOpen()) {
            QList<PlaylistEntityDB> rows;
            for (const PlaylistEntity_c &l : **lists)
                rows << PlaylistEntityDB::fromCreate(l, l.pid);
            snvDetach(SnvDataBase::playlist->sets(std::move(rows)), "PlaylistStore.byPids.rows");
        }
        co_return MyLoadPlainNetResult_e::Success;
    };
    auto load = MyLoadPlain_c::inline_load(fromRows, fromNet, loadPlain);
    const bool ok = co_await std::move(load);
    if (!ok || !*lists)
        co_return std::nullopt;
    // Puts the lists in the order asked for, whether they came from rows or server, and resets
    // their marks. This is why songs must be loaded after this call and not before.
    sortByPids(**lists, pids);
    co_return *lists;
}

// ---- the store's own instances

PlaylistEntity_c *PlaylistStore::findPlaylist(const PlaylistEntity_c &list)
{
    // The result points into the store's own lists, so changes through it are changes to the
    // store. It must not be held across a wait or a reload, since assigning lists_my anew makes it
    // invalid.
    if (list.isNetMine()) {
        // The favourites are held apart from lists_my and are tried first, so a list with their
        // pid resolves to m_favory.
        if (list.pid == m_favory.pid)
            return &m_favory;
        for (PlaylistEntity_c &l : lists_my)
            if (l.pid == list.pid)
                return &l;
        return nullptr;
    }
    // Local lists are matched by pid among themselves only. A list that is neither the user's own
    // nor local has no instance here and gives null.
    if (list.isLocal()) {
        for (PlaylistEntity_c &l : lists_local)
            if (l.pid == list.pid)
                return &l;
    }
    return nullptr;
}
