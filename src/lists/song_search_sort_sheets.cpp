// The song search sheet and the sort sheet of SongBottomSheet.
#include "lists/playlist_songs.h"
#include "lists/song_bottom_sheet.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/lists_search_bar.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/system/background_pool.h"
#include "kit/buttons.h"
#include "kit/halves_box.h"
#include "kit/icons.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"

#include <QBoxLayout>
#include <QPointer>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

// ---- search sheet

namespace {

// The body of a search sheet: the bar beside the results where two columns fit, else over them
// (the field as wide as the sheet); stacked, the results keep room for a few rows.
QWidget *listsSearchSheetBody(ListsSearchBar_c *bar, QWidget *result, const QString &name)
{
    auto *barHost = new QWidget;
    auto *barCol = new QVBoxLayout(barHost);
    barCol->setContentsMargins(0, 0, 0, 0);
    barCol->addWidget(bar);
    // The stretch takes the spare height, so the bar stays at the top of its half.
    barCol->addStretch(1);
    result->setObjectName(u"searchResult"_s);
    auto *body = new MyHalvesBox(barHost, result, 900);
    body->setObjectName(name);
    return body;
}

} // namespace

namespace {
// A large list is searched by a worker while the loop goes on; only the latest search is shown.
QCoro::Task<> searchSongsOffLoop(std::weak_ptr<MyListController<SongEntity_c>> weak, QList<SongEntity_c> songs,
                                 QString text, std::shared_ptr<quint64> latest)
{
    // Each search takes the next number of a counter shared by the searches of one sheet. If
    // search 2 starts while search 1 still runs, the counter stands at 2 when 1 comes back, and
    // the check after the wait drops its result. The worker does not touch the counter. The
    // arguments are taken by value because the callback that starts the search does not wait for
    // it.
    const quint64 mine = ++*latest;
    QFuture<QList<SongEntity_c>> found = snvRunInBackground(
        [songs = std::move(songs), text = std::move(text)] { return PlaylistSongs::searchSongs(songs, text); });
    QList<SongEntity_c> result = co_await found;
    if (*latest != mine)
        co_return;
    if (auto c = weak.lock())
        c->update_list(std::move(result));
}
} // namespace

// The songs are copied once here, and every search filters this copy rather than the previous
// result, so a shorter text can bring songs back, while songs added to the list later are not
// found. The callback holds the controller weakly and does not keep it alive.
QWidget *SongBottomSheet::buildSearchSongsBody(SongsCtrl ctrl, std::function<PlaylistSongs *()> builder, PlaylistEntity_c list)
{
    auto history = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
    const QList<SongEntity_c> songs = list.song;
    std::weak_ptr<MyListController<SongEntity_c>> weak = ctrl;
    auto latest = std::make_shared<quint64>(0);
    auto *bar = new ListsSearchBar_c(history, [weak, songs, latest](const QString &text) {
        snvDetach(searchSongsOffLoop(weak, songs, text, latest), "SongBottomSheet.searchSongs");
    });
    return listsSearchSheetBody(bar, builder(), u"searchSongsBody"_s);
}

// ctrl lives by value in the coroutine frame, so the weak pointer used by the searches can be
// locked at least until the awaited sheet is done.
QCoro::Task<> SongBottomSheet::showSearchSongs(SongsCtrl ctrl, std::function<PlaylistSongs *()> builder, PlaylistEntity_c list)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto body = [ctrl, builder, list]() -> QWidget * { return buildSearchSongsBody(ctrl, builder, list); };
    auto show = MyPopup::showBottomSheet(body, u"搜索歌曲"_s, o);
    co_await std::move(show);
}

// The search runs directly in the callback, so results arrive in the order of the searches and no
// counter is needed as for songs.
QWidget *SongBottomSheet::buildSearchListsBody(ListsCtrl ctrl, std::function<QWidget *()> builder, QList<PlaylistEntity_c> lists)
{
    auto history = std::make_shared<MySearchHistory>(MySearchHistory::listRow);
    std::weak_ptr<MyListController<PlaylistEntity_c>> weak = ctrl;
    auto *bar = new ListsSearchBar_c(history, [weak, lists](const QString &text) {
        if (auto c = weak.lock())
            c->update_list(PlayListsDetail::searchList(lists, text));
    });
    return listsSearchSheetBody(bar, builder(), u"searchListsBody"_s);
}

