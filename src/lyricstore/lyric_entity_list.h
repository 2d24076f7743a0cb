#pragma once
// The list view of server lyrics: the user's created lyrics and server search results, drawn with
// name, artist and timing tag, ordered on the server when edited, with a clear empty view; and the
// upload of local lyric files (the window's drop handler and the lyric pages use it).

#include "data/lyric_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_widget.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct LyricEntityListArgs_c
{
    MyListCtrlBtn_c<MyList::EditOpenFun> onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    std::function<void(const LyricEntity_c &, int)> onItemTap;
    std::function<QWidget *()> emptyBuilder;
    bool enableCheck = true;
    bool enableSearch = true;
    bool enableShowEmptyAdd = false;
    std::function<bool(const LyricEntity_c &, int)> selected;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    std::optional<MyListCtrlBtn_c<MyList::BehaviorAction>> onAddTap;
    std::optional<MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::ItemMenuFun>> onItemMenu;
    std::optional<MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::EditSaveFun>> onEditSave;
};

class LyricEntityList
{
public:
    using Controller = std::shared_ptr<MyListController<LyricEntity_c>>;

    static MyListWidget<LyricEntity_c> *build(Controller controller, LyricEntityListArgs_c args, QWidget *parent = nullptr);
    static QWidget *buildItemInfo(const LyricEntity_c &lyric);
    // "逐行" (0xFFEBC2CE), "逐字", or null for an untimed lyric.
    static QWidget *buildItemTag(const LyricEntity_c &lyric);
    static QWidget *buildEmpty(bool enableShowEmptyAdd, bool showAdd, std::function<void()> onAdd);

    // Lyrics whose name, artist or description and the keyword contain one another (case
    // ignored); an empty keyword gives the list itself.
    static QList<LyricEntity_c> searchLyrics(const QList<LyricEntity_c> &lyrics, const QString &keyword,
                                             const std::function<void(const QList<LyricEntity_c> &)> &onResult = {});

    // Uploads lyric files; a summary toast or alert at the end.
    static QCoro::Task<void> uploadLocalLyricList(QStringList paths);
    // Uploads one file: the new lyric id, or none.
    static QCoro::Task<std::optional<qint64>> uploadLocalLyric(QString path, std::optional<SongEntity_c> ssong = std::nullopt);
};
