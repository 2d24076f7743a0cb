// The local song picker of SongBottomSheet.
#include "lists/song_bottom_sheet.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/halves_box.h"
#include "kit/icons.h"
#include "kit/inputs.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "kit/search_history.h"
#include "kit/search_history_row.h"
#include "lists/playlist_local_songs.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The text of the first audio source is what identifies a song in the selection, so two entities
// that share that source count as one pick. A song without audio has no usable key, which is why
// the code that adds picks tests firstAudio() beforehand.
QString pickerKey(const SongEntity_c &s)
{
    const MySrc_c *f = s.firstAudio();
    return f ? f->toString() : QString();
}

// The picker's state while it is open.
struct LocalPicker_c
{
    // Key and song of each pick, in the order they were added. showSelectLocalSong hands the songs
    // back in this order.
    QList<QPair<QString, SongEntity_c>> selection;
    // Shared with the search input: typing changes it, a tapped history keyword is written into
    // it, and the search reads it.
    MyTextHolder text = std::make_shared<QString>();
    // The input gets a plain pointer to this node, so the state has to outlive the input.
    MyFocusNode_c focus;
    std::unique_ptr<LoopTimer_c> focusTimer;
    std::shared_ptr<MySearchHistory> history = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
    // The widgets belong to their sheets, not to this state. These pointers turn null when a
    // widget is deleted, so refresh() tests each one before using it.
    QPointer<MyInput> input;
    QPointer<PlaylistLocalSongs> list;
    QPointer<MyTextCross> count;
    QPointer<MyBtn> toggle;
    // Set while the new-songs page is open; the main picker never creates it.
    QPointer<MyBtn> newToggle;
    // The controller of the picked-songs sheet, which may be open over the picker. It is held
    // weakly because the sheet decides how long it lives.
    std::weak_ptr<SongListCtrl> pickedCtrl;
    // Tells the confirm button apart from simply dismissing the sheet, since both end the same
    // await in showSelectLocalSong.
    bool confirmed = false;

    // A linear scan by key. allNewPicked() runs it for song after song, so its cost grows with
    // both list sizes.
    bool isPicked(const SongEntity_c &s) const
    {
        const QString k = pickerKey(s);
        for (const auto &p : selection)
            if (p.first == k)
                return true;
        return false;
    }
    // Removes the first entry with the song's key and stops there, because the removal shifts the
    // indexes the loop is counting on.
    void unSelectSong(const SongEntity_c &s)
    {
        const QString k = pickerKey(s);
        for (int i = 0; i < selection.size(); ++i)
            if (selection[i].first == k) {
                selection.removeAt(i);
                return;
            }
    }
    // Adds without toggling, so it can run over a partly picked list: with 5 songs of which 2 are
    // picked, 3 are appended and the 2 keep their places.
    void selectSong(const SongEntity_c &s)
    {
        if (!s.firstAudio() || isPicked(s))
            return;
        selection.append({pickerKey(s), s});
    }
    // Every song of the new-songs list is picked (and there is one).
    bool allNewPicked() const
    {
        const auto &songs = PlaylistLocalSongs::newSonglistCtrl()->list;
        // Without this test the loop below would not run and an empty list would count as fully
        // picked.
        if (songs.isEmpty())
            return false;
        for (const auto &s : songs)
            if (!isPicked(s))
                return false;
        return true;
    }
    // Removes the song if it is picked, otherwise appends it. Unlike selectSong() it does not test
    // for an audio source, so the caller must have done that.
    void flip(const SongEntity_c &s)
    {
        const QString k = pickerKey(s);
        for (int i = 0; i < selection.size(); ++i)
            if (selection[i].first == k) {
                selection.removeAt(i);
                return;
            }
        selection.append({k, s});
    }
    // Nothing watches `selection`, so code that changes it has to call this afterwards to bring
    // the count, both toggle buttons and the open lists up to date.
    void refresh()
    {
        if (list)
            list->songCtrl()->update();
        if (count) {
            count->text = u"已选『"_s + QString::number(selection.size()) + u"』"_s;
            count->update();
        }
        if (toggle) {
            // This must stay the same test as in the toggle's onTap, so that the label tells what
            // a tap will do. With 12 rows and 12 picks it offers to clear, with 11 picks to select
            // all. The isEmpty() part keeps an empty list (0 == 0) from reading as fully picked.
            const bool all = list && !selection.isEmpty() && selection.size() == list->songCtrl()->list.size();
            toggle->painter.params.text = all ? u"取消全选"_s : u" 全选 "_s;
            toggle->painter.params.selected = all;
            toggle->update();
        }
        if (newToggle) {
            const bool all = allNewPicked();
            newToggle->painter.params.text = all ? u"取消全选"_s : u"全选"_s;
            newToggle->painter.params.selected = all;
            newToggle->update();
        }
        if (auto picked = pickedCtrl.lock())
            picked->update();
    }
};

