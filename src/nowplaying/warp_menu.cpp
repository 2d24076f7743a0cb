/*
 * Builds the "more" menu of the now-playing screen and runs what its rows do. menuRows() reads the
 * stores once, when the sheet opens; a tapped row closes the menu and starts its action as a
 * detached coroutine, which looks the stores up again. The choices of play mode, duration style
 * and immersion wait for a picker and write its answer to a store. The lyric rows choose or reload
 * the lyric, and removal gathers its switches in a shared flags object that the confirm handler
 * reads.
 */
#include "nowplaying/warp_menu.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "data/song_caches.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/play_mode.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/song_bottom_sheet.h"
#include "lists/song_menu_rows.h"
#include "lists/song_name_analyse.h"
#include "lyrics/lyric_src_entity.h"
#include "lyricstore/lyric_bottomsheet.h"
#include "lyricstore/lyric_song_update.h"
#include "lyricstore/lyric_source_type.h"
#include "lyricstore/lyric_store.h"
#include "mainpages/main_drawer.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/nowplaying_asks.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "shell/setting_store.h"
#include "shell/shell_page_asks.h"
#include "shell/theme_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> menuChoosePlayMode()
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        co_return;
    QList<MyPlayMode_e> modes;
    modes << MyPlayMode_e::Order << MyPlayMode_e::Only << MyPlayMode_e::RealRand << MyPlayMode_e::SimulateRand
          << MyPlayMode_e::SimulateRandReflush;
    auto pick = MyPopup::showSelectSimple<MyPlayMode_e>(
        modes, SnvLangs::labelText_playback_playmode(), [](const MyPlayMode_e &m) { return MyPlayMode_c::toName(m); },
        std::nullopt, s->playModel, {}, std::nullopt, [](const MyPlayMode_e &m) -> std::optional<QString> {
            return MyPlayMode_c::toDepict(m);
        });
    const auto chosen = co_await std::move(pick);
    // An empty answer leaves the mode as it is. The store is looked up again because it may have
    // gone while the picker was open.
    if (chosen && PlaylistStore::to())
        PlaylistStore::to()->setPlayModel(*chosen);
}

QCoro::Task<> menuChooseDuration()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    if (!s)
        co_return;
    // The choices are the setting's own bool: with true the minutes run past 60, so 5257 seconds
    // read 87:37 and not 01:27:37.
    QList<bool> values;
    values << false << true;
    auto pick = MyPopup::showSelectSimple<bool>(
        values, SnvLangs::btn_durationViewType(),
        [](const bool &v) { return v ? SnvLangs::labelText_min_second() : SnvLangs::labelText_hour_min_second(); },
        std::nullopt, s->enableMinuteAudioDuration, {}, std::nullopt, [](const bool &v) -> std::optional<QString> {
            return v ? u"示例『03:07』、『87:37』"_s : u"示例『03:07』、『01:27:37』"_s;
        });
    const auto chosen = co_await std::move(pick);
    if (chosen)
        if (SettingStore *again = MyStore::tryFind<SettingStore>())
            again->setEnableMinuteAudioDuration(*chosen);
}

QCoro::Task<> menuChooseImmersion()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    if (!s)
        co_return;
    QList<MyImmersionModel_e> modes;
    modes << MyImmersionModel_e::OnlyHide << MyImmersionModel_e::HideAndLock << MyImmersionModel_e::Disable;
    auto pick = MyPopup::showSelectSimple<MyImmersionModel_e>(
        modes, SnvLangs::btn_immersionModel(), [](const MyImmersionModel_e &m) { return MyImmersionModel_c::toName(m); },
        std::nullopt, s->immersionModel, {}, std::nullopt, [](const MyImmersionModel_e &m) -> std::optional<QString> {
            return MyImmersionModel_c::toDepict(m);
        });
    const auto chosen = co_await std::move(pick);
    if (chosen)
        if (SettingStore *again = MyStore::tryFind<SettingStore>()) {
            // Unlike the two setters above, this one returns a task, which has to be awaited.
            auto set = again->setImmersionModel(*chosen);
            co_await std::move(set);
        }
}

