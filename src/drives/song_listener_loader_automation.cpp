// The automation command "bindings": a local playlist made and opened, its list menu's sync sheet,
// a binding added through a kind's folder picker, the sync run, and the playlist's stored songs.
//   bindings make <name>       -> "bindings made pid=<pid>"
//   bindings open <name>       -> "bindings opened <name>" (its song list page)
//   bindings menu-sync         -> "bindings sheet n=<bindings> kinds=<offered kinds>"
//   bindings add <kind>        -> "bindings added n=<bindings> <kind name> <item text>" | "bindings added none"
//   bindings pick <folder>     -> "bindings picked <folder>" (a folder of the open picker, confirmed)
//   bindings sync              -> "bindings syncing"
//   bindings state             -> "bindings state syncing=<0|1> tips=<tip|...> summary=<text>"
//   bindings done              -> "bindings done" (the sheet closes; the list menu saves the playlist)
//   bindings songs <name>      -> "bindings songs n=<n> names=<a,b> listeners=<n>" (as stored)
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "drives/song_listener_loaders.h"
#include "folders/out_drive_folder_list.h"
#include "kit/buttons.h"
#include "library/playlist_store.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/playlist_songs.h"
#include "lists/song_menu_rows.h"
#include "plugins/song_listener.h"
#include "plugins/song_listener_sheet.h"
#include "shell/automation.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

void bindingsAutoSay(const QString &line)
{
    ShellAutomation_c::say(u"bindings "_s + line);
}

template<typename W>
QCoro::Task<W *> bindingsAutoWait(QString name, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (W *w = snvAutoFindVisible<W>(name))
            co_return w;
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    co_return nullptr;
}

bool bindingsAutoTap(const QString &name)
{
    auto *btn = snvAutoFindVisible<MyBtn>(name);
    if (!btn || !btn->painter.params.onTap)
        return false;
    btn->painter.params.onTap();
    return true;
}

std::optional<PlaylistEntity_c> bindingsAutoLocal(const QString &name)
{
    const PlaylistStore *store = PlaylistStore::to();
    if (store)
        for (const PlaylistEntity_c &l : store->lists_local)
            if (l.name == name)
                return l;
    return std::nullopt;
}

QCoro::Task<> bindingsAutoMake(QString name)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || name.isEmpty()) {
        bindingsAutoSay(u"made none"_s);
        co_return;
    }
    PlaylistEntity_c list;
    list.name = name;
    auto create = store->localDB_createList(list);
    const bool ok = co_await std::move(create);
    auto read = store->localDB_getList();
    store->lists_local = co_await std::move(read);
    const std::optional<PlaylistEntity_c> made = bindingsAutoLocal(name);
    bindingsAutoSay(ok && made ? u"made pid="_s + QString::number(made->pid) : u"made none"_s);
}

QCoro::Task<> bindingsAutoOpen(QString name)
{
    const std::optional<PlaylistEntity_c> list = bindingsAutoLocal(name);
    if (!list) {
        bindingsAutoSay(u"opened none"_s);
        co_return;
    }
    snvDetach(PlayListsDetail::playlist_onItemTap(nullptr, *list), "BindingsAutomation.open");
    auto find = bindingsAutoWait<PlaylistSongs>(u"songsList"_s);
    PlaylistSongs *view = co_await std::move(find);
    bindingsAutoSay(view ? u"opened "_s + name : u"opened none"_s);
}