// The picked songs as a song list in edit mode: a minus button per row, "清空" empties them all.
QWidget *localPickerPickedBody(std::shared_ptr<LocalPicker_c> st)
{
    // The sheet works on a copy of the picked songs, so a removal has to change both the
    // controller's list and the selection.
    QList<SongEntity_c> songs;
    for (const auto &p : st->selection)
        songs.append(p.second);
    auto ctrl = SongListCtrl::make(songs, {}, PlaylistSongs::initControllerWorker());
    ctrl->initialize();
    ctrl->ensureEditOpen();
    // From here on refresh() reaches this sheet too.
    st->pickedCtrl = ctrl;
    // The callbacks below are stored in the view's options. Weak pointers keep them from extending
    // the life of the picker or the controller.
    std::weak_ptr<LocalPicker_c> weak = st;
    std::weak_ptr<SongListCtrl> weakCtrl = ctrl;
    PlaylistSongsOptions_c o;
    o.enableDrop = false;
    o.enable_search = false;
    o.enable_addToOther = false;
    o.enable_addToPlaylist = false;
    o.enable_download = false;
    o.enable_btnPlay = false;
    o.removeTipTitle = u"清空"_s;
    // A tap on the row itself does nothing here; picks are taken out with the minus button.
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
        const quint64 id = song.objectId;
        p.onTap = [weak, weakCtrl, song, id] {
            auto st = weak.lock();
            auto c = weakCtrl.lock();
            if (!st || !c)
                return;
            // The position is looked up at the tap, because earlier removals move the rows: once
            // row 0 is gone, the row built as 3 sits at 2. The row is matched by objectId, the
            // selection by pickerKey().
            for (int i = 0; i < c->list.size(); ++i)
                if (c->list[i].objectId == id) {
                    c->list.removeAt(i);
                    // These are positions in the list, and the removal has just shifted them.
                    c->checkIndexList.clear();
                    break;
                }
            st->unSelectSong(song);
            st->refresh();
        };
        auto *b = new MyBtn(p);
        b->setObjectName(u"pickedRemove"_s);
        return b;
    };
    o.onRemoveTap = [weak, weakCtrl]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto c = weakCtrl.lock();
        if (!c || c->list.isEmpty())
            co_return std::nullopt;
        MyAlertOptions_c a;
        a.contentStr = u"是否清空已选择的歌曲？"_s;
        // The confirm callback does the whole job, so the task answers nullopt whether or not the
        // user agrees.
        a.onConfirm = [weak, weakCtrl]() -> QVariant {
            if (auto c = weakCtrl.lock()) {
                c->checkIndexList.clear();
                c->update_list({});
            }
            if (auto st = weak.lock()) {
                st->selection.clear();
                st->refresh();
            }
            // The first call closes the alert, the second the picked-songs sheet under it, which
            // has nothing left to show.
            MyPopup::closeTop();
            MyPopup::closeTop();
            return QVariant();
        };
        auto show = MyPopup::showAlert(u"是否清空"_s, a);
        co_await std::move(show);
        co_return std::nullopt;
    };
    // Each call builds a temporary playlist from the controller's rows at that moment, so songs
    // removed meanwhile are not in it.
    auto *view = new PlaylistSongs(ctrl, [weakCtrl] {
        PlaylistEntity_c temp = PlaylistPid_e::createPlaylist_Temp();
        temp.type = 101;
        temp.state = 200;
        temp.access = 200;
        if (auto c = weakCtrl.lock())
            temp.setSongs(c->list);
        return temp;
    }, o);
    view->setObjectName(u"pickedSongs"_s);
    return view;
}

