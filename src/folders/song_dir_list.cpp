/*
 * Lists local songs grouped by folder, artist or album on top of MyDirList, and offers pickers
 * that return the chosen groups. categoryRoot turns an index of keys and songs into a tree of
 * groups with song files below them, which is given to initDo; a tap then opens a group or plays a
 * song. The row menu and the list menu collect songs from single files or whole groups and pass
 * them to the songlist, play queue and sharing helpers, with a listener record that says which
 * group they came from. Handlers given in the options take precedence over the ones built here.
 * Callbacks reach the list through a QPointer, since a popup or task may outlast it.
 */
#include "folders/song_dir_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/text/string_util.h"
#include "folders/folder_rows.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/my_song_icon.h"
#include "lists/playlist_local_songs.h"
#include "lists/song_append.h"
#include "lists/song_bottom_sheet.h"
#include "shell/setting_store.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Runs inside the constructor's initialiser list, so that MyDirList already receives the final
// options. Downloading is switched off whatever the caller passed, while the position button's
// title is only filled in when the caller gave none.
MySongDirListOptions_c songDirOptions(MySongDirListOptions_c o)
{
    o.enableDownload = false;
    if (!o.positionBtnTitle)
        o.positionBtnTitle = SnvLangs::btn_scrollToPlayingSong();
    return o;
}

// Without a store the answer is -1.
qint64 songDirCurrentSid()
{
    const PlaylistStore *store = PlaylistStore::to();
    return store ? store->currentSong.value().sid : -1;
}

} // namespace

MySongDirList::MySongDirList(MyDirCtrlPtr controller, SongDirShowType_e showType, MySongDirListOptions_c options, QWidget *parent)
    : MyDirList(controller, songDirOptions(options), parent), showType(showType), showHeader(options.showHeader),
      enableSearch(options.enableSearch), groupName(options.groupName)
{
    initControllerWorker(controller);
    QPointer<MyDirList> self = this;
    MyDirPtr init = options.initEntity;
    // The first load is put off until the list is fully built and its creator has had the chance
    // to finish setting it up. The QPointer covers a list deleted before that moment.
    MyListControllerBase::scheduleLater([self, init] {
        if (self)
            snvDetach(self->initDo(init), "MySongDirList.initDo");
    });
}

void MySongDirList::initControllerWorker(const MyDirCtrlPtr &ctrl)
{
    PlaylistStore *store = PlaylistStore::to();
    // A worker already on the controller counts as set up, whatever it does. This keeps the
    // subscription single when it is prepared twice: onSearchTap calls this for its new
    // controller, and the constructor of the search list calls it again.
    if (!store || !ctrl->eventWorkers.empty())
        return;
    std::weak_ptr<MyDirCtrl> weak = ctrl;
    // selectedFun compares with the playing song each time it is asked, so a refresh is enough to
    // move the mark. The controller keeps this worker, so the worker must not own the controller.
    ctrl->addWorker(store->currentSong.addListener([weak](const SongEntity_c &, std::optional<bool>) {
        if (auto c = weak.lock())
            c->update();
    }, nullptr, false));
}

QCoro::Task<> MySongDirList::defItemPlaySong(MyDirCtrlPtr ctrl, MyDirPtr node, QList<MyDirPtr> stack)
{
    // A group has no song to play, and in edit mode a tap must not start playback. The node itself
    // must not be null.
    if (!node->song || ctrl->isEdit())
        co_return;
    auto run = defOnItemTap(nullptr, node, ctrl, stack, {});
    co_await std::move(run);
}

// Builds one Dir node per key under a nameless root. With keyIsPath the key stays as the node's
// path and getFileName gives the shown name; otherwise path and name are both the key. The sort
// settings apply to the groups and to the songs within each.
MyDirPtr MySongDirList::categoryRoot(const QList<QPair<QString, QList<SongEntity_c>>> &index, bool keyIsPath, MyListSortConfig_c config)
{
    auto root = MyDirEntity_c::make(QString(), QString(), MyDirType_e::Dir);
    QList<MyDirPtr> groups;
    for (const auto &[key, songs] : index) {
        auto d = MyDirEntity_c::make(key, keyIsPath ? StringUtilzq_c::getFileName(key) : key, MyDirType_e::Dir);
        // sortSongs works in place and the index is const, so each group sorts its own copy. That
        // sorted list fills both songs and children, hence child i always carries song i.
        QList<SongEntity_c> sorted = songs;
        PlaylistStore::sortSongs(sorted, config.type, config.order);
        QList<MyDirPtr> files;
        for (const SongEntity_c &s : sorted) {
            // A song without an audio source is still listed, with an empty path.
            auto f = MyDirEntity_c::make(s.firstAudio() ? s.firstAudio()->src : QString(), s.name, MyDirType_e::File);
            f->song = s;
            files << f;
        }
        d->songs = sorted;
        d->children = files;
        groups << d;
    }
    root->children = MyDirEntity_c::sortList(groups, config);
    // Set to an empty list rather than left unset: the root has no songs of its own.
    root->songs = QList<SongEntity_c>();
    return root;
}

