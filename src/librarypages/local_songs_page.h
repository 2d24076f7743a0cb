#pragma once
// LocalSongsPage ("/songs/local"): the local library as all songs (the library's song list), or
// grouped by folder, artist or album from the category indexes. In a grouped view the user can
// ignore groups or songs: they leave the library and stay out of later scans. The chosen view is
// kept in settings row 1300006.

#include "data/song_entity.h"
#include "kit/list/list_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class PlaylistLocalSongs;
class SnvSongsCategory_c;
class QWidget;
template<typename T>
class MyListController;

// The views, with the codes stored in row 1300006.
enum class LocalShowType_e { Songs = 1, Folders = 2, Aritsts = 3, Album = 4 };

// One group of a grouped view: its key (folder path, artist, album), shown name and songs.
struct LocalSongsGroup_c
{
    QString path;
    QString name;
    QList<SongEntity_c> songs;
    bool operator==(const LocalSongsGroup_c &o) const { return path == o.path && name == o.name; }
};

// One entry a grouped list asks to ignore: a whole group (no song) or one song of it.
struct LocalIgnorePick_c
{
    QString groupPath;
    std::optional<SongEntity_c> song;
};

// What the page hands the list of a grouped view.
struct LocalGroupListArgs_c
{
    LocalShowType_e type = LocalShowType_e::Folders;
    QString key;            // "folders", "artist", "album"
    QString removeTipTitle; // the label of the remove action in edit mode
    QString groupName;      // the kind of group, offered for one playlist per group
    std::optional<int> listSortId;
    int historyType = 0;     // the folder-browse history type of the view
    QList<LocalSongsGroup_c> groups;
    bool loading = false; // the groups are being built
    // Ignores the picks (leaving the library and later scans); answers SaveAndUpdate.
    std::function<QCoro::Task<MyListCtrlBehavior_e>(QList<LocalIgnorePick_c>)> ignore;
};

// A grouped view's list: its widget and how the page hands it the groups built anew.
struct LocalGroupList_c
{
    QWidget *view = nullptr;
    std::function<void(const QList<LocalSongsGroup_c> &groups, bool loading)> reopen;
};

class LocalSongsPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowShowType = 1300006;
    static constexpr int folderSortListId = 1300015;
    static constexpr int artistSortListId = 1300016;

    static QWidget *build(QWidget *parent = nullptr);
    static LocalSongsPage *of(QWidget *page);
    static QString label(LocalShowType_e type);

    // The maker of the grouped views' lists (the folder lists install theirs); without one the
    // page shows a plain list of the groups.
    using GroupListMaker = std::function<LocalGroupList_c(LocalGroupListArgs_c)>;
    static void setGroupListMaker(GroupListMaker maker);
    // The list the page shows now (the song view or a grouped view's list).
    QWidget *shownList() const;

    LocalShowType_e showType() const { return m_type; }
    // Restores the stored view once the library is ready.
    QCoro::Task<> initContentType();
    void clickToSongs();
    void clickToFolders();
    void clickToArtist();
    void clickToAlbum();
    // The groups a grouped view shows now (empty for the song view).
    QList<LocalSongsGroup_c> groups(LocalShowType_e type) const;
    // How many times a view's groups were built (tests).
    int buildCount(LocalShowType_e type) const;

    // The groups of one index: shown names from onSplitName (else the last path element), songs
    // sorted by onSortSonglist, groups by onSortDirList (else by name).
    static QCoro::Task<QList<LocalSongsGroup_c>> initRootDir(SnvSongsCategory_c &index, const QList<SongEntity_c> &library,
                                                std::function<void(QList<LocalSongsGroup_c> &)> onSortDirList = {},
                                                std::function<void(QList<SongEntity_c> &)> onSortSonglist = {},
                                                std::function<std::optional<QString>(const QString &key)> onSplitName = {});
    // The folder view's shown name: the last path element without the text from its last dot.
    static QString folderShowName(const QString &key);
    // Ignores the groups and songs: `picked` are (group index, song index or -1 for the whole
    // group), handled from the last to the first. Folders add their path to the ignore list;
    // artists and albums the path of each song. Answers SaveAndUpdate.
    QCoro::Task<MyListCtrlBehavior_e> ignore(LocalShowType_e type, QList<std::pair<int, int>> picked);
    // The same for entries named by group key and song (a song matched by its audio sources);
    // entries no longer in the view are skipped.
    QCoro::Task<MyListCtrlBehavior_e> ignorePicks(LocalShowType_e type, QList<LocalIgnorePick_c> picks);

    // The song view (made on first use).
    PlaylistLocalSongs *songsView();

private:
    LocalSongsPage() = default;
    bool canGroup() const;
    void switchTo(LocalShowType_e type, bool store);
    QCoro::Task<> initCategorayRoot(LocalShowType_e type);
    QWidget *buildTip(bool lines);
    void fillTip(QWidget *holder);
    QWidget *buildList();
    QWidget *buildGroupList(LocalShowType_e type);
    QWidget *groupListOf(LocalShowType_e type);
    LocalGroupListArgs_c groupListArgs(LocalShowType_e type);
    void showList();
    std::shared_ptr<MyListController<LocalSongsGroup_c>> &ctrlOf(LocalShowType_e type);
    std::shared_ptr<MyListController<LocalSongsGroup_c>> makeCtrl(LocalShowType_e type);

    LocalShowType_e m_type = LocalShowType_e::Songs;
    QPointer<PlaylistLocalSongs> m_songs;
    std::shared_ptr<MyListController<LocalSongsGroup_c>> m_foldersCtrl, m_artistCtrl, m_albumCtrl;
    QList<QPointer<QWidget>> m_holders;
    // Per grouped view: its list, built once and kept aside while another view shows.
    struct GroupList_c
    {
        QPointer<QWidget> view;
        std::function<void(const QList<LocalSongsGroup_c> &, bool)> reopen;
    };
    GroupList_c m_groupLists[5];
    QPointer<QWidget> m_shown;
    QList<QPointer<QWidget>> m_tips;
    int m_builds[5] = {0, 0, 0, 0, 0};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~LocalSongsPage() override;
};
