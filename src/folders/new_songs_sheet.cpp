// The new-songs sheet of the folder lists: the song nodes newer than the folder's previous visit,
// shown as a song list, with a select-all toggle when a picker opens it.
#include "folders/dir_list.h"

#include "data/playlist_entity.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "lists/playlist_songs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The size test is a cheap way out, not the answer: the selection can also hold nodes from
// elsewhere, so each path is still looked up. Two new songs against three other selected files
// pass the size test and fail the lookup. No nodes counts as not all selected.
bool MyDirList::newSongsAllSelected(const QList<MyDirPtr> &nodes, const MyDirSelection_c &selection)
{
    if (nodes.isEmpty() || selection.size() < nodes.size())
        return false;
    for (const MyDirPtr &n : nodes)
        if (!selection.contains(n->path))
            return false;
    return true;
}

// Shows the songs under a controller of its own and finishes when the sheet closes.
QCoro::Task<> MyDirList::showNewSongList(QList<MyDirPtr> nodes, std::shared_ptr<MyListControllerBase> ctrl, NewSongsOptions_c options)
{
    QList<SongEntity_c> songs;
    // Nodes without a song are left out, so row i stands for nodes[i] only when every node passed
    // in has a song. Callers that map rows back to nodes depend on that.
    for (const MyDirPtr &n : nodes)
        if (n->song)
            songs << *n->song;
    PlaylistEntity_c temp = PlaylistPid_e::createPlaylist_Temp();
    temp.setSongs(songs);
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    // The controller is deleted by hand after the sheet has closed, so it must not go away by
    // itself before.
    co.enableAutoDelete = false;
    auto songCtrl = SongListCtrl::make(songs, co, PlaylistSongs::initControllerWorker());
    songCtrl->initialize();
    // The caller's updates refresh the song list while the sheet is open.
    std::weak_ptr<SongListCtrl> weakSongs = songCtrl;
    StreamzqSubscription_c link;
    // link stays in this coroutine's frame as long as the sheet is open. The watcher holds the
    // song controller weakly, so it does not keep it alive.
    if (ctrl)
        link = ctrl->addWatcher([weakSongs] {
            if (auto s = weakSongs.lock())
                s->update();
        });
    // Everything is captured by value because the sheet calls this to build its content.
    auto body = [songCtrl, temp, options]() -> QWidget * {
        PlaylistSongsOptions_c o;
        o.enable_search = options.enable_search;
        o.enableDrop = false;
        o.enable_download = false;
        o.enable_itemBind = false;
        o.enable_itemScript = false;
        o.enable_menuEdit_sort = false;
        o.enable_indexBar = true;
        o.enable_addToOther = true;
        o.enable_addToPlaylist = true;
        o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>::hide();
        o.onPositionTap = options.onPositionTap;
        o.onItemTap = options.onItemTap;
        o.selected = options.selected;
        auto *list = new PlaylistSongs(songCtrl, [temp] { return temp; }, o);
        list->setObjectName(u"newSongsList"_s);
        return options.buildPopupContent ? options.buildPopupContent(list) : list;
    };
    MyBottomSheetOptions_c so;
    so.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    so.onConfirm = options.onConfirm;
    auto sheet = MyPopup::showBottomSheet(body, u"新增歌曲"_s, so);
    co_await std::move(sheet);
    songCtrl->deleteCtrl();
}

// Ticks go straight into the selection shared with the folder list, so there is nothing to hand
// back when the sheet closes.
QCoro::Task<> MyDirList::showNewSongListSimple(QPointer<MyDirList> view, MyDirSelectionPtr selection)
{
    if (!view)
        co_return;
    const MyDirPtr cur = view->currentFolder();
    const QList<MyDirPtr> nodes = cur && cur->newSongs ? *cur->newSongs : QList<MyDirPtr>();
    NewSongsOptions_c o;
    o.enable_search = false;
    o.onPositionTap = view->dirOptions.onPositionTap;
    // The view may be gone and i may lie outside nodes, so both are checked before the folder
    // list's own tap handler gets the node.
    o.onItemTap = [view, nodes](const SongEntity_c &, int i) {
        if (view && view->dirOptions.onItemTap && i >= 0 && i < nodes.size())
            view->dirOptions.onItemTap(nodes[i], i);
    };
    o.selected = [view, nodes](const SongEntity_c &, int i) {
        return view && view->dirOptions.selected && i >= 0 && i < nodes.size() && view->dirOptions.selected(nodes[i], i);
    };
    o.buildPopupContent = [nodes, selection](QWidget *list) -> QWidget * {
        auto *w = new QWidget;
        w->setObjectName(u"newSongsSimple"_s);
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(list, 1);
        auto *bar = new QWidget;
        auto *h = new QHBoxLayout(bar);
        h->setContentsMargins(int(r(50)), int(r(20)), int(r(50)), int(r(20)));
        h->setSpacing(0);
        MyBtnParams tp;
        const bool all = newSongsAllSelected(nodes, *selection);
        tp.text = all ? u"取消全选"_s : u"全选"_s;
        tp.selected = all;
        tp.shadow = false;
        auto *toggle = new MyBtn(tp);
        toggle->setObjectName(u"newSongsToggle"_s);
        QPointer<MyBtn> tg = toggle;
        QPointer<QWidget> songList = list;
        toggle->painter.params.onTap = [nodes, selection, tg, songList] {
            // Worked out again at each tap, since row taps may have changed the selection since
            // the button was built.
            const bool allNow = newSongsAllSelected(nodes, *selection);
            // Only the nodes of this sheet are added or removed; other selected files stay
            // selected.
            for (const MyDirPtr &n : nodes) {
                if (allNow)
                    selection->remove(n->path);
                else
                    selection->insert(n->path, n);
            }
            if (auto *l = qobject_cast<PlaylistSongs *>(songList.data()))
                l->songCtrl()->update();
            if (tg) {
                const bool on = newSongsAllSelected(nodes, *selection);
                tg->painter.params.text = on ? u"取消全选"_s : u"全选"_s;
                tg->painter.params.selected = on;
                // The two labels differ in width, so the layout has to ask for the size again.
                tg->updateGeometry();
                tg->update();
            }
        };
        h->addWidget(toggle);
        h->addSpacing(int(r(50)));
        // Closing is all it does, as the ticks have already been stored.
        auto *ok = new MyFullBtn([] { MyPopup::closeTop(); }, u"确定"_s);
        ok->setObjectName(u"newSongsConfirm"_s);
        h->addWidget(ok, 1);
        col->addWidget(bar);
        return w;
    };
    // With the folder list's controller passed along, an update of that list also refreshes the
    // rows in the sheet.
    auto sheet = showNewSongList(nodes, view->typedController, o);
    co_await std::move(sheet);
}