// Describes where a group's songs come from. A folder is identified by its path, because two
// folders can share a name, while artists and albums go by name. A folder at /a/b gives {"id": 2,
// "listData": [{"path": "/a/b"}]}.
std::optional<JsonNode_c> MySongDirList::songListener(SongDirShowType_e showType, const MyDirPtr &node)
{
    const int id = showType == SongDirShowType_e::Aritsts ? 3 : showType == SongDirShowType_e::Album ? 4 : 2;
    const JsonNode_c item = id == 2 ? JsonNode_c::object({{u"path"_s, node->path}}) : JsonNode_c::object({{u"name"_s, node->name}});
    return JsonNode_c::object({{u"id"_s, id}, {u"listData"_s, JsonNode_c::array({item})}});
}

MyDirList::ListenerMaker MySongDirList::onCreateSongListener() const
{
    // The type is copied instead of capturing the list, so the maker can still be called after the
    // list is gone.
    const SongDirShowType_e t = showType;
    return [t](const MyDirPtr &n) { return songListener(t, n); };
}

MyListBase::IndexHandler MySongDirList::onItemTapFun()
{
    if (dirOptions.onItemTap)
        return MyDirList::onItemTapFun();
    QPointer<MySongDirList> self = this;
    return [self](int i) {
        // The row is looked up at the time of the tap, since the list may have changed or gone
        // since the handler was made.
        const MyDirPtr *n = self ? self->itemAt(i) : nullptr;
        if (!n)
            return;
        if ((*n)->isFile()) {
            snvDetach(defItemPlaySong(self->typedController, *n, self->folderStack), "MySongDirList.play");
            return;
        }
        // The loader just answers true, because categoryRoot has already put the children into the
        // node and there is nothing left to fetch.
        snvDetach(self->pushFolderRoute(*n, [](MyDirPtr) -> QCoro::Task<bool> { co_return true; }), "MySongDirList.open");
    };
}

MyListBase::IndexTest MySongDirList::selectedFun()
{
    if (dirOptions.selected)
        return MyDirList::selectedFun();
    QPointer<MySongDirList> self = this;
    return [self](int i) {
        const MyDirPtr *n = self ? self->itemAt(i) : nullptr;
        // Compared by sid and not by object, as nodes hold their own copies of the songs. Groups
        // are never marked, even when the playing song is in them.
        return n && (*n)->isFile() && (*n)->song && (*n)->song->sid == songDirCurrentSid();
    };
}

MyListCtrlBtn_c<MyList::PositionFun> MySongDirList::onPositionTapFun()
{
    if (dirOptions.onPositionTap)
        return *dirOptions.onPositionTap;
    std::weak_ptr<MyDirCtrl> weak = typedController;
    return MyListCtrlBtn_c<PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        if (auto c = weak.lock())
            defOnPositionTap(c);
    });
}

std::function<QString(int)> MySongDirList::onRemoveDoItemTipFun()
{
    QPointer<MySongDirList> self = this;
    return [self](int i) -> QString {
        const MyDirPtr *n = self ? self->itemAt(i) : nullptr;
        if (!n)
            return QString();
        // A group named Rock with 12 songs reads "Rock（包含12首）". A file or an empty group gives the
        // bare name.
        if ((*n)->songs && !(*n)->songs->isEmpty())
            return (*n)->name + u"（包含"_s + QString::number((*n)->songs->size()) + u"首）"_s;
        return (*n)->name;
    };
}

std::function<QString()> MySongDirList::folderPathBuilderFun()
{
    QPointer<MySongDirList> self = this;
    return [self]() -> QString {
        // A stack of one entry is the root, which has no name to show.
        if (!self || self->folderStack.size() <= 1)
            return QString();
        return self->folderStack.last()->name;
    };
}

