/*
 * Gives folder lists that load from some drive their common behaviour: opening, refreshing,
 * collecting songs and the menus. A subclass supplies loadDir, which fills a node; the default
 * tap, refresh and folder song loader all go through it. initFunction binds the drive's handlers
 * into use_ members, and the buttons and menu rows read those, leaving out what is hidden. Most of
 * the work runs in detached coroutines that can outlast the widget, so they hold it by QPointer
 * and test it again after a wait before using it.
 */
#include "folders/out_drive_folder_list.h"

#include "core/system/app_hooks.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "folders/folder_rows.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/song_append.h"
#include "lists/song_bottom_sheet.h"
#include "shell/global_pages.h"
#include "shell/snv_route.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString &outDriveFolderAddInfo()
{
    static const QString s = u"• 将选中的歌曲添加到歌单\n• 出于性能考虑，文件夹最深仅读取5层子目录"_s;
    return s;
}

// The text input page: an empty text toasts `emptyTip`; otherwise the page closes when the action
// answers true.
QCoro::Task<> outDriveTextInput(QString title, QString tip, QString initial, QString emptyTip,
                                std::function<QCoro::Task<bool>(QString)> action)
{
    TextInputPageArg_c arg;
    arg.title = title;
    arg.tip = tip;
    arg.maxLines = 1;
    arg.bindStr->setValue(initial);
    arg.onConfirmAsync = [emptyTip, action](TextInputPageArg_c &a) -> QCoro::Task<> {
        const QString text = a.bindStr->value().value_or(QString());
        // The text is not trimmed here, so a name of blanks goes on to the action, whose own check
        // has to refuse it.
        if (text.isEmpty()) {
            MyPopup::showEasyToast(emptyTip);
            co_return;
        }
        // Only true closes the page. After a refused name or a failed call the user still has the
        // typed text and can correct it.
        auto run = action(text);
        if (co_await std::move(run))
            SnvRoute_c::back();
    };
    auto open = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
    co_await std::move(open);
}

} // namespace

OutDriveFolderList::OutDriveFolderList(MyDirCtrlPtr controller, OutDriveFolderListOptions_c options, QWidget *parent)
    : MyDirList(std::move(controller), options, parent), onUploadTap(options.onUploadTap), onSearchTap(options.onSearchTap)
{
}

// The call runs later, when the widget may already be destroyed, so the callback goes through a
// QPointer.
void OutDriveFolderList::scheduleInit(MyDirPtr initEntity)
{
    QPointer<MyDirList> self = this;
    MyListControllerBase::scheduleLater([self, initEntity] {
        if (self)
            snvDetach(self->initDo(initEntity), "OutDriveFolderList.initDo");
    });
}

void OutDriveFolderList::initFunction()
{
    // Binds the drive's handlers on the first call only; the base setup runs on every call. The
    // flag also tells createOnSearchPopup whether use_onSearchTap has been filled.
    if (!m_driveBound) {
        m_driveBound = true;
        use_onUploadTap = onUploadTap.value_or(MyListCtrlBtn_c<Action>::hide());
        use_onItemRenameTap = onItemRenameTapFun();
        use_onItemViewInfoTap = onItemViewInfoTapFun();
        use_onSearchTap = onSearchTapFun();
        use_onCreateDirTap = onCreateDirTapFun();
    }
    MyDirList::initFunction();
}

// Without an override nothing is loaded, and false makes defOnReflush leave the rows as they are.
QCoro::Task<bool> OutDriveFolderList::loadDir(MyDirPtr) { co_return false; }

std::function<void()> OutDriveFolderList::createOnSearchPopup()
{
    // This can be asked for before initFunction has run; then the button is taken from its source,
    // as the bound copy is not set yet.
    const MyListCtrlBtn_c<Action> btn = m_driveBound ? use_onSearchTap : onSearchTapFun();
    if (btn.isHide())
        return {};
    return btn.fun;
}

