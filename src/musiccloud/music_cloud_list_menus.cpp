// The list menu, the row menu and the search sheet of MusicCloudList.
#include "musiccloud/music_cloud_list.h"

#include "core/detached_task.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/lists_search_bar.h"
#include "lists/song_bottom_sheet.h"

#include <QBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds one menu row for both menus below. Callers pass an icon either as svgName or as svgImg
// and leave the other std::nullopt, so the two leader fields do not compete. An absent info leaves
// the row without a second line of text.
MySettingListItemData_c cloudMenuEntry(const QString &title, std::optional<QString> svgName, std::optional<QString> svgImg,
                                       std::optional<QString> info, MySettingListItemData_c::TapFun tap)
{
    MySettingListItemData_c r;
    r.title = title;
    r.leaderSvgName = std::move(svgName);
    r.leaderSvgImg = std::move(svgImg);
    r.infoCross = std::move(info);
    // Reads r.infoCross and not info, because info has already been moved from at this point.
    r.longInfo = MySettingListItemData_c::isLongInfo(r.infoCross);
    r.onItemTap = std::move(tap);
    return r;
}

// Shared by the list menu and the row menu, so that both entries explain the action with the same
// words.
const QString kCloudMenuAddToPlayInfo = u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s;

// Runs an action of the list's checked songs (after the menu closed).
void cloudMenuWithChecked(QPointer<MusicCloudList> list, std::optional<QString> tip,
                          std::function<void(QPointer<MusicCloudList>, QList<SongEntity_c>)> act)
{
    // The menu is closed before anything else opens, since closeTop acts on the topmost popup. It
    // also closes when the list is already gone.
    MyPopup::closeTop();
    if (!list)
        return;
    // The lambda captures nothing and takes its values as parameters. A coroutine copies its
    // parameters into its own frame, while captures would stay in this temporary closure, which is
    // gone once the statement ends and the coroutine may still be suspended.
    snvDetach([](QPointer<MusicCloudList> list, std::optional<QString> tip,
                 std::function<void(QPointer<MusicCloudList>, QList<SongEntity_c>)> act) -> QCoro::Task<> {
        auto pick = list->showLoadCheckSongList(tip);
        const auto songs = co_await std::move(pick);
        // No answer and an empty choice both end here without running act. The list may have been
        // destroyed during the wait, so act receives the QPointer and has to check it before using
        // it.
        if (songs && !songs->isEmpty())
            act(list, *songs);
    }(list, std::move(tip), std::move(act)), "MusicCloudList.checkedAction");
}

// Shows the sort sheet and reports through the returned behaviour whether the rows changed.
// Closing the sheet without choosing an order gives None, so nothing is saved for it.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> cloudMenuSort(QPointer<MusicCloudList> list)
{
    if (!list)
        co_return MyListCtrlBehavior_e::None;
    // The flag is shared because the sheet's callback sets it and this coroutine reads it after
    // the sheet has closed.
    auto sorted = std::make_shared<bool>(false);
    // The callback holds the controller itself, so sorting does not depend on the list widget
    // still being there.
    auto ctrl = list->cloudCtrl();
    auto show = SongBottomSheet::showSortSongs(
        [ctrl, sorted](SnvLocalFileSortType_e type, MySortOrder_e order) -> QCoro::Task<> {
            MusicCloudList::sortRows(ctrl->list, type, order);
            ctrl->setEditChange();
            *sorted = true;
            // Closing comes after sorting and setting the flag, so the code after the wait below
            // sees the finished result.
            MyPopup::closeTop();
            co_return;
        },
        MySortOrder_e::Asc, SnvLocalFileSortType_e::Name);
    co_await std::move(show);
    // The category index was made for the old row order and has to be dropped after a sort. The
    // widget is checked again because it may have gone while the sheet was open.
    if (*sorted && list)
        list->clearSongsCateIndex();
    co_return *sorted ? MyListCtrlBehavior_e::SaveAndUpdate : MyListCtrlBehavior_e::None;
}

