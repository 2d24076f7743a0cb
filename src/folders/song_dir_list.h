#pragma once
// MySongDirList: the folder list for songs already known (the local library's folders, where every
// folder node holds its songs and children), with play, add-to-playlist, add-to-queue, song
// information and ignoring an entry in scans; MySongSortList: its variant for the artist and
// album groups. Both give the pickers of library folders and artists.

#include "folders/dir_list.h"

// What the list shows (the local library page's show type).
enum class SongDirShowType_e { Songs, Folders, Aritsts, Album };

struct MySongDirListOptions_c : MyDirListOptions_c
{
    bool enableSearch = true;
    QString groupName = QStringLiteral("文件夹");
    bool showHeader = true;
    MyDirPtr initEntity;
};

class MySongDirList : public MyDirList
{
    Q_OBJECT
public:
    MySongDirList(MyDirCtrlPtr controller, SongDirShowType_e showType, MySongDirListOptions_c options = {}, QWidget *parent = nullptr);

    const SongDirShowType_e showType;
    const bool showHeader;
    const bool enableSearch;
    const QString groupName;

    // Rebuilds the controller whenever the playing song changes (once per controller).
    static void initControllerWorker(const MyDirCtrlPtr &ctrl);
    // Plays the node's song with the current folder's songs (not in check mode).
    static QCoro::Task<> defItemPlaySong(MyDirCtrlPtr ctrl, MyDirPtr node, QList<MyDirPtr> stack);
    // The root of a library index: one folder per key with its songs (sorted) and one file row
    // per song; the folders sorted by `config`.
    static MyDirPtr categoryRoot(const QList<QPair<QString, QList<SongEntity_c>>> &index, bool keyIsPath, MyListSortConfig_c config);
    // The source binding of one group: {"id": 2|3|4, "listData": [{"path"|"name": ...}]}.
    static std::optional<JsonNode_c> songListener(SongDirShowType_e showType, const MyDirPtr &node);
    // The library's folder picker ("选择本地歌曲文件夹") and artist picker.
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectDir();
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectArtists(QString title);

    MyListBase::IndexHandler onItemTapFun() override;
    MyListBase::IndexTest selectedFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    bool hasItemMenu() const override { return true; }
    std::function<QString(int)> onRemoveDoItemTipFun() override;
    std::function<QString()> folderPathBuilderFun() override;
    QWidget *buildHeader() override;
    ListenerMaker onCreateSongListener() const override;
    QCoro::Task<MenuRows> dirMenuRows() override;
    QWidget *buildItemLeading(int index) override;
    std::function<void()> createOnSearchPopup() override;
    // The search sheet over the current folder's entries; its results show in a list of this
    // class and show type, without search and header.
    void onSearchTap();

    QCoro::Task<MyItemMenuAnswer_c> itemMenu(MyDirPtr node, int index) override;
    // The menu's subtitle of a node.
    QString itemSubtitle(const MyDirPtr &node) const;
};
