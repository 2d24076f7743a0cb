/*
 * Turns the library page's song groups into a two-level folder tree and shows it in a song folder
 * list. The page receives the list with a reopen step, which it calls when loading starts and
 * again with new groups. Each call raises a generation number in state shared by the closures, and
 * a fill with an older number gives up. Ignoring rows goes the other way: checked rows become
 * picks for the page, and after its answer they leave both the tree and the shown list.
 */
#include "folders/library_group_views.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/local_songs_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Artist and album lists show no header and record no path history, whatever the options passed in
// say.
MySongDirListOptions_c groupViewsSortListOptions(MySongDirListOptions_c o)
{
    o.historyInfoPath = {};
    o.showHeader = false;
    return o;
}

SongDirShowType_e groupViewsShowType(LocalShowType_e type)
{
    switch (type) {
    case LocalShowType_e::Folders:
        return SongDirShowType_e::Folders;
    case LocalShowType_e::Aritsts:
        return SongDirShowType_e::Aritsts;
    case LocalShowType_e::Album:
        return SongDirShowType_e::Album;
    case LocalShowType_e::Songs:
        break;
    }
    return SongDirShowType_e::Songs;
}

// Songs are held as copies in the tree, so they are compared by id and audio, not by address.
bool groupViewsSameSong(const SongEntity_c &a, const SongEntity_c &b) { return a.sid == b.sid && a.audio == b.audio; }

// The list's state between the page's reopen calls: the newest fill wins.
struct GroupViewsState_c
{
    QPointer<MySongDirList> list;
    MyDirCtrlPtr ctrl;
    SongDirShowType_e showType = SongDirShowType_e::Folders;
    std::optional<int> listSortId;
    // Raised by every reopen call; work that remembers an older number is out of date.
    int generation = 0;
};

QCoro::Task<> groupViewsFill(std::shared_ptr<GroupViewsState_c> state, QList<LocalSongsGroup_c> groups)
{
    // Taken before the sort order is read, because that read can suspend. If it starts at 3 and a
    // reopen makes it 4 meanwhile, the check below ends this fill and leaves the list to the newer
    // one.
    const int generation = state->generation;
    // Without a list id the default stays: by name, ascending.
    MyListSortConfig_c config;
    if (state->listSortId) {
        auto reading = MyListSortConfig_c::getListSortConfig(*state->listSortId);
        config = co_await std::move(reading);
    }
    if (generation != state->generation || !state->list)
        co_return;
    const MyDirPtr root = LibraryGroupViews_c::groupsRoot(groups, state->showType, config);
    state->ctrl->setIsAllShimmer(false, false);
    auto opening = state->list->initDo(root);
    co_await std::move(opening);
}

} // namespace

MySongSortList::MySongSortList(MyDirCtrlPtr controller, SongDirShowType_e showType, MySongDirListOptions_c options, QWidget *parent)
    : MySongDirList(std::move(controller), showType, groupViewsSortListOptions(std::move(options)), parent)
{
}

QWidget *MySongSortList::buildItemInfo(int index)
{
    const MyDirPtr *p = itemAt(index);
    // Songs, and folders without songs, keep the base class's look; only a filled group gets the
    // name and count below.
    if (!p || !(*p)->isDir() || !(*p)->songs || (*p)->songs->isEmpty())
        return MySongDirList::buildItemInfo(index);
    const MyDirPtr &n = *p;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    auto *name = new MyTextMain(n->name, MyTextStyle::main(std::nullopt, std::nullopt, 400));
    name->setObjectName(u"dirName"_s);
    name->maxLines = 1;
    col->addWidget(name);
    col->addSpacing(int(r(10)));
    const qsizetype songs = n->songs->size();
    // The tag shows one number when songs and entries agree and both when they differ: 12 songs in
    // 12 entries give "12", in 15 entries "12/15".
    const qsizetype entries = n->children ? n->children->size() : songs;
    const QString num = songs == entries ? QString::number(songs) : QString::number(songs) + u"/"_s + QString::number(entries);
    auto *tag = MyTag::leadSvg(u"music"_s, num);
    tag->setObjectName(u"dirSongNum"_s);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tag);
    row->addStretch(1);
    col->addLayout(row);
    col->addStretch(1);
    return w;
}

