#pragma once
// WebdavFolderList: the folders and files of one WebDAV connection, each media file with the song
// made from it (one WebDAV audio source naming the connection and the path). It serves the file
// list page "/webdav/folders" and the pickers.

#include "data/webdav_entity.h"
#include "drives/webdav/webdav_multistatus.h"
#include "folders/out_drive_folder_list.h"

class WebdavClient_c;

class WebdavFolderList : public OutDriveFolderList
{
    Q_OBJECT
public:
    using Holder = std::shared_ptr<QPointer<MyDirList>>;

    WebdavFolderList(MyDirCtrlPtr controller, WebdavEntity_c webdav, bool enableCheck = true, bool enableSort = false,
                     QWidget *parent = nullptr);
    // With the hooks of a picker (tap, choice test, position button, new-songs button).
    WebdavFolderList(MyDirCtrlPtr controller, WebdavEntity_c webdav, OutDriveFolderListOptions_c options,
                     QWidget *parent = nullptr);

    const WebdavEntity_c webdav;
    // The delete action given by the creator (search results use their browser's).
    const std::optional<MyListCtrlBtn_c<RemoveDoFun>> givenRemove;

    // The root node: path "/", named "根目录" (labelText_rootFolders).
    static MyDirPtr createRootEntity();
    // Lists the folder into its children (sorted) and songs; false (toast "加载文件列表失败") on failure.
    static QCoro::Task<bool> cLoadDir(std::shared_ptr<WebdavClient_c> client, MyDirPtr node, qint64 webdavId,
                                      std::optional<MyListSortConfig_c> sort = std::nullopt);
    // The songs below the folders (five levels at most, at least 200 ms a folder) under the loading
    // overlay, whose abort sets `isCancle`: each folder listed with the stored sort (`enableSort`)
    // or by name ascending. (none, false) with the toast "webdav连接异常" when the connection has no
    // client.
    static QCoro::Task<FolderSongs> cLoadAllInnerDir(QList<MyDirPtr> folders, qint64 webdavId, bool enableSort = true,
                                                     std::shared_ptr<MyRxObj_c<bool>> isCancle = nullptr);
    // The first load: the client (toast "webdav连接失败" without one), the start folder, the list.
    static QCoro::Task<> cInitDo(MyDirCtrlPtr ctrl, Holder holder, WebdavEntity_c webdav, MyDirPtr root);
    // The song of a listed file (media files only).
    static SongEntity_c songOf(const WebdavFile_c &file, qint64 webdavId);


    QCoro::Task<bool> loadDir(MyDirPtr node) override;
    QCoro::Task<FolderSongs> onAddFolderSongs(QList<MyDirPtr> folders) override;
    // "<connection id>-<folder path>".
    std::function<QString()> historyInfoPathFun() override;
    // The path bar names the folders from "根目录" down.
    std::function<QString()> folderPathBuilderFun() override;
    // Delete, search, file information, rename and create folder on the server
    // (webdav_folder_actions.cpp); the delete and search given by the creator win.
    MyListCtrlBtn_c<RemoveDoFun> onRemoveDoFun() override;
    MyListCtrlBtn_c<Action> onSearchTapFun() override;
    MyListCtrlBtn_c<ViewInfoFun> onItemViewInfoTapFun() override;
    MyListCtrlBtn_c<RenameFun> onItemRenameTapFun() override;
    MyListCtrlBtn_c<CreateDirFun> onCreateDirTapFun() override;
    // Deletes the chosen rows on the server (last first); failures are listed in an alert.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeOnServer(QList<int> checked);
    // The rows of the information sheet of `node` (read from the server: its folder's listing).
    static QCoro::Task<QList<MySettingListItemData_c>> infoRows(qint64 webdavId, MyDirPtr node);
    // A playlist bound to a folder of this connection: {"id": 20, "contextData": {"id": connection
    // id}, "listData": [{"path": folder path}]}.
    ListenerMaker onCreateSongListener() const override;
};

// The WebDAV pickers: the connection (the only one, or one chosen in a sheet), then the folder or
// song picker of the folder browser on it.
class WebdavBottomSheet
{
public:
    using Picker = std::function<QCoro::Task<std::optional<QList<MyDirPtr>>>(MyDirList::PickerArgs_c)>;
    using Answer = std::pair<std::optional<QList<MyDirPtr>>, std::optional<qint64>>;

    static QCoro::Task<Answer> showSelectItems(Picker picker, QString itemWord);
    static QCoro::Task<Answer> showSelectDir();
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectSongs();
    // Opens one connection in the picker; the chosen nodes or none.
    static QCoro::Task<std::optional<QList<MyDirPtr>>> onSelectWebdav(Picker picker, QString itemWord, WebdavEntity_c webdav);
};

// The page "/webdav/folders": a connection's file list.
class WebdavFileListPage
{
public:
    static QWidget *build(const QVariant &argument);
};