QWidget *MySongDirList::buildHeader()
{
    // The storage row belongs to the top level of the folder view alone. Inside a folder, and in
    // the artist and album views, the base header is used.
    if (!showHeader || showType != SongDirShowType_e::Folders || folderStack.size() > 1)
        return MyDirList::buildHeader();
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(int(r(50)), int(r(30)), int(r(50)), int(r(30)));
    h->addWidget(new MySvg(u"cube"_s, r(100)));
    h->addSpacing(int(r(30)));
    h->addWidget(new MyTextMain(u"本地存储"_s), 1);
    h->addWidget(new MySimpleBtn_pointRight);
    auto *tap = new MyGestureDetector(row, [] { snvDetach(MyRoute_c::toNamedRaw(u"/setting/localFileView"_s), "MySongDirList.localFiles"); });
    tap->setObjectName(u"localStorageHeader"_s);
    return tap;
}

QWidget *MySongDirList::buildItemLeading(int index)
{
    const MyDirPtr *p = itemAt(index);
    // Folder rows and song files keep the base picture; only artist and album groups go on from
    // here.
    if (!p || showType == SongDirShowType_e::Folders || (*p)->isFile())
        return MyDirList::buildItemLeading(index);
    // A group shows its first song's cover filling the square.
    const bool grid = controller->useLayoutType() == MyListLayoutType_e::GridBox;
    const double side = grid ? 600 : 160;
    const MyDirPtr &n = *p;
    if (!n->songs || n->songs->isEmpty())
        return new MySvgImage(u"songIcon"_s, r(side));
    MySongIcon::Options o;
    o.borderRadius = grid ? 30 : 25;
    // A first song without a cover passes a default-built image to the icon.
    o.icon = SongEntity_c::tryGetAudioImageSrc(&n->songs->first()).value_or(MySrcImage_c());
    return new MySongIcon(n->songs->first(), side, side, o);
}

// A folder with 3 songs gives "• /a/b" and, on a second line, "• 包含3首歌曲"; an artist or album gives
// the count alone. The line break is added only when the path line stands before it.
QString MySongDirList::itemSubtitle(const MyDirPtr &node) const
{
    QString out;
    if (showType == SongDirShowType_e::Folders)
        out = u"• "_s + node->path;
    if (node->songs && !node->songs->isEmpty())
        out += (out.isEmpty() ? QString() : u"\n"_s) + u"• 包含"_s + QString::number(node->songs->size()) + u"首歌曲"_s;
    return out;
}