MyDirPtr LibraryGroupViews_c::groupsRoot(const QList<LocalSongsGroup_c> &groups, SongDirShowType_e showType, MyListSortConfig_c config)
{
    auto root = MyDirEntity_c::make(QString(), QString(), MyDirType_e::Dir);
    QList<MyDirPtr> dirs;
    for (const LocalSongsGroup_c &g : groups) {
        auto d = MyDirEntity_c::make(g.path, g.name, MyDirType_e::Dir);
        // A copy, so sorting leaves the caller's group as it was.
        QList<SongEntity_c> songs = g.songs;
        if (showType != SongDirShowType_e::Album)
            PlaylistStore::sortSongs(songs, config.type, config.order);
        QList<MyDirPtr> files;
        for (const SongEntity_c &s : std::as_const(songs)) {
            // A song without audio gets an empty path; the row still carries the song itself.
            auto f = MyDirEntity_c::make(s.firstAudio() ? s.firstAudio()->src : QString(), s.name, MyDirType_e::File);
            f->song = s;
            files << f;
        }
        // The group keeps its songs twice, as entities and as file rows in the same order.
        // Whatever removes one must remove the other, as dropRows does.
        d->songs = songs;
        d->children = files;
        dirs << d;
    }
    if (showType == SongDirShowType_e::Album)
        MyDirEntity_c::sortList(dirs);
    else
        MyDirEntity_c::sortList(dirs, config);
    root->children = dirs;
    return root;
}

// Entry 0 of the stack is the root and entry 1 the open group, so a song row needs a stack of at
// least two to name its group. Two songs checked inside a group give two picks with the same group
// path.
QList<LocalIgnorePick_c> LibraryGroupViews_c::picksOf(const QList<MyDirPtr> &folderStack, const QList<MyDirPtr> &rows)
{
    QList<LocalIgnorePick_c> out;
    for (const MyDirPtr &n : rows) {
        if (!n)
            continue;
        if (n->isDir())
            out << LocalIgnorePick_c{n->path, std::nullopt};
        else if (n->song && folderStack.size() >= 2)
            out << LocalIgnorePick_c{folderStack[1]->path, *n->song};
    }
    return out;
}

void LibraryGroupViews_c::dropRows(const MyDirCtrlPtr &ctrl, const MyDirPtr &folder, QList<int> rows)
{
    // Rows are made unique and taken from the highest down, since each removal shifts those after
    // it. For 4, 1, 4 the list becomes 1, 4; row 4 goes first, then row 1, whose place hasn't
    // moved. Numbers outside the list are skipped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<MyDirPtr> gone;
    for (int k = int(rows.size()) - 1; k >= 0; --k)
        if (rows[k] >= 0 && rows[k] < ctrl->list.size())
            gone << ctrl->list.takeAt(rows[k]);
    if (folder) {
        // Entries are removed by node identity, songs by id and audio, so the open folder and its
        // count match the shown rows.
        if (folder->children)
            folder->children->removeIf([&gone](const MyDirPtr &c) { return gone.contains(c); });
        if (folder->songs)
            for (const MyDirPtr &n : std::as_const(gone))
                if (n->song)
                    folder->songs->removeIf([&n](const SongEntity_c &s) { return groupViewsSameSong(s, *n->song); });
    }
    // The checked positions refer to the list before the removal and would now point at other
    // rows.
    ctrl->checkIndexList.clear();
    ctrl->update();
}