QCoro::Task<> SongBottomSheet::showSearchLists(ListsCtrl ctrl, std::function<QWidget *()> builder, QList<PlaylistEntity_c> lists)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto body = [ctrl, builder, lists]() -> QWidget * { return buildSearchListsBody(ctrl, builder, lists); };
    auto show = MyPopup::showBottomSheet(body, u"搜索歌单"_s, o);
    co_await std::move(show);
}

// ---- sort sheet

QList<SnvLocalFileSortType_e> SongBottomSheet::sortSheetTypes(const std::optional<QSet<SnvLocalFileSortType_e>> &enableType)
{
    using T = SnvLocalFileSortType_e;
    QList<T> out;
    // This literal list fixes the order of the rows whatever the set holds. No set means all eight
    // types, an empty set means no rows, and Album gets none even when enabled.
    for (T t : {T::Name, T::Artist, T::CreatedTime, T::AppendTime, T::ChangedTime, T::FileName, T::Size, T::Rand})
        if (!enableType || enableType->contains(t))
            out.append(t);
    return out;
}

namespace {

struct SortSheetRowText_c
{
    QString title;
    std::optional<QString> info;
    QString icon;
};

SortSheetRowText_c sortSheetRowText(SnvLocalFileSortType_e t)
{
    using T = SnvLocalFileSortType_e;
    switch (t) {
    case T::Name:
        return {u"按歌曲名称排序"_s, std::nullopt, u"sort_name"_s};
    case T::Artist:
        return {u"按歌手排序"_s, std::nullopt, u"sort_name"_s};
    case T::CreatedTime:
        return {u"按创建时间排序"_s, u"按创建歌曲的时间排序"_s, u"sort_time"_s};
    case T::AppendTime:
        return {u"按添加时间排序"_s, u"按添加到歌单的时间进行排序"_s, u"sort_time"_s};
    case T::ChangedTime:
        return {u"按修改时间排序"_s, u"按最后修改的时间排序"_s, u"sort_time"_s};
    case T::FileName:
        return {u"按文件名排序"_s, std::nullopt, u"sort_name"_s};
    case T::Size:
        return {u"按文件大小排序"_s, std::nullopt, u"sort_size"_s};
    case T::Rand:
        return {u"随机排序"_s, std::nullopt, u"playRand"_s};
    // Album has no row in the sheet and ends in the empty text. There is no default label, so a
    // compiler can warn when a new type is not handled.
    case T::Album:
        break;
    }
    return {};
}

// Holds the order and type being picked; nothing is sorted until the confirm button passes both to
// the callback. The rows keep no lasting state: rebuildRows() draws them anew from the members.
class ListsSortSheetBody_c : public QWidget
{
public:
    ListsSortSheetBody_c(SongBottomSheet::OnSort onSort, MySortOrder_e order, SnvLocalFileSortType_e type,
                         QList<SnvLocalFileSortType_e> types)
        : m_onSort(std::move(onSort)), m_order(order), m_type(type), m_types(std::move(types))
    {
        setObjectName(u"sortSheetBody"_s);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_rowsHost = new QWidget;
        // This layout must exist before rebuildRows() runs, which reaches it through the host
        // widget.
        new QVBoxLayout(m_rowsHost);
        m_rowsHost->layout()->setContentsMargins(0, 0, 0, 0);
        // The rows keep their height and scroll when the sheet is lower than they are.
        col->addWidget(new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {m_rowsHost}), 1);
        // A QPointer turns null when its widget is destroyed, so callbacks that outlive the body
        // can tell and do nothing.
        QPointer<ListsSortSheetBody_c> self = this;
        auto *ok = MyFullBtn::loading([self]() -> QCoro::Task<> {
            if (!self || !self->m_onSort)
                co_return;
            // Reads the members at the press, so the latest choice is passed on. self is not used
            // after this line, so the body may go away during the wait.
            auto run = self->m_onSort(self->m_type, self->m_order);
            co_await std::move(run);
        }, u"确定"_s);
        ok->setObjectName(u"sortConfirm"_s);
        col->addWidget(ok);
        rebuildRows();
    }
    MySortOrder_e order() const { return m_order; }
    SnvLocalFileSortType_e type() const { return m_type; }

