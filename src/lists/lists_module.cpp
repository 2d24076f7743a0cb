// The song lists module: what the shell asks of the lists (the music page's state, dropped
// files) and the automation commands of the lists.
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "library/playlist_store.h"
#include "library/song_sort.h"
#include "lists/song_name_analyse.h"
#include "lists/lists_automation.h"
#include "lists/lists_state.h"
#include "shell/shell_asks.h"

#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

void snvInstall_lists()
{
    ShellAsks::setMusicPageLoading.install([](bool loading) { ListsState_c::musicPageLoading.setValue(loading); });
    ShellAsks::musicPageContentType.install([](PlayListContentType_e type) { ListsState_c::musicPageContentType = type; });
    ShellAsks::showSimpleLyric.install([](bool show) { ListsState_c::showSimpleLyric.setValue(show); });
    ShellAsks::musicBuilder.install([]() -> QWidget * { return ListsState_c::buildMusicContent(); });
    ShellAsks::handleDropFile.install([](const QMimeData &data) {
        QStringList paths;
        for (const QUrl &u : data.urls())
            if (u.isLocalFile())
                paths << u.toLocalFile();
        PlaylistStore *store = PlaylistStore::to();
        if (paths.isEmpty() || !store)
            return;
        snvDetach(store->playExternalFilelist(paths), "Lists.handleDropFile");
    });
    ShellAsks::initSearchType.install([] {});
    // The artist tables the playlist store splits artist texts with.
    SnvArtistTables_c::install(SnvArtistTables_c::build(SongNameAnalyseBase_c::artistCombinaRows(),
                                                        SongNameAnalyseBase_c::artistTagRows()));
    ListsAutomation_c::install();
}
