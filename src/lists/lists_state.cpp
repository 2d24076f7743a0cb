/*
 * Builds a new widget tree for the music page at each call: the favourites card on top and under
 * it a playlist list filled from the store. The list kind is read once during the build and handed
 * to the removal, save and kind handlers, so a later change of musicPageContentType shows only in
 * content built after it.
 */
#include "lists/lists_state.h"

#include "library/playlist_store.h"
#include "lists/playlist_pick_sheets.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget *ListsState_c::buildMusicContent()
{
    auto *w = new QWidget;
    w->setObjectName(u"musicContent"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(BuildPlaylistFavory::build(true));
    PlaylistStore *store = PlaylistStore::to();
    // Any kind other than Mine is treated as Local. The same flag picks the store's list and
    // switches the access display and LAN sharing, and without a store the list starts empty.
    const bool mine = musicPageContentType == PlayListContentType_e::Mine;
    const PlayListContentType_e kind = mine ? PlayListContentType_e::Mine : PlayListContentType_e::Local;
    auto ctrl = PlaylistListCtrl::make(store ? (mine ? store->lists_my : store->lists_local) : QList<PlaylistEntity_c>(), {},
                                       PlayListsDetail::initControllerWorker());
    ctrl->initialize();
    PlayListsDetailOptions_c o;
    o.enable_indexBar = true;
    o.enable_itemScript = true;
    o.enable_checkFavory = true;
    o.showAccess = mine;
    o.enable_lanShare = mine;
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show, [ctrl, kind](QList<int> checked)
                                                          -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto run = PlayListsDetail::playlist_onRemoveTap(kind, ctrl, checked);
        co_return co_await std::move(run);
    });
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<PlaylistEntity_c>::EditSaveFun>(
        MyListCtrlBtnState_e::Show, [kind](const QList<PlaylistEntity_c> &lists, bool) -> QCoro::Task<bool> {
            auto run = PlayListsDetail::playlist_onEditSave(kind, lists);
            co_return co_await std::move(run);
        });
    PlayListsDetail::useKindHandlers(o, ctrl, kind);
    auto *list = new PlayListsDetail(ctrl, o);
    // The stretch of 1 gives the list the height that the card leaves.
    col->addWidget(list, 1);
    return w;
}