    void rebuildRows()
    {
        QLayout *l = m_rowsHost->layout();
        // takeAt() hands the item over, so it is deleted here. Its widget goes through
        // deleteLater(), as events for it may still be under way.
        while (QLayoutItem *it = l->takeAt(0)) {
            if (it->widget())
                it->widget()->deleteLater();
            delete it;
        }
        QPointer<ListsSortSheetBody_c> self = this;
        QList<MySettingListItemData_c> rows;
        // Seeded from m_order so that a switch flipped earlier keeps its position when picking a
        // type rebuilds the rows. Flipping it only stores the order and needs no rebuild.
        auto desc = std::make_shared<MyRxObj_c<bool>>(m_order == MySortOrder_e::Desc);
        MySettingListItemData_c d = MySettingListItemData_c::buildSwitchBoolObx(desc, u"倒序"_s, std::nullopt, [self](bool on) {
            if (self)
                self->m_order = on ? MySortOrder_e::Desc : MySortOrder_e::Asc;
        });
        d.leaderSvgName = u"sort_desc"_s;
        rows.append(d);
        for (SnvLocalFileSortType_e t : m_types) {
            const SortSheetRowText_c text = sortSheetRowText(t);
            MySettingListItemData_c row;
            row.leaderSvgName = text.icon;
            row.title = text.title;
            row.infoCross = text.info;
            row.longInfo = text.info.has_value();
            const bool chosen = t == m_type;
            row.normalAction = [chosen]() -> QWidget * {
                if (!chosen)
                    return nullptr;
                auto *w = new MySvg(u"check"_s, r(60));
                w->setObjectName(u"sortChosen"_s);
                return w;
            };
            row.onItemTap = [self, t](MySettingList *, const MySettingListItemData_c &, int) {
                if (!self)
                    return;
                self->m_type = t;
                // Queued because this handler runs inside the list that the rebuild replaces; the
                // tap can finish before its rows are taken out. With self as the context, Qt drops
                // the call if the body is destroyed first.
                QMetaObject::invokeMethod(self, [self] { if (self) self->rebuildRows(); }, Qt::QueuedConnection);
            };
            rows.append(row);
        }
        auto *list = new MySettingList(rows);
        list->setObjectName(u"sortRows"_s);
        l->addWidget(list);
    }

private:
    SongBottomSheet::OnSort m_onSort;
    MySortOrder_e m_order;
    SnvLocalFileSortType_e m_type;
    QList<SnvLocalFileSortType_e> m_types;
    QWidget *m_rowsHost = nullptr;
};

} // namespace

QWidget *SongBottomSheet::buildSortSongsBody(OnSort onSort, MySortOrder_e order, SnvLocalFileSortType_e type,
                                             std::optional<QSet<SnvLocalFileSortType_e>> enableType)
{
    // The given type is kept even when enableType excludes it; then no row shows the check mark
    // until one is tapped, yet confirming passes that type on.
    return new ListsSortSheetBody_c(std::move(onSort), order, type, sortSheetTypes(enableType));
}

QCoro::Task<> SongBottomSheet::showSortSongs(OnSort onSort, MySortOrder_e order, SnvLocalFileSortType_e type,
                                             std::optional<QSet<SnvLocalFileSortType_e>> enableType)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    // Captures copies, onSort included, so a body built here starts from the order and type given
    // to this call, not from an earlier unconfirmed pick.
    auto body = [onSort, order, type, enableType]() -> QWidget * { return buildSortSongsBody(onSort, order, type, enableType); };
    auto show = MyPopup::showBottomSheet(body, u"排序"_s, o);
    co_await std::move(show);
}