// The new-songs list of the picker with its select-all bar.
QWidget *localPickerNewSongsBody(std::shared_ptr<LocalPicker_c> st, PlaylistSongs *view)
{
    std::weak_ptr<LocalPicker_c> weak = st;
    auto *w = new QWidget;
    w->setObjectName(u"pickerNewSongs"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(view, 1);
    auto *bar = new QWidget;
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(int(r(50)), int(r(20)), int(r(50)), int(r(20)));
    MyBtnParams tp;
    tp.text = u"全选"_s;
    tp.shadow = false;
    tp.onTap = [weak] {
        auto st = weak.lock();
        if (!st)
            return;
        const auto &songs = PlaylistLocalSongs::newSonglistCtrl()->list;
        // Acts on the new songs alone: with 5 of them and 2 picked, the first tap adds the other 3
        // and the next removes all 5, while picks from the main list stay.
        if (st->allNewPicked()) {
            for (const auto &s : songs)
                st->unSelectSong(s);
        } else {
            for (const auto &s : songs)
                st->selectSong(s);
        }
        st->refresh();
    };
    auto *toggle = new MyBtn(tp);
    toggle->setObjectName(u"newSongsToggle"_s);
    st->newToggle = toggle;
    bl->addWidget(toggle);
    bl->addSpacing(int(r(50)));
    // Closing is enough, as the picks already live in the shared state. `confirmed` is left alone:
    // that belongs to the main picker's button.
    auto *ok = new MyFullBtn([] { MyPopup::closeTop(); }, u"确定"_s);
    ok->setObjectName(u"newSongsConfirm"_s);
    bl->addWidget(ok, 1);
    col->addWidget(bar);
    // newToggle is set by now, so the button starts with the label that fits picks made earlier.
    st->refresh();
    return w;
}

} // namespace

// The state comes as a void pointer because LocalPicker_c is local to this source file. The cast
// back is unchecked, so the caller must pass a LocalPicker_c.
QCoro::Task<> SongBottomSheet::showSelectedLocalSongs(std::shared_ptr<void> state)
{
    auto st = std::static_pointer_cast<LocalPicker_c>(state);
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet([st] { return localPickerPickedBody(st); }, u"已选择的歌曲"_s, o);
    co_await std::move(show);
    // The sheet is closed, so its controller is let go before refresh() updates the count and
    // toggles of the picker underneath.
    st->pickedCtrl.reset();
    st->refresh();
}

namespace {

} // namespace

