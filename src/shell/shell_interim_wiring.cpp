// TEMPORARY (see shell_interim_wiring.h): the playback and library parts of the shell's old wiring,
// registered only where those modules registered nothing of their own.

#include "shell/shell_interim_wiring.h"

#include "core/app_modules.h"
#include "core/net/my_url.h"
#include "data/src_resolve.h"
#include "library/library_asks.h"
#include "library/playlist_events.h"
#include "library/playlist_playback_hooks.h"
#include "library/playlist_store.h"
#include "library/playlist_store_hooks.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "playback/proxy/custom_http_client.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/src_store.h"
#include "shell/global_store.h"

using namespace Qt::StringLiterals;

namespace {

// The playlist store's questions, answered by the providers the shell installs.
class InterimPlaylistStoreHooks_c : public PlaylistStoreHooks_c
{
public:
    QCoro::Task<bool> initSongIntent() override
    {
        // The named local keeps the task in this coroutine's frame until the await is over.
        auto intent = LibraryAsks::initSongIntent();
        co_return co_await std::move(intent);
    }
    bool offlineInitApp() const override { return LibraryAsks::offlineInitApp(); }
    int serverAvailableState() const override { return LibraryAsks::serverAvailableState(); }
    // Raises an event and touches no theme store here. The watcher set in snvInstall_shell looks
    // up ThemeStore and flushes it, or does nothing while there is none.
    void flushMusicWarpBackground() override { SnvPlaylistEvents_c::backgroundFlush().notify({}); }
};

// The data layer's view of a caching stream of the source store.
class SrcStoreCacheStream_c : public SnvCacheStream_i
{
public:
    explicit SrcStoreCacheStream_c(std::shared_ptr<HttpCacheStream> stream) : m_stream(std::move(stream)) {}
    // Dropping the last reference to this view also disposes the stream, so a holder need not call
    // dispose() first.
    ~SrcStoreCacheStream_c() override { dispose(); }
    // Empty for a null stream and after dispose().
    QString proxyUrl() const override { return m_stream ? m_stream->cacheUrl().toString() : QString(); }
    void dispose() override
    {
        // The member is emptied before the stream is disposed, so a second call, such as the
        // destructor's after an explicit dispose(), finds null and does nothing.
        if (auto s = std::exchange(m_stream, nullptr))
            s->dispose(); // runs on; the stream keeps itself alive until it has closed
    }

private:
    std::shared_ptr<HttpCacheStream> m_stream;
};

void installStreamClientSettings()
{
    // The values are copied into static members once, at install; a later change of the defaults
    // does not reach them from here.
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

bool hasStore(const QString &name)
{
    // Compares the exact name and ignores the slot: a store registered under another spelling does
    // not count as present.
    for (const SnvAppStep_c &s : SnvAppModules_c::stores())
        if (s.name == name)
            return true;
    return false;
}

bool hasStep(SnvPhase_e phase, const QString &name)
{
    // Looks in the one phase given. "AudioStore" names both a store and a ReadyStores step, so
    // each needs its own check.
    for (const SnvAppStep_c &s : SnvAppModules_c::steps(phase))
        if (s.name == name)
            return true;
    return false;
}

} // namespace

// Call this after the modules have registered their own stores and steps: the checks see just what
// is there at that moment, and a name found leaves that entry out here.
void snvInstallShellInterimWiring()
{
    using S = SnvStoreSlot_e;
    using P = SnvPhase_e;
    if (!hasStore(u"player"_s))
        SnvAppModules_c::addStore(S::Player, u"player"_s, []() -> QCoro::Task<> {
            auto init = AudioStore::initAudioUseLib({});
            MyPlayerMpvlink_c *player = co_await std::move(init);
            Q_UNUSED(player);
        });
    if (!hasStore(u"SrcStore"_s))
        SnvAppModules_c::addStore(S::SrcStore, u"SrcStore"_s, []() -> QCoro::Task<> {
            // The store is put into MyStore before its initDo() runs, and the slot completes when
            // that has finished.
            auto *src = MyStore::put(new SrcStore());
            auto init = src->initDo();
            co_await std::move(init);
        });
    if (!hasStore(u"AudioStore"_s))
        SnvAppModules_c::addStore(S::AudioStore, u"AudioStore"_s, []() -> QCoro::Task<> {
            // The cover animations tick with the global store, built just before.
            AudioStore::setTickerProvider(&GlobalStore::to());
            // Construction only; initDo() follows in the ReadyStores step below.
            MyStore::put(new AudioStore());
            co_return;
        });
    if (!hasStore(u"PlaylistStore"_s))
        SnvAppModules_c::addStore(S::PlaylistStore, u"PlaylistStore"_s, []() -> QCoro::Task<> {
            auto *store = new PlaylistStore();
            // The same object is set as the class's instance and put into MyStore, so both refer
            // to one store.
            PlaylistStore::setInstance(store);
            MyStore::put(store);
            co_return;
        });
    if (!hasStep(P::ReadyStores, u"AudioStore"_s))
        SnvAppModules_c::addStep(P::ReadyStores, u"AudioStore"_s, []() -> QCoro::Task<> {
            // Looked up when the step runs, not at registration; without a store the step
            // completes with nothing done.
            if (AudioStore *audio = MyStore::tryFind<AudioStore>()) {
                auto init = audio->initDo();
                co_await std::move(init);
            }
        });
    if (!hasStep(P::ReadyPlaylist, u"PlaylistStore"_s))
        SnvAppModules_c::addStep(P::ReadyPlaylist, u"PlaylistStore"_s, []() -> QCoro::Task<> {
            if (PlaylistStore *p = PlaylistStore::to()) {
                auto init = p->initDo();
                co_await std::move(init);
            }
        });
    if (!hasStep(P::ReadyCacheTrim, u"cacheTrim"_s))
        SnvAppModules_c::addStep(P::ReadyCacheTrim, u"cacheTrim"_s, []() -> QCoro::Task<> {
            // Both the cache and its size limit come from the store, and the limit is read as the
            // step runs.
            if (SrcStore *src = MyStore::tryFind<SrcStore>())
                src->audioFileCache().subCacheBySize(src->mediaCacheLimitSize);
            co_return;
        });

    // Static because install() is given their addresses: the hook objects have to outlive this
    // function.
    static InterimPlaylistStoreHooks_c playlistHooks;
    static PlaylistPlaybackHooks_c playbackHooks;
    PlaylistStoreHooks_c::install(&playlistHooks);
    PlaybackHooks_c::install(&playbackHooks);
    installStreamClientSettings();
    // A getCacheStream set earlier stays in place. The lambda takes its arguments by value, so
    // they live in the coroutine's frame across the await.
    if (!SnvSrcServices::getCacheStream)
        SnvSrcServices::getCacheStream = [](MySrc_c cacheSrc, QUrl uri) -> QCoro::Task<std::shared_ptr<SnvCacheStream_i>> {
            std::shared_ptr<SnvCacheStream_i> view;
            SrcStore *store = MyStore::tryFind<SrcStore>();
            // Null is the answer both for a missing source store and for a stream that could not
            // be had, so callers must test the result.
            if (!store)
                co_return view;
            auto open = store->getCacheStream(uri.toString(), cacheSrc);
            std::shared_ptr<HttpCacheStream> stream = co_await std::move(open);
            // Wrapped only when there is a stream; from then on the view's lifetime decides when
            // the stream is disposed.
            if (stream)
                view = std::make_shared<SrcStoreCacheStream_c>(stream);
            co_return view;
        };
}