// Loads the folders through this view's loadDir and returns the songs with a flag that says
// whether the collecting was aborted.
QCoro::Task<OutDriveFolderList::FolderSongs> OutDriveFolderList::onAddFolderSongs(QList<MyDirPtr> folders)
{
    QPointer<OutDriveFolderList> self = this;
    MyDirLoading_c::FolderLoader loader = [self](MyDirPtr n, MyDirLoading_c::CountPtr) -> QCoro::Task<> {
        // Once the view is gone the remaining folders are skipped, since loadDir is called on the
        // view.
        if (!self)
            co_return;
        auto load = self->loadDir(n);
        co_await std::move(load);
    };
    auto run = defLoadFoldersSongs(folders, loader);
    const FoldersSongs_c r = co_await std::move(run);
    if (self)
        self->typedController->update();
    co_return FolderSongs(r.songs, r.aborted);
}

MyListBase::IndexHandler OutDriveFolderList::onItemTapFun()
{
    // A tap handler from the options replaces the default one, which opens the node.
    if (dirOptions.onItemTap)
        return MyDirList::onItemTapFun();
    QPointer<OutDriveFolderList> self = this;
    return [self](int i) {
        if (!self)
            return;
        const MyDirPtr *n = self->itemAt(i);
        if (!n)
            return;
        // Opening a folder may ask for the load later, so this tests the view once more instead of
        // relying on the check above.
        Loader source = [self](MyDirPtr node) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            auto load = self->loadDir(node);
            co_return co_await std::move(load);
        };
        snvDetach(defOnItemTap(self.data(), *n, self->typedController, self->folderStack, source), "OutDriveFolderList.itemTap");
    };
}

MyListCtrlBtn_c<MyList::PositionFun> OutDriveFolderList::onPositionTapFun()
{
    if (dirOptions.onPositionTap)
        return *dirOptions.onPositionTap;
    // Held weakly, so the button's handler does not keep the controller alive.
    std::weak_ptr<MyDirCtrl> weak = typedController;
    return MyListCtrlBtn_c<PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        if (auto c = weak.lock())
            defOnPositionTap(c);
    });
}

MyListBase::IndexTest OutDriveFolderList::selectedFun()
{
    if (dirOptions.selected)
        return MyDirList::selectedFun();
    QPointer<OutDriveFolderList> self = this;
    return [self](int i) {
        const MyDirPtr *n = self ? self->itemAt(i) : nullptr;
        const PlaylistStore *store = PlaylistStore::to();
        // The default mark follows the playing song, compared by sid. Folders and files without a
        // song are never marked.
        return n && store && (*n)->isFile() && (*n)->song && (*n)->song->sid == store->currentSong.value().sid;
    };
}

MyList::ReflushFun OutDriveFolderList::onReflushFun()
{
    // A refresh handler from the options counts only when it is enabled; a disabled one falls
    // through to the default below.
    if (dirOptions.onReflush && dirOptions.onReflush->enabledFun())
        return MyDirList::onReflushFun();
    QPointer<OutDriveFolderList> self = this;
    return [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        auto run = self->defOnReflush();
        co_return co_await std::move(run);
    };
}

// Loads the current folder again and shows it only if that worked, so a failed refresh keeps the
// old rows. cur is held for the whole run, so the node lives on even if the view goes away.
QCoro::Task<bool> OutDriveFolderList::defOnReflush()
{
    QPointer<OutDriveFolderList> self = this;
    const MyDirPtr cur = currentFolder();
    if (!cur)
        co_return false;
    if (folderPath)
        folderPath = cur->path;
    auto load = loadDir(cur);
    const bool ok = co_await std::move(load);
    if (ok && self) {
        // A loader that answers true without setting children gives an empty list.
        auto show = updateCtrlList(cur->children.value_or(QList<MyDirPtr>()), true);
        co_await std::move(show);
    }
    co_return ok;
}

// After the base has applied the new order the folder is refreshed as well. The view is tested in
// between, because it can be closed during the wait.
QCoro::Task<> OutDriveFolderList::onSortList(MyListSortConfig_c config)
{
    QPointer<OutDriveFolderList> self = this;
    auto sort = MyDirList::onSortList(config);
    co_await std::move(sort);
    if (self && self->use_onReflush) {
        auto again = self->use_onReflush();
        co_await std::move(again);
    }
}

QList<QWidget *> OutDriveFolderList::buildBtnRightCtrlAppend()
{
    // Hidden means no button at all; disabled means a button that is drawn but has no tap action.
    if (use_onUploadTap.isHide())
        return {};
    MyBtnParams p;
    p.svgName = u"upload"_s;
    p.shadow = false;
    p.color = MyList::defCtrlBtnColor();
    if (!use_onUploadTap.isDisable())
        p.onTap = use_onUploadTap.fun;
    auto *b = new MyBtn(p);
    b->setObjectName(u"upload"_s);
    return {MyList::buildCtrlBtn(b)};
}

