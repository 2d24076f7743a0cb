#pragma once
// LocalFolderList: the local file system as a folder tree: the storage roots at the top, below
// them the folders and files of the disk, each media file with the song made from it. It serves
// the page "/setting/localFileView", the built-in folder picker and the file picker, and gives the
// root node other browsers start from. Listings run on a worker thread.

#include "folders/out_drive_folder_list.h"

#include <QRegularExpression>

class LocalFolderList : public OutDriveFolderList
{
    Q_OBJECT
public:
    using Holder = std::shared_ptr<QPointer<LocalFolderList>>;

    LocalFolderList(MyDirCtrlPtr controller, bool enableCheck = true,
                    std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen = std::nullopt,
                    MyDirListOptions_c::NodeTap onItemTap = {}, MyDirListOptions_c::NodeTest selected = {}, QWidget *parent = nullptr);

    // The root: path "/", named labelText_rootFolders, with an empty children list.
    static MyDirPtr createRootEntity();
    // The start of a browser: marks the playing song, shimmers, loads the root and shows it.
    static QCoro::Task<> cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr root);
    // Loads a node: the root gets the storage roots, any other node its folder listing.
    static QCoro::Task<bool> cLoadDir(MyDirPtr node);
    // The storage roots (tests replace them; default SrcStore::getFilesDirectory(true)).
    static inline std::function<std::optional<QStringList>()> storageRoots;

    QCoro::Task<bool> loadDir(MyDirPtr node) override;
    QCoro::Task<FolderSongs> onAddFolderSongs(QList<MyDirPtr> folders) override;

    // The folder picker: the chosen folder's path, or none.
    static QCoro::Task<std::optional<QString>> showSelectLocalDir();
    // The file picker: a list with the chosen file's path, or none.
    static QCoro::Task<std::optional<QStringList>> showSelectLocalFile(QString title, std::optional<QString> depict = std::nullopt,
                                                                       std::optional<QRegularExpression> fileNameLimit = std::nullopt);
    // The folder picker's "选择当前目录": the current folder's path, or none after the toast.
    static std::optional<QString> chooseCurrentDir(LocalFolderList *view);
    // The file picker's row tap on `node` with the choice (path -> true).
    static void fileTap(const MyDirPtr &node, QStringList &choice, const std::optional<QRegularExpression> &limit);
};

// The page "/setting/localFileView": the local file browser.
class LocalFileListPage
{
public:
    static QWidget *build(QWidget *parent = nullptr);
};
