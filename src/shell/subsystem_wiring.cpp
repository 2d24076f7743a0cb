/*
 * Joins the playlist, playback, lyrics, caching stream and theme code to the shell by filling in
 * hook objects and function entries. Entries that need the playlist or source store look it up
 * when called, so install() can run before buildPlaylistStore has made the playlist store. A
 * request for a cached source goes through SnvSrcServices to the source store, and its stream
 * comes back wrapped in a small view.
 */
#include "shell/subsystem_wiring.h"

#include "core/net/my_url.h"
#include "data/src_resolve.h"
#include "kit/popup/my_popup.h"
#include "kit/theme_store_base.h"
#include "library/playlist_playback_hooks.h"
#include "library/playlist_store.h"
#include "library/playlist_store_hooks.h"
#include "shell/global_store.h"
#include "lyrics/lyric_src_binding.h"
#include "playback/proxy/custom_http_client.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/src_store.h"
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
        // With no files or no playlist store nothing is played, and the caller gets false.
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
        // Until the global store is registered the answer is a fixed 200, so the question can be
        // asked early in the start-up.
        return MyStore::isRegistered<GlobalStore>() ? GlobalStore::global_s().serverAvailable : 200;
    }
};
// The data layer's view of a caching stream of the source store.
class SrcStoreCacheStream_c : public SnvCacheStream_i
{
public:
    explicit SrcStoreCacheStream_c(std::shared_ptr<HttpCacheStream> stream) : m_stream(std::move(stream)) {}
    // Dropping the last reference to the view ends its hold on the stream, even when dispose() was
    // not called before.
    ~SrcStoreCacheStream_c() override { dispose(); }
    QString proxyUrl() const override { return m_stream ? m_stream->cacheUrl().toString() : QString(); }
    void dispose() override
    {
        // The member is emptied before the stream is told to close, so a second call, such as the
        // destructor's after an explicit dispose(), does nothing. From then on proxyUrl() returns
        // an empty string.
        if (auto s = std::exchange(m_stream, nullptr))
            s->dispose(); // runs on; the stream keeps itself alive until it has closed
    }

private:
    std::shared_ptr<HttpCacheStream> m_stream;
};

// The caching stream client's defaults, user agent and error log come from the server client.
void installStreamClientSettings()
{
    const MyUrl_e::StreamClientDefaults &d = MyUrl_e::streamClientDefaults();
    CustomHttpClientzq::baseOptions.connectTimeout = d.connect;
    CustomHttpClientzq::baseOptions.sendTimeout = d.send;
    CustomHttpClientzq::baseOptions.receiveTimeout = d.receive;
    CustomHttpClientzq::baseOptions.maxRedirects = d.maxRedirects;
    CustomHttpClientzq::userAgent = d.userAgent;
    CustomHttpClientzq::errorLog = [](const QStringList &texts) {
        for (const QString &t : texts)
            MyUrl_e::streamClientLog(t);
    };
}
} // namespace

void ShellSubsystemWiring_c::install()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a second call returns without installing the hooks again.
    done = true;
    // Static because install() below is given their addresses, which must stay valid after this
    // function has returned.
    static ShellPlaylistStoreHooks_c playlistHooks;
    static PlaylistPlaybackHooks_c playbackHooks;
    PlaylistStoreHooks_c::install(&playlistHooks);
    PlaybackHooks_c::install(&playbackHooks);
    LyricSrcRef_c::install();
    installStreamClientSettings();
    MyThemeStoreBase::setPopupStyleHook([] { MyPopup::setStyle(); });
    SnvSrcServices::getCacheStream = [](MySrc_c cacheSrc, QUrl uri) -> QCoro::Task<std::shared_ptr<SnvCacheStream_i>> {
        SrcStore *store = SrcStore::to();
        // A null result tells the caller that there is no source store or that the store gave no
        // stream.
        if (!store)
            co_return std::shared_ptr<SnvCacheStream_i>();
        const QString address = uri.toString();
        std::shared_ptr<HttpCacheStream> stream = co_await store->getCacheStream(address, cacheSrc);
        std::shared_ptr<SnvCacheStream_i> view;
        if (stream)
            view = std::make_shared<SrcStoreCacheStream_c>(stream);
        co_return view;
    };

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
    // Both start questions answer false while there is no playlist store.
    s.filesGivenAtStart = [] { return PlaylistStore::to() && PlaylistStore::to()->hasSongIntent; };
    s.restoredSongAtStart = [] { return PlaylistStore::to() && PlaylistStore::to()->restoredSsong; };
    s.playExternalFilelist = [](const QStringList &paths) {
        if (PlaylistStore *p = PlaylistStore::to())
            p->playExternalFilelist(paths);
    };
    s.prevSong = [](bool ignoreGuard) {
        if (PlaylistStore *p = PlaylistStore::to())
            p->prev_click(ignoreGuard);
    };
    s.nextSong = [](bool ignoreGuard) {
        if (PlaylistStore *p = PlaylistStore::to())
            p->next_click(true, ignoreGuard);
    };
}

// Returns a reference and not a pointer to test, so call it only after buildPlaylistStore has run;
// the entries above check for null instead.
PlaylistStore &GlobalStore::playlist_s() { return MyStore::find<PlaylistStore>(); }