// Returns the songs and, beside them, the ticked folders they partly came from. No songs in the
// answer means there is nothing to add, and callers stop there.
QCoro::Task<std::pair<std::optional<QList<SongEntity_c>>, std::optional<QList<MyDirPtr>>>> OutDriveFolderList::getAllCheckSongList()
{
    using R = std::pair<std::optional<QList<SongEntity_c>>, std::optional<QList<MyDirPtr>>>;
    QPointer<OutDriveFolderList> self = this;
    auto ctrl = typedController;
    if (ctrl->checkIndexList.isEmpty()) {
        MyPopup::showEasyToast(u"请选择希望添加的歌曲"_s);
        co_return R(std::nullopt, std::nullopt);
    }
    QList<SongEntity_c> songs;
    QList<MyDirPtr> folders;
    for (int i : ctrl->checkIndexList) {
        // A ticked index may point past the end of the current list, so it is checked before use.
        if (i < 0 || i >= ctrl->list.size())
            continue;
        const MyDirPtr &n = ctrl->list[i];
        if (n->isDir())
            folders << n;
        else if (n->song)
            songs << *n->song;
    }
    bool finished = true;
    if (!folders.isEmpty()) {
        auto load = onAddFolderSongs(folders);
        const FolderSongs got = co_await std::move(load);
        if (got.first)
            songs += *got.first;
        // The second part of the answer means aborted. In that case the toast about missing songs
        // is left out, because the search did not get to its end.
        finished = !got.second;
    }
    if (songs.isEmpty()) {
        if (finished)
            MyPopup::showEasyToast(u"选择的内容里没有歌曲"_s);
        co_return R(std::nullopt, folders.isEmpty() ? std::nullopt : std::optional<QList<MyDirPtr>>(folders));
    }
    co_return R(songs, folders.isEmpty() ? std::nullopt : std::optional<QList<MyDirPtr>>(folders));
}

QCoro::Task<MyList::MenuRows> OutDriveFolderList::dirMenuRows()
{
    QPointer<OutDriveFolderList> self = this;
    MenuRows rows;
    if (!use_onSearchTap.isHide()) {
        // The handler is copied into the row, which then does not need the view to run it.
        auto act = use_onSearchTap.fun;
        rows << FolderRows_c::row(u"search"_s, std::nullopt, SnvLangs::labelText_search(), u"众里寻她千百度，蓦然回首"_s, [act] {
            if (act)
                act();
        });
    }
    if (dirOptions.enableCheck) {
        rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToSonglist(), outDriveFolderAddInfo(), [self] {
            if (!self)
                return;
            // Edit mode is opened before the ticks are read, so a tap with nothing ticked leaves
            // the user where rows can be ticked.
            self->typedController->ensureEditOpen();
            // The view is a parameter, not a capture. This lambda is destroyed when the tap
            // handler returns, while the coroutine still runs; parameters are copied into its
            // frame, captures would be lost.
            auto run = [](QPointer<OutDriveFolderList> self) -> QCoro::Task<> {
                auto get = self->getAllCheckSongList();
                const auto [songs, folders] = co_await std::move(get);
                // Without songs the collecting step has already dealt with any message, so this
                // just ends.
                if (!self || !songs)
                    co_return;
                const auto groups = MyDirEntity_c::createDirList(folders, self->onCreateSongListener());
                auto sheet = SongBottomSheetAppend_c::showAppendSongToList(*songs, groups.value_or(SnvDirGroups()), u"文件夹"_s);
                co_await std::move(sheet);
            };
            snvDetach(run(self), "OutDriveFolderList.addToSonglist");
        });
        rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToPlaylist(), u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s, [self] {
            if (!self)
                return;
            auto ctrl = self->typedController;
            ctrl->ensureEditOpen();
            if (ctrl->checkIndexList.isEmpty()) {
                MyPopup::showEasyToast(u"请选择要添加的歌曲"_s);
                return;
            }
            QList<SongEntity_c> songs;
            // Takes only ticked rows that carry a song; ticked folders are not opened here, unlike
            // in the row above.
            for (int i : ctrl->checkIndexList)
                if (i >= 0 && i < ctrl->list.size() && ctrl->list[i]->song)
                    songs << *ctrl->list[i]->song;
            SongBottomSheet::showAppendSongToPlay(songs);
        });
    }
    if (!use_onUploadTap.isHide()) {
        auto act = use_onUploadTap.fun;
        rows << FolderRows_c::row(std::nullopt, u"upload"_s, u"上传歌曲"_s, std::nullopt, [act] {
            if (act)
                act();
        }, true, !use_onUploadTap.isDisable());
    }
    if (!use_onCreateDirTap.isHide()) {
        auto act = use_onCreateDirTap.fun;
        rows << FolderRows_c::row(u"addition"_s, std::nullopt, u"创建文件夹"_s, std::nullopt, [self, act] {
            auto create = [self, act](QString name) -> QCoro::Task<bool> {
                // checkName shows its own message, and false keeps the input page open for another
                // try.
                if (!act || !checkName(name))
                    co_return false;
                auto run = act(name);
                const bool ok = co_await std::move(run);
                // The list is refreshed before true is returned, so the new folder is loaded by
                // the time the input page closes.
                if (ok && self && self->use_onReflush) {
                    auto again = self->use_onReflush();
                    co_await std::move(again);
                }
                co_return ok;
            };
            snvDetach(outDriveTextInput(u"创建文件夹"_s, u"请输入文件夹名称"_s, QString(), u"请输入文件夹名称"_s, create),
                      "OutDriveFolderList.createDir");
        });
    }
    // The base rows come last, below those of the drive.
    auto base = MyDirList::dirMenuRows();
    rows += co_await std::move(base);
    co_return rows;
}

