// A server list's songs, and the calls that save, create, reorder, remove and search server
// lists and change the favourites.
#include "library/playlist_store.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/json_node.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/data_asks.h"
#include "data/db_managers.h"
#include "library/server_cached_read.h"

#include <QDateTime>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

MyNetClient_c &callsNet(const PlaylistStore &s)
{
    // A client set on the store wins over the shared one, so every call here must go through this
    // function to respect it.
    return s.serverClient ? *s.serverClient : SnvNetClient_c::to();
}

std::shared_ptr<const MyErrTipStr_c> callsTips(QMap<int, QString> rows)
{
    return std::make_shared<const MyErrTipStr_c>(false, std::move(rows));
}

QString callsImageText(const std::optional<MySrcImage_c> &image)
{
    return image ? image->toString() : QString();
}

// Rewrites the songs row of a list, marked synchronised now (not waited for).
void callsKeepSongs(qint64 pid, const QString &text, qint64 syncTime)
{
    // With the database closed nothing is kept and the caller is not told; the server's state and
    // the lists in memory do not depend on this write.
    if (!SnvDataBase::isOpen())
        return;
    SongEntityDB row = SongEntityDB::fromCreate(pid, std::nullopt, text, true, true, syncTime);
    snvDetach(SnvDataBase::song->set(std::move(row)), "PlaylistStore.keepSongs");
}

// The song array of an answer's data: a JSON text of it (or the array itself); empty or
// undecodable data gives no songs. The row keeps the answer's text.
QList<SongEntity_c> callsSongsOf(const QJsonValue &data, QString *text)
{
    // The result is used for memory and *text for the row, so each branch has to set both.
    const JsonNode_c node = JsonNode_c::fromQJson(data);
    if (node.isString()) {
        *text = node.toString();
        // An empty text is still handed back for keeping. On the next read useKept turns it down
        // and cacheTimeOf sends no cache_time for it, so the songs are asked for in full again.
        if (text->isEmpty())
            return {};
        return SongEntity_c::listFromJsonStr(*text).value_or(QList<SongEntity_c>());
    }
    if (node.isArray()) {
        *text = node.toJsonText();
        return SongEntity_c::listFromJson(node).value_or(QList<SongEntity_c>());
    }
    *text = QString();
    return {};
}

} // namespace

// ---- a list's songs

QCoro::Task<std::optional<QList<SongEntity_c>>> PlaylistStore::loadServerListSongs(PlaylistEntity_c &list, bool doTip,
                                                                                   bool enableApiCache,
                                                                                   MyLoadPlain_e loadPlain)
{
    // Guards the members after the wait: the store can be destroyed while the read is suspended.
    // The list is a reference, so the caller has to keep it alive until this task ends.
    QPointer<PlaylistStore> self(this);
    const qint64 pid = list.pid;
    // Type 101 is handled like a local list as well: its row is read even if the caller switched
    // the cache off.
    const bool local = list.isLocal() || list.type == 101;
    if (local)
        enableApiCache = true; // a local list has nothing but its row
    // The password goes along only for another user's protected list.
    std::optional<QString> passwd;
    // With nobody signed in the uid counts as -1, so a protected list with any other uid still
    // sends its password.
    if (list.access == 100 && list.uid != SnvDataAsks::currentUid().value_or(-1))
        passwd = list.passwd;
    // Shared between useKept and useAnswer, because run works on a copy of the steps and returns
    // only a bool. Whichever step ran last leaves its songs here.
    auto songs = std::make_shared<std::optional<QList<SongEntity_c>>>();
    SnvServerCachedRead_c read;
    read.readKept = [pid, local]() -> QCoro::Task<std::optional<SnvKeptCopy_c>> {
        if (!SnvDataBase::isOpen())
            co_return std::nullopt;
        auto get = SnvDataBase::song->get(pid);
        const std::optional<SongEntityDB> row = co_await std::move(get);
        if (!row) {
            // A local list without a row has no songs yet.
            if (local)
                co_return SnvKeptCopy_c{u"[]"_s, std::nullopt};
            // For a server list a missing row means no copy at all: no cache_time is sent and the
            // cache step fails.
            co_return std::nullopt;
        }
        co_return SnvKeptCopy_c{row->info.data, row->info.syncTime};
    };
    // Depending on loadPlain this may not run at all; cacheTime is empty when the row held nothing
    // worth comparing.
    read.call = [this, pid, passwd, doTip](std::optional<qint64> cacheTime) {
        MyGetArgs_c args;
        args.errTipObj = callsTips({{4010, u"未输入歌单ID"_s},
                                    {4011, u"歌曲列表获取失败"_s},
                                    {4012, u"该歌单已被删除"_s},
                                    {4014, u"该歌单已被锁定"_s},
                                    {5000, u"歌曲列表获取失败"_s}});
        args.queryParameters = {{u"pid"_s, QString::number(pid)}};
        if (cacheTime)
            args.queryParameters.append({u"cache_time"_s, QString::number(*cacheTime)});
        if (passwd)
            args.queryParameters.append({u"passwd"_s, *passwd});
        return callsNet(*this).myGet(u"/api/playlist/get/list/songs"_s, doTip, std::move(args));
    };
    // An empty text is refused, while "[]" decodes to a list without songs and is accepted. That
    // is how a local list without a row loads successfully as an empty list.
    read.useKept = [songs](const QString &text) {
        *songs = text.isEmpty() ? std::nullopt : SongEntity_c::listFromJsonStr(text);
        return songs->has_value();
    };
    // A text comes back in every case, so a successful answer is always taken, even one that holds
    // no songs.
    read.useAnswer = [songs](const MyResponse_c &answer) -> std::optional<QString> {
        QString text;
        *songs = callsSongsOf(answer.data, &text);
        return text;
    };
    read.keep = [pid](const QString &text, qint64 syncTime) { callsKeepSongs(pid, text, syncTime); };
    auto run = read.run(enableApiCache, loadPlain);
    const bool ok = co_await std::move(run);
    // self has to be tested before the favourites are touched below, since those are members of
    // the store.
    if (!self || !ok || !*songs)
        co_return std::nullopt;
    // The songs go into the caller's list as well as into the return value; callers may rely on
    // either.
    list.setSongs(**songs);
    // Loading the favourites through this general path must also refresh the key index and the
    // published value, which set_list_favory does together.
    if (list.pid == playlist_favory.value().pid)
        set_list_favory(list);
    co_return **songs;
}

