/*
 * Lets the user choose cloud songs in a sheet and returns them as a list. One shared state object
 * holds the rows' controller, the set of chosen file ids and the chosen songs. Taps, searches and
 * the sheet of chosen songs change that state and then call refresh, which brings the count, the
 * toggle button and both lists up to date. The id set and the song list describe the same choice,
 * so they have to be changed together. Closing the sheet gives a result only after the confirm
 * button was pressed.
 */
#include "musiccloud/music_cloud_picker.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "data/playlist_entity.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/halves_box.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "lists/lists_search_bar.h"
#include "lists/playlist_songs.h"
#include "musiccloud/music_cloud_store.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives the key for taking a song out of marks when just the song is at hand. A song without audio
// gives an empty string, which matches nothing there because empty ids are never inserted.
QString pickerFileIdOf(const SongEntity_c &song)
{
    const MySrc_c *first = song.firstAudio();
    return first ? first->src : QString();
}

} // namespace

// ---- state

void MusicCloudPicker_c::tapRow(const Row &row)
{
    const std::optional<SongEntity_c> song = row.toSong();
    // A row needs both an id for marks and a song for chosen. Without either one it is refused, so
    // the two collections cannot drift apart here.
    if (!row.file || row.file->fileNameId.isEmpty() || !song) {
        MyPopup::showEasyToast(u"不可选择这一项"_s);
        return;
    }
    const QString id = row.file->fileNameId;
    if (marks.contains(id)) {
        marks.remove(id);
        // The chosen songs carry no row, so the one to drop is found by comparing audio, and the
        // loop stops at the first match. Tapping A, B and A again leaves B.
        for (int i = 0; i < chosen.size(); ++i)
            if (PlaylistEntity_c::contrastSongAudio(chosen[i].audio, song->audio)) {
                chosen.removeAt(i);
                break;
            }
    } else {
        marks.insert(id);
        chosen.append(*song);
    }
    refresh();
}

bool MusicCloudPicker_c::allChosen() const
{
    // The test for an empty choice matters when the list is empty too: 0 equals 0, but the button
    // must not then offer to cancel a selection.
    return ctrl && !chosen.isEmpty() && chosen.size() == ctrl->list.size();
}

void MusicCloudPicker_c::selectAll()
{
    // Must be read before clear, which would make the answer false every time.
    const bool all = allChosen();
    // The choice is replaced, not extended. Songs chosen earlier that are not among the rows now
    // in the controller are dropped.
    clear();
    if (!all && ctrl)
        for (const Row &row : ctrl->list) {
            const auto song = row.toSong();
            // The same conditions as in tapRow, applied silently: rows that cannot be chosen are
            // passed over without a hint.
            if (!row.file || row.file->fileNameId.isEmpty() || !song)
                continue;
            marks.insert(row.file->fileNameId);
            chosen.append(*song);
        }
    refresh();
}

void MusicCloudPicker_c::removeChosen(const SongEntity_c &song)
{
    // Matches by objectId and removes at most one song. Its mark is removed as well, so the row in
    // the picker no longer appears chosen.
    for (int i = 0; i < chosen.size(); ++i)
        if (chosen[i].objectId == song.objectId) {
            chosen.removeAt(i);
            break;
        }
    marks.remove(pickerFileIdOf(song));
    refresh();
}

void MusicCloudPicker_c::clear()
{
    // Does not call refresh, so that callers can go on changing the choice first. They have to
    // refresh when they are done.
    chosen.clear();
    marks.clear();
}

QList<MusicCloudListItem_c> MusicCloudPicker_c::searchRows(const QString &word)
{
    // Searches the whole folder in the store and not the rows now shown, so a second search is not
    // limited by the first. Without a loaded folder the result is empty.
    const std::shared_ptr<MusicCloudEntity_c> root = MusicCloudStore::to().cloudRootDir;
    if (!root)
        return {};
    const QList<Row> rows = musicCloudContentList(*root).value_or(QList<Row>());
    // An empty word brings back all rows, folders included. With a word, just file rows that have
    // song info can match, by name or by artist.
    if (word.isEmpty())
        return rows;
    auto matches = [&word](const QString &text) { return !text.isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(text, word); };
    QList<Row> out;
    for (const Row &row : rows)
        if (row.kind == MusicCloudListItemType_e::FileItem && row.file && row.file->info
            && (matches(row.file->info->name) || matches(row.file->info->artist)))
            out.append(row);
    return out;
}

void MusicCloudPicker_c::search(const QString &word)
{
    if (ctrl)
        ctrl->update_list(searchRows(word));
    // The choice is kept across searches, but the toggle depends on the number of rows shown, so
    // it has to be worked out again.
    refresh();
}

