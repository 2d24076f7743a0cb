#pragma once
// MyDirList: the list view behind every folder browser. It shows the entries of one folder at a
// time, keeps the stack of opened folders with the path bar above the list and a folder-up
// control, remembers each folder's scroll offset, marks the songs that are new since the folder's
// previous visit (one history row per folder), plays a tapped song with its folder's songs, and
// offers the sort and download rows of its menu. Subclasses (the drive base, the local browser,
// the library's song folders) override the *Fun hooks.
//
//   auto ctrl = MyDirList::makeController({});
//   MyDirListOptions_c o;
//   o.listSortId = MyListSortConfig_c::localFoldersId;
//   auto *list = new MyDirList(ctrl, o);
//   snvDetach(list->initDo(root), "browser.init");

#ifndef Q_MOC_RUN
#include "folders/dir_entity.h"
#include "data/history_entities.h"
#include "folders/dir_loading.h"
#include "folders/dir_selection.h"
#include "kit/list/index_bar.h"
#include "kit/list/list_widget.h"
#endif

#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

using MyDirCtrl = MyListController<MyDirPtr>;
using MyDirCtrlPtr = std::shared_ptr<MyDirCtrl>;
class MyDirList;

struct MyDirListOptions_c
{
    using NodeTap = std::function<void(const MyDirPtr &, int)>;
    using NodeTest = std::function<bool(const MyDirPtr &, int)>;
    using ItemMenuFun = MyListWidgetOptions_c<MyDirPtr>::ItemMenuFun;
    using NewSongsFun = std::function<void(MyDirList *)>;

    bool enableCheck = true;
    bool enableDownload = false;
    bool enableFolderPathValue = false;
    std::function<QString()> historyInfoPath;
    std::optional<int> historyInfoType;
    std::function<QWidget *(const MyDirPtr &, int)> itemActions;
    std::optional<int> listSortId;
    std::optional<QSet<SnvLocalFileSortType_e>> listSortEnableType;
    std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen;
    std::optional<MyListCtrlBtn_c<ItemMenuFun>> onItemMenu;
    NodeTap onItemTap;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    std::optional<MyListEvent_c<MyList::ReflushFun>> onReflush;
    std::optional<MyListCtrlBtn_c<MyList::RemoveDoFun>> onRemoveDo;
    NodeTap onSelectDir;
    std::optional<MyListCtrlBtn_c<NewSongsFun>> onShowNewSongList;
    std::optional<QString> positionBtnTitle;
    std::optional<QString> removeTipTitle;
    NodeTest selected;
    std::function<QWidget *()> emptyBuilder;
    std::function<QWidget *()> headerBuilder;
};

// The new-songs sheet's options: the song list's item tap, selected test and position button,
// search, a wrapper of the song list and the sheet's confirm action.
struct MyDirNewSongsOptions_c
{
    std::function<void(const SongEntity_c &, int)> onItemTap;
    std::function<bool(const SongEntity_c &, int)> selected;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    bool enable_search = true;
    std::function<QWidget *(QWidget *songList)> buildPopupContent;
    std::function<void()> onConfirm;
};

class MyDirList : public MyListWidget<MyDirPtr>, public MyDirLoading_c
{
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<bool>(MyDirPtr)>;
    using ListenerMaker = MyDirEntity_c::ListenerMaker;

    MyDirList(MyDirCtrlPtr controller, MyDirListOptions_c options, QWidget *parent = nullptr);
    ~MyDirList() override;

    const MyDirListOptions_c dirOptions;
    // The page the list first showed on: the back key is handled only while it is current.
    QString routeName;
    QList<MyDirPtr> folderStack;
    std::optional<QString> folderPath; // with enableFolderPathValue
    std::function<QString()> use_folderPathBuilder;
    std::function<void()> use_onFolderUpTap;
    std::function<QString()> use_historyInfoPath;
    // The index bar's categories of the shown entries; none until the bar first needs them.
    using DirCategories = MyIndexBarCategories<MyDirPtr>;
    MyRxObj_c<DirCategories> songsCate;

    MyDirCtrlPtr dirCtrl() const { return typedController; }
    MyDirPtr currentFolder() const { return folderStack.isEmpty() ? nullptr : folderStack.last(); }
    bool enableDownload() const { return dirOptions.enableDownload; }

    // The controller of a folder list (automatic layout unless given).
    static MyDirCtrlPtr makeController(QList<MyDirPtr> entries, MyListControllerOptions_c options = {.layoutType = MyListLayoutType_e::Auto});