// A menu row; an action row first closes the menu.
MySettingListItemData_c menuRow(std::optional<QString> icon, std::optional<QString> image, QString title,
                                std::optional<QString> info, std::function<QCoro::Task<>()> action, bool arrow)
{
    MySettingListItemData_c row;
    row.leaderSvgName = std::move(icon);
    row.leaderSvgImg = std::move(image);
    row.title = std::move(title);
    row.infoCross = std::move(info);
    // Derived from infoCross, so it has to come after that assignment.
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    if (arrow)
        row.normalAction = [] { return new MySimpleBtn_pointRight; };
    if (action)
        row.onItemTap = [action](MySettingList *, const MySettingListItemData_c &, int) {
            // Closing comes first: most actions open a popup of their own, and closeTop() after
            // that would hit the new one.
            MyPopup::closeTop();
            snvDetach(action(), "MusicWarpMenu.row");
        };
    else
        row.ignoreAction = true;
    return row;
}

// The trailing part of the choose-lyric row: the lyric's server id (when one is held) and an arrow.
QWidget *menuLyricIdTrail()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *id = new MyTextCross(QString());
    row->addWidget(id);
    row->addWidget(new MySimpleBtn_pointRight);
    // Used for the first fill and again for each lyric change. The label is held weakly, since the
    // callback does not own it.
    auto refresh = [idp = QPointer<MyTextCross>(id)] {
        if (!idp)
            return;
        const LyricStore *l = LyricStore::to();
        const auto held = l ? l->slyric.value() : nullptr;
        // An id of 0 or less counts as no server id, and the label is then hidden, leaving just
        // the arrow.
        const bool show = held && held->lrcid > 0;
        idp->setText(show ? QString::number(held->lrcid) : QString());
        idp->setVisible(show);
    };
    refresh();
    // The subscription lives as long as the box, so it ends with the menu row.
    if (LyricStore *l = LyricStore::to())
        StreamzqSubscription_c::keepWhileAlive(box, l->addWatcher(refresh, {LyricStore::slyricSrcId()}));
    return box;
}

// A line of the remove dialog with a switch; a tap on the line or the switch calls `toggle`.
QWidget *menuSwitchLine(const QString &text, const QString &name, std::function<bool()> value, std::function<void()> toggle,
                        std::shared_ptr<Streamzq_c<int>> changed)
{
    auto *line = new QWidget;
    auto *rl = new QHBoxLayout(line);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new MyTextCross(text), 1);
    // The switch's own new value is ignored: a tap on the switch and a tap on the line both call
    // `toggle`, which flips the flag, and the listener below then sets the switch from value().
    // The flag thus stays the one source of truth.
    auto *sw = new MySwitchBool(value(), [toggle](bool) { toggle(); });
    sw->setObjectName(name + u"Switch"_s);
    rl->addWidget(sw);
    auto *tap = new MyGestureDetector(line, toggle);
    tap->setObjectName(name);
    QPointer<MySwitchBool> swp = sw;
    // Tied to the returned widget, so that the listener goes with the dialog although `changed` is
    // shared with others.
    StreamzqSubscription_c::keepWhileAlive(tap, changed->addListener([swp, value](const int &, std::optional<bool>) {
        if (swp)
            swp->setValue(value());
    }, nullptr, false));
    return tap;
}

} // namespace

// Without a store or a lyric the time type is Unknown, and the name is still asked for. The second
// line, a hint about the plugin, is added only for a verbatim lyric while that plugin is off.
QString _BuildMusicWarpCtrlBarContent::lyricFromText()
{
    const LyricStore *l = LyricStore::to();
    const auto lyric = l ? l->currentLyric() : nullptr;
    const LyricTimeType_e time = lyric ? lyric->timeType : LyricTimeType_e::Unknown;
    QString text = LyricSourceType_c::toName(l ? l->slyricType : std::nullopt, time);
    if (time == LyricTimeType_e::Verbatim && !ShellPageAsks::pluginEnabled(u"enableLyricWord"_s))
        text += u"\n安装插件『K歌歌词』可启用逐字歌词"_s;
    return text;
}

// A held lyric is enough, whatever the source type. Without one there must be a source, and it
// must not be of the three types listed, so a Bili song with no lyric gets no reload row.
bool _BuildMusicWarpCtrlBarContent::canReloadLyric(bool hasLyric, std::optional<MySrcType_e> type)
{
    if (hasLyric)
        return true;
    if (!type)
        return false;
    switch (*type) {
    case MySrcType_e::Bili:
    case MySrcType_e::Orvexzq:
    case MySrcType_e::Disable:
        return false;
    default:
        return true;
    }
}