// Builds the rows for one node. What is offered depends on the node and on the bound handlers: a
// file without a song gets no add rows, and hidden handlers get no row.
QCoro::Task<MyItemMenuAnswer_c> OutDriveFolderList::itemMenu(MyDirPtr node, int index)
{
    QPointer<OutDriveFolderList> self = this;
    QList<MySettingListItemData_c> rows;
    const bool dir = node->isDir();
    if (dir || node->song) {
        rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToSonglist(),
                                  dir ? outDriveFolderAddInfo() : u"将选中的歌曲添加到歌单"_s, [self, node] {
            auto run = [](QPointer<OutDriveFolderList> self, MyDirPtr node) -> QCoro::Task<> {
                // A song is at hand in the node, so this path works without the view. A folder has
                // to be read first, which needs it.
                if (node->song) {
                    auto sheet = SongBottomSheetAppend_c::showAppendSongToList({*node->song});
                    co_await std::move(sheet);
                    co_return;
                }
                if (!self)
                    co_return;
                auto load = self->onAddFolderSongs({node});
                const FolderSongs got = co_await std::move(load);
                if (!self)
                    co_return;
                if (!got.first || got.first->isEmpty()) {
                    // An aborted read says nothing about what the folder holds, so the message
                    // appears only after a complete one.
                    if (!got.second)
                        MyPopup::showEasyToast(u"该文件夹内没有歌曲"_s);
                    co_return;
                }
                const auto groups = MyDirEntity_c::createDirList(QList<MyDirPtr>{node}, self->onCreateSongListener());
                auto sheet = SongBottomSheetAppend_c::showAppendSongToList(*got.first, groups.value_or(SnvDirGroups()), u"文件夹"_s);
                co_await std::move(sheet);
            };
            snvDetach(run(self, node), "OutDriveFolderList.itemAddToSonglist");
        });
        rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToPlaylist(), u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s, [self, node] {
            // As with the row above, view and node are parameters so that they live in the
            // coroutine's frame after this handler has returned.
            auto run = [](QPointer<OutDriveFolderList> self, MyDirPtr node) -> QCoro::Task<> {
                if (node->song) {
                    SongBottomSheet::showAppendSongToPlay({*node->song});
                    co_return;
                }
                if (!self)
                    co_return;
                auto load = self->onAddFolderSongs({node});
                const FolderSongs got = co_await std::move(load);
                if (!got.first || got.first->isEmpty()) {
                    if (!got.second)
                        MyPopup::showEasyToast(u"该文件夹内没有歌曲"_s);
                    co_return;
                }
                SongBottomSheet::showAppendSongToPlay(*got.first);
            };
            snvDetach(run(self, node), "OutDriveFolderList.itemAddToPlay");
        });
    }
    // The callback gets the songs to share only when asked. A null node stands for the list itself
    // and uses createPlaylist; a folder is read and its songs are put into a temporary playlist.
    // No value means there is nothing to share.
    const auto share = createItemMenu_lanShare(node, [self](MyDirPtr of) -> QCoro::Task<std::optional<PlaylistEntity_c>> {
        if (!self)
            co_return std::nullopt;
        if (!of)
            co_return self->createPlaylist();
        auto load = self->onAddFolderSongs({of});
        const FolderSongs got = co_await std::move(load);
        if (!got.first || got.first->isEmpty()) {
            if (!got.second)
                MyPopup::showEasyToast(u"该文件夹内没有歌曲"_s);
            co_return std::nullopt;
        }
        PlaylistEntity_c temp = PlaylistPid_e::createPlaylist_Temp();
        temp.setSongs(*got.first);
        co_return temp;
    });
    if (share)
        rows << *share;
    if (!use_onItemRenameTap.isHide()) {
        auto act = use_onItemRenameTap.fun;
        rows << FolderRows_c::row(u"edit"_s, std::nullopt, u"重命名"_s, std::nullopt, [node, act] {
            auto rename = [node, act](QString name) -> QCoro::Task<bool> {
                if (!act || !checkName(name))
                    co_return false;
                // The handler gets the old name next to the new one. Its answer decides whether
                // the input page closes.
                auto run = act(node, node->name, name);
                co_return co_await std::move(run);
            };
            snvDetach(outDriveTextInput(u"重命名"_s, QString(), node->name, u"请输入名称"_s, rename), "OutDriveFolderList.rename");
        });
    }
    if (dirOptions.enableDownload && node->song && ListsAsks::canDownload()) {
        rows << FolderRows_c::row(u"download"_s, std::nullopt, SnvLangs::btn_download(), std::nullopt, [self] {
            if (!self)
                return;
            auto ctrl = self->typedController;
            ctrl->ensureEditOpen();
            if (ctrl->checkIndexList.isEmpty()) {
                MyPopup::showEasyToast(u"请选择要下载的歌曲"_s);
                return;
            }
            QList<SongEntity_c> songs;
            for (int i : ctrl->checkIndexList)
                if (i >= 0 && i < ctrl->list.size() && ctrl->list[i]->song)
                    songs << *ctrl->list[i]->song;
            ListsAsks::addDownloadSongList(songs);
        });
    }
    if (!use_onItemViewInfoTap.isHide()) {
        auto act = use_onItemViewInfoTap.fun;
        rows << FolderRows_c::row(u"info"_s, std::nullopt, SnvLangs::btn_songInfo(), std::nullopt, [node, act] {
            if (act)
                act(node);
        });
    }
    if (!use_onRemoveDo.isHide()) {
        auto act = use_onRemoveDo.fun;
        auto ctrl = typedController;
        // Captures the controller instead of the view, so the deletion can run to its end after
        // the view has closed.
        rows << FolderRows_c::row(std::nullopt, u"subtract"_s, SnvLangs::btn_delete(), std::nullopt, [ctrl, act, node, index] {
            MyList::BehaviorAction run = [act, node, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                // Stays empty when the dialog is dismissed, which tells autoSave that nothing was
                // done. The confirm handler may write to it by reference because this coroutine
                // waits, with its frame alive, until the dialog is over.
                std::optional<MyListCtrlBehavior_e> answer;
                MyAlertOptions_c o;
                o.contentStr = u"• 即将删除该文件，真的会失去它的！\n• "_s + node->name;
                o.onConfirmAsync = [act, index, &answer]() -> QCoro::Task<QVariant> {
                    if (act) {
                        auto del = act({index});
                        answer = co_await std::move(del);
                    }
                    // Closes only after the deletion has finished, because closing ends the wait
                    // below and answer is returned from there.
                    MyPopup::closeTop();
                    co_return QVariant(true);
                };
                auto alert = MyPopup::showAlert(SnvLangs::alert_MyList_remove(), o);
                co_await std::move(alert);
                co_return answer;
            };
            snvDetach(MyListControllerBase::autoSave(ctrl, run), "OutDriveFolderList.delete");
        });
    }
    co_return MyItemMenuAnswer_c{node->name, std::nullopt, rows};
}

