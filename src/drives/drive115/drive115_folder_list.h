#pragma once
// Drive115FolderList: the folders of the bound 115 account as a folder tree. Folders load page by
// page (20 on opening, 100 on load-more and whole-folder reads) by offset; the next offset of each
// folder lives in the list controller's context ("pageOffset": folder id -> offset, -1 at the end).
// Serves the file page "/plugins/115Drive/list", the pickers, the search sheet and playlists bound
// to 115 folders.

#include "drives/drive_folder_list.h"

class Drive115FolderList : public DriveFolderList
{
    Q_OBJECT
public:
    static constexpr int defPageSize = 20;
    static constexpr int allPageSize = 100;
    // The 115 service's file type of audio and video.
    static constexpr int mediaType = 3;

    Drive115FolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options = {},
                       QWidget *parent = nullptr);
    static const DriveFolderService &folders();

    // ---- controller keepers
    // None: no page of that folder was loaded (or its first load failed); -1: the folder is complete.
    static std::optional<qint64> getControllerPageOffset(const MyDirCtrlPtr &ctrl, const QString &folderId);
    // The file type asked of the service: 3, or none when every file is shown.
    static std::optional<int> typeFilter();

    // ---- loading
    static MyDirPtr createRootEntity();
    static QCoro::Task<bool> cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr start);
    static QCoro::Task<bool> cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<qint64> pageOffset = std::nullopt,
                                      int loadPageSize = defPageSize);
    static QCoro::Task<bool> cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate = true, SizeUpdate onSizeUpdate = {},
                                         bool showLoading = true);
    static QCoro::Task<FolderSongs> cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders);
    // The binding of a folder as JSON: {"id": 40, "listData": [{"file_id", "name"}]}.
    static JsonNode_c songListenerOf(const MyDirPtr &folder);
    // The search sheet's search: the drive's search for a text, the open folder for none.
    static QCoro::Task<> runSearch(MyDirCtrlPtr ctrl, MyDirPtr folder, QString text);

    // The delete of the rows at these indices (one request); always SaveAndUpdate.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeAt(QList<int> indices) { return removeIndices(std::move(indices)); }
};
