#pragma once
// AliDriveFolderList: one drive of the user's AliDrive account as a folder tree. The drive id and
// the per-folder page markers live in the list controller's context ("driveId",
// "nextPageMarker"); folders load page by page (50 on opening, 100 on load-more and whole-folder
// reads). Serves the file page "/plugins/aliDrive/list", the pickers and their search results.

#include "drives/drive_folder_list.h"

class AliDriveFolderList : public DriveFolderList
{
    Q_OBJECT
public:
    AliDriveFolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options = {},
                       QWidget *parent = nullptr);
    static const DriveFolderService &folders();

    // ---- controller keepers
    static std::optional<QString> getControllerDriveId(const MyDirCtrlPtr &ctrl);
    static void setControllerDriveId(const MyDirCtrlPtr &ctrl, const QString &driveId);
    // None: no page of that folder was loaded; "": the folder is complete.
    static std::optional<QString> getControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &folderId);

    // ---- loading
    static MyDirPtr createRootEntity();
    static QCoro::Task<bool> cInitDo(MyDirCtrlPtr ctrl, QString driveId, Holder holder, MyDirPtr start);
    // One page of the controller's drive.
    static QCoro::Task<bool> cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<QString> pageMarker = std::nullopt,
                                      int loadPageSize = 50);
    static QCoro::Task<bool> cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate = true, SizeUpdate onSizeUpdate = {},
                                         bool showLoading = true);
    static QCoro::Task<FolderSongs> cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders);

    // The delete of checked rows (last first); always SaveAndUpdate.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeChecked(QList<int> checked) { return removeIndices(std::move(checked)); }
};