// The confirmation of the row menu's remove; true when the handler removed the row.
QCoro::Task<bool> cloudMenuRemoveConfirm(QPointer<MusicCloudList> list, MusicCloudListItem_c row, int index)
{
    // Without a remove handler there is nothing to confirm, so no alert appears and the answer is
    // false.
    if (!list || !list->co.onItemRemoveDo)
        co_return false;
    auto removed = std::make_shared<bool>(false);
    // The handler and the controller are copied out of the list now, because the alert can outlive
    // the widget.
    auto handler = list->co.onItemRemoveDo;
    auto ctrl = list->cloudCtrl();
    MyAlertOptions_c o;
    o.contentStr = MusicCloudList::cateWord(row);
    o.onConfirmAsync = [handler, ctrl, row, index, removed]() -> QCoro::Task<QVariant> {
        // The alert stays open while the handler runs and is closed after its answer is stored.
        // The final co_return therefore reads the handler's own result. Cancelling leaves the flag
        // false.
        auto run = handler(ctrl, row, index);
        *removed = co_await std::move(run);
        MyPopup::closeTop();
        co_return QVariant();
    };
    auto show = MyPopup::showAlert(list->removeTipTitle.value_or(u"确认删除?"_s), o);
    co_await std::move(show);
    co_return *removed;
}

} // namespace

// ---- list menu

QList<MySettingListItemData_c> MusicCloudList::listMenuRows()
{
    // The entries run later, when the user taps them, and the widget may be deleted by then. They
    // capture this guarded pointer instead of this, and test it before use.
    QPointer<MusicCloudList> self = this;
    QList<MySettingListItemData_c> rows;
    const bool check = co.enableCheck;
    if (co.enable_upload && check)
        rows.append(cloudMenuEntry(u"上传歌曲"_s, u"upload"_s, std::nullopt, std::nullopt,
                                   [self](MySettingList *, const MySettingListItemData_c &, int) {
                                       MyPopup::closeTop();
                                       if (self)
                                           snvDetach(self->doUpload(), "MusicCloudList.menuUpload");
                                   }));
    if (co.enable_search)
        rows.append(cloudMenuEntry(u"搜索"_s, std::nullopt, u"search"_s, u"众里寻她千百度，蓦然回首"_s,
                                   [self](MySettingList *, const MySettingListItemData_c &, int) {
                                       MyPopup::closeTop();
                                       if (self)
                                           snvDetach(self->createSearchPopup(), "MusicCloudList.menuSearch");
                                   }));
    if (co.enable_addToOther && check) {
        rows.append(cloudMenuEntry(u"添加到其他歌单"_s, u"share"_s, std::nullopt, std::nullopt,
                                   [self](MySettingList *, const MySettingListItemData_c &, int) {
                                       // No closeTop here: cloudMenuWithChecked closes the menu
                                       // itself, and a second call would act on whatever popup
                                       // lies beneath. The same holds for the playlist and sharing
                                       // entries.
                                       cloudMenuWithChecked(self, std::nullopt, [](QPointer<MusicCloudList>, QList<SongEntity_c> songs) {
                                           snvDetach(SongBottomSheet::showAppendSongToList(songs), "MusicCloudList.addToList");
                                       });
                                   }));
        rows.append(cloudMenuEntry(u"添加到播放列表"_s, u"share"_s, std::nullopt, kCloudMenuAddToPlayInfo,
                                   [self](MySettingList *, const MySettingListItemData_c &, int) {
                                       cloudMenuWithChecked(self, std::nullopt, [](QPointer<MusicCloudList>, QList<SongEntity_c> songs) {
                                           SongBottomSheet::showAppendSongToPlay(songs);
                                       });
                                   }));
    }
    // Offered only while the LAN server is enabled at the moment the menu is built. A change of
    // that setting shows the next time the menu opens.
    if (check && ListsAsks::enableLanServer())
        rows.append(cloudMenuEntry(u"共享到其他设备播放"_s, std::nullopt, u"server"_s, std::nullopt,
                                   [self](MySettingList *, const MySettingListItemData_c &, int) {
                                       cloudMenuWithChecked(self, std::nullopt, [](QPointer<MusicCloudList>, QList<SongEntity_c> songs) {
                                           ListsAsks::showLanShare(std::nullopt, songs, false);
                                       });
                                   }));
    if (co.enable_menuEdit_sort)
        rows.append(cloudMenuEntry(u"排序"_s, u"sort"_s, std::nullopt, std::nullopt,
                                   [self](MySettingList *, const MySettingListItemData_c &, int) {
                                       MyPopup::closeTop();
                                       if (!self)
                                           return;
                                       // The sort runs inside autoSave, which receives the
                                       // behaviour returned by cloudMenuSort. The sort code itself
                                       // therefore does not call a save.
                                       snvDetach(MyListControllerBase::autoSave(self->controller, [self]() { return cloudMenuSort(self); }),
                                                 "MusicCloudList.sort");
                                   }));
    if (check)
        rows.append(cloudMenuEntry(u"下载"_s, std::nullopt, u"download"_s, u"下载选中的网络歌曲"_s,
                                   [self](MySettingList *, const MySettingListItemData_c &, int) {
                                       if (!self)
                                           return;
                                       // Unlike the entries that go through cloudMenuWithChecked,
                                       // download reads the checked indexes directly and asks for
                                       // no further choice. Edit mode is opened first so that the
                                       // check state is ready to be read.
                                       self->controller->ensureEditOpen();
                                       QList<SongEntity_c> songs;
                                       // Indexes without a row and rows that give no song are
                                       // skipped. With rows 0 and 3 checked and row 3 not being a
                                       // song, one song is downloaded.
                                       for (int i : self->controller->checkIndexList)
                                           if (const Row *row = self->itemAt(i))
                                               if (const auto song = row->toSong())
                                                   songs.append(*song);
                                       // The hint depends on the checked indexes and not on the
                                       // songs collected. If rows are checked but none of them is
                                       // a song, the menu closes with no download and no hint.
                                       if (self->controller->checkIndexList.isEmpty())
                                           MyPopup::showEasyToast(u"请选择要下载的歌曲"_s);
                                       else if (!songs.isEmpty())
                                           ListsAsks::addDownloadSongList(songs);
                                       MyPopup::closeTop();
                                   }));
    return rows;
}