QCoro::Task<> _BuildMusicWarpCtrlBarContent::chooseLyric()
{
    PlaylistStore *s = PlaylistStore::to();
    LyricStore *l = LyricStore::to();
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!s || !l)
        co_return;
    // Copies, so that a confirmed choice goes to the song the sheet was opened for, even if
    // playback has moved on.
    const SongEntity_c song = s->currentSong.value();
    const PlaylistEntity_c list = s->currentList.value();
    MySrc_c binding;
    // The sheet needs a binding in any case. The store's own source is preferred; otherwise one is
    // made from the held lyric's id, so lrcid 42 gives "42" of type MyId, and no lyric gives "-1".
    if (l->slyricSrc.value()) {
        binding = *l->slyricSrc.value();
    } else {
        const auto held = l->slyric.value();
        binding = MySrc_c(held ? QString::number(held->lrcid) : u"-1"_s,
                          std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    }
    // Only the first audio source decides this; a song without audio counts as not weak.
    const bool weak = !song.audio.isEmpty() && song.audio.first().type() == MySrcType_e::Bili;
    const QString search = LyricSearchStrAnalyse::lyricSearchStrAnalyse().createLyricSearchStr(song.name, song.artist, weak);
    // The sheet closes only after the new lyric has been applied. Song and list are captured by
    // value because the handler runs long after this point.
    auto onConfirm = [song, list](LyricEntity_c chosen, MySrc_c bind) -> QCoro::Task<void> {
        auto run = MusicWarp::onReSelectLyric(chosen, bind, song, list);
        co_await std::move(run);
        MyPopup::closeTop();
    };
    auto sheet = LyricBottomsheet::showSelectLyric(p ? &p->position : nullptr, binding, onConfirm, song, search);
    // The player may be missing; the sheet then gets a null position.
    co_await std::move(sheet);
}

// Drops what is cached for the song's first audio source, then fetches the lyric again behind a
// loading popup. Without a store or an audio source it returns false before any popup or toast.
QCoro::Task<bool> _BuildMusicWarpCtrlBarContent::reloadLyric()
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        co_return false;
    const SongEntity_c song = s->currentSong.value();
    if (song.audio.isEmpty())
        co_return false;
    const MySrc_c src = song.audio.first();
    if (SrcStore *store = SrcStore::to()) {
        auto clear = store->clearMediaSrcCache(src);
        co_await std::move(clear);
    }
    // The coroutine reads `song` and `src` through the closure, so `work` must outlive it. It
    // does, being a local of this function, which awaits the result below.
    auto work = [song, src]() -> QCoro::Task<bool> {
        // The cached entry goes before any new lookup, so that the steps below do not start from
        // it.
        auto del = LyricCacheEntityDB::deleteByAudioSrcKey(SongEntity_c::audioSrcToKey(src));
        co_await std::move(del);
        LyricStore *l = LyricStore::to();
        const auto held = l ? l->slyric.value() : nullptr;
        // A lyric with a server id is set again from the same source and type. Anything else, such
        // as no lyric or an id of 0, takes the longer way of a new search for the song.
        if (l && held && held->lrcid > 0) {
            auto again = l->setSlyric(l->slyricSrc.value(), l->slyricType, true);
            co_return co_await std::move(again);
        }
        // Stays empty when the source cannot be resolved. A resolved song without audio falls back
        // to `src`, so the update still gets a source to work with.
        std::optional<MySrc_c> played;
        if (PlaylistStore *ps = PlaylistStore::to()) {
            auto resolve = ps->mediaSrcToUrl(src);
            const auto resolved = co_await std::move(resolve);
            if (resolved.first)
                played = resolved.first->audio.isEmpty() ? src : resolved.first->audio.first();
        }
        auto update = LyricSongUpdate_c::updateLyric(song.sid, src, LyricSongUpdate_c::extendOutLyricOption()(src.type()),
                                                     song, played, false, false);
        co_await std::move(update);
        // Success only when a lyric is held afterwards (a reload that found nothing says so).
        LyricStore *after = LyricStore::to();
        co_return after && after->slyric.value() != nullptr;
    };
    auto loading = MyPopup::showEasyLoadingFuture<bool>(u"正在读取歌词内容..."_s, work());
    const std::optional<bool> ok = co_await std::move(loading);
    // A popup that ends without a result counts as a failure, in the toast and in the return
    // value.
    const bool done = ok.value_or(false);
    MyPopup::showEasyToast(done ? SnvLangs::tip_reflushSuccess() : SnvLangs::tip_reflushFaild());
    co_return done;
}

