// The song item menu and the list menu of PlaylistSongs.
#include "lists/playlist_songs.h"
#include "lists/song_bottom_sheet.h"
#include "lists/song_menu_rows.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/popup/my_popup.h"
#include "library/playlist_store.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// Builds the callbacks that fill the song item menu and the list menu: song rows come first, the
// rows passed in by the kit follow, and an optional hook from `so` can then replace the result.
// The callbacks can run after the widget is destroyed, so they capture a QPointer and test it
// first.
MyListCtrlBtn_c<MyListBase::ItemMenuFun> PlaylistSongs::onItemMenuFun()
{
    // A hook that is set but not shown leaves the button to the base class, without song rows.
    if (so.onItemMenu && !so.onItemMenu->isShow())
        return MyListWidget<SongEntity_c>::onItemMenuFun();
    QPointer<PlaylistSongs> self = this;
    auto extra = so.onItemMenu ? so.onItemMenu->fun : PlaylistSongsOptions_c::ItemMenuFun();
    MyListBase::ItemMenuFun f = [self, extra](int index, QList<MySettingListItemData_c> kitRows) -> QCoro::Task<MyItemMenuAnswer_c> {
        if (!self)
            co_return MyItemMenuAnswer_c{};
        const SongEntity_c *s = self->itemAt(index);
        if (!s)
            co_return MyItemMenuAnswer_c{};
        // The copy lives in the coroutine frame, so it survives the co_await even if the list
        // changes.
        const SongEntity_c song = *s;
        QList<MySettingListItemData_c> rows = SongMenuRows_c::itemMenu(self, song, index);
        rows.append(kitRows);
        MyItemMenuAnswer_c answer{song.name, std::nullopt, rows};
        if (extra) {
            auto run = extra(song, index, rows);
            const MyItemMenuAnswer_c more = co_await std::move(run);
            // Rows from the hook replace the whole list; without them the combined rows stay.
            if (more.rows)
                answer.rows = more.rows;
        }
        co_return answer;
    };
    return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(MyListCtrlBtnState_e::Show, f);
}

MyList::MenuTapFun PlaylistSongs::onMenuTapFun()
{
    QPointer<PlaylistSongs> self = this;
    auto extra = so.onMenuTap;
    return [self, extra](MenuRows kitRows, bool isEdit) -> QCoro::Task<std::optional<MenuRows>> {
        if (!self)
            co_return kitRows;
        MenuRows rows = SongMenuRows_c::listMenu(self, isEdit);
        rows.append(kitRows);
        if (extra) {
            auto run = extra(rows, isEdit);
            // Unlike the item menu, an empty result is passed on, with no fallback to `rows`.
            co_return co_await std::move(run);
        }
        co_return rows;
    };
}