MyList::MenuTapFun MusicCloudList::onMenuTapFun()
{
    // The returned function puts this list's entries ahead of the rows handed in by the kit. If
    // the list is gone, the kit's rows go back unchanged.
    QPointer<MusicCloudList> self = this;
    return [self](MenuRows kitRows, bool) -> QCoro::Task<std::optional<MenuRows>> {
        if (!self)
            co_return kitRows;
        MenuRows rows = self->listMenuRows();
        rows.append(kitRows);
        co_return rows;
    };
}

// ---- row menu

QList<MySettingListItemData_c> MusicCloudList::itemMenuRows(const Row &row, int index)
{
    // Entries that change the list use this guarded pointer and the index. Those that just need
    // the song work on a copy and do not touch the list.
    QPointer<MusicCloudList> self = this;
    QList<MySettingListItemData_c> rows;
    // The song is taken once, when the menu is built, and copied into the entries. They keep
    // acting on the row the user opened, even if the list changes while the menu is open.
    const std::optional<SongEntity_c> song = row.toSong();
    rows.append(cloudMenuEntry(u"添加到其他歌单"_s, u"share"_s, std::nullopt, std::nullopt,
                               [song](MySettingList *, const MySettingListItemData_c &, int) {
                                   // A row that is not a song gets a hint, and the menu stays open
                                   // because the return comes before closeTop.
                                   if (!song) {
                                       MyPopup::showEasyToast(u"这不是一首歌曲"_s);
                                       return;
                                   }
                                   MyPopup::closeTop();
                                   snvDetach(SongBottomSheet::showAppendSongToList({*song}), "MusicCloudList.rowAddToList");
                               }));
    rows.append(cloudMenuEntry(u"添加到播放列表"_s, u"share"_s, std::nullopt, kCloudMenuAddToPlayInfo,
                               [song](MySettingList *, const MySettingListItemData_c &, int) {
                                   if (!song) {
                                       MyPopup::showEasyToast(u"这不是一首歌曲"_s);
                                       return;
                                   }
                                   SongBottomSheet::showAppendSongToPlay({*song});
                                   MyPopup::closeTop();
                               }));
    if (ListsAsks::enableLanServer())
        rows.append(cloudMenuEntry(u"共享到其他设备播放"_s, std::nullopt, u"server"_s, std::nullopt,
                                   [song](MySettingList *, const MySettingListItemData_c &, int) {
                                       if (!song) {
                                           MyPopup::showEasyToast(u"未选择歌曲"_s);
                                           return;
                                       }
                                       MyPopup::closeTop();
                                       ListsAsks::showLanShare(std::nullopt, {*song}, true);
                                   }));
    rows.append(cloudMenuEntry(u"详情"_s, std::nullopt, u"info"_s, std::nullopt,
                               [song](MySettingList *, const MySettingListItemData_c &, int) {
                                   if (!song) {
                                       MyPopup::showEasyToast(u"这不是一首歌曲"_s);
                                       return;
                                   }
                                   // This entry does not close the row menu itself before asking
                                   // for the song's details.
                                   snvDetach(SongBottomSheet::showSongInfo(*song), "MusicCloudList.songInfo");
                               }));
    rows.append(cloudMenuEntry(u"修改信息"_s, std::nullopt, u"edit"_s, std::nullopt,
                               [self, index](MySettingList *, const MySettingListItemData_c &, int) {
                                   MyPopup::closeTop();
                                   if (!self)
                                       return;
                                   snvDetach(MyListControllerBase::autoSave(self->controller, [self, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                       // The list is tested a second time, because this body runs
                                       // when autoSave calls it and not at the moment of the tap.
                                       // editRow then decides which behaviour is reported.
                                       if (!self)
                                           co_return MyListCtrlBehavior_e::None;
                                       auto run = self->editRow(index);
                                       co_return co_await std::move(run);
                                   }), "MusicCloudList.editRow");
                               }));
    rows.append(cloudMenuEntry(u"下载"_s, std::nullopt, u"download"_s, std::nullopt,
                               [song](MySettingList *, const MySettingListItemData_c &, int) {
                                   if (song)
                                       ListsAsks::addDownloadSongList({*song});
                                   MyPopup::closeTop();
                               }));
    // The entry exists only for lists that were given a remove handler. removeTipTitle, when set,
    // names this entry and also serves as the title of the confirmation.
    if (co.onItemRemoveDo)
        rows.append(cloudMenuEntry(removeTipTitle.value_or(u"删除"_s), u"subtract"_s, std::nullopt, std::nullopt,
                                   [self, row, index](MySettingList *, const MySettingListItemData_c &, int) {
                                       MyPopup::closeTop();
                                       if (!self)
                                           return;
                                       snvDetach(MyListControllerBase::autoSave(self->controller, [self, row, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                           auto run = cloudMenuRemoveConfirm(self, row, index);
                                           const bool removed = co_await std::move(run);
                                           // A false answer means the user cancelled, the removal
                                           // failed, or the handler did all the follow-up work
                                           // itself, as MusicCloudPage::removeOne does. Nothing
                                           // further may happen to the rows or the checks in that
                                           // case.
                                           if (!removed || !self)
                                               co_return MyListCtrlBehavior_e::None;
                                           // The checked indexes must follow the removal, since
                                           // later rows move up by one. After row 2 is removed,
                                           // the row that was at 4 stands at 3.
                                           MusicCloudList::dropCheckedIndex(self->controller->checkIndexList, index);
                                           co_return MyListCtrlBehavior_e::SaveAndUpdate;
                                       }), "MusicCloudList.removeRow");
                                   }));
    return rows;
}