    // ---- hooks of the folder list
    virtual std::function<QString()> folderPathBuilderFun();
    virtual std::function<void()> onFolderUpTapFun();
    virtual std::function<QString()> historyInfoPathFun();
    virtual QString getItemInfoCross(const MyDirPtr &node) const;
    virtual QCoro::Task<> onSortList(MyListSortConfig_c config);
    virtual ListenerMaker onCreateSongListener() const { return {}; }
    // The index bar's search action, or none (no search tag).
    virtual std::function<void()> createOnSearchPopup() { return {}; }
    // The list menu's rows of this class (before the caller's); subclasses put theirs first.
    virtual QCoro::Task<MenuRows> dirMenuRows();
    // The row menu of this class, used when the caller gives none (hasItemMenu answers true).
    virtual bool hasItemMenu() const { return false; }
    virtual QCoro::Task<MyItemMenuAnswer_c> itemMenu(MyDirPtr node, int index);

    // ---- hooks of the kit
    MyListBase::IndexHandler onItemTapFun() override;
    MyListBase::IndexTest selectedFun() override;
    MyListCtrlBtn_c<MyListBase::ItemMenuFun> onItemMenuFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    MenuTapFun onMenuTapFun() override;
    std::function<QString(int)> onRemoveDoItemTipFun() override;
    ReflushFun onReflushFun() override;
    QWidget *buildControlContent() override;
    QList<QWidget *> buildBtnLeftCtrlAppend() override;
    QWidget *buildHeader() override;
    QWidget *buildEmpty() override;
    QWidget *buildItemLeading(int index) override;
    QWidget *buildItemInfo(int index) override;
    QWidget *buildItemActions(int index) override;

    // ---- operations
    QCoro::Task<MyDirPtr> initDo(MyDirPtr initEntity = nullptr);
    QCoro::Task<> pushFolderRoute(MyDirPtr node, Loader loader);
    void popFolderRoute(std::function<void()> onUpdateList = {});
    QCoro::Task<> updateCtrlList(QList<MyDirPtr> entries, bool history, bool doUpdate = true);
    QCoro::Task<> syncHistoryInfo();
    void jumpToPosition(double offset);
    void clearSongsCateIndex();
    // The index bar at the right edge (built when the list is first shown).
    MyIndexBar *indexBar() const { return m_bar; }
    // The bar's categories of the shown entries (built now when there are none).
    const DirCategories &ensureSongsCate();
    // The bar's choice of a node: scrolls to its first row (same song sid, else same name);
    // with `play`, taps that row 500 ms later. Answers the row.
    std::optional<int> focusNode(const MyDirPtr &node, bool play);
    // The tap on the new-songs header.
    void onNewSongsTap();
    // The playlist of the current folder (external folder, pid 106).
    PlaylistEntity_c createPlaylist() const { return s_createPlaylist(folderStack); }
    // The songs of the ticked rows (a node's song, or its songs), or none after a toast.
    std::optional<QList<SongEntity_c>> showLoadCheckSongList();

    // ---- statics
    static QString defFolderPathBuilder(const QList<MyDirPtr> &stack);
    // Stores the sort configuration, re-sorts the list and closes the sort sheet.
    static QCoro::Task<> applySort(QPointer<MyDirList> self, int id, MyListSortConfig_c config);
    static QCoro::Task<> defOnItemTap(QPointer<MyDirList> list, MyDirPtr node, MyDirCtrlPtr ctrl, QList<MyDirPtr> stack, Loader loader);
    static void defOnPositionTap(const MyDirCtrlPtr &ctrl);
    static PlaylistEntity_c s_createPlaylist(const QList<MyDirPtr> &nodes);
    // The playlist a row menu's share row sends: for no node, the current folder's; for a folder,
    // its songs' (none after a toast when it holds none).
    using LanSharePlaylistMaker = std::function<QCoro::Task<std::optional<PlaylistEntity_c>>(MyDirPtr node)>;
    // The share row of a row menu (to another device on the local network), or none: none unless
    // the LAN server plugin is on, none for a file without a song. A file shares its song with the
    // maker's playlist for no node; a folder the maker's playlist for it.
    static std::optional<MySettingListItemData_c> createItemMenu_lanShare(MyDirPtr node, LanSharePlaylistMaker maker);
    // The time of a song node in seconds (the history step's), or none.
    static std::optional<qint64> nodeSongTime(const MyDirEntity_c &node);
    // The baseline and the row to write for one history step (pure: tests drive it).
    struct HistoryStep_c
    {
        std::optional<qint64> baseline;
        QList<MyDirPtr> newSongs; // sorted CreatedTime, Asc
        std::optional<HistoryInfoEntityDB> write; // the row to store, when it changed
    };
    static HistoryStep_c historyStep(std::optional<HistoryInfoEntityDB> row, const QString &path, int type, qint64 runStartMs,
                                     const QList<MyDirPtr> &children);
    // ---- the new-songs sheet
    using NewSongsOptions_c = MyDirNewSongsOptions_c;
    // Song nodes as a song list in the sheet "新增歌曲"; follows `ctrl`'s updates while open.
    static QCoro::Task<> showNewSongList(QList<MyDirPtr> nodes, std::shared_ptr<MyListControllerBase> ctrl, NewSongsOptions_c options = {});
    // The new songs of the view's current folder with a select-all toggle over `selection`.
    static QCoro::Task<> showNewSongListSimple(QPointer<MyDirList> view, MyDirSelectionPtr selection);
    // The toggle's state: every new song is chosen.
    static bool newSongsAllSelected(const QList<MyDirPtr> &nodes, const MyDirSelection_c &selection);