// Refuses names that are blank, that mean the current or parent folder, or that would point into
// another folder: " .. " and "a/b" fail, "a.b" passes. It only tests; the name itself is not
// changed.
bool OutDriveFolderList::checkName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == u"."_s || trimmed == u".."_s || name.contains(u'/') || name.contains(u'\\')) {
        AppHooks_c::current().showEasyToast(u"名称不能为空，不能包含“/”“\\”，也不能是“.”或“..”"_s);
        return false;
    }
    return true;
}

// Refreshes the rows when the playing song changes, so that the mark set by selectedFun moves
// along. Without a store the rows do not follow the song.
void OutDriveFolderList::initControllerWorker(const MyDirCtrlPtr &ctrl)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || !ctrl)
        return;
    // The controller keeps this listener as one of its workers, so a strong pointer in the
    // listener would make the two hold each other.
    std::weak_ptr<MyDirCtrl> weak = ctrl;
    ctrl->addWorker(store->currentSong.addListener([weak](const SongEntity_c &, std::optional<bool>) {
        if (auto c = weak.lock())
            c->update();
    }, nullptr, false));
}

// Saves first, because a refresh reads the folder again and would replace edits that are not
// stored yet. The view is tested a second time, as it may be gone after the save.
QCoro::Task<void> OutDriveFolderList::saveAndReflush(QPointer<OutDriveFolderList> self)
{
    if (self && self->use_onEditSave.isShow() && self->use_onEditSave.fun) {
        auto save = self->use_onEditSave.fun(false);
        co_await std::move(save);
    }
    if (self && self->use_onReflush) {
        auto again = self->use_onReflush();
        co_await std::move(again);
    }
}

