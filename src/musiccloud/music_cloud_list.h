#pragma once
// MusicCloudList: the list of the music cloud's rows (one per stored file). It highlights the
// playing file, plays a file when its row is tapped, offers the list and row menus, the index bar,
// the search sheet, pull-to-refresh and the upload action; five options and the handlers a caller
// gives decide which of these it gets.
//
//   auto ctrl = MusicCloudList::makeController(rows);
//   auto *list = new MusicCloudList(ctrl, {.enable_upload = false});

#ifndef Q_MOC_RUN
#include "data/song_entity.h"
#include "kit/list/index_bar.h"
#include "kit/list/list_widget.h"
#include "kit/rx_obj.h"
#include "library/song_sort.h"
#include "musiccloud/music_cloud_records.h"
#endif

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

using MusicCloudCtrl = MyListController<MusicCloudListItem_c>;
using MusicCloudCtrlPtr = std::shared_ptr<MusicCloudCtrl>;

struct MusicCloudListOptions_c
{
    using Row = MusicCloudListItem_c;
    using EditSaveFun = MyListWidgetOptions_c<Row>::EditSaveFun;
    // Removes one row (the row menu's remove); true when the list is to treat it as removed.
    using ItemRemoveDoFun = std::function<QCoro::Task<bool>(MusicCloudCtrlPtr ctrl, Row row, int index)>;

    bool enable_upload = true;
    bool enable_search = true;
    bool enable_addToOther = true;
    bool enable_menuEdit_sort = true;
    bool enable_indexBar = true;
    bool enableCheck = true;

    std::function<bool(const Row &, int)> selected;
    std::function<void(const Row &, int)> onItemTap;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    std::optional<MyListEvent_c<MyList::ReflushFun>> onReflush;
    std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen;
    std::optional<MyListCtrlBtn_c<EditSaveFun>> onEditSave;
    std::optional<MyListCtrlBtn_c<MyList::RemoveDoFun>> onRemoveDo;
    ItemRemoveDoFun onItemRemoveDo;
};

class MusicCloudList : public MyListWidget<MusicCloudListItem_c>
{
    Q_OBJECT
public:
    using Row = MusicCloudListItem_c;
    using Categories = MyIndexBarCategories<Row>;

    explicit MusicCloudList(MusicCloudCtrlPtr controller, MusicCloudListOptions_c options = {}, QWidget *parent = nullptr);
    ~MusicCloudList() override;

    const MusicCloudListOptions_c co;
    // The index bar's categories: none until first needed, dropped after every reload.
    MyRxObj_c<Categories> songsCate;

    MusicCloudCtrlPtr cloudCtrl() const { return typedController; }
    MyIndexBar *indexBar() const { return m_bar; }

    // A controller of rows with automatic layout switching at half the window width (none with
    // setWidth false); `onInit` runs when its list starts.
    static MusicCloudCtrlPtr makeController(QList<Row> rows = {}, bool setWidth = true, MyListControllerBase::Fun onInit = {},
                                            bool shimmer = false);

    // The controller's "myid": the file id of the playing song when its first audio source is a
    // music-cloud source, else none.
    static void flushContext_myid(MyListControllerBase &ctrl);
    static std::optional<QString> contextMyid(const MyListControllerBase &ctrl);
    // Follows the playing song: "myid" set again and the list refreshed on every change (the
    // subscription ends with the controller).
    static void followCurrentSong(MyListControllerBase &ctrl);

    void clearSongsCateIndex();
    // Rows whose song name, artist or file name (folder rows: name) matches the keyword; an
    // empty keyword keeps all rows.
    static QList<Row> searchSongs(const QList<Row> &rows, const QString &word,
                                  const std::function<void(const QList<Row> &)> &onResult = {});
    // The word a row is filed under in the index bar: its song name, or "『未知』".
    static QString cateWord(const Row &row);
    // The checked indexes after the row at `removed` went: its own check dropped, later ones
    // lowered by one.
    static void dropCheckedIndex(QList<int> &checked, int removed);
    // Sorts the rows by their songs (folder rows have none and keep to the end).
    static void sortRows(QList<Row> &rows, SnvLocalFileSortType_e type, MySortOrder_e order);

    QCoro::Task<> createSearchPopup();
    // The songs of the checked file rows (edit mode opened); none with a toast when there are none.
    QCoro::Task<std::optional<QList<SongEntity_c>>> showLoadCheckSongList(std::optional<QString> tip = std::nullopt);
    // The upload action: local songs picked here are handed to the upload queue.
    QCoro::Task<> doUpload();
    // Loads the folder again and shows its rows; false (rows kept) when it does not load.
    QCoro::Task<bool> reloadRows();
    // The row menu's edit: the song editor on the row's file; the returned record goes into the
    // row and the list saves (SaveAndUpdate), else None.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> editRow(int index);

    // The upload queue of the music cloud (installed by the module): whether a queue is
    // registered, and the start of a queue over picked songs into the folder remembered before
    // the pick (`onFinish` runs when its loop ends).
    static inline std::function<bool()> uploadRunning;
    static inline std::function<void(std::shared_ptr<MusicCloudEntity_c> folder, QList<SongEntity_c> songs,
                                     std::function<void()> onFinish)>
        uploadStart;

    // The menus' rows (tests read them).
    QList<MySettingListItemData_c> listMenuRows();
    QList<MySettingListItemData_c> itemMenuRows(const Row &row, int index);

    // ---- hooks of the kit
    MyListBase::IndexTest selectedFun() override;
    MyListBase::IndexHandler onItemTapFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    ReflushFun onReflushFun() override;
    MenuTapFun onMenuTapFun() override;
    MyListCtrlBtn_c<MyListBase::ItemMenuFun> onItemMenuFun() override;
    std::function<QString(int)> onRemoveDoItemTipFun() override;
    QCoro::Task<> onEditSaveDo() override;
    QWidget *buildEmpty() override;
    QWidget *buildItemLeading(int index) override;
    QWidget *buildItemLeadingWhenHide(int index) override;
    QWidget *buildItemInfo(int index) override;
    QList<QWidget *> buildBtnRightCtrlAppend() override;

    std::function<void(const Row &, int)> effectiveItemTap();
    // The default tap: the row's song plays within the current play list.
    static void playRow(const Row &row);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    MyIndexBar *buildIndexBar();
    void rebuildBar();
    void placeBar();
    QPointer<MyIndexBar> m_bar;
    StreamzqSubscription_c m_cateSub;
};

// The music cloud's sheets: the search sheet of a list and the song picker.
class MusicCloudBottomSheet
{
public:
    using Row = MusicCloudListItem_c;
    // "搜索歌曲": the search bar beside (or above) the list `builder` makes over `ctrl`; a search
    // filters `rows` into that list.
    static QCoro::Task<> showSearchMusicCloudSongs(MusicCloudCtrlPtr ctrl, std::function<MusicCloudList *()> builder, QList<Row> rows);
    static QWidget *buildSearchBody(MusicCloudCtrlPtr ctrl, std::function<MusicCloudList *()> builder, QList<Row> rows);
    // "选择音乐云盘歌曲": the chosen songs, or none when nothing was chosen.
    static QCoro::Task<std::optional<QList<SongEntity_c>>> showSelectMusicCloudSong();
};