    // ---- the folder search sheet
    // The nodes that match `text` (a song node by its song's name, else its artist; any other
    // node by its name; ignoring case, either text containing the other); `onResult` gets the
    // matches, or none for an empty text, which answers `nodes` as they are.
    static QList<MyDirPtr> searchSongs(const QList<MyDirPtr> &nodes, const QString &text,
                                       const std::function<void(std::optional<QList<MyDirPtr>>)> &onResult = {});
    using SearchFun = std::function<QCoro::Task<>(MyDirList *result, QString text)>;
    // The sheet "搜索歌曲": the search bar with its history (row 1120004) and `builder`'s result
    // list; a search filters the result list's current folder, or runs `onSearch` when given.
    static QCoro::Task<> showSearchSongs(std::function<MyDirList *()> builder, SearchFun onSearch = {});
    static QWidget *buildSearchSongsBody(std::function<MyDirList *()> builder, SearchFun onSearch = {});
    // One search of the sheet over the result list (what the search button runs).
    static QCoro::Task<> runSearch(QPointer<MyDirList> result, QString text, SearchFun onSearch);

    // ---- pickers over folder trees
    struct PickerHooks_c
    {
        MyDirSelectionPtr songs;   // the song picker's songs; the folder picker's folders
        MyDirSelectionPtr folders; // the song picker's whole folders; none in the folder picker
        MyListCtrlBtn_c<MyList::PositionFun> positionBtn;
        MyDirListOptions_c::NodeTest selected;
        // selectDir: the folder's own pick button (choose the whole folder).
        std::function<void(const MyDirPtr &, int, bool selectDir)> onItemTap;
        MyListCtrlBtn_c<MyDirListOptions_c::NewSongsFun> onShowNewSongList;
    };
    using ChosenBuilder = std::function<QWidget *(MyDirCtrlPtr ctrl, std::function<QWidget *(const MyDirPtr &, int)> rowAction,
                                                  MyList::BehaviorAction clear)>;
    struct PickerArgs_c
    {
        std::function<MyDirList *(const PickerHooks_c &)> listBuilder;
        ChosenBuilder chosenBuilder; // default: a folder list with a "清空" remove button
        MyDirCtrlPtr ctrl;
        std::shared_ptr<QPointer<MyDirList>> holder = std::make_shared<QPointer<MyDirList>>();
        std::function<QString(const MyDirPtr &)> key = [](const MyDirPtr &n) { return n->path; };
        std::function<void(const MyDirCtrlPtr &)> ctrlHook;
        Loader loadAll;
        Loader loadFolder;
        std::function<QCoro::Task<>(QString)> search;
        QString title;
        QString itemName = QStringLiteral("文件夹");
    };
    struct SelectSheetArgs_c
    {
        std::function<QWidget *()> listBuilder;
        MyDirCtrlPtr ctrl;
        MyDirSelectionPtr first;
        MyDirSelectionPtr second;
        std::function<QCoro::Task<>()> selectAll;
        std::function<QCoro::Task<>(QString)> search;
        std::function<void()> showChosen;
        QString title = QStringLiteral("选择歌曲");
    };
    // The sheet both pickers share: search, the selection bar, the list and "确定"; answers the
    // first selection's nodes after a confirm with a choice.
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectSongs(SelectSheetArgs_c args);
    // Picks songs (file nodes with a song) across folders, whole folders included.
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectSongsSimple(PickerArgs_c args);
    // Picks folders.
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectDirSimple(PickerArgs_c args);
    // The song picker's whole-folder choice (after the folder's songs were collected).
    static void applyFolderChoice(const MyDirPtr &folder, const QList<MyDirPtr> &found, MyDirSelection_c &songs,
                                  MyDirSelection_c &folders, const std::function<QString(const MyDirPtr &)> &key);

    // The start of this run in ms (set when the module installs).
    static qint64 &runStartMs();

    // Shown in check mode too: the default loader around a source loader (placeholders while
    // loading; false when the user moved elsewhere meanwhile).
    static Loader defLoader(QPointer<MyDirList> list, Loader source);

protected:
    void initFunction() override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void ensureDirBound();
    void rebuildBar();
    void placeBar();

private:
    bool m_dirBound = false;
    bool m_barStarted = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<std::unique_ptr<LoopTimer_c>> m_timers;
    StreamzqSubscription_c m_editSub;
    StreamzqSubscription_c m_cateSub;
    QPointer<MyIndexBar> m_bar;
};