// ---- saving

QCoro::Task<bool> PlaylistStore::post_setSong(PlaylistEntity_c list, bool doErrTip, std::shared_ptr<bool> isFaildExtended)
{
    QPointer<PlaylistStore> self(this);
    // The whole song array is sent, not a difference, so a caller changes a copy of the list and
    // posts that. The same text is later written to the row, which keeps row and server alike.
    const QString text = SongEntity_c::listToJson(list.song).toJsonText();
    MyPostJsonArgs_c args;
    args.doErrTip = doErrTip;
    args.errTipObj = callsTips({{4010, u"缺少希望修改的歌单ID或歌曲列表"_s}, {4011, u"输入信息有误，修改失败"_s}});
    args.queryParameters = {{u"pid"_s, QString::number(list.pid)}};
    if (list.first_song_icon)
        args.queryParameters.append({u"first_song_icon"_s, list.first_song_icon->toString()});
    args.data = text;
    auto post = callsNet(*this).myPost_json(u"/api/playlist/set/list/songs"_s, std::move(args));
    const MyResponse_c answer = MyResponse_c::fromResp(co_await std::move(post));
    // Set before the early return below, so the caller can tell a call without an answer from a
    // refusal by the server.
    if (isFaildExtended)
        *isFaildExtended = answer.isFaild_external();
    // Up to here nothing local has changed; a failed save leaves the favourites and the row as
    // they were. False is also the result when the store went away during the call.
    if (!self || !answer.isSuccess())
        co_return false;
    if (list.pid == playlist_favory.value().pid)
        set_list_favory(list);
    // The stamp is the local time now. A save at 1700000000500 ms makes the next cached read send
    // cache_time 1700000000, so the server can answer 2304 instead of sending the songs again.
    callsKeepSongs(list.pid, text, QDateTime::currentMSecsSinceEpoch());
    co_return true;
}