MyListCtrlBtn_c<MyListBase::ItemMenuFun> MusicCloudList::onItemMenuFun()
{
    QPointer<MusicCloudList> self = this;
    MyListBase::ItemMenuFun f = [self](int index, QList<MySettingListItemData_c> kitRows) -> QCoro::Task<MyItemMenuAnswer_c> {
        // A missing list or an index that no longer has a row gives an empty answer instead of a
        // menu.
        if (!self)
            co_return MyItemMenuAnswer_c{};
        const Row *row = self->itemAt(index);
        if (!row)
            co_return MyItemMenuAnswer_c{};
        // itemAt returns a pointer to the list's own row. The copy keeps the menu's data valid
        // when the list is edited or reloaded.
        const Row copy = *row;
        QList<MySettingListItemData_c> rows = self->itemMenuRows(copy, index);
        rows.append(kitRows);
        co_return MyItemMenuAnswer_c{cateWord(copy), std::nullopt, rows};
    };
    return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(MyListCtrlBtnState_e::Show, f);
}

// ---- search sheet

QCoro::Task<> MusicCloudList::createSearchPopup()
{
    // The search works on a copy of the rows with a controller of its own. Filtering in the sheet
    // therefore leaves the rows of this list as they are.
    const QList<Row> rows = typedController->list;
    auto ctrl = makeController(rows, true, [](MyListControllerBase &c) { followCurrentSong(c); });
    ctrl->initialize();
    MusicCloudListOptions_c o;
    // Entries that would change the rows or open another search are switched off, and so are
    // refresh and edit save below. The sheet's rows are a temporary, filtered view and must not be
    // saved as the whole folder.
    o.enable_upload = false;
    o.enable_menuEdit_sort = false;
    o.enable_search = false;
    o.enable_indexBar = true;
    o.enable_addToOther = co.enable_addToOther;
    o.selected = co.selected;
    // Taps and the position button reuse the functions of this list, and selected is copied from
    // its options, so a song found by searching behaves as it does outside the sheet.
    o.onItemTap = effectiveItemTap();
    o.onPositionTap = onPositionTapFun();
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    o.onEditSave = MyListCtrlBtn_c<MusicCloudListOptions_c::EditSaveFun>::hide();
    o.onEditOpen = co.onEditOpen;
    // The list widget is made when the sheet builds its body, not here. The builder holds the
    // controller, which keeps it alive until then.
    auto builder = [ctrl, o]() -> MusicCloudList * { return new MusicCloudList(ctrl, o); };
    auto show = MusicCloudBottomSheet::showSearchMusicCloudSongs(ctrl, builder, rows);
    co_await std::move(show);
}