QCoro::Task<> _BuildMusicWarpCtrlBarContent::removeCurrent()
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        co_return;
    // Song and list are fixed when the alert opens, so confirming it later removes the song the
    // user was asked about and not the one playing by then.
    const SongEntity_c song = s->currentSong.value();
    const PlaylistEntity_c list = s->currentList.value();
    const auto del = SongMenuRows_c::deleteSong(song);
    // Shared between the switch lines and the confirm handler, each of which keeps the flags alive
    // on its own. `changed` carries only a counter: raising it tells the lines to read their flags
    // again.
    auto flags = std::make_shared<WarpRemoveFlags_c>();
    auto changed = std::make_shared<Streamzq_c<int>>(0);
    auto *content = new QWidget;
    content->setObjectName(u"warpRemoveContent"_s);
    auto *col = new QVBoxLayout(content);
    col->addWidget(new MyTextCross(u"• 从播放列表中移除当前歌曲"_s));
    // The playlist line appears only for a local list or the user's own online list. For other
    // lists removal touches just the queue.
    if (list.isLocalOrNetMine())
        col->addWidget(menuSwitchLine(u"并从歌单中移除"_s, u"warpRemoveFromList"_s, [flags] { return flags->fromPlaylist; },
                                      [flags, changed] {
                                          flags->toggleFromPlaylist();
                                          changed->notify(changed->value() + 1);
                                      },
                                      changed));
    // Offered only when deleteSong() gives an action for this song; the handler tests `del` again
    // before it runs it.
    if (del) {
        col->addWidget(menuSwitchLine(u"并删除源文件"_s, u"warpRemoveFile"_s, [flags] { return flags->deleteFile; },
                                      [flags, changed] {
                                          flags->toggleDeleteFile();
                                          changed->notify(changed->value() + 1);
                                      },
                                      changed));
        if (const auto path = SongMenuRows_c::deletePathText(song)) {
            auto *p = new MyTextCross(*path);
            p->maxLines = 0;
            p->elide = false;
            col->addWidget(p);
        }
    }
    const bool offerList = list.isLocalOrNetMine();
    MyAlertOptions_c o;
    o.content = MyPopup::buildAlertContentBlock(content);
    // The handler can run more than once, and `done` is shared between the runs. If the first run
    // changes the lists but the deletion fails, the alert stays open, and a second confirm skips
    // the lists and only tries the deletion again.
    o.onConfirmAsync = [song, list, flags, del, offerList, done = std::make_shared<bool>(false)]() -> QCoro::Task<QVariant> {
        PlaylistStore *ps = PlaylistStore::to();
        if (!ps)
            co_return QVariant();
        // The queue and the playlist change once, even when a failed deletion keeps the alert.
        if (!*done) {
            *done = true;
            // The queue is read fresh, as it may have changed while the alert was open. If the
            // song has already left it, nothing is removed and no notice goes out.
            PlaylistEntity_c current = ps->currentList.value();
            if (current.removeFirstSongBySid(song.sid))
                ps->currentList.notify(current, true);
            if (offerList && flags->fromPlaylist)
                if (PlaylistEntity_c *own = ps->findPlaylist(list)) {
                    // The sid is tried first; the audio is the fallback for an entry stored under
                    // another sid.
                    if (!own->removeFirstSongBySid(song.sid))
                        own->removeFirstSongByAudio(song.audio);
                    // A copy, because `own` points to the store's playlist, which may change or go
                    // while the save is awaited.
                    const PlaylistEntity_c copy = *own;
                    // Type 101 is saved in the local database, other types are posted to the
                    // server side.
                    if (copy.type == 101) {
                        auto save = ps->localDB_setSongs(copy);
                        co_await std::move(save);
                    } else {
                        auto save = ps->post_setSong(copy);
                        co_await std::move(save);
                    }
                }
        }
        // The file goes last, after the lists have let go of the song. A failure returns before
        // closeTop(), which keeps the alert open for another try.
        if (flags->deleteFile && del) {
            auto run = (*del)();
            if (!co_await std::move(run)) {
                MyPopup::showEasyToast(u"删除源文件失败"_s);
                co_return QVariant();
            }
        }
        MyPopup::closeTop();
        co_return QVariant();
    };
    auto show = MyPopup::showAlert(u"是否移除当前歌曲？"_s, o);
    co_await std::move(show);
}

