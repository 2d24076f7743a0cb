// Adding songs to the play queue and to playlists (one list, or one list per folder group).
#include "lists/song_append.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "data/history_entities.h"
#include "data/song_list_index.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/playlist_pick_sheets.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

qint64 appendNowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

// None when the user store is absent or nobody is signed in; runGroups then writes -1,
// appendSongsToPlaylist refuses.
std::optional<qint64> appendUid()
{
    const UserStore *u = UserStore::to();
    if (!u || !u->isLogin.value())
        return std::nullopt;
    return u->user.value().uid;
}

} // namespace

// Takes songs already queued out of their places and puts them, with the new ones and in the given
// order, behind the playing song. With queue A B C D, B playing and D, X given, rest is A B C, at
// is 2, the queue becomes A B D X C and the answer is 1.
int SongBottomSheetAppend_c::appendSongToPlay(const QList<SongEntity_c> &songs, bool tipIsNextPlay)
{
    PlaylistStore *store = PlaylistStore::to();
    if (songs.isEmpty() || !store)
        return 0;
    PlaylistEntity_c list = store->currentList.value();
    const qsizetype oldLength = list.song.size();
    // The queue's sids and sources are indexed once: each song costs the same on a long queue.
    QSet<qint64> sids;
    // Maps a hash of the sources to queue positions in ascending order. It only narrows the
    // candidates; contrastSongAudio decides, as different sources may share a hash.
    QHash<size_t, QList<qsizetype>> byAudio;
    sids.reserve(oldLength + songs.size());
    byAudio.reserve(oldLength);
    for (qsizetype i = 0; i < oldLength; ++i) {
        sids.insert(list.song.at(i).sid);
        byAudio[SnvSongListIndex_c::audioHash(list.song.at(i).audio)].append(i);
    }
    // Marks positions already moved, so a song given twice but queued once moves the first time
    // and becomes a new entry the second time.
    QList<bool> taken(oldLength, false);
    QList<SongEntity_c> batch;
    batch.reserve(songs.size());
    const qint64 now = appendNowSeconds();
    for (const SongEntity_c &s : songs) {
        // The first song of the queue not moved yet with the same sources moves, sid kept.
        std::optional<qsizetype> found;
        const auto places = byAudio.constFind(SnvSongListIndex_c::audioHash(s.audio));
        if (places != byAudio.cend())
            for (const qsizetype i : *places)
                if (!taken.at(i) && PlaylistEntity_c::contrastSongAudio(list.song.at(i).audio, s.audio)) {
                    found = i;
                    break;
                }
        SongEntity_c item;
        if (found) {
            taken[*found] = true;
            item = list.song.at(*found);
        } else {
            item = s.copyWith(SongEntity_c::randSid(sids));
            // Recorded before the next draw, so the set given to randSid also covers the sids
            // handed out earlier in this batch.
            sids.insert(item.sid);
        }
        item.info.append_time = now;
        batch.append(item);
    }
    QList<SongEntity_c> rest;
    rest.reserve(oldLength);
    for (qsizetype i = 0; i < oldLength; ++i)
        if (!taken.at(i))
            rest.append(list.song.at(i));
    const qint64 currentSid = store->currentSong.value().sid;
    // Searched in rest, because songs moved from ahead of the playing one shift it: with A B C, C
    // playing and A moved, at is 2. When rest does not hold the playing song, at stays 0 and the
    // batch goes to the front.
    int at = 0;
    if (const auto i = PlaylistEntity_c::cFindSongBySid(rest, currentSid))
        at = *i + 1;
    QList<SongEntity_c> queue;
    queue.reserve(rest.size() + batch.size());
    queue.append(rest.mid(0, at));
    queue.append(batch);
    queue.append(rest.mid(at));
    list.song = std::move(queue);
    list.song_num = list.song.size();
    list.songAvailable = true;
    if (at < list.song.size())
        store->randForwardSong = list.song[at];
    store->currentList.setValue(list);
    store->currentList.reflush(true);
    // Moved songs leave the length unchanged, so the growth counts the new ones; a move makes it
    // differ from songs.size() and adds the 去重 prefix.
    const int added = int(list.song.size() - oldLength);
    const QString head = (added != songs.size() ? u"『去重』"_s : QString()) + u"已添加"_s + QString::number(added) + u"首到播放列表"_s;
    MyPopup::showSnackBar(head, tipIsNextPlay ? u"将从下一曲开始播放"_s : u"已开始播放"_s);
    return added;
}