std::optional<QList<SongEntity_c>> MusicCloudPicker_c::result() const
{
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void MusicCloudPicker_c::refresh()
{
    // Each view is tested first, because refresh may run when the controller, the labels or the
    // sheet of chosen songs do not exist.
    if (ctrl)
        ctrl->update();
    if (count) {
        count->text = u"已选『"_s + QString::number(chosen.size()) + u"』"_s;
        count->update();
    }
    if (toggle) {
        const bool all = allChosen();
        toggle->painter.params.text = all ? u"取消全选"_s : u" 全选 "_s;
        toggle->painter.params.selected = all;
        toggle->update();
    }
    if (auto c = chosenCtrl.lock())
        c->update();
}

QCoro::Task<> MusicCloudPicker_c::firstLoad(std::weak_ptr<MusicCloudCtrl> weak)
{
    MusicCloudStore &store = MusicCloudStore::to();
    // A folder already in the store is shown at once, without shimmer or a request. If it yields
    // no rows, the code goes on to load it.
    if (store.cloudRootDir)
        if (const auto rows = musicCloudContentList(*store.cloudRootDir)) {
            if (auto c = weak.lock())
                c->update_list(*rows);
            co_return;
        }
    if (auto c = weak.lock())
        c->setIsAllShimmer(true);
    auto load = store.cloud_netGetRootDir();
    const std::shared_ptr<MusicCloudEntity_c> root = co_await std::move(load);
    if (root)
        if (const auto rows = musicCloudContentList(*root)) {
            // Waits half a second before showing the loaded rows. The controller is locked again
            // afterwards, since the sheet may have been closed during the wait.
            co_await LoopSleep_c(std::chrono::milliseconds(500));
            if (auto c = weak.lock())
                c->update_list(*rows, false);
        }
    if (auto c = weak.lock())
        c->setIsAllShimmer(false);
}

// ---- views

QWidget *MusicCloudPicker_c::buildChosenBody(std::shared_ptr<MusicCloudPicker_c> st)
{
    // The sheet edits a copy of the chosen songs in its own controller. A removal must therefore
    // be made both there and in the picker's state.
    auto ctrl = MyListController<SongEntity_c>::make(st->chosen, {}, PlaylistSongs::initControllerWorker());
    ctrl->initialize();
    ctrl->ensureEditOpen();
    // Stored so that refresh can also update this sheet while it is open.
    st->chosenCtrl = ctrl;
    std::weak_ptr<MusicCloudPicker_c> weak = st;
    std::weak_ptr<MyListController<SongEntity_c>> weakCtrl = ctrl;
    PlaylistSongsOptions_c o;
    o.enableCheck = false;
    o.enableDrop = false;
    o.enable_search = false;
    o.enable_addToOther = false;
    o.enable_addToPlaylist = false;
    o.enable_download = false;
    o.enable_btnPlay = false;
    o.enable_indexBar = true;
    o.removeTipTitle = u"清空"_s;
    o.selected = [](const SongEntity_c &, int) { return false; };
    o.onItemTap = [](const SongEntity_c &, int) {};
    o.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>::hide();
    o.onItemMenu = MyListCtrlBtn_c<PlaylistSongsOptions_c::ItemMenuFun>::hide();
    o.onEditSave = MyListCtrlBtn_c<PlaylistSongsOptions_c::EditSaveFun>::hide();
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    o.itemActions = [weak, weakCtrl](const SongEntity_c &song, int) -> QWidget * {
        MyBtnParams p;
        p.svgName = u"subtract"_s;
        p.shadow = false;
        p.size = r(80);
        p.onTap = [weak, weakCtrl, song] {
            auto st = weak.lock();
            auto c = weakCtrl.lock();
            if (!st || !c)
                return;
            // The row is looked up by objectId, because indexes shift after earlier removals and
            // the one given when the button was made may be out of date.
            for (int i = 0; i < c->list.size(); ++i)
                if (c->list[i].objectId == song.objectId) {
                    c->list.removeAt(i);
                    break;
                }
            c->checkIndexList.clear();
            // Comes after the removal from the sheet's own list, because removeChosen ends with a
            // refresh that also updates this sheet.
            st->removeChosen(song);
        };
        auto *b = new MyBtn(p);
        b->setObjectName(u"cloudChosenRemove"_s);
        return b;
    };
    o.onRemoveTap = [weak, weakCtrl]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto st = weak.lock();
        if (!st || st->chosen.isEmpty())
            co_return MyListCtrlBehavior_e::ClearCheckAndUpdate;
        MyAlertOptions_c a;
        a.contentStr = u"是否清空已选择的歌曲"_s;
        a.onConfirm = [weak, weakCtrl]() -> QVariant {
            // This first call closes the question. The second one, after the choice is cleared,
            // closes the sheet of chosen songs beneath it.
            MyPopup::closeTop();
            if (auto st = weak.lock()) {
                st->clear();
                st->refresh();
            }
            if (auto c = weakCtrl.lock())
                c->update_list({});
            MyPopup::closeTop();
            return QVariant();
        };
        auto show = MyPopup::showAlert(u"是否清空？"_s, a);
        co_await std::move(show);
        co_return MyListCtrlBehavior_e::ClearCheckAndUpdate;
    };
    auto *view = new PlaylistSongs(ctrl, [weakCtrl] {
        // The playlist is put together on each call from the rows the sheet holds at that time, so
        // songs removed before are not in it.
        PlaylistEntity_c temp = PlaylistPid_e::createPlaylist_Temp();
        temp.type = 101;
        temp.state = 200;
        temp.access = 200;
        if (auto c = weakCtrl.lock())
            temp.setSongs(c->list);
        return temp;
    }, o);
    view->setObjectName(u"cloudChosenSongs"_s);
    return view;
}