// Builds the rows by what the node holds: play and song info need a song, and the ignore row needs
// a remove handler. The closures share ownership of the node, so it stays valid while the menu is
// open.
QCoro::Task<MyItemMenuAnswer_c> MySongDirList::itemMenu(MyDirPtr node, int index)
{
    QPointer<MySongDirList> self = this;
    QList<MySettingListItemData_c> rows;
    if (node->song)
        rows << FolderRows_c::row(std::nullopt, u"playMedia"_s, SnvLangs::btn_play(), std::nullopt, [self, node] {
            if (self)
                snvDetach(defItemPlaySong(self->typedController, node, self->folderStack), "MySongDirList.menuPlay");
        });
    rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToSonglist(), u"将当前歌曲添加到歌单"_s, [self, node] {
        if (node->song) {
            // The song goes in as a parameter and not as a capture. Parameters are stored in the
            // coroutine frame, whereas captures belong to the lambda object, a temporary that is
            // gone at the end of this statement while the task may still be waiting.
            snvDetach([](SongEntity_c s) -> QCoro::Task<> {
                auto t = SongBottomSheetAppend_c::showAppendSongToList(QList<SongEntity_c>{s});
                co_await std::move(t);
            }(*node->song),
                      "MySongDirList.addSong");
            return;
        }
        if (!self || !node->songs || node->songs->isEmpty())
            return;
        // For a whole group the listener record goes along with its songs. When none is made, an
        // empty set of groups is passed instead.
        const auto groups = MyDirEntity_c::createDirList(QList<MyDirPtr>{node}, self->onCreateSongListener());
        snvDetach([](QList<SongEntity_c> songs, SnvDirGroups g, QString word) -> QCoro::Task<> {
            auto t = SongBottomSheetAppend_c::showAppendSongToList(songs, g, word);
            co_await std::move(t);
        }(*node->songs, groups.value_or(SnvDirGroups()), self->groupName),
                  "MySongDirList.addSongs");
    });
    rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToPlaylist(), u"将当前歌曲添加到播放列表，并且会从下一曲开始播放"_s,
                              [node] {
                                  if (node->song)
                                      SongBottomSheet::showAppendSongToPlay({*node->song});
                                  else if (node->songs && !node->songs->isEmpty())
                                      SongBottomSheet::showAppendSongToPlay(*node->songs);
                              });
    const auto share = createItemMenu_lanShare(node, [self](MyDirPtr of) -> QCoro::Task<std::optional<PlaylistEntity_c>> {
        // A null node asks for a playlist of the whole list; otherwise only the given group is
        // shared, and an empty group answers with a toast and no playlist.
        if (!of)
            co_return self ? std::optional<PlaylistEntity_c>(self->createPlaylist()) : std::nullopt;
        if (!of->songs || of->songs->isEmpty()) {
            MyPopup::showEasyToast(u"该文件夹内没有歌曲"_s);
            co_return std::nullopt;
        }
        co_return s_createPlaylist(QList<MyDirPtr>{of});
    });
    if (share)
        rows << *share;
    if (node->song)
        rows << FolderRows_c::row(u"info"_s, std::nullopt, SnvLangs::btn_songInfo(), std::nullopt, [node] {
            snvDetach(SongBottomSheet::showSongInfo(*node->song), "MySongDirList.info");
        });
    if (!use_onRemoveDo.isHide()) {
        // The handler, the controller and both texts are copied here, so the confirmation can run
        // without the list widget.
        auto act = use_onRemoveDo.fun;
        auto ctrl = typedController;
        const QString title = removeTipTitle.value_or(u"忽略扫描"_s);
        const QString text = onRemoveDoItemTipFun()(index);
        rows << FolderRows_c::row(std::nullopt, u"subtract"_s, u"忽略扫描"_s, u"忽略扫描该项，不会删除源文件"_s, [ctrl, act, index, title, text] {
            MyList::BehaviorAction run = [act, index, title, text]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                // Lives in this coroutine's frame and is captured by reference below, which holds
                // because the frame waits for the alert. It stays empty when the user does not
                // confirm, or when there is no handler.
                std::optional<MyListCtrlBehavior_e> answer;
                MyAlertOptions_c o;
                o.contentStr = text;
                o.onConfirmAsync = [act, index, &answer]() -> QCoro::Task<QVariant> {
                    if (act) {
                        auto del = act({index});
                        answer = co_await std::move(del);
                    }
                    // Closing comes after the answer is stored, since the coroutine that returns
                    // it goes on once the alert is closed.
                    MyPopup::closeTop();
                    co_return QVariant(true);
                };
                auto alert = MyPopup::showAlert(title, o);
                co_await std::move(alert);
                co_return answer;
            };
            snvDetach(MyListControllerBase::autoSave(ctrl, run), "MySongDirList.ignore");
        });
    }
    co_return MyItemMenuAnswer_c{node->name, itemSubtitle(node), rows};
}

std::function<void()> MySongDirList::createOnSearchPopup()
{
    if (!enableSearch)
        return {};
    QPointer<MySongDirList> self = this;
    return [self] {
        if (self)
            self->onSearchTap();
    };
}

void MySongDirList::onSearchTap()
{
    const MyDirPtr cur = currentFolder();
    // The search gets a controller of its own over a copy of the rows now shown, so filtering and
    // ticking there leave this list's controller alone. The nodes themselves are shared.
    auto ctrl = MyDirList::makeController(typedController->list);
    initControllerWorker(ctrl);
    MySongDirListOptions_c o;
    // Search is off inside the search list, so it cannot open another search on top of itself. The
    // remove handler is carried over, which keeps the ignore row available on search results.
    o.enableSearch = false;
    o.showHeader = false;
    o.onRemoveDo = dirOptions.onRemoveDo;
    o.removeTipTitle = dirOptions.removeTipTitle;
    o.groupName = groupName;
    // Starts the search list in the folder the user is looking at, not at the root.
    o.initEntity = cur;
    const SongDirShowType_e type = showType;
    auto builder = [ctrl, type, o]() -> MyDirList * {
        auto *l = new MySongDirList(ctrl, type, o);
        l->setObjectName(u"songDirSearchList"_s);
        return l;
    };
    snvDetach(MyDirList::showSearchSongs(builder), "MySongDirList.search");
}