QCoro::Task<bool> PlaylistStore::post_createlist(PlaylistEntity_c &list, std::shared_ptr<MyResponse_c> faildResp)
{
    QPointer<PlaylistStore> self(this);
    // Has to come before the parameters are built, as first_song_icon is read from the list
    // further down. It works on the caller's own list, which must outlive this task.
    list.updateFirstSongImg();
    const QString text = SongEntity_c::listToJson(list.song).toJsonText();
    MyPostJsonArgs_c args;
    args.errTipObj = callsTips({{4010, u"缺少输入创建歌单所需信息"_s},
                                {4011, u"输入信息有误，歌单创建失败"_s},
                                {4015, u"在线歌单数量超过上限"_s}});
    args.queryParameters = {{u"name"_s, list.name},
                            {u"access"_s, QString::number(list.access)},
                            {u"icon"_s, list.icon.toString()},
                            {u"passwd"_s, list.passwd},
                            {u"depict"_s, list.depict},
                            {u"song_num"_s, QString::number(list.song_num)}};
    if (list.first_song_icon)
        args.queryParameters.append({u"first_song_icon"_s, list.first_song_icon->toString()});
    args.data = text;
    auto post = callsNet(*this).myPost_json(u"/api/playlist/add/create/list/v2"_s, std::move(args));
    const MyResponse_c answer = MyResponse_c::fromResp(co_await std::move(post));
    // Filled with a successful answer too, despite its name, and before the checks, so the caller
    // can read the code and data whatever the result.
    if (faildResp)
        *faildResp = answer;
    if (!self || !answer.isSuccess())
        co_return false;
    const JsonNode_c data = JsonNode_c::fromQJson(answer.data);
    // The data of a successful answer is the new pid. If it is no integer, the list keeps the pid
    // it had and no row is written, but the creation still counts as done.
    if (data.isInt()) {
        // Must precede the two steps below: the row is keyed by this pid, and post_setListInfo
        // gets a copy of the list and addresses the server by it.
        list.pid = data.toInt();
        callsKeepSongs(list.pid, text, QDateTime::currentMSecsSinceEpoch());
        // The create call carries no song_listener, so a list that has one needs a second call.
        // Its result is ignored: the list exists on the server by then, and true is returned
        // either way.
        if (list.song_listener && !list.song_listener->isEmpty()) {
            auto info = post_setListInfo(list);
            co_await std::move(info);
        }
    }
    co_return true;
}

QCoro::Task<bool> PlaylistStore::post_setListInfo(PlaylistEntity_c list)
{
    // The list is a copy, so a refreshed first-song image goes to the server but does not reach
    // the caller's list.
    list.updateFirstSongImg();
    MyPostArgs_c args;
    args.errTipObj = callsTips({{4010, u"缺少歌单ID或输入信息"_s}, {4001, u"没有权限修改该歌单信息"_s}, {4011, u"歌单信息修改失败"_s}});
    args.queryParameters = {{u"pid"_s, QString::number(list.pid)},
                            {u"name"_s, list.name},
                            {u"depict"_s, list.depict},
                            {u"icon"_s, list.icon.toString()}};
    if (list.icon_96)
        args.queryParameters.append({u"icon_96"_s, list.icon_96->toString()});
    args.queryParameters.append({u"access"_s, QString::number(list.access)});
    args.queryParameters.append({u"passwd"_s, list.passwd});
    // Stays empty when the list has no script or the script gives no JSON; the field is sent all
    // the same.
    QString script;
    if (list.script)
        if (const auto j = list.script->toJsonOrNull())
            script = j->toJsonText();
    QVariantMap form{{u"script"_s, script}, {u"first_song_icon"_s, callsImageText(list.first_song_icon)}};
    // A missing listener list is sent as the text null and an empty one as [], so the two stay
    // distinct for the server.
    form.insert(u"song_listener"_s, list.song_listener ? JsonNode_c::array(*list.song_listener).toJsonText() : u"null"_s);
    args.data = form;
    auto post = callsNet(*this).myPost(u"/api/playlist/set/list"_s, std::move(args));
    co_return MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
}

QCoro::Task<bool> PlaylistStore::post_removelist(PlaylistEntity_c list)
{
    QPointer<PlaylistStore> self(this);
    // Decides between two different actions: an own list is deleted, while for someone else's list
    // only the star is removed. With nobody signed in the second path is taken.
    const bool own = SnvDataAsks::currentUid() && *SnvDataAsks::currentUid() == list.uid;
    MyPostArgs_c args;
    args.errTipObj = callsTips({{4010, u"缺少希望删除的歌单ID"_s}, {4013, u"已收藏该歌单"_s}});
    args.queryParameters = {{u"pid"_s, QString::number(list.pid)}};
    auto post = callsNet(*this).myPost(own ? u"/api/playlist/remove/create/list"_s : u"/api/playlist/remove/star/list"_s,
                                       std::move(args));
    // The answer is reduced to a bool before the reload starts, so the result tells of the removal
    // only and not of how the reload went.
    const bool ok = MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
    // An own list: the created lists are reloaded whatever the answer.
    if (own && self)
        snvDetach(load_playList_create(), "PlaylistStore.removelist.reload");
    co_return ok;
}

QCoro::Task<bool> PlaylistStore::post_setCreatedLists(QList<qint64> pids)
{
    JsonNode_c::Array a;
    // The position in the array is the new order, so the caller passes the pids in the order
    // wanted. lists_my is not rearranged here.
    for (qint64 p : pids)
        a.append(p);
    MyPostJsonArgs_c args;
    args.errTipObj = callsTips({{4010, u"缺少歌单ID"_s}, {4011, u"歌单重排序失败"_s}});
    args.data = JsonNode_c::array(std::move(a)).toJsonText();
    auto post = callsNet(*this).myPost_json(u"/api/playlist/order/create/list"_s, std::move(args));
    co_return MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
}

