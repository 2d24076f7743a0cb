#pragma once
// WebdavFolderList: the folders and files of one WebDAV connection, each media file with the song
// made from it (one WebDAV audio source naming the connection and the path). It serves the file
// list page "/webdav/folders" and the pickers.

#include "data/webdav_entity.h"
#include "drives/webdav_multistatus.h"
#include "folders/out_drive_folder_list.h"

class WebdavClient_c;

class WebdavFolderList : public OutDriveFolderList
{
    Q_OBJECT
public:
    using Holder = std::shared_ptr<QPointer<WebdavFolderList>>;

    WebdavFolderList(MyDirCtrlPtr controller, WebdavEntity_c webdav, bool enableCheck = true, bool enableSort = false,
                     QWidget *parent = nullptr);

    const WebdavEntity_c webdav;

    // The root node "/".
    static MyDirPtr createRootEntity();
    // Lists the folder into its children (sorted) and songs; false (toast "加载文件列表失败") on failure.
    static QCoro::Task<bool> cLoadDir(std::shared_ptr<WebdavClient_c> client, MyDirPtr node, qint64 webdavId,
                                      std::optional<MyListSortConfig_c> sort = std::nullopt);
    // The first load: the client (toast "webdav连接失败" without one), the start folder, the list.
    static QCoro::Task<> cInitDo(MyDirCtrlPtr ctrl, Holder holder, WebdavEntity_c webdav, MyDirPtr root);
    // The song of a listed file (media files only).
    static SongEntity_c songOf(const WebdavFile_c &file, qint64 webdavId);

    QCoro::Task<bool> loadDir(MyDirPtr node) override;
    QCoro::Task<FolderSongs> onAddFolderSongs(QList<MyDirPtr> folders) override;
};

// The page "/webdav/folders": a connection's file list.
class WebdavFileListPage
{
public:
    static QWidget *build(const QVariant &argument);
};
