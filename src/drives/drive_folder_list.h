#pragma once
// DriveFolderList: the folder browser of a cloud drive that reads its folders page by page. It
// keeps each folder's next-page marker in the list controller's context, loads a first page on
// opening, a larger one on load-more and whole folders for "check all" and for the songs of chosen
// folders, and offers the drive's search sheet, deletion, renaming and folder creation. What a
// drive does differently (its requests, page sizes and markers, the binding of a folder to a
// playlist) it says through a DriveFolderService; the service's browser class only names it.

#include "folders/out_drive_folder_list.h"

#include <QPointer>
#include <QSet>
#include <QVariant>

#include <memory>

class DriveFolderList;

// One page of a folder: its entries (none when the read failed) and the marker of the next page
// (the service's end marker when the folder is complete).
struct DrivePage_c
{
    std::optional<QList<MyDirPtr>> nodes;
    QVariant next;
};

// What the shared browser asks of one drive. One instance per service, alive for the program.
class DriveFolderService
{
public:
    virtual ~DriveFolderService() = default;

    // ---- the browser's settings
    int historyInfoType = 0;
    int sortId = 0;
    QSet<SnvLocalFileSortType_e> sortTypes;
    bool showFolderPath = false;
    bool uploads = false;
    // A list that cannot be sorted shows its pages by name instead of the stored sort.
    bool unsortedByName = false;
    bool editable = false;
    int openPageSize = 50;
    int morePageSize = 100;
    int allPageSize = 100;
    // The controller context key of the markers (folder path -> next page).
    QString pageKey = QStringLiteral("nextPageMarker");
    QString searchListName;

    // ---- the drive's side
    // Whether the controller knows what the requests need (e.g. which drive of an account).
    virtual bool ready(const MyDirCtrlPtr &) const { return true; }
    // Whether a marker says that the folder is complete.
    virtual bool isEnd(const QVariant &marker) const = 0;
    virtual QCoro::Task<DrivePage_c> listPage(MyDirCtrlPtr ctrl, MyDirPtr folder, std::optional<QVariant> marker,
                                              int size, MyListSortConfig_c sort) const = 0;
    // Deletes the nodes of `folder`: those gone from the drive.
    virtual QCoro::Task<QList<MyDirPtr>> remove(MyDirCtrlPtr ctrl, QList<MyDirPtr> nodes, MyDirPtr folder) const = 0;
    // The hits of a (non-empty) text in `folder`.
    virtual QCoro::Task<std::optional<QList<MyDirPtr>>> search(MyDirCtrlPtr ctrl, MyDirPtr folder, QString text) const = 0;
    virtual QCoro::Task<bool> rename(MyDirCtrlPtr, MyDirPtr, QString) const { co_return false; }
    virtual QCoro::Task<bool> createDir(MyDirCtrlPtr, MyDirPtr, QString) const { co_return false; }
    // The binding of a folder to a playlist.
    virtual JsonNode_c listenerOf(const MyDirCtrlPtr &ctrl, const MyDirPtr &folder) const = 0;
    // The second line of a row.
    virtual std::optional<QString> infoCross(const MyDirPtr &) const { return std::nullopt; }
    // The drive's browser over `ctrl` (the search sheet's, a picker's).
    virtual DriveFolderList *makeList(MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options, bool enableSort) const = 0;
    // Hands what the requests need from the browser's controller to the search sheet's (`from`
    // none: a picker's list of chosen entries).
    virtual void shareScope(const MyDirCtrlPtr &, const MyDirCtrlPtr &) const {}
};

class DriveFolderList : public OutDriveFolderList
{
    Q_OBJECT
public:
    using Holder = std::shared_ptr<QPointer<MyDirList>>;
    using SizeUpdate = std::function<bool(const QList<MyDirPtr> &)>;
    using Service = DriveFolderService;

    DriveFolderList(const Service &service, MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options,
                    QWidget *parent = nullptr);
    static OutDriveFolderListOptions_c withBase(const Service &service, OutDriveFolderListOptions_c options, bool enableSort);

    const Service &service;
    const bool enableSort;

    // ---- controller keepers: none when no page of that folder loaded
    static std::optional<QVariant> pageMark(const Service &service, const MyDirCtrlPtr &ctrl, const QString &path);
    static void setPageMark(const Service &service, const MyDirCtrlPtr &ctrl, const QString &path, const QVariant &marker);

    // ---- loading
    // The first page of `start`, then the browser of `holder` (a picker builds it meanwhile) opens it.
    static QCoro::Task<bool> cInitDo(const Service &service, MyDirCtrlPtr ctrl, Holder holder, MyDirPtr start);
    // One page; `sortConfig` none: the stored sort of the service.
    static QCoro::Task<bool> cLoadDir(const Service &service, MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<QVariant> marker,
                                      std::optional<MyListSortConfig_c> sortConfig, int loadPageSize);
    static QCoro::Task<bool> cLoadDirAll(const Service &service, MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate,
                                         SizeUpdate onSizeUpdate, bool showLoading);
    static QCoro::Task<FolderSongs> cLoadAllInnerDir(const Service &service, MyDirCtrlPtr ctrl, QList<MyDirPtr> folders);
    // The search sheet's search: hits for a text, the folder's children for an empty one.
    static QCoro::Task<> runSearch(const Service &service, MyDirCtrlPtr ctrl, MyDirPtr folder, QString text);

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
    QString getItemInfoCross(const MyDirPtr &node) const override;
    // The path bar names the folders from the root's name down; the history keeps the path.
    std::function<QString()> folderPathBuilderFun() override;
    std::function<QString()> historyInfoPathFun() override;
    // The open folder has a page left to read.
    bool hasMoreToLoad() const override;

    // The sort of this list's page loads: none (the stored one) when sortable.
    std::optional<MyListSortConfig_c> pageSort() const;
    // The delete of the rows at `indices`; always SaveAndUpdate.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeIndices(QList<int> indices);
    // One load-more of the open folder.
    QCoro::Task<MyRefreshResult_e> loadMore();
    // The search sheet over the open folder.
    void openSearch();

private:
    std::optional<MyListCtrlBtn_c<RemoveDoFun>> m_givenRemove;
};