QCoro::Task<> bindingsAutoMenuSync()
{
    auto *view = snvAutoFindVisible<PlaylistSongs>(u"songsList"_s);
    if (!view) {
        bindingsAutoSay(u"sheet none"_s);
        co_return;
    }
    view->ensureInit();
    std::optional<MySettingListItemData_c> row;
    for (const MySettingListItemData_c &r : SongMenuRows_c::listMenu(view, false))
        if (r.title == u"同步歌单音源"_s)
            row = r;
    if (!row || !row->onItemTap) {
        bindingsAutoSay(u"sheet norow"_s);
        co_return;
    }
    row->onItemTap(nullptr, *row, 0);
    for (int i = 0; i < 200 && !SongListenerSheet_c::openState(); ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    const auto state = SongListenerSheet_c::openState();
    if (!state) {
        bindingsAutoSay(u"sheet none"_s);
        co_return;
    }
    QStringList kinds;
    for (qint64 k : SongListenerSync_c::offeredKinds())
        kinds << QString::number(k);
    bindingsAutoSay(u"sheet n=%1 kinds=%2"_s.arg(state->listeners->list.size()).arg(kinds.join(u',')));
}

QCoro::Task<> bindingsAutoAdd(qint64 kind)
{
    const auto state = SongListenerSheet_c::openState();
    const SongListenerSheet_c::Picker picker = SongListenerSheet_c::pickerOf(kind);
    if (!state || !picker || !SongListenerSync_c::offeredKinds().contains(kind)) {
        bindingsAutoSay(u"added none"_s);
        co_return;
    }
    auto run = picker();
    const std::optional<SongListenerBase_c> made = co_await std::move(run);
    if (!made || !state->addListener(*made)) {
        bindingsAutoSay(u"added none"_s);
        co_return;
    }
    bindingsAutoSay(u"added n=%1 %2 %3"_s.arg(state->listeners->list.size()).arg(made->getTypeName(), made->getName().value_or(QString())));
}

QCoro::Task<> bindingsAutoPick(QString folder)
{
    OutDriveFolderList *list = nullptr;
    MyDirPtr node;
    int index = -1;
    for (int waited = 0; waited < 40000 && index < 0; waited += 100) {
        list = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            for (auto *l : top->findChildren<OutDriveFolderList *>())
                if (l->isVisible() && l->objectName().endsWith(u"PickerList"_s))
                    list = l;
        if (list && !list->dirCtrl()->isAllShimmer)
            for (int i = 0; i < list->dirCtrl()->list.size(); ++i)
                if (list->dirCtrl()->list[i]->name == folder) {
                    node = list->dirCtrl()->list[i];
                    index = i;
                }
        if (index < 0)
            co_await LoopSleep_c(std::chrono::milliseconds(100));
    }
    if (!list || index < 0 || !list->dirOptions.onSelectDir) {
        QStringList rows;
        if (list)
            for (const MyDirPtr &n : list->dirCtrl()->list)
                rows << n->name;
        bindingsAutoSay(u"picked none list=%1 shimmer=%2 rows=%3"_s.arg(int(list != nullptr))
                            .arg(int(list && list->dirCtrl()->isAllShimmer))
                            .arg(rows.join(u',')));
        co_return;
    }
    list->dirOptions.onSelectDir(node, index);
    auto find = bindingsAutoWait<MyBtn>(u"pickerConfirm"_s);
    MyBtn *ok = co_await std::move(find);
    if (!ok || !ok->painter.params.onTap) {
        bindingsAutoSay(u"picked noconfirm"_s);
        co_return;
    }
    // Said first: the confirm hands the folder to the waiting picker at once.
    bindingsAutoSay(u"picked "_s + folder);
    bindingsAutoTap(u"pickerConfirm"_s);
}

void bindingsAutoState()
{
    const auto state = SongListenerSheet_c::openState();
    if (!state) {
        bindingsAutoSay(u"state none"_s);
        return;
    }
    QStringList tips;
    for (int i = 0; i < state->listeners->list.size(); ++i)
        tips << state->tipOf(i);
    bindingsAutoSay(u"state syncing=%1 tips=%2 summary=%3"_s.arg(int(state->syncing)).arg(tips.join(u'|'), state->summary));
}

QCoro::Task<> bindingsAutoSongs(QString name)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store) {
        bindingsAutoSay(u"songs none"_s);
        co_return;
    }
    auto read = store->localDB_getList();
    const QList<PlaylistEntity_c> lists = co_await std::move(read);
    for (PlaylistEntity_c l : lists) {
        if (l.name != name)
            continue;
        auto load = store->load_playList_song(l, false);
        const std::optional<QList<SongEntity_c>> songs = co_await std::move(load);
        QStringList names;
        for (const SongEntity_c &s : songs.value_or(QList<SongEntity_c>()))
            names << s.name;
        bindingsAutoSay(u"songs n=%1 names=%2 listeners=%3"_s.arg(names.size())
                            .arg(names.join(u','))
                            .arg(l.song_listener ? l.song_listener->size() : 0));
        co_return;
    }
    bindingsAutoSay(u"songs none"_s);
}

} // namespace

void installSongListenerLoaderAutomation()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"bindings"_s, [](const QString &rest) {
        const QString line = rest.trimmed();
        const QString verb = line.section(u' ', 0, 0);
        const QString arg = line.section(u' ', 1).trimmed();
        if (verb == u"make"_s) {
            snvDetach(bindingsAutoMake(arg), "BindingsAutomation.make");
        } else if (verb == u"open"_s) {
            snvDetach(bindingsAutoOpen(arg), "BindingsAutomation.open");
        } else if (verb == u"menu-sync"_s) {
            snvDetach(bindingsAutoMenuSync(), "BindingsAutomation.menuSync");
        } else if (verb == u"add"_s) {
            snvDetach(bindingsAutoAdd(arg.toLongLong()), "BindingsAutomation.add");
        } else if (verb == u"pick"_s) {
            snvDetach(bindingsAutoPick(arg), "BindingsAutomation.pick");
        } else if (verb == u"sync"_s) {
            bindingsAutoSay(bindingsAutoTap(u"listenerSync"_s) ? u"syncing"_s : u"sync none"_s);
        } else if (verb == u"state"_s) {
            bindingsAutoState();
        } else if (verb == u"done"_s) {
            bindingsAutoSay(bindingsAutoTap(u"listenerDone"_s) ? u"done"_s : u"done none"_s);
        } else if (verb == u"songs"_s) {
            snvDetach(bindingsAutoSongs(arg), "BindingsAutomation.songs");
        } else {
            bindingsAutoSay(u"unknown "_s + line);
        }
    });
}
