// The song lists module: what the shell asks of the lists (the music page's state and content),
// the artist tables, and the automation commands of the lists.
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "library/playlist_store.h"
#include "library/song_sort.h"
#include "lists/song_name_analyse.h"
#include "lists/lists_asks.h"
#include "lists/lists_state.h"
#include "lyricstore/lyricstore_asks.h"
#include "shell/shell_asks.h"


using namespace Qt::StringLiterals;

void snvInstall_lists()
{
    ShellAsks::setMusicPageLoading.install([](bool loading) { ListsState_c::musicPageLoading.setValue(loading); });
    ShellAsks::musicPageContentType.install([](PlayListContentType_e type) { ListsState_c::musicPageContentType = type; });
    ShellAsks::showSimpleLyric.install([](bool show) { ListsState_c::showSimpleLyric.setValue(show); });
    ShellAsks::musicBuilder.install([]() -> QWidget * { return ListsState_c::buildMusicContent(); });
    // Dropped files are the shell's own (SnvFileDrop_c), installed before this module.
    // The artist tables the playlist store splits artist texts with, built at their first use.
    SnvArtistTables_c::install([] {
        return SnvArtistTables_c::build(SongNameAnalyseBase_c::artistCombinaRows(), SongNameAnalyseBase_c::artistTagRows());
    });
    // The lyric store's search text of a song.
    LyricStoreAsks::lyricSearchStr.install([](const QString &name, const QString &artist, bool weakArtist) {
        return LyricSearchStrAnalyse::lyricSearchStrAnalyse().createLyricSearchStr(name, artist, weakArtist);
    });
}

QCoro::Task<std::optional<QList<JsonNode_c>>> listsNoListenerManage(std::shared_ptr<PlaylistEntity_c>,
                                                                   std::shared_ptr<MyListController<SongEntity_c>>)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::shared_ptr<ScriptEntityBase_c>>> listsNoControlScript(std::shared_ptr<ScriptEntityBase_c>)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<PlaylistEntity_c>> listsNoControlListScript(PlaylistEntity_c)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> listsNoLocalDir()
{
    co_return std::nullopt;
}