QCoro::Task<MyList::MenuRows> MySongDirList::dirMenuRows()
{
    QPointer<MySongDirList> self = this;
    MenuRows rows;
    if (enableSearch)
        rows << FolderRows_c::row(u"search"_s, std::nullopt, SnvLangs::labelText_search(), u"众里寻她千百度，蓦然回首"_s, [self] {
            if (self)
                self->onSearchTap();
        });
    if (dirOptions.enableCheck) {
        // Evaluated when a menu row is tapped, so it sees the ticks of that moment. A ticked file
        // adds one song and a ticked group all of its songs: a group of 12 and one file give 13
        // songs and one dir. A song reached twice is counted twice.
        auto ticked = [self]() -> std::pair<QList<SongEntity_c>, QList<MyDirPtr>> {
            QList<SongEntity_c> songs;
            QList<MyDirPtr> dirs;
            if (!self)
                return {songs, dirs};
            auto ctrl = self->typedController;
            for (int i : ctrl->checkIndexList) {
                // Skips ticks that no longer fit the list, for example after it became shorter.
                if (i < 0 || i >= ctrl->list.size())
                    continue;
                const MyDirPtr &n = ctrl->list[i];
                if (n->song)
                    songs << *n->song;
                else if (n->songs)
                    songs += *n->songs;
                if (n->isDir())
                    dirs << n;
            }
            return {songs, dirs};
        };
        rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToSonglist(), u"将选中的歌曲添加到歌单中"_s, [self, ticked] {
            if (!self)
                return;
            // Edit mode is opened first, so that a user who has ticked nothing yet is left in a
            // list where rows can be ticked when the toast appears.
            self->typedController->ensureEditOpen();
            if (self->typedController->checkIndexList.isEmpty()) {
                MyPopup::showEasyToast(u"请选择要添加的歌曲"_s);
                return;
            }
            const auto [songs, dirs] = ticked();
            // Different from having no ticks: groups can be ticked that hold no songs.
            if (songs.isEmpty()) {
                MyPopup::showEasyToast(u"选择的内容里没有歌曲"_s);
                return;
            }
            const auto groups = MyDirEntity_c::createDirList(dirs, self->onCreateSongListener());
            snvDetach([](QList<SongEntity_c> s, SnvDirGroups g, QString word) -> QCoro::Task<> {
                auto t = SongBottomSheetAppend_c::showAppendSongToList(s, g, word);
                co_await std::move(t);
            }(songs, groups.value_or(SnvDirGroups()), self->groupName),
                      "MySongDirList.addTicked");
        });
        rows << FolderRows_c::row(std::nullopt, u"share"_s, SnvLangs::btn_addToPlaylist(), u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s,
                                  [self, ticked] {
                                      if (!self)
                                          return;
                                      self->typedController->ensureEditOpen();
                                      if (self->typedController->checkIndexList.isEmpty()) {
                                          MyPopup::showEasyToast(u"请选择要添加的歌曲"_s);
                                          return;
                                      }
                                      const auto songs = ticked().first;
                                      if (songs.isEmpty())
                                          MyPopup::showEasyToast(u"选择的内容里没有歌曲"_s);
                                      else
                                          SongBottomSheet::showAppendSongToPlay(songs);
                                  });
    }
    auto base = MyDirList::dirMenuRows();
    // The rows added here come first and those of the base class follow.
    rows += co_await std::move(base);
    co_return rows;
}

