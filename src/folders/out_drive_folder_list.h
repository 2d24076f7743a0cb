#pragma once
// OutDriveFolderList: the folder list for folders whose entries come from a slow or remote source
// (the local file system, drives). It loads a folder when it is first opened, reloads it on
// refresh and after a sort, collects the songs of chosen folders through the source (at most five
// levels) and offers the actions a browser fills in: upload, rename, file information, search,
// folder creation, deletion and download. A browser overrides loadDir and the *TapFun hooks.

#include "folders/dir_list.h"

#include <QPointer>

struct OutDriveFolderListOptions_c : MyDirListOptions_c
{
    OutDriveFolderListOptions_c()
    {
        enableFolderPathValue = true;
        enableDownload = true;
    }
    using Action = std::function<void()>;
    std::optional<MyListCtrlBtn_c<Action>> onUploadTap;
    std::optional<MyListCtrlBtn_c<Action>> onSearchTap;
    MyDirPtr initEntity;
};

class OutDriveFolderList : public MyDirList
{
    Q_OBJECT
public:
    using Action = OutDriveFolderListOptions_c::Action;
    using RenameFun = std::function<QCoro::Task<bool>(MyDirPtr node, QString oldName, QString newName)>;
    using ViewInfoFun = std::function<void(MyDirPtr node)>;
    using CreateDirFun = std::function<QCoro::Task<bool>(QString name)>;
    // (songs or none, aborted)
    using FolderSongs = std::pair<std::optional<QList<SongEntity_c>>, bool>;

    OutDriveFolderList(MyDirCtrlPtr controller, OutDriveFolderListOptions_c options, QWidget *parent = nullptr);

    const std::optional<MyListCtrlBtn_c<Action>> onUploadTap;
    const std::optional<MyListCtrlBtn_c<Action>> onSearchTap;
    MyListCtrlBtn_c<Action> use_onUploadTap{MyListCtrlBtnState_e::Hide};
    MyListCtrlBtn_c<RenameFun> use_onItemRenameTap{MyListCtrlBtnState_e::Hide};
    MyListCtrlBtn_c<ViewInfoFun> use_onItemViewInfoTap{MyListCtrlBtnState_e::Hide};
    MyListCtrlBtn_c<Action> use_onSearchTap{MyListCtrlBtnState_e::Hide};
    MyListCtrlBtn_c<CreateDirFun> use_onCreateDirTap{MyListCtrlBtnState_e::Hide};

    // ---- what a browser supplies
    // Fills the node's children (sorted) and songs; true when it did.
    virtual QCoro::Task<bool> loadDir(MyDirPtr node);
    // Everything below the folders (five levels at most), normally through defLoadFoldersSongs.
    virtual QCoro::Task<FolderSongs> onAddFolderSongs(QList<MyDirPtr> folders);
    virtual MyListCtrlBtn_c<RenameFun> onItemRenameTapFun() { return MyListCtrlBtn_c<RenameFun>::hide(); }
    virtual MyListCtrlBtn_c<ViewInfoFun> onItemViewInfoTapFun() { return MyListCtrlBtn_c<ViewInfoFun>::hide(); }
    virtual MyListCtrlBtn_c<Action> onSearchTapFun() { return onSearchTap.value_or(MyListCtrlBtn_c<Action>::hide()); }
    virtual MyListCtrlBtn_c<CreateDirFun> onCreateDirTapFun() { return MyListCtrlBtn_c<CreateDirFun>::hide(); }

    // ---- hooks
    MyListBase::IndexHandler onItemTapFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    MyListBase::IndexTest selectedFun() override;
    ReflushFun onReflushFun() override;
    QCoro::Task<> onSortList(MyListSortConfig_c config) override;
    QList<QWidget *> buildBtnRightCtrlAppend() override;
    bool hasItemMenu() const override { return true; }
    QCoro::Task<MenuRows> dirMenuRows() override;
    std::function<void()> createOnSearchPopup() override;

    // ---- operations
    QCoro::Task<bool> defOnReflush();
    // The songs of the ticked rows, loading ticked folders: (songs or none, ticked folders or none).
    QCoro::Task<std::pair<std::optional<QList<SongEntity_c>>, std::optional<QList<MyDirPtr>>>> getAllCheckSongList();
    // The row menu of one node.
    QCoro::Task<MyItemMenuAnswer_c> itemMenu(MyDirPtr node, int index) override;
    // Whether a typed file or folder name may be sent: not empty, no "/" or "\", not "." or "..";
    // a toast says why when not.
    static bool checkName(const QString &name);
    // The rows follow the playing song (its mark).
    static void initControllerWorker(const MyDirCtrlPtr &ctrl);
    // After a change on the drive: the edit mode's save, then the folder read again (either may be
    // left out; nothing when the list is gone).
    static QCoro::Task<void> saveAndReflush(QPointer<OutDriveFolderList> self);
    // Starts initDo on a later loop turn (subclasses are complete then).
    void scheduleInit(MyDirPtr initEntity);

    // Pickers and tests: the load-more handler given by the caller (the browser's own when none).
    std::optional<MyListEvent_c<LoadMoreFun>> givenLoadMore;

protected:
    void initFunction() override;
    // The given load-more handler (none while it is not enabled), else the browser's own.
    LoadMoreFun givenLoadMoreOr(LoadMoreFun own) const;
    // The controller's rows at the distinct valid indices, last row first.
    static QList<MyDirPtr> rowsAt(const MyDirCtrlPtr &ctrl, QList<int> indices);
    // Takes deleted entries out of the controller's rows (found by identity: the list may have
    // changed while a request ran) and out of the entries and songs of `folder` (the one open when
    // the request started).
    static void dropDeleted(const MyDirCtrlPtr &ctrl, const QList<MyDirPtr> &nodes, const MyDirPtr &folder);

private:
    bool m_driveBound = false;
};
