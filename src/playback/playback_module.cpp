// The playback module: the player, the source store and the audio store in their start slots,
// the audio store's ready step and the audio cache trim, the caching stream client's settings and
// the answers the data layer asks of playback (caching streams, cover paths).
//
// The overlay, when it lands, follows the player's own playingEvent, pauseEvent and resetOkEvent.
//
// SONVIA_AUDIO_OUTPUT, when set, is the player's audio output driver list (libmpv's "ao", e.g.
// "null" on a machine without a sound device).

#include "core/app_modules.h"
#include "core/my_global_store_base.h"
#include "core/my_ticker_provider.h"
#include "core/net/my_url.h"
#include "data/src_asks.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "playback/proxy/custom_http_client.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/src_store.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The data layer's view of a caching stream of the source store.
class SrcStoreCacheStream_c : public SnvCacheStream_i
{
public:
    explicit SrcStoreCacheStream_c(std::shared_ptr<HttpCacheStream> stream) : m_stream(std::move(stream)) {}
    ~SrcStoreCacheStream_c() override { dispose(); }
    QString proxyUrl() const override { return m_stream ? m_stream->cacheUrl().toString() : QString(); }
    void dispose() override
    {
        if (auto s = std::exchange(m_stream, nullptr))
            s->dispose(); // runs on; the stream keeps itself alive until it has closed
    }

private:
    std::shared_ptr<HttpCacheStream> m_stream;
};

SnvSrcAsks::CacheStreamTask cacheStreamOf(MySrc_c cacheSrc, QUrl uri, Httpzq_Header headers)
{
    std::shared_ptr<SnvCacheStream_i> view;
    SrcStore *store = SrcStore::to();
    if (!store)
        co_return view;
    QList<QPair<QString, QString>> list;
    for (const auto &[k, v] : headers.entries())
        list.append({k, v});
    auto task = store->getCacheStream(uri.toString(), cacheSrc, true, list);
    std::shared_ptr<HttpCacheStream> stream = co_await std::move(task);
    if (stream)
        view = std::make_shared<SrcStoreCacheStream_c>(std::move(stream));
    co_return view;
}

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

// The cover animations tick with the global store when it provides tickers.
MyTickerProviderStateMixin *globalTickerProvider()
{
    if (!MyGlobalStoreBase::hasGlobal_s())
        return nullptr;
    return dynamic_cast<MyTickerProviderStateMixin *>(&MyGlobalStoreBase::global_s());
}

} // namespace

void snvInstall_playback()
{
    const QString audioOutput = qEnvironmentVariable("SONVIA_AUDIO_OUTPUT");
    if (!audioOutput.isEmpty()) {
        AudioStore::playerOptions.removeIf([](const auto &option) { return option.first == u"ao"_s; });
        AudioStore::playerOptions.append({u"ao"_s, audioOutput});
    }

    SnvAppModules_c::addStore(SnvStoreSlot_e::Player, u"player"_s, []() -> QCoro::Task<> {
        auto task = AudioStore::initAudioUseLib(AudioStore::playerOptions);
        MyPlayerMpvlink_c *player = co_await std::move(task);
        Q_UNUSED(player);
    });
    SnvAppModules_c::addStore(SnvStoreSlot_e::SrcStore, u"SrcStore"_s, []() -> QCoro::Task<> {
        SrcStore *store = MyStore::put(new SrcStore());
        co_await store->initDo();
    });
    SnvAppModules_c::addStore(SnvStoreSlot_e::AudioStore, u"AudioStore"_s, []() -> QCoro::Task<> {
        MyStore::put(new AudioStore(globalTickerProvider()));
        co_return;
    });

    SnvAppModules_c::addStep(SnvPhase_e::ReadyStores, u"AudioStore"_s, []() -> QCoro::Task<> {
        if (AudioStore *audio = AudioStore::to())
            co_await audio->initDo();
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyCacheTrim, u"cacheTrim"_s, []() -> QCoro::Task<> {
        if (SrcStore *src = SrcStore::to())
            src->audioFileCache().subCacheBySize(src->mediaCacheLimitSize);
        co_return;
    });

    // The clean-on-exit choice (row 1220003) runs when the user quits.
    SnvAppModules_c::addStep(SnvPhase_e::Exit, u"SrcStore.cleanWhenExit"_s, []() -> QCoro::Task<> {
        if (SrcStore *src = SrcStore::to())
            co_await src->cleanWhenExit();
    });

    installStreamClientSettings();
    SnvSrcAsks::getCacheStream.install(&cacheStreamOf);
    SnvSrcAsks::imageCachePath.install([](const QString &cacheId) {
        SrcStore *src = SrcStore::to();
        return src ? src->imageFileCache().getPathByLocalCacheId(cacheId) : QString();
    });
    SnvSrcAsks::defaultCoverPath.install([] { return SrcStore::getAssetInDataDirFilePath(); });
}
