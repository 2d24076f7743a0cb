/*
 * Lets the user edit a playlist's task set and writes the result back. The sheet calls
 * listTaskConfirm() on confirm, which saves through saveListTasks(); only after a successful save
 * are the caller's list and the store's copies changed.
 */
#include "plugins/list_task_sheet.h"

#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "plugins/script_entity.h"
#include "plugins/script_sheets.h"

namespace {

// The store's own instance of the list (and the favourites it publishes) takes the saved set, so
// the next time the list is made current its tasks are bound.
void listTaskKeepInStore(const PlaylistEntity_c &saved)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        return;
    if (PlaylistEntity_c *own = store->findPlaylist(saved))
        own->script = saved.script;
    PlaylistEntity_c favory = store->playlist_favory.value();
    // Both pid and type must match before the favourites take the set. The changed copy goes back
    // through set_list_favory(), since altering the local value alone would not reach the store.
    if (favory.pid > 0 && favory.pid == saved.pid && favory.type == saved.type) {
        favory.script = saved.script;
        store->set_list_favory(favory);
    }
}

QCoro::Task<bool> listTaskConfirm(std::shared_ptr<PlaylistEntity_c> held, std::shared_ptr<bool> saved, std::shared_ptr<ScriptEntity_c> set)
{
    auto run = ListTaskSheet_c::saveListTasks(held, std::move(set));
    const bool ok = co_await std::move(run);
    *saved = *saved || ok;
    // The result goes back to the sheet, while the shared flag stays true once any save has
    // succeeded, even if a later one fails.
    co_return ok;
}

} // namespace

QCoro::Task<bool> ListTaskSheet_c::saveListTasks(std::shared_ptr<PlaylistEntity_c> list, std::shared_ptr<ScriptEntity_c> set)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || !list)
        co_return false;
    // Work on a copy, so a failed save leaves the caller's list untouched.
    PlaylistEntity_c next = *list;
    next.script = set;
    auto save = next.type == 101 ? store->localDB_setList(next) : store->post_setListInfo(next);
    const bool ok = co_await std::move(save);
    if (!ok)
        co_return false;
    *list = next;
    listTaskKeepInStore(next);
    co_return true;
}

QCoro::Task<std::optional<PlaylistEntity_c>> ListTaskSheet_c::showPlaylistTasks(PlaylistEntity_c list)
{
    // Shared with the confirm callback, which puts the saved version here for the return below.
    auto held = std::make_shared<PlaylistEntity_c>(list);
    auto saved = std::make_shared<bool>(false);
    auto sheet = ScriptControlBottomSheet::showControlScript(
        ScriptEntity_c::of(list.script), ScriptType_e::Playlist,
        [held, saved](std::shared_ptr<ScriptEntity_c> set) { return listTaskConfirm(held, saved, std::move(set)); });
    co_await std::move(sheet);
    if (!*saved)
        co_return std::nullopt;
    co_return *held;
}

void installListTaskSheet()
{
    ListsAsks::showControlListScript.install(&ListTaskSheet_c::showPlaylistTasks);
}