QCoro::Task<> MusicCloudPicker_c::showChosen(std::shared_ptr<MusicCloudPicker_c> st)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet([st] { return buildChosenBody(st); }, u"已选择的歌曲"_s, o);
    co_await std::move(show);
    // The sheet is closed, so its controller is forgotten before the refresh, which then updates
    // just the picker's own views.
    st->chosenCtrl.reset();
    st->refresh();
}

QWidget *MusicCloudPicker_c::buildBody(std::shared_ptr<MusicCloudPicker_c> st)
{
    std::weak_ptr<MusicCloudPicker_c> weak = st;
    // The controller is made and loaded once per picker. If the body is built again, it keeps its
    // rows and the choice.
    if (!st->ctrl) {
        st->ctrl = MusicCloudList::makeController({}, true);
        st->ctrl->initialize();
        snvDetach(firstLoad(st->ctrl), "MusicCloudPicker.load");
    }
    MusicCloudListOptions_c lo;
    lo.enable_upload = false;
    lo.enable_search = false;
    lo.enable_addToOther = false;
    lo.enable_menuEdit_sort = false;
    lo.enable_indexBar = false;
    lo.enableCheck = false;
    lo.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    lo.onEditSave = MyListCtrlBtn_c<MusicCloudListOptions_c::EditSaveFun>::hide();
    // The callbacks hold the state weakly, because the state itself holds the controller and the
    // views. Strong captures could form a cycle that keeps it alive.
    lo.selected = [weak](const Row &row, int) {
        auto st = weak.lock();
        return st && st->isChosen(row);
    };
    lo.onItemTap = [weak](const Row &row, int) {
        if (auto st = weak.lock())
            st->tapRow(row);
    };
    lo.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        auto st = weak.lock();
        if (!st || !st->ctrl)
            return;
        if (st->chosen.isEmpty()) {
            MyPopup::showEasyToast(u"还没有选择歌曲"_s);
            return;
        }
        st->ctrl->scrollToFirstWhen([st](const Row &row, int) { return st->isChosen(row); });
    });
    auto *list = new MusicCloudList(st->ctrl, lo);
    list->setObjectName(u"cloudPickerList"_s);
    st->list = list;

    auto *bar = new ListsSearchBar_c(st->history, [weak](const QString &text) {
        if (auto st = weak.lock())
            st->search(text);
    });
    bar->setObjectName(u"cloudPickerSearch"_s);

    auto *countRow = new QWidget;
    auto *cr = new QHBoxLayout(countRow);
    cr->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    auto *count = new MyTextCross(u"已选『0』"_s);
    count->setObjectName(u"cloudPickerCount"_s);
    // The count is never squeezed below its text.
    count->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    st->count = count;
    auto *countTap = new QWidget;
    auto *ctl = new QHBoxLayout(countTap);
    ctl->setContentsMargins(0, 0, 0, 0);
    ctl->addWidget(count);
    ctl->addWidget(new MySvg(u"pointRight"_s, r(40)));
    ctl->addStretch(1);
    auto *countBtn = new MyGestureDetector(countTap, [weak] {
        if (auto st = weak.lock())
            snvDetach(showChosen(st), "MusicCloudPicker.chosen");
    });
    countBtn->setObjectName(u"cloudPickerCountTap"_s);
    cr->addWidget(countBtn, 1);
    MyBtnParams tp;
    tp.text = u" 全选 "_s;
    tp.shadow = false;
    tp.onTap = [weak] {
        if (auto st = weak.lock())
            st->selectAll();
    };
    auto *toggle = new MyBtn(tp);
    toggle->setObjectName(u"cloudPickerToggle"_s);
    st->toggle = toggle;
    cr->addWidget(toggle);

    auto *ok = new MyFullBtn([weak] {
        // The flag is set before the sheet closes, because the waiting function reads it as soon
        // as the sheet is gone.
        if (auto st = weak.lock())
            st->confirmed = true;
        MyPopup::closeTop();
    }, u"确定"_s);
    ok->setObjectName(u"cloudPickerConfirm"_s);

    auto *w = myPickerBody(u"cloudPickerBody"_s, {countRow, bar}, list, ok);
    // The labels start with fixed texts. This call sets them to the real state, so a body rebuilt
    // with three songs chosen shows 3 and not 0.
    st->refresh();
    return w;
}

QCoro::Task<std::optional<QList<SongEntity_c>>> MusicCloudBottomSheet::showSelectMusicCloudSong()
{
    auto st = std::make_shared<MusicCloudPicker_c>();
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet([st] { return MusicCloudPicker_c::buildBody(st); }, u"选择音乐云盘歌曲"_s, o);
    co_await std::move(show);
    // Closing without confirming discards the choice. Confirming with nothing chosen also gives
    // std::nullopt, through result, so callers have a single case to handle.
    co_return st->confirmed ? st->result() : std::nullopt;
}
