#include "shell/subsystem_wiring.h"

#include "library/playlist_playback_hooks.h"
#include "library/playlist_store.h"
#include "library/playlist_store_hooks.h"
#include "shell/global_store.h"
#include "shell/shell_services.h"

namespace {
// The playlist store's questions to the shell.
class ShellPlaylistStoreHooks_c : public PlaylistStoreHooks_c
{
public:
    QCoro::Task<bool> initSongIntent() override
    {
        // The start link comes with the link service; files given on the command line play as
        // the external list.
        const QStringList files = GlobalStore::appArg;
        PlaylistStore *store = PlaylistStore::to();
        if (files.isEmpty() || !store)
            co_return false;
        co_return co_await store->playExternalFilelist(files);
    }
    bool offlineInitApp() const override
    {
        return shellOfflineInitApp();
    }
    int serverAvailableState() const override
    {
        return MyStore::isRegistered<GlobalStore>() ? GlobalStore::global_s().serverAvailable : 200;
    }
};
} // namespace

void ShellSubsystemWiring_c::install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static ShellPlaylistStoreHooks_c playlistHooks;
    static PlaylistPlaybackHooks_c playbackHooks;
    PlaylistStoreHooks_c::install(&playlistHooks);
    PlaybackHooks_c::install(&playbackHooks);

    auto &s = ShellServices_c::get();
    s.buildPlaylistStore = [] {
        auto *store = new PlaylistStore();
        PlaylistStore::setInstance(store);
        MyStore::put(store);
    };
    s.playlistInitDo = []() -> QCoro::Task<> {
        if (PlaylistStore *p = PlaylistStore::to())
            co_await p->initDo();
    };
    s.filesGivenAtStart = [] { return PlaylistStore::to() && PlaylistStore::to()->hasSongIntent; };
    s.restoredSongAtStart = [] { return PlaylistStore::to() && PlaylistStore::to()->restoredSsong; };
    s.playExternalFilelist = [](const QStringList &paths) {
        if (PlaylistStore *p = PlaylistStore::to())
            p->playExternalFilelist(paths);
    };
    s.prevSong = [] {
        if (PlaylistStore *p = PlaylistStore::to())
            p->prev_click();
    };
    s.nextSong = [] {
        if (PlaylistStore *p = PlaylistStore::to())
            p->next_click(true);
    };
}

PlaylistStore &GlobalStore::playlist_s() { return MyStore::find<PlaylistStore>(); }