// The target is used through its pointer across the awaits, so it must outlive the task. Its songs
// are loaded before prevSongs merges into them, because the merged list is what gets saved.
QCoro::Task<bool> SongBottomSheetAppend_c::appendSongsToPlaylist(QList<SongEntity_c> songs, PlaylistEntity_c *target)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || !target)
        co_return false;
    PlaylistEntity_c &list = *target;
    if (!list.songAvailable) {
        auto load = store->load_playList_song(list);
        co_await std::move(load);
    }
    if (!list.songAvailable) {
        MyPopup::showEasyToast(u"添加失败"_s);
        co_return false;
    }
    const int added = list.prevSongs(songs);
    QList<QPair<SongEntity_c, std::optional<QString>>> history;
    for (const auto &s : songs)
        history.append({s, std::nullopt});
    bool ok = false;
    if (list.type == 101) {
        // A QCoro task starts running when it is called, so the save and the history write can
        // overlap; both are awaited, but the save alone decides the result.
        auto save = store->localDB_setSongs(list);
        auto hist = HistorySongEntityDB::addListSign(history, list.pid);
        ok = co_await std::move(save);
        co_await std::move(hist);
    } else {
        const auto uid = appendUid();
        // Other lists are saved for their owner only; signed out, uid is none and the list is
        // refused. The general failure toast then follows, as ok stays false.
        if (uid && *uid == list.uid) {
            auto save = store->post_setSong(list);
            auto hist = HistorySongEntityDB::addListSign(history, list.pid);
            ok = co_await std::move(save);
            co_await std::move(hist);
        } else {
            MyPopup::showEasyToast(u"不可以选择这个歌单"_s);
        }
    }
    if (ok) {
        MyPopup::showEasyToast((added != songs.size() ? u"『去重』"_s : QString()) + u"已添加"_s + QString::number(added) + u"首"_s);
        co_return true;
    }
    MyPopup::showEasyToast(u"添加失败"_s);
    co_return false;
}

// An empty song list answers true without opening the picker; a picker closed without a choice
// answers false.
QCoro::Task<bool> SongBottomSheetAppend_c::showAppendSongToList(QList<SongEntity_c> songs, SnvDirGroups dirlist, QString groupName)
{
    if (songs.isEmpty())
        co_return true;
    QString title = u"『"_s + QString::number(songs.size()) + u"首"_s;
    if (!dirlist.isEmpty())
        title += u"/"_s + QString::number(dirlist.size()) + u"组"_s;
    title += u"』添加到歌单"_s;
    auto pick = PlayListsDetail::showSelectPlaylistOrMultiCreate(dirlist, groupName, songs, title);
    const auto [chosen, kind] = co_await std::move(pick);
    PlaylistStore *store = PlaylistStore::to();
    if (chosen && store) {
        // The store's own entry is preferred, so the added songs also appear in the list the store
        // holds. Otherwise the copy is changed, which lives in this coroutine's frame across the
        // await.
        PlaylistEntity_c *own = store->findPlaylist(*chosen);
        PlaylistEntity_c copy = *chosen;
        PlaylistEntity_c *target = own ? own : &copy;
        auto run = MyPopup::showEasyLoadingFuture<bool>(u"正在复制..."_s, appendSongsToPlaylist(songs, target));
        const auto ok = co_await std::move(run);
        co_return ok.value_or(false);
    }
    if (kind) {
        GroupRunOptions_c o;
        o.kind = *kind;
        auto run = runGroups(dirlist, o);
        const GroupRunResult_c r = co_await std::move(run);
        co_return r.allDone;
    }
    co_return false;
}

QString SongBottomSheetAppend_c::groupAlertText(int groups, int successes, int failuresInRow, const QStringList &failed)
{
    QString t = u"• "_s;
    // The equality covers runs of one or two groups that all failed, where the count cannot exceed
    // 2. Five groups with one success and then three failures read 共5组，成功添加1组，失败3组; the fifth was
    // not reached and is in neither count.
    if (failuresInRow == groups || failuresInRow > 2)
        t += u"由于连续多次失败，"_s;
    t += u"已停止操作\n• 共"_s + QString::number(groups) + u"组，成功添加"_s + QString::number(successes) + u"组"_s;
    if (!failed.isEmpty()) {
        t += u"，失败"_s + QString::number(failed.size()) + u"组：\n"_s;
        for (int i = 0; i < failed.size(); ++i)
            t += u"     "_s + QString::number(i + 1) + u": "_s + failed[i] + u"\n"_s;
    }
    return t;
}

