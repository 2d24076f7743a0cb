#pragma once
// The list view of server lyrics: the user's created lyrics and server search results, drawn with
// name, artist and timing tag, ordered on the server when edited, with a clear empty view, an item
// menu (edit, delete) and a list menu whose first row opens a local search sheet; and the upload
// of local lyric files (the window's drop handler and the lyric pages use it).
//
//   auto ctrl = MyListController<LyricEntity_c>::make(lyrics);
//   layout->addWidget(LyricEntityList::build(ctrl, {.onItemTap = [](const LyricEntity_c &l, int) { open(l); }}));

#include "data/lyric_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_widget.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

using LyricEntityCtrl_c = std::shared_ptr<MyListController<LyricEntity_c>>;

struct LyricEntityListArgs_c
{
    // The item-edit handler answers true when the list must be reloaded from the server.
    using ItemEditFun = std::function<QCoro::Task<bool>(const LyricEntity_c &, int)>;
    // The item-remove handler answers true when the lyric was removed.
    using ItemRemoveDoFun = std::function<QCoro::Task<bool>(LyricEntityCtrl_c, const LyricEntity_c &, int)>;

    MyListCtrlBtn_c<MyList::EditOpenFun> onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    std::function<void(const LyricEntity_c &, int)> onItemTap;
    std::function<QWidget *()> emptyBuilder;
    bool enableCheck = true;
    bool enableSearch = true;
    bool enableShowEmptyAdd = false;
    std::function<bool(const LyricEntity_c &, int)> selected;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    std::optional<MyListCtrlBtn_c<MyList::BehaviorAction>> onAddTap;
    std::optional<MyListEvent_c<MyListBase::ReflushFun>> onReflush;
    std::optional<MyListCtrlBtn_c<MyList::RemoveDoFun>> onRemoveDo;
    MyList::MenuTapFun onMenuTap;
    std::optional<MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::ItemMenuFun>> onItemMenu;
    std::optional<MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::EditSaveFun>> onEditSave;
    std::optional<MyListCtrlBtn_c<ItemEditFun>> onItemEdit;
    ItemRemoveDoFun onItemRemoveDo;
    // The list's remove title (the delete row and its confirmation).
    std::optional<QString> removeTipTitle;
};

class LyricEntityList
{
public:
    using Controller = LyricEntityCtrl_c;
    using ResultListBuilder = std::function<MyListWidget<LyricEntity_c> *()>;

    static MyListWidget<LyricEntity_c> *build(Controller controller, LyricEntityListArgs_c args, QWidget *parent = nullptr);
    static QWidget *buildItemInfo(const LyricEntity_c &lyric);
    // "逐行" (0xFFEBC2CE), "逐字", or null for an untimed lyric.
    static QWidget *buildItemTag(const LyricEntity_c &lyric);
    static QWidget *buildEmpty(bool enableShowEmptyAdd, bool showAdd, std::function<void()> onAdd);

    // The rows of the item menu for `lyric` at `index` (edit, delete, then `baseRows`), or none
    // when the list gives its own item menu.
    static MyItemMenuAnswer_c itemMenu(Controller controller, const LyricEntityListArgs_c &args, const LyricEntity_c &lyric,
                                       int index, QList<MySettingListItemData_c> baseRows);
    // The list menu's rows: the search row first when searching is on, then `baseRows`.
    static QList<MySettingListItemData_c> menuRows(Controller controller, const LyricEntityListArgs_c &args,
                                                   QList<MySettingListItemData_c> baseRows);
    // Checked indexes after the item at `removed` left the list: it drops out, those above move
    // down by one.
    static QList<int> checkedAfterRemove(const QList<int> &checked, int removed);

    // Lyrics whose name, artist or description and the keyword contain one another (case
    // ignored); an empty keyword gives the list itself.
    static QList<LyricEntity_c> searchLyrics(const QList<LyricEntity_c> &lyrics, const QString &keyword,
                                             const std::function<void(const QList<LyricEntity_c> &)> &onResult = {});
    // The search sheet "搜索歌词" over `lyrics`; `builder` makes its result list.
    static QCoro::Task<> showSearchLyric(QList<LyricEntity_c> lyrics, ResultListBuilder builder);
    // The sheet's body (tests render it).
    static QWidget *buildSearchLyricBody(QList<LyricEntity_c> lyrics, ResultListBuilder builder);
    // The search row's flow: a result list over the user's created lyrics that edits and removes
    // like this list, in the search sheet over the items this list shows.
    static QCoro::Task<> openSearch(Controller controller, LyricEntityListArgs_c args);

    // Uploads lyric files one by one under a loading overlay with an abort button; a summary
    // toast or alert at the end.
    static QCoro::Task<void> uploadLocalLyricList(QStringList paths);
    // The loading overlay's info line: "n/total", then " - 失败k个" once files failed.
    static QString uploadInfoText(int started, int total, int failed);
    // Uploads one file: the new lyric id, or none.
    static QCoro::Task<std::optional<qint64>> uploadLocalLyric(QString path, std::optional<SongEntity_c> ssong = std::nullopt);
};
