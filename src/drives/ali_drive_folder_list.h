#pragma once
// AliDriveFolderList: one drive of the user's AliDrive account as a folder tree. The drive id and
// the per-folder page markers live in the list controller's context ("driveId",
// "nextPageMarker"); folders load page by page (50 on opening, 100 on load-more and whole-folder
// reads). Serves the file page "/plugins/aliDrive/list", the pickers and their search results.

#include "folders/out_drive_folder_list.h"

#include <QPointer>

#include <memory>

class AliDriveFolderList : public OutDriveFolderList
{
    Q_OBJECT
public:
    using Holder = std::shared_ptr<QPointer<MyDirList>>;
    using SizeUpdate = std::function<bool(const QList<MyDirPtr> &)>;

    AliDriveFolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options = {},
                       QWidget *parent = nullptr);
    // The base settings of this browser over the caller's options.
    static OutDriveFolderListOptions_c withBase(OutDriveFolderListOptions_c options, bool enableSort);

    // ---- controller keepers
    static std::optional<QString> getControllerDriveId(const MyDirCtrlPtr &ctrl);
    static void setControllerDriveId(const MyDirCtrlPtr &ctrl, const QString &driveId);
    // None: no page of that folder was loaded; "": the folder is complete.
    static std::optional<QString> getControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &folderId);
    static void setControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &folderId, const QString &marker);

    // ---- loading
    static MyDirPtr createRootEntity();
    static QCoro::Task<bool> cInitDo(MyDirCtrlPtr ctrl, QString driveId, Holder holder, MyDirPtr start);
    static QCoro::Task<bool> cLoadDir(MyDirCtrlPtr ctrl, QString driveId, MyDirPtr node,
                                      std::optional<QString> pageMarker = std::nullopt, int loadPageSize = 50);
    static QCoro::Task<bool> cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate = true, SizeUpdate onSizeUpdate = {},
                                         bool showLoading = true);
    static QCoro::Task<FolderSongs> cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders);

    // ---- hooks
    QCoro::Task<bool> loadDir(MyDirPtr node) override;
    LoadMoreFun onLoadMoreFun() override;
    MyListCtrlBtn_c<RemoveDoFun> onRemoveDoFun() override;
    MyListCtrlBtn_c<Action> onSearchTapFun() override;
    MyListCtrlBtn_c<RenameFun> onItemRenameTapFun() override;
    MyListCtrlBtn_c<CreateDirFun> onCreateDirTapFun() override;
    QCoro::Task<FolderSongs> onAddFolderSongs(QList<MyDirPtr> folders) override;
    ListenerMaker onCreateSongListener() const override;
    std::function<void()> onCheckAllTapFun() override;
    // A drive path is a file id: rows show the item's path of names instead.
    QString getItemInfoCross(const MyDirPtr &node) const override;

    // The delete of checked rows (last first); always SaveAndUpdate.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeChecked(QList<int> checked);
    // One load-more of the open folder.
    QCoro::Task<MyRefreshResult_e> loadMore();
    // The search sheet over the open folder.
    void openSearch();


private:
    std::optional<MyListCtrlBtn_c<RemoveDoFun>> m_givenRemove;
};
