#include "plugins/script_install.h"

#include "library/playlist_events.h"
#include "lists/lists_asks.h"
#include "plugins/script_automation.h"
#include "plugins/script_entity.h"
#include "plugins/script_manager.h"
#include "plugins/script_pages.h"
#include "plugins/script_sheets.h"
#include "plugins/song_listener_sheet.h"

namespace {

int scriptInstallTaskCount(const ScriptEntityBase_c *tasks)
{
    if (!tasks)
        return 0;
    if (const auto *own = dynamic_cast<const ScriptEntity_c *>(tasks))
        return int(own->list.size());
    return int(ScriptEntity_c::fromJson(tasks->json)->list.size());
}

QCoro::Task<bool> scriptInstallKeep(std::shared_ptr<std::shared_ptr<ScriptEntity_c>> box, std::shared_ptr<ScriptEntity_c> set)
{
    *box = std::move(set);
    co_return true;
}

// The task sheet of a song: the confirmed set, which the song list puts into the song and saves.
QCoro::Task<std::optional<std::shared_ptr<ScriptEntityBase_c>>> scriptInstallSongSheet(std::shared_ptr<ScriptEntityBase_c> tasks)
{
    auto box = std::make_shared<std::shared_ptr<ScriptEntity_c>>();
    std::shared_ptr<ScriptEntity_c> set = ScriptEntity_c::of(tasks);
    auto sheet = ScriptControlBottomSheet::showControlScript(
        set, ScriptType_e::Song, [box](std::shared_ptr<ScriptEntity_c> next) { return scriptInstallKeep(box, std::move(next)); });
    co_await std::move(sheet);
    if (!*box)
        co_return std::nullopt;
    std::shared_ptr<ScriptEntityBase_c> out = *box;
    co_return out;
}

} // namespace

void installScripts()
{
    ScriptEntity_c::installFactory();

    // Each song made current (also when the previous-song command restarts it) and each list made
    // current has its set rebound, only while the automatic-task plugin is installed and on (a
    // list or song from a server or a peer may carry tasks).
    static StreamzqSubscriptions_c subs;
    subs << SnvPlaylistEvents_c::songChosen().watch(
        [](const SongEntity_c &song) {
            SnvScriptManager &m = SnvScriptManager::to();
            m.disposeSongScript();
            if (ListsAsks::enableScript())
                m.bindSongScript(song.script);
        },
        false);
    subs << SnvPlaylistEvents_c::playlistChosen().watch(
        [](const PlaylistEntity_c &list) {
            SnvScriptManager &m = SnvScriptManager::to();
            m.disposePlaylistScript();
            if (ListsAsks::enableScript())
                m.bindPlaylistScript(list.script);
        },
        false);

    ListsAsks::scriptTaskCount.install(&scriptInstallTaskCount);
    ListsAsks::showControlScript.install(&scriptInstallSongSheet);
    ListsAsks::showSongListenerManage.install(&SongListenerSheet_c::showSongListenerManage);
    scriptPagesRegisterRoutes();
    ScriptAutomation_c::install();
}