// Opens the picker and waits until it closes. The answer is the picked songs in pick order, or
// nullopt when the sheet was dismissed or nothing was picked. The local `st` keeps the state alive
// for the whole time, so the widgets' callbacks can hold it weakly.
QCoro::Task<std::optional<QList<SongEntity_c>>> SongBottomSheet::showSelectLocalSong()
{
    auto st = std::make_shared<LocalPicker_c>();
    auto load = st->history->loadHistorySearchList();
    // Awaited before the sheet is shown, so the history row is built after loading has finished.
    co_await std::move(load);
    auto body = [st]() -> QWidget * {
        std::weak_ptr<LocalPicker_c> weak = st;
        PlaylistLocalSongsOptions_c lo;
        lo.enableCheck = false;
        lo.enable_search = false;
        lo.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
        lo.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2;
        lo.onItemTap = [weak](const SongEntity_c &s, int) {
            auto st = weak.lock();
            if (!st)
                return;
            // Guards flip(), which would otherwise store a song without a key.
            if (!s.firstAudio()) {
                MyPopup::showEasyToast(u"这首歌曲不可用"_s);
                return;
            }
            st->flip(s);
            st->refresh();
        };
        lo.selected = [weak](const SongEntity_c &s, int) {
            auto st = weak.lock();
            return st && st->isPicked(s);
        };
        lo.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
            auto st = weak.lock();
            if (!st || !st->list)
                return;
            if (st->selection.isEmpty()) {
                MyPopup::showEasyToast(u"还没有选择歌曲"_s);
                return;
            }
            // Goes to the first picked row in list order, which need not be the song picked first.
            st->list->songCtrl()->scrollToFirstWhen([st](const SongEntity_c &s, int) { return st->isPicked(s); });
        });
        lo.onShowNewSongList = [weak](PlaylistLocalSongs *list) -> QCoro::Task<> {
            auto st = weak.lock();
            // This lambda is no coroutine itself, it passes on the task of showNewSongList. The
            // early exit therefore has to return a task too, one that does nothing.
            if (!st || !list)
                return []() -> QCoro::Task<> { co_return; }();
            std::weak_ptr<LocalPicker_c> w2 = st;
            // The new-songs page gets the same tap, position and selected callbacks as the main
            // list, so both pages work on one selection.
            return PlaylistLocalSongs::showNewSongList(false, list->so.onItemTap, list->so.onPositionTap, list->so.selected,
                                                       [w2](PlaylistSongs *view) -> QWidget * {
                                                           auto st = w2.lock();
                                                           return st ? localPickerNewSongsBody(st, view) : view;
                                                       });
        };
        auto *list = new PlaylistLocalSongs(lo);
        list->setObjectName(u"pickerList"_s);
        st->list = list;

        auto search = [weak] {
            auto st = weak.lock();
            const PlaylistStore *store = PlaylistStore::to();
            if (!st || !st->list || !store)
                return;
            st->focus.unfocus();
            snvDetach(st->history->add(*st->text), "LocalPicker.history");
            // Searches all local songs of the store, not the rows now shown, so a second search is
            // not limited by the first. The selection is kept apart from the rows and survives.
            st->list->songCtrl()->update_list(PlaylistSongs::searchSongs(store->localSongs.song, *st->text));
            // The number of rows has changed, and the toggle's label depends on it.
            st->refresh();
        };
        MyInputParams ip;
        ip.value = st->text;
        ip.hintText = SnvLangs::tip_needInputSearchStr();
        ip.focusNode = &st->focus;
        ip.onSubmitted = [search](const QString &) { search(); };
        MyBtnParams sb;
        sb.text = SnvLangs::labelText_search();
        sb.shadow = false;
        sb.onTap = search;
        auto *input = new MyInput(ip, std::nullopt, false, new MyBtn(sb));
        input->setObjectName(u"pickerSearch"_s);
        st->input = input;
        // The input asks for focus 500 ms after the body is built. The callback does nothing if
        // the picker has gone by then.
        st->focusTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [weak] {
            if (auto st = weak.lock())
                st->focus.requestFocus();
        });

        auto *countRow = new QWidget;
        auto *cr = new QHBoxLayout(countRow);
        cr->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
        auto *count = new MyTextCross(u"已选『0』"_s);
        count->setObjectName(u"pickerCount"_s);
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
                snvDetach(SongBottomSheet::showSelectedLocalSongs(st), "LocalPicker.picked");
        });
        countBtn->setObjectName(u"pickerCountTap"_s);
        cr->addWidget(countBtn, 1);
        MyBtnParams tp;
        tp.text = u" 全选 "_s;
        tp.shadow = false;
        tp.onTap = [weak] {
            auto st = weak.lock();
            if (!st || !st->list)
                return;
            const auto &shown = st->list->songCtrl()->list;
            // Decided before the selection is cleared. A tap replaces the selection instead of
            // adding to it: with 10 picks and a search showing 3 playable songs, those 3 are what
            // remains.
            const bool all = !st->selection.isEmpty() && st->selection.size() == shown.size();
            st->selection.clear();
            if (!all)
                for (const auto &s : shown)
                    if (s.firstAudio())
                        st->selection.append({pickerKey(s), s});
            st->refresh();
        };
        auto *toggle = new MyBtn(tp);
        toggle->setObjectName(u"pickerToggle"_s);
        st->toggle = toggle;
        cr->addWidget(toggle);

        auto *ok = new MyFullBtn([weak] {
            // Set before closing, because the coroutine waiting for the sheet reads it once the
            // sheet is gone.
            if (auto st = weak.lock())
                st->confirmed = true;
            MyPopup::closeTop();
        }, u"确定"_s);
        ok->setObjectName(u"pickerConfirm"_s);

        // Recent keywords under the count: a tap searches that keyword.
        auto *historyRow = new MySearchHistoryRow(st->history, [weak, search](const QString &keyword) {
            auto st = weak.lock();
            if (!st)
                return;
            *st->text = keyword;
            // The text was changed through the shared holder, not by typing, so the input has to
            // be told to show it.
            if (st->input)
                st->input->base()->refresh();
            search();
        });
        return myPickerBody(u"localPickerBody"_s, {input, countRow, historyRow}, list, ok);
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet(body, u"选择本地歌曲"_s, o);
    co_await std::move(show);
    if (!st->confirmed || st->selection.isEmpty())
        co_return std::nullopt;
    QList<SongEntity_c> out;
    for (const auto &p : st->selection)
        out.append(p.second);
    co_return out;
}
