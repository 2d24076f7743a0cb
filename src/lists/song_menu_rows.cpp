/*
 * Builds the popup menu rows for one song and for a whole song list, and carries out what they
 * start, such as binding a lyric, refreshing information, removing a song or saving bound sources.
 * Which rows appear is decided when the menu is built, from the list's options, its playlist and
 * the kind of the song's first source. Tap handlers run later, so they hold copies and a QPointer
 * to the list, which may be gone by then. Edits to the list run as autoSave actions whose result
 * says whether to save and update. The sheets they open report through shared flags that are read
 * once the sheet has closed.
 */
#include "lists/song_menu_rows.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "data/src_type_table.h"
#include "kit/icons.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/playlist_songs.h"
#include "lists/song_bottom_sheet.h"
#include "lists/song_name_analyse.h"
#include "lyricstore/lyric_bottomsheet.h"
#include "lyricstore/lyric_store.h"
#include "playback/my_media_player.h"
#include "playback/media_coder.h"
#include "playback/src_store.h"
#include "data/src_infos.h"

#include <QUrl>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

MySettingListItemData_c songMenuRow(const QString &title, std::optional<QString> svgName, std::optional<QString> svgImg,
                                    std::optional<QString> info, MySettingListItemData_c::TapFun tap)
{
    MySettingListItemData_c r;
    r.title = title;
    r.leaderSvgName = std::move(svgName);
    r.leaderSvgImg = std::move(svgImg);
    r.infoCross = std::move(info);
    // Reads r.infoCross because info has just been moved from.
    r.longInfo = MySettingListItemData_c::isLongInfo(r.infoCross);
    r.onItemTap = std::move(tap);
    return r;
}

// Closes the menu, then runs `fn` on the list's controller through autoSave.
void songMenuAutoSave(QPointer<PlaylistSongs> list, MyListControllerBase::BehaviorAction fn)
{
    // The menu has to go first: fn may open popups that end with closeTop(), which acts on
    // whatever is on top.
    MyPopup::closeTop();
    if (!list)
        return;
    // The list was checked just now, but fn may outlast it, so fn has to test its own pointer
    // again.
    snvDetach(MyListControllerBase::autoSave(list->controller, std::move(fn)), "SongMenu.autoSave");
}

// The row of the song with `objectId`: at `index`, or wherever it moved while a sheet was open.
SongEntity_c *songMenuRowOf(MyListController<SongEntity_c> &ctrl, int index, quint64 objectId)
{
    // The index is only a hint taken when the menu was built. It counts only if it is in range and
    // the row still carries the same objectId.
    if (index >= 0 && index < ctrl.list.size() && ctrl.list[index].objectId == objectId)
        return &ctrl.list[index];
    for (SongEntity_c &s : ctrl.list)
        if (s.objectId == objectId)
            return &s;
    // Null means the song has left the list. A pointer returned above is good only until the list
    // changes, so callers use it before their next suspension.
    return nullptr;
}

// The chooser's answer for the row (found by its object id if it moved): its lyric changes, and so
// does the shown lyric when the song is playing; then the chooser closes.
QCoro::Task<void> songMenuLyricChosen(std::shared_ptr<MyListController<SongEntity_c>> ctrl, int index, quint64 objectId, qint64 sid,
                                      std::shared_ptr<bool> ran, LyricEntity_c chosen, MySrc_c binding)
{
    *ran = true;
    // The row is changed before the first suspension, while the pointer is still good. If the song
    // was removed meanwhile, this step is skipped and the rest goes on.
    if (SongEntity_c *held = songMenuRowOf(*ctrl, index, objectId))
        SongMenuRows_c::applyChosenLyric(*held, chosen, binding);
    const PlaylistStore *playlists = PlaylistStore::to();
    // The playing song is recognised by sid and not by objectId, which here only identifies the
    // row in this list.
    if (LyricStore *lyrics = LyricStore::to(); lyrics && playlists && playlists->currentSong.value().sid == sid) {
        auto set = lyrics->setSlyric(binding, LyricStore::kindOfBinding(binding.type()));
        co_await std::move(set);
    }
    // Closing comes last because it ends the wait in bindLyric, which then reads ran and asks for
    // the save; the row has to be changed by then.
    MyPopup::closeTop();
}

} // namespace

QString SongMenuRows_c::bindLyricLabel(const MySrc_c &lyric)
{
    if (lyric.type() == MySrcType_e::Disable)
        return u"禁用歌词"_s;
    bool ok = false;
    // Only a whole number from 1 up counts as bound: "1234" is shown as it is, while "0", "-5" and
    // text that is no number read as not bound.
    const qint64 id = lyric.src.toLongLong(&ok);
    return ok && id >= 1 ? lyric.src : u"未绑定"_s;
}

