#include "folders/library_group_views.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/local_songs_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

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

bool groupViewsSameSong(const SongEntity_c &a, const SongEntity_c &b) { return a.sid == b.sid && a.audio == b.audio; }

// The list's state between the page's reopen calls: the newest fill wins.
struct GroupViewsState_c
{
    QPointer<MySongDirList> list;
    MyDirCtrlPtr ctrl;
    SongDirShowType_e showType = SongDirShowType_e::Folders;
    std::optional<int> listSortId;
    int generation = 0;
};

// The controller whose rows a remove names: a search sheet's list shown over this list takes
// every tap while it is open.
MyDirCtrlPtr groupViewsAskingCtrl(const GroupViewsState_c &s)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<MySongDirList *>(w); l && l != s.list && l->isVisible() &&
                                                       l->objectName() == u"songDirSearchList"_s && l->showType == s.showType)
            return l->dirCtrl();
    return s.ctrl;
}

QCoro::Task<> groupViewsFill(std::shared_ptr<GroupViewsState_c> state, QList<LocalSongsGroup_c> groups)
{
    const int generation = state->generation;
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
        QList<SongEntity_c> songs = g.songs;
        if (showType != SongDirShowType_e::Album)
            PlaylistStore::sortSongs(songs, config.type, config.order);
        QList<MyDirPtr> files;
        for (const SongEntity_c &s : std::as_const(songs)) {
            auto f = MyDirEntity_c::make(s.firstAudio() ? s.firstAudio()->src : QString(), s.name, MyDirType_e::File);
            f->song = s;
            files << f;
        }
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

QList<LocalIgnorePick_c> LibraryGroupViews_c::picksOf(const MyDirPtr &root, const QList<MyDirPtr> &rows)
{
    QList<LocalIgnorePick_c> out;
    const QList<MyDirPtr> groups = root ? root->children.value_or(QList<MyDirPtr>()) : QList<MyDirPtr>();
    for (const MyDirPtr &n : rows) {
        if (!n)
            continue;
        if (n->isDir()) {
            if (groups.contains(n))
                out << LocalIgnorePick_c{n->path, std::nullopt};
            continue;
        }
        if (!n->song)
            continue;
        for (const MyDirPtr &g : groups)
            if (g->children && g->children->contains(n)) {
                out << LocalIgnorePick_c{g->path, *n->song};
                break;
            }
    }
    return out;
}

void LibraryGroupViews_c::dropNodes(const MyDirPtr &root, const QList<MyDirCtrlPtr> &ctrls, const QList<MyDirPtr> &nodes)
{
    auto gone = [&nodes](const MyDirPtr &c) { return nodes.contains(c); };
    if (root && root->children) {
        root->children->removeIf(gone);
        for (const MyDirPtr &g : std::as_const(*root->children)) {
            if (!g->children)
                continue;
            for (const MyDirPtr &n : nodes)
                if (n->song && g->children->contains(n) && g->songs)
                    g->songs->removeIf([&n](const SongEntity_c &s) { return groupViewsSameSong(s, *n->song); });
            g->children->removeIf(gone);
        }
    }
    for (const MyDirCtrlPtr &c : ctrls) {
        if (!c)
            continue;
        c->list.removeIf(gone);
        c->checkIndexList.clear();
        c->update();
    }
}

LocalGroupList_c LibraryGroupViews_c::make(LocalGroupListArgs_c args)
{
    auto state = std::make_shared<GroupViewsState_c>();
    state->showType = groupViewsShowType(args.type);
    state->listSortId = args.listSortId;
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    state->ctrl = MyDirList::makeController({}, co);
    state->ctrl->setIsAllShimmer(true, false);
    std::weak_ptr<GroupViewsState_c> weak = state;

    MySongDirListOptions_c o;
    o.removeTipTitle = args.removeTipTitle;
    o.listSortId = args.listSortId;
    o.historyInfoType = args.historyType;
    if (!args.groupName.isEmpty())
        o.groupName = args.groupName;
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
            // The rows are those of the list that asks: this one, or the search sheet's list over it.
            const MyDirCtrlPtr asking = groupViewsAskingCtrl(*s);
            QList<MyDirPtr> rows;
            for (int i : std::as_const(checked))
                if (i >= 0 && i < asking->list.size())
                    rows << asking->list[i];
            const MyDirPtr root = s->list->folderStack.isEmpty() ? nullptr : s->list->folderStack.first();
            auto ignoring = ignore(picksOf(root, rows));
            const MyListCtrlBehavior_e answer = co_await std::move(ignoring);
            dropNodes(root, {asking, s->ctrl}, rows);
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
            ++s->generation;
            s->ctrl->setIsAllShimmer(true);
            return;
        }
        // On a later turn, as the list's own first opening: that one never comes after this.
        const int generation = ++s->generation;
        MyListControllerBase::scheduleLater([weak, groups, generation] {
            const auto later = weak.lock();
            if (later && later->generation == generation)
                snvDetach(groupViewsFill(later, groups), "LibraryGroupViews.fill");
        });
    };
    if (!args.loading)
        reopen(args.groups, false);
    return LocalGroupList_c{list, reopen};
}

void LibraryGroupViews_c::install() { LocalSongsPage::setGroupListMaker(&LibraryGroupViews_c::make); }