// Reads each value once, so a row shows the state from when the menu opened. That is enough for
// the action rows, since a tap on one closes the menu. Rows whose store, source or feature is
// missing are left out, not greyed.
QList<MySettingListItemData_c> _BuildMusicWarpCtrlBarContent::menuRows()
{
    QList<MySettingListItemData_c> rows;
    const PlaylistStore *s = PlaylistStore::to();
    const SongEntity_c song = s ? s->currentSong.value() : SongEntity_c();
    // The only row here without an action: it just shows where the lyric comes from, and taps on
    // it are ignored.
    rows << menuRow(std::nullopt, u"cloud"_s, SnvLangs::labelText_currentlyricFrom(), lyricFromText(), {}, false);
    if (MyStore::tryFind<ThemeStore>())
        rows << MainDrawer::buildLyricOverlay();
    {
        MySettingListItemData_c choose =
            menuRow(u"search"_s, std::nullopt, SnvLangs::labelText_selectLyric(), u"• 点击更换、禁用歌词、调整歌词时间"_s,
                    &_BuildMusicWarpCtrlBarContent::chooseLyric, false);
        // This replaces the plain arrow, which is why the row asks for none: the trailing widget
        // brings its own arrow beside the lyric's id.
        choose.normalAction = &menuLyricIdTrail;
        rows << choose;
    }
    const LyricStore *l = LyricStore::to();
    const MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const auto source = p ? p->audioSrc() : std::nullopt;
    // The type comes from the source the player holds, not from the song's first source; without a
    // player only a held lyric brings this row up.
    if (canReloadLyric(l && l->slyric.value(), source ? std::optional(source->type()) : std::nullopt))
        rows << menuRow(std::nullopt, u"reload"_s, SnvLangs::labelText_reflushLyricSrc(), std::nullopt,
                        []() -> QCoro::Task<> {
                            // Wrapped because a row's action returns no value, while reloadLyric()
                            // returns a bool.
                            auto run = reloadLyric();
                            co_await std::move(run);
                        },
                        true);
    if (ListsAsks::enableLanServer())
        rows << menuRow(std::nullopt, u"server"_s, SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt,
                        []() -> QCoro::Task<> {
                            // List and song are read at the tap, unlike in the add row below,
                            // which uses the song captured when the menu was built.
                            PlaylistStore *ps = PlaylistStore::to();
                            if (ps)
                                NowplayingAsks::showLanShare(ps->currentList.value(), {ps->currentSong.value()});
                            co_return;
                        },
                        true);
    // Both rows need a positive sid; removal, for one, finds the song in the queue by it.
    if (song.sid > 0) {
        rows << menuRow(u"share"_s, std::nullopt, SnvLangs::btn_addToSonglist(), std::nullopt,
                        [song]() -> QCoro::Task<> {
                            auto sheet = SongBottomSheet::showAppendSongToList({song});
                            co_await std::move(sheet);
                        },
                        true);
        rows << menuRow(u"subtract"_s, std::nullopt, SnvLangs::btn_remove(), std::nullopt,
                        &_BuildMusicWarpCtrlBarContent::removeCurrent, true);
    }
    rows << menuRow(u"sort"_s, std::nullopt, SnvLangs::labelText_playback_playmode(),
                    s ? std::optional(MyPlayMode_c::toName(s->playModel)) : std::nullopt, &menuChoosePlayMode, false);
    rows << menuRow(u"time"_s, std::nullopt, SnvLangs::btn_durationViewType(), std::nullopt, &menuChooseDuration, false);
    rows << menuRow(u"eye_l"_s, std::nullopt, SnvLangs::btn_immersionModel(), std::nullopt, &menuChooseImmersion, false);
    return rows;
}

QCoro::Task<> _BuildMusicWarpCtrlBarContent::onMenuTap()
{
    // The rows are built before the sheet is shown, and the task ends when the sheet's own task
    // does.
    MySelectOptions_c o;
    o.data = menuRows();
    auto sheet = MyPopup::showSelect(SnvLangs::labelText_more(), std::move(o));
    co_await std::move(sheet);
}