namespace {

// Opens the picker at once with placeholder rows, while fill loads the library beside it and then
// puts the real groups into the shared controller.
QCoro::Task<std::optional<QList<MyDirPtr>>> songDirPicker(SongDirShowType_e showType, int listSortId, QString title, QString itemName)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    // Half the window's width at the moment the picker opens; it is not computed again afterwards.
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    co.isAllShimmer = true;
    auto ctrl = MyDirList::makeController({}, co);
    MyDirList::PickerArgs_c args;
    args.ctrl = ctrl;
    args.title = title;
    args.itemName = itemName;
    // Shared with the arguments, so search and fill find the list here once it has been stored.
    // Until then, and after the list is deleted, the pointer inside is null.
    auto holder = args.holder;
    // Both loaders have nothing to do, because fill supplies the complete tree.
    args.loadAll = [](MyDirPtr) -> QCoro::Task<bool> { co_return true; };
    args.loadFolder = [](MyDirPtr) -> QCoro::Task<bool> { co_return true; };
    args.search = [ctrl, holder](QString text) -> QCoro::Task<> {
        QPointer<MyDirList> view = *holder;
        const MyDirPtr cur = view ? view->currentFolder() : nullptr;
        const QList<MyDirPtr> all = cur ? cur->children.value_or(QList<MyDirPtr>()) : QList<MyDirPtr>();
        const QList<MyDirPtr> hits = text.isEmpty() ? QList<MyDirPtr>() : MyDirList::searchSongs(all, text);
        // An empty text and a search without hits are treated alike: the whole folder is shown
        // again and isCrudeList is set to true. It is false only while hits are on screen.
        ctrl->setCtxVal(u"isCrudeList"_s, hits.isEmpty());
        ctrl->update_list(hits.isEmpty() ? all : hits);
        co_return;
    };
    args.listBuilder = [ctrl, showType](const MyDirList::PickerHooks_c &h) -> MyDirList * {
        MySongDirListOptions_c o;
        o.enableCheck = false;
        o.enableSearch = false;
        o.showHeader = false;
        o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>::hide();
        // With these handlers set, onItemTapFun, selectedFun and onPositionTapFun use the base
        // class's path, so a tap in the picker does not play a song. The last argument tells a
        // folder selection (true) from a plain tap (false).
        o.onItemTap = [h](const MyDirPtr &n, int i) { h.onItemTap(n, i, false); };
        o.onSelectDir = [h](const MyDirPtr &n, int i) { h.onItemTap(n, i, true); };
        o.selected = h.selected;
        o.onPositionTap = h.positionBtn;
        o.onShowNewSongList = h.onShowNewSongList;
        auto *l = new MySongDirList(ctrl, showType, o);
        l->setObjectName(u"songDirPickerList"_s);
        return l;
    };
    // The library's index, loaded when the picker starts.
    auto fill = [](MyDirCtrlPtr ctrl, SongDirShowType_e showType, int listSortId, std::shared_ptr<QPointer<MyDirList>> holder) -> QCoro::Task<> {
        PlaylistStore *store = PlaylistStore::to();
        auto cfgRead = MyListSortConfig_c::getListSortConfig(listSortId);
        const MyListSortConfig_c cfg = co_await std::move(cfgRead);
        QList<QPair<QString, QList<SongEntity_c>>> index;
        // Without a store the index stays empty, and the picker ends up with an empty list instead
        // of endless placeholders.
        if (store) {
            SnvSongsCategory_c &cate = showType == SongDirShowType_e::Aritsts ? store->cateArtists : store->cateFloders;
            // The saved library, unless a page of this run has read it already.
            if (!store->localSongs.songAvailable) {
                auto library = PlaylistLocalSongs::updateLoadSongs();
                co_await std::move(library);
                // Drops a grouping made before the library was read, so that the check below
                // builds it again from the songs just loaded.
                cate.clearLoad();
            }
            // A grouping that is already there is used again, which makes later pickers quick to
            // fill.
            if (!cate.hasLoad()) {
                auto load = cate.loadFloders(store->localSongs.song);
                co_await std::move(load);
            }
            for (const QString &k : cate.floderSongs.keys())
                index.append({k, cate.floderSongs.value(k).value_or(SnvFiledSongs_c()).toList()});
        }
        const MyDirPtr root = MySongDirList::categoryRoot(index, showType == SongDirShowType_e::Folders, cfg);
        // categoryRoot sets children in every case, so the dereference holds for an empty index
        // too.
        ctrl->list = *root->children;
        ctrl->setIsAllShimmer(false);
        // The awaits above give the user time to close the picker, so the list is checked again
        // before it receives the tree.
        if (*holder) {
            auto init = (*holder)->initDo(root);
            co_await std::move(init);
        }
    };
    // Detached, so the picker below does not wait for the library.
    snvDetach(fill(ctrl, showType, listSortId, holder), "MySongDirList.pickerFill");
    auto run = MyDirList::showSelectDirSimple(args);
    co_return co_await std::move(run);
}

} // namespace

// Groups are ordered by the sort settings saved for local folders. The result of the picker is
// passed on unchanged, including no value.
QCoro::Task<std::optional<QList<MyDirPtr>>> MySongDirList::showSelectDir()
{
    auto run = songDirPicker(SongDirShowType_e::Folders, MyListSortConfig_c::localFoldersId, u"选择本地歌曲文件夹"_s, u"文件夹"_s);
    co_return co_await std::move(run);
}

// Works like showSelectDir over the artist grouping, with its own saved sort settings and a title
// chosen by the caller.
QCoro::Task<std::optional<QList<MyDirPtr>>> MySongDirList::showSelectArtists(QString title)
{
    auto run = songDirPicker(SongDirShowType_e::Aritsts, MyListSortConfig_c::localArtistsId, title, u"歌手"_s);
    co_return co_await std::move(run);
}