QCoro::Task<std::optional<QList<PlaylistEntity_c>>> PlaylistStore::load_search(QString text)
{
    QPointer<PlaylistStore> self(this);
    MyGetArgs_c args;
    args.errTipObj = callsTips({{4010, u"未输入搜索内容"_s}, {4011, u"输入信息有误，搜索失败"_s}});
    args.queryParameters = {{u"str"_s, text}};
    auto get = callsNet(*this).myGet(u"/api/search/list"_s, true, std::move(args));
    const MyResponse_c answer = MyResponse_c::fromResp(co_await std::move(get));
    // Nothing means the search itself failed; a search that found nothing returns an empty list
    // further down.
    if (!self || !answer.isSuccess())
        co_return std::nullopt;
    QList<qint64> pids;
    bool ok = false;
    // The search text may itself be a pid. Searching for " 123 " puts 123 ahead of the server's
    // hits, while "-5", "abc" or a number too large for 64 bits adds nothing.
    const qint64 asked = text.trimmed().toLongLong(&ok);
    if (ok && asked >= 0)
        pids << asked;
    const JsonNode_c data = JsonNode_c::fromQJson(answer.data);
    if (data.isArray()) {
        // Hits may be integers or texts holding integers; other items are dropped. With 123 asked
        // for, the data [7,"8","x"] gives 123, 7, 8. A hit equal to the asked pid is listed twice,
        // which sortByPids tolerates.
        for (const JsonNode_c &v : data.toArray()) {
            if (v.isInt()) {
                pids << v.toInt();
            } else if (v.isString()) {
                bool isInt = false;
                const qint64 n = v.toString().toLongLong(&isInt);
                if (isInt)
                    pids << n;
            }
        }
    }
    if (pids.isEmpty())
        co_return QList<PlaylistEntity_c>();
    // The search yields pids only; the playlists come from this second load, which also puts them
    // in the order of pids.
    auto byPids = load_lists_byPids(pids);
    co_return co_await std::move(byPids);
}

// ---- favourite songs

QCoro::Task<bool> PlaylistStore::ensureFavorySongs()
{
    if (!SnvDataAsks::currentUid()) {
        AppHooks_c::current().showEasyToast(SnvLangs::tip_user_needLogin());
        co_return false;
    }
    // Songs already in memory are used as they are, without asking the server whether they
    // changed.
    if (m_favory.songAvailable)
        co_return true;
    QPointer<PlaylistStore> self(this);
    // Loaded into a local copy, because m_favory can be replaced by another load or a sign-out
    // while this one waits.
    PlaylistEntity_c favory = m_favory;
    auto load = load_playList_song(favory);
    const auto songs = co_await std::move(load);
    if (!self || !songs)
        co_return false;
    // The load made it the favourites when it is; keep it in any case.
    if (!m_favory.songAvailable || m_favory.pid != favory.pid)
        set_list_favory(favory);
    co_return true;
}

QCoro::Task<bool> PlaylistStore::list_favory_addSong(SongEntity_c song)
{
    QPointer<PlaylistStore> self(this);
    auto ready = ensureFavorySongs();
    // The songs must be there before a change: post_setSong sends the complete array, so posting
    // from a list not yet loaded would overwrite the server's songs.
    if (!co_await std::move(ready) || !self)
        co_return false;
    // A copy: the favourites change only when the server took the change.
    PlaylistEntity_c favory = m_favory;
    favory.prevSong(song);
    // On success post_setSong publishes this copy as the favourites, as its pid is theirs; on
    // failure the copy is simply dropped.
    auto post = post_setSong(favory);
    co_return co_await std::move(post);
}

QCoro::Task<bool> PlaylistStore::list_favory_removeSong(SongEntity_c song)
{
    QPointer<PlaylistStore> self(this);
    auto ready = ensureFavorySongs();
    if (!co_await std::move(ready) || !self)
        co_return false;
    PlaylistEntity_c favory = m_favory;
    // Songs are matched by their audio sources as JSON text, so a differing title or cover does
    // not prevent a match.
    const QString audio = song.audioToJson();
    // Runs from the end and stops at the first match, so one call removes one entry. With the same
    // audio at 0 and 2, entry 2 goes and 0 stays.
    for (qsizetype i = favory.song.size() - 1; i >= 0; --i) {
        const SongEntity_c &s = favory.song[i];
        // The count is compared first, which spares building the JSON text for songs that cannot
        // match.
        if (s.audio.size() != song.audio.size() || s.audioToJson() != audio)
            continue;
        favory.song.removeAt(i);
        // The count is stored apart from the songs and has to be brought in line by hand after the
        // removal.
        favory.song_num = favory.song.size();
        auto post = post_setSong(favory);
        co_return co_await std::move(post);
    }
    // A song that is not among the favourites counts as removed; no call is made.
    co_return true;
}
