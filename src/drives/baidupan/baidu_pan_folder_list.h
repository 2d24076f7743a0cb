#pragma once
// BaiduPanFolderList: the folders of the bound Baidu Netdisk account, from the root "/" down. The
// next page of each folder (its start index, -1 when complete) lives in the list controller's
// context "nextPageMarker" keyed by the folder's path; folders load 100 entries on opening, 500 a
// load-more and 1000 a page when read whole. Sortable under row 1300014 when `enableSort`, else
// by name ascending. Serves the file page "/plugins/baidupan/list", the pickers and the search
// sheet; a folder binds a playlist as kind 60 with its path.

#include "drives/drive_folder_list.h"

class BaiduPanFolderList : public DriveFolderList
{
    Q_OBJECT
public:
    static constexpr int defaultPageSize = 100;
    static constexpr int loadMorePageSize = 500;
    static constexpr int loadAllPageSize = 1000;

    BaiduPanFolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options = {},
                       QWidget *parent = nullptr);
    static const DriveFolderService &folders();

    // ---- controller keepers: none when no page of that folder loaded; -1 when it is complete
    static std::optional<qint64> getControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &path);

    // ---- loading
    static QCoro::Task<bool> cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr root);
    // One page; `sortConfig` none: the stored sort of row 1300014.
    static QCoro::Task<bool> cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<qint64> pageMarker = std::nullopt,
                                      std::optional<MyListSortConfig_c> sortConfig = std::nullopt,
                                      int loadPageSize = defaultPageSize);
    static QCoro::Task<bool> cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate = true, SizeUpdate onSizeUpdate = {},
                                         bool showLoading = true);
    static QCoro::Task<FolderSongs> cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders);
    // The binding of a folder: {"id": 60, "listData": [{"path": path}]}.
    static JsonNode_c songListenerOf(const MyDirPtr &folder);
    // A search in the open folder of `ctrl`'s list: hits for a text (quotes become blanks), the
    // folder's children for an empty one.
    static QCoro::Task<> runSearch(MyDirCtrlPtr ctrl, MyDirPtr folder, QString text);
};