QWidget *MusicCloudBottomSheet::buildSearchBody(MusicCloudCtrlPtr ctrl, std::function<MusicCloudList *()> builder, QList<Row> rows)
{
    auto history = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
    auto *body = new QWidget;
    body->setObjectName(u"musicCloudSearchBody"_s);
    // The direction is read once, when the body is built: the search bar sits above the results in
    // a column layout and beside them otherwise.
    const bool column = MyAdaptiveLayout::isColumn();
    auto *box = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    MusicCloudList *result = builder();
    result->setObjectName(u"musicCloudSearchResult"_s);
    QPointer<MusicCloudList> view = result;
    // The search callback belongs to a widget inside the sheet, so it holds the controller weakly
    // and the view through a QPointer. Late input after the sheet has closed then does nothing.
    std::weak_ptr<MusicCloudCtrl> weak = ctrl;
    auto *bar = new ListsSearchBar_c(history, [weak, rows, view](const QString &text) {
        // Each search filters the full rows captured at the start, not the previous result. Going
        // from "ab" back to "a" therefore brings back rows that "ab" had dropped.
        if (auto c = weak.lock())
            c->update_list(MusicCloudList::searchSongs(rows, text));
        // The index built from the previous result no longer fits the new rows.
        if (view)
            view->clearSongsCateIndex();
    });
    auto *barHost = new QWidget;
    auto *barCol = new QVBoxLayout(barHost);
    barCol->setContentsMargins(0, 0, 0, 0);
    barCol->addWidget(bar);
    // The stretch keeps the bar at the top when its host is as tall as the sheet.
    barCol->addStretch(1);
    // In a column the bar takes just the height it needs and the results get the rest. Side by
    // side, both have stretch 1 and share the width equally.
    box->addWidget(barHost, column ? 0 : 1);
    box->addWidget(result, 1);
    return body;
}

QCoro::Task<> MusicCloudBottomSheet::showSearchMusicCloudSongs(MusicCloudCtrlPtr ctrl, std::function<MusicCloudList *()> builder,
                                                               QList<Row> rows)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    // The body function holds the controller and the full rows, so they last as long as the sheet
    // can still ask for its body.
    auto body = [ctrl, builder, rows]() -> QWidget * { return buildSearchBody(ctrl, builder, rows); };
    auto show = MyPopup::showBottomSheet(body, u"搜索歌曲"_s, o);
    co_await std::move(show);
}
