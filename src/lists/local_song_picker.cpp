// The local song picker of SongBottomSheet.
#include "lists/song_bottom_sheet.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/playlist_local_songs.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString pickerKey(const SongEntity_c &s)
{
    const MySrc_c *f = s.firstAudio();
    return f ? f->toString() : QString();
}

// The picker's state while it is open.
struct LocalPicker_c
{
    QList<QPair<QString, SongEntity_c>> selection;
    MyTextHolder text = std::make_shared<QString>();
    ListsSearchHistory_c history{ListsSearchHistory_c::songRow};
    QPointer<PlaylistLocalSongs> list;
    QPointer<MyTextCross> count;
    QPointer<MyBtn> toggle;
    bool confirmed = false;

    bool isPicked(const SongEntity_c &s) const
    {
        const QString k = pickerKey(s);
        for (const auto &p : selection)
            if (p.first == k)
                return true;
        return false;
    }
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
    void refresh()
    {
        if (list)
            list->songCtrl()->update();
        if (count) {
            count->text = u"已选『"_s + QString::number(selection.size()) + u"』"_s;
            count->update();
        }
        if (toggle) {
            const bool all = list && !selection.isEmpty() && selection.size() == list->songCtrl()->list.size();
            toggle->painter.params.text = all ? u"取消全选"_s : u" 全选 "_s;
            toggle->painter.params.selected = all;
            toggle->update();
        }
    }
};

} // namespace

QCoro::Task<std::optional<QList<SongEntity_c>>> SongBottomSheet::showSelectLocalSong()
{
    auto st = std::make_shared<LocalPicker_c>();
    auto load = st->history.load();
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
            st->list->songCtrl()->scrollToFirstWhen([st](const SongEntity_c &s, int) { return st->isPicked(s); });
        });
        auto *list = new PlaylistLocalSongs(lo);
        list->setObjectName(u"pickerList"_s);
        st->list = list;

        auto search = [weak] {
            auto st = weak.lock();
            const PlaylistStore *store = PlaylistStore::to();
            if (!st || !st->list || !store)
                return;
            snvDetach(st->history.add(*st->text), "LocalPicker.history");
            st->list->songCtrl()->update_list(PlaylistSongs::searchSongs(store->localSongs.song, *st->text));
            st->refresh();
        };
        MyInputParams ip;
        ip.value = st->text;
        ip.hintText = SnvLangs::tip_needInputSearchStr();
        ip.onSubmitted = [search](const QString &) { search(); };
        MyBtnParams sb;
        sb.text = SnvLangs::labelText_search();
        sb.shadow = false;
        sb.onTap = search;
        auto *input = new MyInput(ip, std::nullopt, false, new MyBtn(sb));
        input->setObjectName(u"pickerSearch"_s);

        auto *countRow = new QWidget;
        auto *cr = new QHBoxLayout(countRow);
        cr->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
        auto *count = new MyTextCross(u"已选『0』"_s);
        count->setObjectName(u"pickerCount"_s);
        st->count = count;
        cr->addWidget(count, 1);
        MyBtnParams tp;
        tp.text = u" 全选 "_s;
        tp.shadow = false;
        tp.onTap = [weak] {
            auto st = weak.lock();
            if (!st || !st->list)
                return;
            const auto &shown = st->list->songCtrl()->list;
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
            if (auto st = weak.lock())
                st->confirmed = true;
            MyPopup::closeTop();
        }, u"确定"_s);
        ok->setObjectName(u"pickerConfirm"_s);

        auto *lead = new QWidget;
        auto *lc = new QVBoxLayout(lead);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->addWidget(input);
        lc->addWidget(countRow);
        auto *w = new QWidget;
        w->setObjectName(u"localPickerBody"_s);
        const bool column = MyAdaptiveLayout::isColumn();
        auto *box = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, w);
        box->setContentsMargins(0, 0, 0, 0);
        if (column) {
            box->addWidget(lead);
            box->addWidget(list, 1);
            box->addWidget(ok);
        } else {
            lc->addStretch(1);
            lc->addWidget(ok);
            box->addWidget(lead, 1);
            box->addWidget(list, 1);
        }
        return w;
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
