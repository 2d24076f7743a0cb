#pragma once
// The local library page's grouped views as song folder lists: the folder view is a MySongDirList,
// the artist and album views are MySongSortLists. Each list has its own controller and a root
// made from the page's groups; ignoring rows goes back to the page and takes the rows out of the
// shown tree.

#include "folders/song_dir_list.h"

struct LocalGroupListArgs_c;
struct LocalGroupList_c;
struct LocalIgnorePick_c;
struct LocalSongsGroup_c;

// The song folder list of the artist and album groups: a group shows the cover of its first song
// and its name with the song count.
class MySongSortList : public MySongDirList
{
    Q_OBJECT
public:
    MySongSortList(MyDirCtrlPtr controller, SongDirShowType_e showType, MySongDirListOptions_c options = {}, QWidget *parent = nullptr);

    QWidget *buildItemInfo(int index) override;
};

class LibraryGroupViews_c
{
public:
    // Hands the local library page the maker of its grouped views.
    static void install();
    // The list of one grouped view with its reopen step.
    static LocalGroupList_c make(LocalGroupListArgs_c args);
    // One folder per group (path = the key, name = the shown name, songs sorted by `config`) with
    // one file row per song, the folders ordered by `config`. Album songs keep the given order.
    static MyDirPtr groupsRoot(const QList<LocalSongsGroup_c> &groups, SongDirShowType_e showType, MyListSortConfig_c config);
    // What the page ignores for the rows: a folder row at the root is a whole group, a song row
    // inside a group is that song of it.
    static QList<LocalIgnorePick_c> picksOf(const QList<MyDirPtr> &folderStack, const QList<MyDirPtr> &rows);
    // Takes ignored rows out of the shown folder (its entries and songs) and the list's items.
    static void dropRows(const MyDirCtrlPtr &ctrl, const MyDirPtr &folder, QList<int> rows);
};