MyList::LoadMoreFun OutDriveFolderList::givenLoadMoreOr(LoadMoreFun own) const
{
    // Three outcomes: a given event that is not enabled turns loading more off, an enabled one
    // with a function wins, and an enabled one without a function falls back to own, just as when
    // none is given.
    if (givenLoadMore) {
        if (givenLoadMore->state != MyListEventState_e::Enable)
            return {};
        if (givenLoadMore->fun)
            return givenLoadMore->fun;
    }
    return own;
}

// Turns row numbers into nodes, last row first. The result holds the nodes themselves, so later
// changes to the list do not shift what it refers to.
QList<MyDirPtr> OutDriveFolderList::rowsAt(const MyDirCtrlPtr &ctrl, QList<int> indices)
{
    std::sort(indices.begin(), indices.end());
    // std::unique drops only neighbours that are equal, so the sort has to come first. With five
    // rows, {3, 1, 3, 9} becomes 1, 3, 9 and gives the nodes of rows 3 and 1; 9 is out of range
    // and is skipped.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    const QList<MyDirPtr> &list = ctrl->list;
    QList<MyDirPtr> nodes;
    for (int k = int(indices.size()) - 1; k >= 0; --k)
        if (indices[k] >= 0 && indices[k] < list.size())
            nodes << list[indices[k]];
    return nodes;
}

// Takes deleted nodes out of the shown list and out of the folder's stored children and songs, so
// they do not come back when the folder is shown again from memory. Nodes are matched by equality
// with those in the list, so pass the ones rowsAt returned.
void OutDriveFolderList::dropDeleted(const MyDirCtrlPtr &ctrl, const QList<MyDirPtr> &nodes, const MyDirPtr &folder)
{
    QList<MyDirPtr> rows = ctrl->list;
    for (const MyDirPtr &node : nodes)
        rows.removeAll(node);
    ctrl->update_list(rows, false);
    // A folder whose children were never loaded has nothing stored to correct.
    if (!folder || !folder->children)
        return;
    for (const MyDirPtr &node : nodes) {
        folder->children->removeAll(node);
        if (node->song && folder->songs) {
            const qint64 sid = node->song->sid;
            // The folder's songs are separate objects from the one in the node, so they are
            // matched by sid.
            folder->songs->removeIf([sid](const SongEntity_c &s) { return s.sid == sid; });
        }
    }
}