// Handles the groups one after another, creating a list for an unknown name and merging into the
// list of a known one, then reloads the store's lists. Without a store the default result comes
// back, allDone false.
QCoro::Task<SongBottomSheetAppend_c::GroupRunResult_c> SongBottomSheetAppend_c::runGroups(SnvDirGroups dirlist, GroupRunOptions_c o)
{
    GroupRunResult_c res;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return res;
    const bool mine = o.kind == PlayListContentType_e::Mine;
    const std::chrono::milliseconds delay = o.delay.value_or(mine ? std::chrono::milliseconds(500) : std::chrono::milliseconds(200));
    auto progress = std::make_shared<MyRxObj_c<int>>(0);
    auto working = std::make_shared<QString>();
    auto cancel = o.cancel ? o.cancel : std::make_shared<MyRxObj_c<bool>>(false);
    const int groups = int(dirlist.size());

    // A lambda coroutine reads its captures from the closure object, so the closure is a named
    // local of this frame; called as a temporary it would leave them dangling.
    auto work = [store, mine, delay, dirlist, progress, working, cancel, &res]() -> QCoro::Task<bool> {
        QList<PlaylistEntity_c> &lists = mine ? store->lists_my : store->lists_local;
        IgnoreCaseMapzq_c<int> byName;
        for (int i = 0; i < lists.size(); ++i)
            byName.insert(lists[i].name, i);
        int inRow = 0;
        for (const auto &[name, group] : dirlist) {
            // Tested between groups only: after a cancel the current group still finishes its save
            // and pause, and later ones enter neither successes nor failures.
            if (cancel->value().value_or(false))
                break;
            *working = name;
            // Changed after working is set, because the watcher below reads the name when the
            // count changes.
            progress->setValue(progress->value().value_or(0) + 1);
            const auto &[listener, songs] = group;
            std::optional<QCoro::Task<bool>> save;
            bool failed = false;
            const auto found = byName.value(name);
            // The indexes were taken before the first await and the list may have shrunk since;
            // one past the end counts as not found.
            if (!found || *found >= lists.size()) {
                PlaylistEntity_c l;
                l.uid = appendUid().value_or(-1);
                l.name = name;
                l.access = 200;
                l.type = mine ? 200 : 101;
                if (mine && listener)
                    l.song_listener = QList<JsonNode_c>{*listener};
                l.setSongs(songs);
                if (mine) {
                    auto keep = std::make_shared<PlaylistEntity_c>(l);
                    // Takes its data as parameters, which a coroutine copies into its frame;
                    // captures would vanish with this temporary closure. The shared pointer keeps
                    // the entity alive during the save.
                    save = [](PlaylistStore *store, std::shared_ptr<PlaylistEntity_c> keep) -> QCoro::Task<bool> {
                        auto run = store->post_createlist(*keep);
                        co_return co_await std::move(run);
                    }(store, keep);
                } else {
                    save = store->localDB_createList(l);
                }
            } else {
                PlaylistEntity_c &l = lists[*found];
                if (!l.songAvailable) {
                    auto load = store->load_playList_song(l);
                    co_await std::move(load);
                }
                if (!l.songAvailable) {
                    failed = true;
                } else {
                    l.prevSongs(songs);
                    if (listener) {
                        QList<JsonNode_c> ls = l.song_listener.value_or(QList<JsonNode_c>());
                        // Walks backwards so a removal does not shift entries still to be visited.
                        // With the prepend below, an equal listener ends up once, at the head: x,
                        // L, y becomes L, x, y.
                        for (int i = int(ls.size()) - 1; i >= 0; --i)
                            if (ls[i].toJsonText() == listener->toJsonText())
                                ls.removeAt(i);
                        ls.prepend(*listener);
                        l.song_listener = ls;
                    }
                    save = mine ? store->post_setSong(l) : store->localDB_setSongs(l);
                }
            }
            auto pause = LoopSleep_c(delay);
            bool ok = false;
            if (save)
                ok = co_await std::move(*save);
            co_await std::move(pause);
            if (!failed && ok) {
                res.successes.append(name);
                // Only consecutive failures stop the run: fail, fail, success, fail leaves the
                // count at 1.
                inRow = 0;
            } else {
                res.failures.append(name);
                ++inRow;
                if (inRow > 2)
                    break;
            }
        }
        res.failuresInRow = inRow;
        co_return true;
    };

    auto *line = new MyTextCross(QString());
    line->align = Qt::AlignCenter;
    line->setObjectName(u"groupProgress"_s);
    QPointer<MyTextCross> lineGuard = line;
    // Added before work() is called, since that task starts at once and its first progress change
    // would otherwise go unseen. The QPointer turns null if the label is deleted during the run.
    auto sub = progress->addWatcher([lineGuard, progress, working, groups] {
        if (lineGuard) {
            lineGuard->text = QString::number(progress->value().value_or(0)) + u"/"_s + QString::number(groups) + u":"_s + *working;
            lineGuard->update();
        }
    });
    auto run = MyPopup::showEasyLoadingFuture<bool>(u"正在分组创建/添加到歌单..."_s, work(), {}, [cancel] { cancel->setValue(true); }, line);
    co_await std::move(run);
    if (mine) {
        auto reload = store->load_playList_create();
        co_await std::move(reload);
    } else {
        auto reload = store->localDB_getList();
        store->lists_local = co_await std::move(reload);
    }
    // Groups skipped by a stop or cancel leave successes short, so allDone is false even without
    // failures; an empty dirlist gives 0 == 0 and counts as done.
    res.allDone = res.successes.size() == groups;
    if (res.allDone) {
        MyPopup::showEasyToast(u"成功分组创建/添加到"_s + QString::number(groups) + u"个歌单"_s);
    } else if (o.showAlert) {
        MyAlertOptions_c a;
        a.contentStr = groupAlertText(groups, int(res.successes.size()), res.failuresInRow, res.failures);
        res.alertText = a.contentStr;
        // Detached, so the result is returned without waiting for the alert to be closed.
        snvDetach(MyPopup::showAlert(u"分组创建歌单完成"_s, a), "SongBottomSheet.groupAlert");
    }
    if (res.alertText.isEmpty() && !res.allDone)
        res.alertText = groupAlertText(groups, int(res.successes.size()), res.failuresInRow, res.failures);
    co_return res;
}