LocalGroupList_c LibraryGroupViews_c::make(LocalGroupListArgs_c args)
{
    auto state = std::make_shared<GroupViewsState_c>();
    state->showType = groupViewsShowType(args.type);
    state->listSortId = args.listSortId;
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    state->ctrl = MyDirList::makeController({}, co);
    // The list shows placeholders until the first fill replaces them.
    state->ctrl->setIsAllShimmer(true, false);
    std::weak_ptr<GroupViewsState_c> weak = state;

    MySongDirListOptions_c o;
    o.removeTipTitle = args.removeTipTitle;
    o.listSortId = args.listSortId;
    o.historyInfoType = args.historyType;
    if (!args.groupName.isEmpty())
        o.groupName = args.groupName;
    // Only the folder view supplies a path for the history: that of the folder open when asked, or
    // an empty one when none is.
    if (args.type == LocalShowType_e::Folders)
        o.historyInfoPath = [weak]() -> QString {
            const auto s = weak.lock();
            const MyDirPtr cur = s && s->list ? s->list->currentFolder() : nullptr;
            return cur ? cur->path : QString();
        };
    auto ignore = args.ignore;
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(
        MyListCtrlBtnState_e::Show, [weak, ignore](QList<int> checked) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
            const auto s = weak.lock();
            if (!s || !s->list || !ignore)
                co_return std::nullopt;
            // Positions become nodes before the wait, while they still match what was checked.
            QList<MyDirPtr> rows;
            for (int i : std::as_const(checked))
                if (i >= 0 && i < s->ctrl->list.size())
                    rows << s->ctrl->list[i];
            // Kept from before the wait, so the rows leave the folder they were checked in even if
            // another one is open by then.
            const MyDirPtr folder = s->list->currentFolder();
            auto ignoring = ignore(picksOf(s->list->folderStack, rows));
            const MyListCtrlBehavior_e answer = co_await std::move(ignoring);
            // The rows by identity: the list may have moved meanwhile.
            QList<int> now;
            // Rows that have left the list meanwhile give -1 and are skipped; the others are
            // dropped at their present position.
            for (const MyDirPtr &n : std::as_const(rows))
                if (const qsizetype at = s->ctrl->list.indexOf(n); at >= 0)
                    now << int(at);
            dropRows(s->ctrl, folder, now);
            co_return answer;
        });

    MySongDirList *list = args.type == LocalShowType_e::Folders
                              ? new MySongDirList(state->ctrl, state->showType, o)
                              : new MySongSortList(state->ctrl, state->showType, o);
    list->setObjectName(args.type == LocalShowType_e::Folders ? u"localFolders"_s
                        : args.type == LocalShowType_e::Aritsts ? u"localArtists"_s
                                                                : u"localAlbums"_s);
    state->list = list;
    // The state lives as long as the list.
    QObject::connect(list, &QObject::destroyed, list, [state] {});

    auto reopen = [weak](const QList<LocalSongsGroup_c> &groups, bool loading) {
        const auto s = weak.lock();
        if (!s)
            return;
        if (loading) {
            // Raising the number here also cancels a fill that is already scheduled or under way.
            ++s->generation;
            s->ctrl->setIsAllShimmer(true);
            return;
        }
        // On a later turn, as the list's own first opening: that one never comes after this.
        const int generation = ++s->generation;
        MyListControllerBase::scheduleLater([weak, groups, generation] {
            const auto later = weak.lock();
            // Two reopens in one turn schedule two calls, but only the second finds its own number
            // and fills.
            if (later && later->generation == generation)
                snvDetach(groupViewsFill(later, groups), "LibraryGroupViews.fill");
        });
    };
    // While the page is still loading, the first fill waits for its reopen call.
    if (!args.loading)
        reopen(args.groups, false);
    return LocalGroupList_c{list, reopen};
}

void LibraryGroupViews_c::install() { LocalSongsPage::setGroupListMaker(&LibraryGroupViews_c::make); }