// The order of the tests decides. A Disable binding is stored whatever was chosen, a negative
// lrcid then resets the song to an Undefined lyric, and of the rest only types 200 and -1 are
// bound. Another type leaves the song's lyric as it was.
void SongMenuRows_c::applyChosenLyric(SongEntity_c &song, const LyricEntity_c &chosen, const MySrc_c &binding)
{
    if (binding.type() == MySrcType_e::Disable)
        song.lyric = binding;
    else if (chosen.lrcid < 0)
        song.lyric = MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Undefined));
    else if (chosen.type == 200 || chosen.type == -1)
        song.lyric = binding;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> SongMenuRows_c::bindLyric(QPointer<PlaylistSongs> list, SongEntity_c song, int index)
{
    if (!list)
        co_return MyListCtrlBehavior_e::None;
    // The controller is taken before the sheet opens, because the list widget may be destroyed
    // while the user is choosing.
    auto ctrl = list->songCtrl();
    const MySrc_c *first = song.firstAudio();
    // A Bili source asks for the weak form of the search text.
    const bool weak = first && first->type() == MySrcType_e::Bili;
    const QString search = LyricSearchStrAnalyse::lyricSearchStrAnalyse().createLyricSearchStr(song.name, song.artist, weak);
    // Set by songMenuLyricChosen. It stays false when the chooser is closed without an answer, and
    // then nothing is saved.
    auto ran = std::make_shared<bool>(false);
    const quint64 objectId = song.objectId;
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // Not a coroutine lambda: the chooser closes itself (and this function object) in the middle.
    auto sheet = LyricBottomsheet::showSelectLyric(
        player ? &player->position : nullptr, song.lyric,
        [ctrl, index, objectId, sid = song.sid, ran](LyricEntity_c chosen, MySrc_c binding) {
            // The coroutine gets everything by value, so it can go on after the chooser has
            // destroyed this lambda.
            return songMenuLyricChosen(ctrl, index, objectId, sid, ran, std::move(chosen), std::move(binding));
        },
        song, search);
    co_await std::move(sheet);
    co_return *ran ? MyListCtrlBehavior_e::SaveAndUpdate : MyListCtrlBehavior_e::None;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> SongMenuRows_c::editSongTasks(QPointer<PlaylistSongs> list, SongEntity_c song, int index)
{
    if (!list)
        co_return MyListCtrlBehavior_e::None;
    auto ctrl = list->songCtrl();
    // A song without a script starts from a fresh one, which reaches the song only if the sheet is
    // confirmed.
    auto current = song.script ? song.script : std::make_shared<ScriptEntityBase_c>();
    auto sheet = ListsAsks::showControlScript(current);
    const auto confirmed = co_await std::move(sheet);
    if (!confirmed)
        co_return MyListCtrlBehavior_e::None;
    // Looked up only now, since the list may have been reordered or shortened while the sheet was
    // open; a song that is gone drops the edit.
    SongEntity_c *held = songMenuRowOf(*ctrl, index, song.objectId);
    if (!held)
        co_return MyListCtrlBehavior_e::None;
    held->script = *confirmed;
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

std::optional<QString> SongMenuRows_c::deletePathText(const SongEntity_c &song)
{
    const MySrc_c *first = song.firstAudio();
    if (!first)
        return std::nullopt;
    // For these two kinds src is a file path; other kinds have no path to show beneath the delete
    // switch.
    if (first->type() == MySrcType_e::Local || first->type() == MySrcType_e::LocalCache)
        return QFileInfo(first->src).absoluteFilePath();
    return std::nullopt;
}

// Gives back a function to run later, or nothing when the source cannot be deleted, and
// removeConfirm then leaves out the switch. The tasks read their captures from the returned
// function object, so the caller has to keep it until the task has ended.
std::optional<SongMenuRows_c::DeleteFun> SongMenuRows_c::deleteSong(const SongEntity_c &song)
{
    const MySrc_c *first = song.firstAudio();
    if (!first)
        return std::nullopt;
    const MySrc_c src = *first;
    switch (src.type()) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
        return DeleteFun([src]() -> QCoro::Task<bool> {
            const QString path = src.src;
            // A file that is already missing is logged and reported as a failure, the same as one
            // that cannot be moved.
            if (!QFileInfo::exists(path)) {
                Loggerzq::to().severe(LogzqItem(u"歌曲文件删除失败"_s, QStringList{u"file missing"_s, path}));
                co_return false;
            }
            // The file goes to the system's trash and is not erased outright.
            if (!QFile::moveToTrash(path)) {
                Loggerzq::to().severe(LogzqItem(u"歌曲文件删除失败"_s, QStringList{u"cannot move to the trash"_s, path}));
                co_return false;
            }
            co_return true;
        });
    default:
        break;
    }
    // Kinds other than the two above depend on the type table: a row without a deleteFile function
    // means no deletion is offered.
    const SnvSrcTypeRow_c &row = SnvSrcTypeTable_c::row(src.type());
    if (!row.deleteFile)
        return std::nullopt;
    auto del = row.deleteFile;
    return DeleteFun([del, src]() -> QCoro::Task<bool> {
        auto run = del(src);
        co_return co_await std::move(run);
    });
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> SongMenuRows_c::removeConfirm(PlaylistSongs *listRaw, SongEntity_c song, int index)
{
    // Callers hand over a QPointer that turns into a raw pointer here, so the argument is null
    // when the list has already gone.
    QPointer<PlaylistSongs> list = listRaw;
    if (!list)
        co_return MyListCtrlBehavior_e::None;
    const auto del = deleteSong(song);
    const auto path = deletePathText(song);
    // The one flag behind the switch, the row around it and the confirm step. It is shared because
    // the handlers and the confirm action each hold it by value.
    auto alsoFile = std::make_shared<MyRxObj_c<bool>>(false);
    // Carries the outcome out of the confirm action, so the coroutine can return it after the
    // alert has closed.
    auto removed = std::make_shared<bool>(false);
    auto *content = new QWidget;
    content->setObjectName(u"removeContent"_s);
    auto *col = new QVBoxLayout(content);
    auto *nameText = new MyTextMain(song.name);
    nameText->setObjectName(u"removeSongName"_s);
    col->addWidget(nameText);
    col->addWidget(new MyTextCross(u"• 从当前歌单移除当前歌曲"_s));
    if (del) {
        auto *row = new QWidget;
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->addWidget(new MyTextCross(u"并删除源文件"_s), 1);
        auto *sw = new MySwitchBool(false, {}, [alsoFile](bool v) { alsoFile->setValue(v); });
        sw->setObjectName(u"deleteFileSwitch"_s);
        rl->addWidget(sw);
        QPointer<MySwitchBool> swp = sw;
        // A tap on the row turns the flag over and sets the switch to match, so false becomes true
        // in both. The weak pointer covers a switch that is destroyed before the row's handler
        // runs.
        auto *tap = new MyGestureDetector(row, [alsoFile, swp] {
            const bool v = !alsoFile->value().value_or(false);
            alsoFile->setValue(v);
            if (swp)
                swp->setValue(v);
        });
        // The switch is part of the row: a click on it flips the flag and the switch alike.
        sw->onTapIndex = [flip = tap->onTap](int) { flip(); };
        tap->setObjectName(u"deleteFileRow"_s);
        col->addWidget(tap);
        if (path) {
            auto *p = new MyTextCross(*path);
            p->maxLines = 0;
            p->elide = false;
            p->setObjectName(u"deleteFilePath"_s);
            col->addWidget(p);
        }
    }
    MyAlertOptions_c o;
    // The body scrolls where the window leaves the alert less height than it asks.
    o.content = new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {MyPopup::buildAlertContentBlock(content)});
    // The remove function and the controller are copied out now, so confirming does not touch the
    // list widget, which may be gone by then.
    const auto removeDo = list->use_onItemRemoveDo;
    auto ctrl = list->songCtrl();
    // The song leaves the list first and its file is dealt with afterwards, and only if the switch
    // was on. Both steps are awaited before the alert is closed.
    o.onConfirmAsync = [removeDo, ctrl, song, index, alsoFile, del, removed]() -> QCoro::Task<QVariant> {
        if (removeDo) {
            auto run = removeDo(ctrl, song, index);
            *removed = co_await std::move(run);
        }
        if (alsoFile->value().value_or(false) && del) {
            auto run = (*del)();
            const bool ok = co_await std::move(run);
            // Returning without closeTop() leaves the alert open under the message. The removal
            // already recorded in removed is kept and still counts when the alert is closed.
            if (!ok) {
                MyPopup::showEasyToast(u"删除源文件失败"_s);
                co_return QVariant();
            }
        }
        // Closing the alert lets the wait below end, after removed has received its value.
        MyPopup::closeTop();
        co_return QVariant();
    };
    // A list may bring its own wording; otherwise the general remove title is used. The same
    // option names the menu row in itemMenu.
    const QString title = list->so.removeTipTitle.value_or(SnvLangs::alert_MyList_remove());
    auto show = MyPopup::showAlert(title, o);
    co_await std::move(show);
    co_return *removed ? MyListCtrlBehavior_e::SaveAndUpdate : MyListCtrlBehavior_e::None;
}

QCoro::Task<bool> SongMenuRows_c::syncListSources(QPointer<PlaylistSongs> list)
{
    if (!list)
        co_return false;
    auto playlist = std::make_shared<PlaylistEntity_c>(list->boundPlaylist());
    auto ctrl = list->songCtrl();
    // The bound playlist gets the rows the controller holds now, so the save writes the current
    // songs together with the new sources.
    playlist->setSongs(ctrl->list);
    auto manage = ListsAsks::showSongListenerManage(playlist, ctrl);
    const auto listeners = co_await std::move(manage);
    // No answer means the sheet was dismissed, and nothing is changed or saved. An empty answer is
    // different: it goes on and stores that the playlist has no sources.
    if (!listeners)
        co_return false;
    playlist->song_listener = *listeners;
    // The list may have been destroyed while the sheet was open. If it is still there, its count
    // is renewed, because listMenu shows that number the next time it is built.
    if (list) {
        list->menuListenerCount = int(listeners->size());
        list->savedListeners = *listeners;
    }
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return false;
    // The store's own entry is a separate object from the copy edited here, so it gets the new
    // sources too.
    if (PlaylistEntity_c *own = store->findPlaylist(*playlist))
        own->song_listener = *listeners;
    // Type 101 is written to the local database, every other type is posted through the store.
    auto save = playlist->type == 101 ? store->localDB_setList(*playlist) : store->post_setListInfo(*playlist);
    auto show = MyPopup::showEasyLoadingFuture<bool>(u"正在保存歌单音源..."_s, std::move(save));
    const auto ok = co_await std::move(show);
    // A loading popup that ends without a result counts as not saved.
    co_return ok.value_or(false);
}

QList<MySettingListItemData_c> SongMenuRows_c::itemMenu(PlaylistSongs *listRaw, const SongEntity_c &song, int index)
{
    QPointer<PlaylistSongs> list = listRaw;
    QList<MySettingListItemData_c> rows;
    if (!list)
        return rows;
    // Lists without a playlist callback get an empty playlist, which then decides modifiable like
    // any other.
    const PlaylistEntity_c playlist = list->getPlaylist ? list->getPlaylist() : PlaylistEntity_c();
    const bool modifiable = PlaylistSongs::isModifiable(playlist);
    const MySrc_c *first = song.firstAudio();
    // Stays empty for a song without a source, so the comparisons with a kind below are simply
    // false.
    const std::optional<MySrcType_e> kind = first ? std::optional<MySrcType_e>(first->type()) : std::nullopt;
    // This reference serves only while the rows are being built; the tap handlers do not capture
    // it.
    const auto &so = list->so;

    // Bind a lyric
    if (so.enable_itemBind && modifiable) {
        auto bind = songMenuRow(u"绑定歌词"_s, std::nullopt, u"lyric"_s, std::nullopt,
                             [list, song, index](MySettingList *, const MySettingListItemData_c &, int) {
                                 songMenuAutoSave(list, [list, song, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                     auto run = bindLyric(list, song, index);
                                     co_return co_await std::move(run);
                                 });
                             });
        // The label is worked out once, from the song as it is when the menu is built, and copied
        // into the factory below, since song is only a reference.
        const QString label = bindLyricLabel(song.lyric);
        bind.normalAction = [label]() -> QWidget * {
            auto *w = new QWidget;
            auto *l = new QHBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            auto *text = new MyTextCross(label);
            text->align = Qt::AlignRight | Qt::AlignVCenter;
            text->setFixedWidth(int(r(400)));
            text->setObjectName(u"bindLyricLabel"_s);
            l->addWidget(text);
            l->addWidget(new MySvg(u"pointRight"_s, r(50)));
            return w;
        };
        rows.append(bind);
    }
    // Play
    rows.append(songMenuRow(SnvLangs::btn_play(), u"playMedia"_s, std::nullopt, std::nullopt,
                            [list, song](MySettingList *, const MySettingListItemData_c &, int) {
                                // This handler does not close the menu itself, and it does nothing
                                // when the list has gone.
                                if (list)
                                    snvDetach(list->defItemPlay(song), "SongMenu.play");
                            }));
    // Add to another playlist
    if (so.enable_addToOther)
        rows.append(songMenuRow(SnvLangs::btn_addToOtherSonglist(), u"share"_s, std::nullopt, std::nullopt,
                                [song](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    // The handler needs only its copy of the song, so it works
                                    // whether or not the list still exists.
                                    snvDetach(SongBottomSheet::showAppendSongToList({song}), "SongMenu.addToList");
                                }));
    // Add to the play queue
    if (so.enable_addToPlaylist)
        rows.append(songMenuRow(SnvLangs::btn_addToPlaylist(), u"share"_s, std::nullopt, u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s,
                                [song](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    SongBottomSheet::showAppendSongToPlay({song});
                                }));
    // Share on the LAN
    if (ListsAsks::enableLanServer())
        rows.append(songMenuRow(SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, u"server"_s, std::nullopt,
                                [playlist, song](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    // Sends the playlist as it was when the menu was built,
                                    // together with the single song.
                                    ListsAsks::showLanShare(playlist, {song}, true);
                                }));
    // Automatic tasks
    if (so.enable_itemScript && ListsAsks::enableScript() && modifiable) {
        auto tasks = songMenuRow(SnvLangs::plugin_script(), std::nullopt, u"work"_s, std::nullopt,
                                 [list, song, index](MySettingList *, const MySettingListItemData_c &, int) {
                                     songMenuAutoSave(list, [list, song, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                         auto run = editSongTasks(list, song, index);
                                         co_return co_await std::move(run);
                                     });
                                 });
        // A song without a script passes a null pointer here. The number is fixed at building time
        // and changes with the next menu.
        const int n = ListsAsks::scriptTaskCount(song.script.get());
        tasks.normalAction = [n]() -> QWidget * {
            auto *w = new QWidget;
            auto *l = new QHBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(new MyTextCross(QString::number(n)));
            l->addWidget(new MySvg(u"pointRight"_s, r(50)));
            return w;
        };
        rows.append(tasks);
    }
    // Sync source information
    if (modifiable && PlaylistSongs::canLoadSongInfo(first))
        rows.append(songMenuRow(u"同步源歌曲信息"_s, u"refresh"_s, std::nullopt, u"读取最新的歌曲源文件信息"_s,
                                [list, song, index](MySettingList *, const MySettingListItemData_c &, int) {
                                    songMenuAutoSave(list, [list, song, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                        if (!list)
                                            co_return MyListCtrlBehavior_e::None;
                                        auto ctrl = list->songCtrl();
                                        // Starts from the copy made with the menu and prefers the
                                        // row in the list, if the same song is still at that
                                        // index, so that edits made since then are not lost.
                                        SongEntity_c held = song;
                                        if (index >= 0 && index < ctrl->list.size() && ctrl->list[index].objectId == song.objectId)
                                            held = ctrl->list[index];
                                        // showLoadSongInfoTip refreshes the entries of this list
                                        // in place, so the results are read from songs afterwards.
                                        auto songs = std::make_shared<QList<SongEntity_c>>(QList<SongEntity_c>{held});
                                        auto run = PlaylistSongs::showLoadSongInfoTip(songs);
                                        const int n = co_await std::move(run);
                                        // Below 1 the user chose no mode or the song could not be
                                        // refreshed, and the list is left untouched.
                                        if (n < 1)
                                            co_return MyListCtrlBehavior_e::None;
                                        // Finds the row by objectId, so it may have moved during
                                        // the refresh.
                                        PlaylistSongs::writeBackSongs(ctrl, *songs);
                                        co_return MyListCtrlBehavior_e::SaveAndUpdate;
                                    });
                                }));
    // Open the video
    if (kind == MySrcType_e::Bili || kind == MySrcType_e::Orvexzq) {
        // For Bili the source text is itself the video id. An Orvexzq source has to be asked for
        // the Bili source it carries.
        QString id = first ? first->src : QString();
        if (kind == MySrcType_e::Orvexzq) {
            const auto bili = SongAudioSrcInfo_c::orvexzq_extend_biliSrc(first);
            id = bili ? bili->src : QString();
        }
        rows.append(songMenuRow(u"前往该B站视频"_s, u"bili"_s, std::nullopt, u"为优秀的作品点赞支持吧！"_s,
                                [id](MySettingList *, const MySettingListItemData_c &, int) {
                                    snvDetach(MyPopup::showLaunchUrl(SnvLangs::alert_gotoBiliVideo(),
                                                                     QUrl(u"https://www.bilibili.com/video/"_s + id), id),
                                              "SongMenu.openVideo");
                                }));
    }
    // Song information
    if (MyMediaCoder_c::isSupportGetMediaInfo(kind))
        rows.append(songMenuRow(SnvLangs::btn_songInfo(), std::nullopt, u"info"_s, std::nullopt,
                                [song](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    snvDetach(SongBottomSheet::showSongInfo(song), "SongMenu.songInfo");
                                }));
    // Download
    if (so.enable_download && SongEntity_c::canDonwloadSrc(kind) && ListsAsks::canDownload())
        rows.append(songMenuRow(SnvLangs::btn_download(), std::nullopt, u"download"_s, std::nullopt,
                                [song](MySettingList *, const MySettingListItemData_c &, int) {
                                    // Queues a copy of the song, so nothing here depends on the
                                    // list.
                                    ListsAsks::addDownloadSongList({song});
                                    MyPopup::closeTop();
                                }));
    // Edit
    if (modifiable && list->use_onItemEdit && !list->use_onItemEdit->isHide()) {
        const auto edit = *list->use_onItemEdit;
        auto r = songMenuRow(SnvLangs::btn_editInfo(), std::nullopt, u"edit"_s, std::nullopt, {});
        // A hidden edit action never gets this far. A disabled one shows a greyed row, one that is
        // enabled but has no function shows a row without a tap, and the rest run the function.
        if (edit.isDisable() || !edit.fun) {
            r.enable = !edit.isDisable();
        } else {
            r.onItemTap = [list, edit, index](MySettingList *, const MySettingListItemData_c &, int) {
                songMenuAutoSave(list, [list, edit, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                    if (!list)
                        co_return MyListCtrlBehavior_e::None;
                    auto ctrl = list->songCtrl();
                    // The list can have become shorter since the menu was built, so the index is
                    // checked before it is used.
                    if (index < 0 || index >= ctrl->list.size())
                        co_return MyListCtrlBehavior_e::None;
                    auto run = edit.fun(ctrl->list[index], index);
                    const bool changed = co_await std::move(run);
                    // The edit function changes the row through the reference it is given and
                    // reports whether there is something to save.
                    co_return changed ? MyListCtrlBehavior_e::SaveAndUpdate : MyListCtrlBehavior_e::None;
                });
            };
        }
        rows.append(r);
    }
    // Delete
    if (modifiable) {
        auto r = songMenuRow(so.removeTipTitle.value_or(SnvLangs::btn_delete()), u"subtract"_s, std::nullopt, u"旧的不去，新的不来"_s,
                             [list, song, index](MySettingList *, const MySettingListItemData_c &, int) {
                                 songMenuAutoSave(list, [list, song, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                     auto run = removeConfirm(list, song, index);
                                     co_return co_await std::move(run);
                                 });
                             });
        // Without a remove function the row stays visible but cannot be tapped.
        r.enable = bool(list->use_onItemRemoveDo);
        rows.append(r);
    }
    // Clear the song's cache
    rows.append(songMenuRow(u"清理这首歌的缓存"_s, u"cube"_s, std::nullopt, u"• 当该歌曲播放异常时，可删除其缓存，重新加载以尝试解决"_s,
                            [song](MySettingList *, const MySettingListItemData_c &, int) {
                                // A song without a source has no cache to clear, so the tap ends
                                // here and leaves the menu open.
                                const MySrc_c *src = song.firstAudio();
                                if (!src)
                                    return;
                                // The confirm action runs after this handler has returned, so it
                                // needs its own copy of the source.
                                const MySrc_c copy = *src;
                                MyPopup::closeTop();
                                MyAlertOptions_c o;
                                o.onConfirmAsync = [copy]() -> QCoro::Task<QVariant> {
                                    SrcStore *s = SrcStore::to();
                                    bool ok = false;
                                    if (s) {
                                        auto run = s->clearMediaSrcCache(copy);
                                        ok = co_await std::move(run);
                                    }
                                    // A missing store counts as a failure too. The alert then
                                    // stays open, so the user can try again or dismiss it; only
                                    // success closes it.
                                    if (!ok) {
                                        MyPopup::showEasyToast(u"缓存删除失败"_s);
                                        co_return QVariant();
                                    }
                                    MyPopup::showEasyToast(u"清除该歌曲缓存完成"_s);
                                    MyPopup::closeTop();
                                    co_return QVariant();
                                };
                                snvDetach(MyPopup::showAlert(u"是否清除这首歌的缓存"_s, o), "SongMenu.clearCache");
                            }));
    return rows;
}

QList<MySettingListItemData_c> SongMenuRows_c::listMenu(PlaylistSongs *listRaw, bool isEdit)
{
    QPointer<PlaylistSongs> list = listRaw;
    QList<MySettingListItemData_c> rows;
    if (!list)
        return rows;
    const auto &so = list->so;
    // Search
    if (so.enable_search)
        rows.append(songMenuRow(SnvLangs::labelText_search(), std::nullopt, u"search"_s, u"众里寻她千百度，蓦然回首"_s,
                                [list](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    if (list)
                                        snvDetach(list->createSearchPopup(), "SongMenu.search");
                                }));
    // Add the checked songs to another playlist, or to the play queue
    if (so.enable_addToOther && so.enableCheck)
        rows.append(songMenuRow(SnvLangs::btn_addToOtherSonglist(), u"share"_s, std::nullopt, std::nullopt,
                                [list](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    if (!list)
                                        return;
                                    // The list is a parameter and not a capture on purpose. This
                                    // lambda is a temporary that dies at the end of the statement,
                                    // and captures would die with it, while a coroutine's
                                    // parameters are copied into its frame. The other handlers
                                    // below that call a coroutine lambda on the spot use the same
                                    // form.
                                    snvDetach([](QPointer<PlaylistSongs> list) -> QCoro::Task<> {
                                        auto pick = list->showLoadCheckSongList();
                                        const auto songs = co_await std::move(pick);
                                        // No value means that the picker was closed without a
                                        // selection.
                                        if (songs)
                                            co_await SongBottomSheet::showAppendSongToList(*songs);
                                    }(list), "SongMenu.addCheckedToList");
                                }));
    if (so.enable_addToPlaylist && so.enableCheck)
        rows.append(songMenuRow(SnvLangs::btn_addToPlaylist(), u"share"_s, std::nullopt, u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s,
                                [list](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    if (!list)
                                        return;
                                    snvDetach([](QPointer<PlaylistSongs> list) -> QCoro::Task<> {
                                        auto pick = list->showLoadCheckSongList();
                                        const auto songs = co_await std::move(pick);
                                        if (songs)
                                            SongBottomSheet::showAppendSongToPlay(*songs);
                                    }(list), "SongMenu.addCheckedToQueue");
                                }));
    // Share the checked songs on the LAN (with the playlist only for a single song)
    if (so.enableCheck && ListsAsks::enableLanServer())
        rows.append(songMenuRow(SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, u"server"_s, std::nullopt,
                                [list](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    if (!list)
                                        return;
                                    snvDetach([](QPointer<PlaylistSongs> list) -> QCoro::Task<> {
                                        auto pick = list->showLoadCheckSongList(u"请选择要共享的歌曲"_s);
                                        const auto songs = co_await std::move(pick);
                                        // The list is tested again because its playlist is needed
                                        // and it may have gone while the picker was open.
                                        if (!songs || songs->isEmpty() || !list)
                                            co_return;
                                        std::optional<PlaylistEntity_c> playlist;
                                        // With one song checked the playlist goes along; with two
                                        // or more, playlist stays empty.
                                        if (songs->size() == 1 && list->getPlaylist)
                                            playlist = list->getPlaylist();
                                        ListsAsks::showLanShare(playlist, *songs, false);
                                    }(list), "SongMenu.lanShare");
                                }));
    // Sync the playlist's bound sources
    const PlaylistEntity_c bound = list->menuPlaylist;
    // Needs a playlist that is the user's own or local, and a manage sheet that has been
    // installed; without the latter syncListSources would have nothing to open.
    if (so.enableSync && bound.isLocalOrNetMine() && ListsAsks::showSongListenerManage.installed()) {
        auto syncRow = songMenuRow(u"同步歌单音源"_s, std::nullopt, u"merge"_s, u"添加、同步当前歌单绑定的音源，自动将音源新增的歌曲添加到歌单中"_s,
                             [list](MySettingList *, const MySettingListItemData_c &, int) {
                                 MyPopup::closeTop();
                                 if (list)
                                     snvDetach(SongMenuRows_c::syncListSources(list), "SongMenu.syncSources");
                             });
        // syncListSources renews this count after the sheet is confirmed. It is copied here, so 3
        // shows as "3" and 0 as the empty mark.
        const int n = list->menuListenerCount;
        syncRow.normalAction = [n]() -> QWidget * {
            auto *w = new QWidget;
            auto *l = new QHBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(new MyTextCross(n > 0 ? QString::number(n) : u"『空』"_s));
            l->addWidget(new MySvg(u"pointRight"_s, r(50)));
            return w;
        };
        rows.append(syncRow);
    }
    // Sync the checked songs' source information
    if (so.enableCheck)
        rows.append(songMenuRow(u"同步源歌曲信息"_s, u"refresh"_s, std::nullopt, u"读取最新的歌曲源文件信息"_s,
                                [list](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    if (!list)
                                        return;
                                    snvDetach([](QPointer<PlaylistSongs> list) -> QCoro::Task<> {
                                        // Limits the picker to songs whose first source
                                        // canLoadSongInfo accepts, the same rule that shows the
                                        // row in the menu of a single song.
                                        auto pick = list->showLoadCheckSongList(u"请选择要同步信息的歌曲"_s, [](const SongEntity_c &s) {
                                            return PlaylistSongs::canLoadSongInfo(s.firstAudio());
                                        });
                                        const auto checked = co_await std::move(pick);
                                        if (!checked || !list)
                                            co_return;
                                        // A copy of the checked songs that the run may change
                                        // freely; the list itself is changed only by
                                        // writeBackSongs at the end.
                                        auto songs = std::make_shared<QList<SongEntity_c>>(*checked);
                                        auto ctrl = list->songCtrl();
                                        // Both the refresh and the writing back happen inside the
                                        // autoSave action, so its result can ask for the save once
                                        // the rows are in place.
                                        auto save = MyListControllerBase::autoSave(
                                            ctrl, [ctrl, songs]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                                auto run = PlaylistSongs::showLoadSongInfoTip(songs);
                                                const int n = co_await std::move(run);
                                                // With no song refreshed, nothing is written back
                                                // and no save is asked for.
                                                if (n < 1)
                                                    co_return MyListCtrlBehavior_e::None;
                                                PlaylistSongs::writeBackSongs(ctrl, *songs);
                                                co_return MyListCtrlBehavior_e::SaveAndUpdate;
                                            });
                                        co_await std::move(save);
                                    }(list), "SongMenu.syncCheckedInfo");
                                }));
    // Sort
    if (so.enable_menuEdit_sort)
        rows.append(songMenuRow(u"排序"_s, u"sort"_s, std::nullopt, std::nullopt, [list](MySettingList *, const MySettingListItemData_c &, int) {
            songMenuAutoSave(list, [list]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                if (!list)
                    co_return MyListCtrlBehavior_e::None;
                // Becomes true only after the rows have been sorted, so closing the sheet without
                // a choice returns None and saves nothing.
                auto sorted = std::make_shared<bool>(false);
                auto ctrl = list->songCtrl();
                auto show = SongBottomSheet::showSortSongs(
                    [ctrl, sorted](SnvLocalFileSortType_e type, MySortOrder_e order) -> QCoro::Task<> {
                        // Sorts the controller's rows in place, so the change has to be announced
                        // to it right afterwards. Closing the sheet comes last, since the waiting
                        // action then reads sorted.
                        PlaylistStore::sortSongs<SongEntity_c>(ctrl->list, type, order);
                        ctrl->setEditChange();
                        *sorted = true;
                        MyPopup::closeTop();
                        co_return;
                    },
                    MySortOrder_e::Asc, SnvLocalFileSortType_e::Name);
                co_await std::move(show);
                co_return *sorted ? MyListCtrlBehavior_e::SaveAndUpdate : MyListCtrlBehavior_e::None;
            });
        }));
    // Reload without cache
    const PlaylistEntity_c current = list->getPlaylist ? list->getPlaylist() : PlaylistEntity_c();
    // Offered only for a stored playlist, one with a positive pid, of type 200 or 100, and only
    // when the list has a reload function.
    if (current.pid > 0 && (current.type == 200 || current.type == 100) && list->use_onReflush)
        rows.append(songMenuRow(SnvLangs::btn_reflush(), std::nullopt, u"reload"_s, u"不引用缓存，强制重新向云服务拉取歌曲列表"_s,
                                [list](MySettingList *, const MySettingListItemData_c &, int) {
                                    if (list)
                                        snvDetach(MyPopup::showEasyLoadingFuture<bool>(u"正在加载..."_s, list->_onReflushDo(false)),
                                                  "SongMenu.reload");
                                    MyPopup::closeTop();
                                }));
    // Download
    if (so.enable_download && so.enableCheck && ListsAsks::canDownload()) {
        // The hint is put together when the menu is built; the line about Bili songs is added only
        // when that plugin is present.
        QString info = u"• 下载选中的网络歌曲"_s;
        if (ListsAsks::hasBiliPlugin())
            info += u"\n• 不支持下载『Bili』歌曲"_s;
        rows.append(songMenuRow(SnvLangs::btn_download(), std::nullopt, u"download"_s, info,
                                [list](MySettingList *, const MySettingListItemData_c &, int) {
                                    MyPopup::closeTop();
                                    if (!list)
                                        return;
                                    snvDetach([](QPointer<PlaylistSongs> list) -> QCoro::Task<> {
                                        // A song without a source passes an empty kind, so
                                        // canDonwloadSrc decides that case as well, as it does for
                                        // the menu of a single song.
                                        auto pick = list->showLoadCheckSongList(u"请选择要下载的歌曲"_s, [](const SongEntity_c &s) {
                                            const MySrc_c *f = s.firstAudio();
                                            return SongEntity_c::canDonwloadSrc(f ? std::optional<MySrcType_e>(f->type()) : std::nullopt);
                                        });
                                        const auto songs = co_await std::move(pick);
                                        if (songs)
                                            ListsAsks::addDownloadSongList(*songs);
                                    }(list), "SongMenu.download");
                                }));
    }
    Q_UNUSED(isEdit);
    return rows;
}
