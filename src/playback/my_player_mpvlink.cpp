/*
 * Drives playback through an engine made lazily: until it exists, property writes collect in
 * m_kept, and ensureEngine replays them once. An open runs from openAVSrc to openNow, which turns
 * the source into an address and headers for loadFile, or it waits in m_deferred until
 * doPlayEngine. Reports come back through wireEngine, which ties the engine's signals to the
 * core's streams and handlers. Both directions share m_enginePaused, so a pause state set by a
 * verb and then echoed by the engine is not published twice. Audio effects are edited in
 * filterChain and written to "af" as one text.
 */
#include "playback/my_player_mpvlink.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/net/target_address.h"
#include "data/src_infos.h"
#include "data/src_resolve.h"
#include "data/src_type_table.h"
#include "playback/media_info.h"
#include "playback/mpv_api.h"
#include "playback/playback_asks.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/src_store.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>

#include <cmath>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace {

// One selectable shader chain. The name is the key anime4KShaders compares with, the folder
// becomes part of each path, and the order of shaders is the order in the property text, so
// reordering a list changes the chain.
struct Preset
{
    const char *name;
    const char *folder;
    QStringList shaders;
};

const QList<Preset> &presets()
{
    // Built on the first call and shared by reference afterwards, so the list must stay constant.
    static const QList<Preset> list{
        {"low1", "low", {u"Clamp_Highlights"_s, u"Restore_CNN_M"_s, u"Upscale_CNN_x2_M"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_S"_s}},
        {"low2", "low", {u"Clamp_Highlights"_s, u"Restore_CNN_Soft_M"_s, u"Upscale_CNN_x2_M"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_S"_s}},
        {"low3", "low", {u"Clamp_Highlights"_s, u"Upscale_Denoise_CNN_x2_M"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_S"_s}},
        {"low4", "low", {u"Clamp_Highlights"_s, u"Restore_CNN_M"_s, u"Upscale_CNN_x2_M"_s, u"Restore_CNN_S"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_S"_s}},
        {"low5", "low", {u"Clamp_Highlights"_s, u"Restore_CNN_Soft_M"_s, u"Upscale_CNN_x2_M"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Restore_CNN_Soft_S"_s, u"Upscale_CNN_x2_S"_s}},
        {"low6", "low", {u"Clamp_Highlights"_s, u"Upscale_Denoise_CNN_x2_M"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Restore_CNN_S"_s, u"Upscale_CNN_x2_S"_s}},
        {"high1", "high", {u"Clamp_Highlights"_s, u"Restore_CNN_VL"_s, u"Upscale_CNN_x2_VL"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_M"_s}},
        {"high2", "high", {u"Clamp_Highlights"_s, u"Restore_CNN_Soft_VL"_s, u"Upscale_CNN_x2_VL"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_M"_s}},
        {"high3", "high", {u"Clamp_Highlights"_s, u"Upscale_Denoise_CNN_x2_VL"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_M"_s}},
        {"high4", "high", {u"Clamp_Highlights"_s, u"Restore_CNN_VL"_s, u"Upscale_CNN_x2_VL"_s, u"Restore_CNN_M"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Upscale_CNN_x2_M"_s}},
        {"high5", "high", {u"Clamp_Highlights"_s, u"Restore_CNN_Soft_VL"_s, u"Upscale_CNN_x2_VL"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Restore_CNN_Soft_M"_s, u"Upscale_CNN_x2_M"_s}},
        {"high6", "high", {u"Clamp_Highlights"_s, u"Upscale_Denoise_CNN_x2_VL"_s, u"AutoDownscalePre_x2"_s, u"AutoDownscalePre_x4"_s, u"Restore_CNN_M"_s, u"Upscale_CNN_x2_M"_s}},
    };
    return list;
}

// A full address: parses and has a scheme.
std::optional<QUrl> fullAddress(const QString &text)
{
    // A plain path such as "/music/a.mp3" parses but has no scheme, so it gives nullopt and is not
    // taken for an address.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

PlaybackHeaders toList(const MyHttpHeaders &h)
{
    PlaybackHeaders out;
    for (const auto &[k, v] : h.entries())
        out.append({k, v});
    return out;
}

// Sources whose address and headers come from address resolution (the drive layers).
bool resolvedByAddress(MySrcType_e type)
{
    return type == MySrcType_e::BaiduPan || type == MySrcType_e::Webdav;
}

// The source is taken by value because a coroutine's reference parameter could dangle once the
// caller moves on during the await.
QCoro::Task<SnvResolvedSrc> resolveAddress(MySrc_c src)
{
    auto task = SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(std::nullopt, src, false, false, false);
    SnvResolvedSrc resolved = co_await std::move(task);
    co_return resolved;
}

} // namespace

// Drive sources are resolved again and `url` plays no part for them; for the other types the
// table's function gets both source and url. An empty list means the request needs no extra
// headers.
QCoro::Task<PlaybackHeaders> MyPlayerMpvlink_c::requestHeadersOf(MySrc_c src, QString url)
{
    if (resolvedByAddress(src.type())) {
        auto task = resolveAddress(src);
        const SnvResolvedSrc resolved = co_await std::move(task);
        co_return resolved.headers ? toList(*resolved.headers) : PlaybackHeaders{};
    }
    // A copy: a module may replace the row while the answer is awaited.
    const auto headersOf = SnvSrcTypeTable_c::row(src.type()).playerHeaders;
    if (!headersOf)
        co_return PlaybackHeaders{};
    auto task = headersOf(src, url);
    const std::optional<Httpzq_Header> headers = co_await std::move(task);
    co_return headers ? toList(*headers) : PlaybackHeaders{};
}

namespace {

// Joins each pair into one header line, so {"Referer", "x"} becomes "Referer: x", the form
// loadFile is given.
QStringList headerLines(const PlaybackHeaders &headers)
{
    QStringList lines;
    for (const auto &[name, value] : headers)
        lines << name + u": "_s + value;
    return lines;
}

} // namespace

MyPlayerMpvlink_c::MyPlayerMpvlink_c(bool enableVideo, MpvEngine::OptionList extraOptions, QObject *parent)
    : MyMediaPlayer_c(enableVideo, parent), m_extraOptions(std::move(extraOptions))
{
}

MyPlayerMpvlink_c::~MyPlayerMpvlink_c()
{
    // A virtual call in a destructor stops at this class, so an override of dispose in a subclass
    // is not reached from here.
    dispose();
}

void MyPlayerMpvlink_c::initPlayer()
{
}

MpvEngine *MyPlayerMpvlink_c::ensureEngine()
{
    if (m_engine)
        return m_engine.get();
    if (m_engineFailed)
        return nullptr;
    auto engine = std::make_unique<MpvEngine>(m_extraOptions, nullptr, u"Sonvia"_s);
    if (!engine->isValid()) {
        // Not tried again: each try would load and start libmpv anew.
        m_engineFailed = true;
        mylog().severe(LogzqItem("MediaBaseLib 初始化失败", QStringList{u"libmpv could not be created"_s}));
        return nullptr;
    }
    // The engine is stored and wired before any property is set, so changes caused by the
    // properties below already reach the handlers.
    m_engine = std::move(engine);
    wireEngine();
    // The video controller attaches with the video view; "vid" stays "no" until then.
    const std::pair<const char *, const char *> props[] = {
        {"user-agent", "Mozilla/5.0 (Linux; Android 14; arm64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/119.0.6045.160 Mobile Safari/537.36 Orvexzq/77"},
        {"audio-display", "no"},
        {"follow-http-redirects", "yes"},
        {"volume-max", "130"},
        {"sub", "no"},
        {"sub-auto", "no"},
        {"cover-art-auto", "no"},
        {"audio-buffer", "0.5"},
    };
    for (const auto &[name, value] : props)
        m_engine->setProperty(QString::fromLatin1(name), QString::fromLatin1(value));
    // Runs after the defaults, so a kept value wins over a default of the same name. The exchange
    // empties m_kept, so an engine made later does not get these values again.
    for (const auto &[name, value] : std::exchange(m_kept, {}))
        m_engine->setProperty(name, value);
    return m_engine.get();
}

// Keeps at most one entry per name and moves a rewritten one to the end: volume, speed, volume is
// replayed as speed, volume.
void MyPlayerMpvlink_c::keep(const QString &name, const QString &value)
{
    m_kept.removeIf([&name](const auto &p) { return p.first == name; });
    m_kept.append({name, value});
}

void MyPlayerMpvlink_c::setOrKeep(const QString &name, const QString &value)
{
    if (m_engine)
        m_engine->setProperty(name, value);
    else
        keep(name, value);
}

// An empty result before the engine exists can mean either that the name was never set or that it
// was kept with an empty text.
QString MyPlayerMpvlink_c::propertyText(const QString &name) const
{
    if (m_engine)
        return m_engine->getPropertyString(name);
    for (const auto &[kept, value] : m_kept)
        if (kept == name)
            return value;
    return {};
}

// Must run once per engine: a second call on the same one would connect each handler twice. The
// lambdas use `this` as context, so the connections end with the player as well as with the
// engine.
void MyPlayerMpvlink_c::wireEngine()
{
    MpvEngine *e = m_engine.get();
    connect(e, &MpvEngine::pausedChanged, this, [this](bool paused) { applyEnginePaused(paused); });
    connect(e, &MpvEngine::completed, this, [this] { onEngineCompleted(); });
    connect(e, &MpvEngine::positionChanged, this, [this](qint64 ms) { onEnginePosition(ms); });
    // onUpdateDuration is a coroutine and a signal handler cannot await it, so it runs detached
    // under a label.
    connect(e, &MpvEngine::durationChanged, this, [this](qint64 ms) { snvDetach(onUpdateDuration(ms), "MyPlayerMpvlink_c.duration"); });
    // The engine counts volume in percent and the core in fractions: 85 is published as 0.85.
    // setVolumeEngine does the reverse.
    connect(e, &MpvEngine::volumeChanged, this, [this](double v) { volumeEvent.notify(v / 100.0); });
    connect(e, &MpvEngine::speedChanged, this, [this](double s) { speedEvent.notify(s); });
    // The end of buffering doubles as the sign that the engine is ready; isLoading is updated
    // first, so onEngineReady runs with loading already cleared.
    connect(e, &MpvEngine::bufferingChanged, this, [this](bool b) {
        isLoading.notify(b);
        if (!b)
            onEngineReady();
    });
    connect(e, &MpvEngine::fileLoaded, this, [this] { onEngineFileLoaded(); });
    connect(e, &MpvEngine::bufferedChanged, this, [this](qint64 ms) { onUpdateCacheLength(ms); });
    connect(e, &MpvEngine::audioParamsChanged, this, [this](const QVariantMap &p) {
        // Stored before the announcement, so a listener that reads audioParams gets the new
        // values.
        audioParams = p;
        announce(u"audioInfo"_s);
    });
    connect(e, &MpvEngine::audioBitrateChanged, this, [this](double bps) { onAudioBitrate(bps); });
    connect(e, &MpvEngine::audioDeviceChanged, this,
            [this](const QString &d) { audioDeviceCurrentEvent.notify(d, true); });
    connect(e, &MpvEngine::audioDeviceListChanged, this,
            [this](const QVariantList &l) { audioDeviceListEvent.notify(l, true); });
    connect(e, &MpvEngine::videoHeightChanged, this, [this](int h) {
        // Only a negative height means there is no video; a height of 0 is still reported as
        // Video.
        mediaSrcType.notify(h < 0 ? MyMediaSrcType_e::OnlyAudio : MyMediaSrcType_e::Video);
    });
    connect(e, &MpvEngine::metadataChanged, this, [this](const QString &json) { onMetaData(json); });
    connect(e, &MpvEngine::errorReported, this, [this](const QString &text) {
        mylog().severe(LogzqItem("播放事件错误", QStringList{text}));
        handleEngineError();
    });
}

// Publishes a change of the pause flag and ignores a repeat. The flag starts as paused, so the
// first unpause is passed on as playing, while the engine's echo of a state that doPlayEngine has
// already applied stops here.
void MyPlayerMpvlink_c::applyEnginePaused(bool paused)
{
    if (paused == m_enginePaused)
        return;
    m_enginePaused = paused;
    onEnginePlaying(!paused);
}

void MyPlayerMpvlink_c::onAudioBitrate(double bps)
{
    // A NaN would fail each comparison in qualityOfBitrate and come out as Standard, and an
    // infinity as Hifi, so neither is stored.
    if (!std::isfinite(bps))
        return;
    audioBitrate = bps;
    announce(u"audioInfo"_s);
    quality = qualityOfBitrate(bps);
}

MyAudioQuality_e MyPlayerMpvlink_c::qualityOfBitrate(double bitsPerSecond)
{
    // Dividing by 1024 shifts the limits: 320000 bit/s is 312.5 and gives HQ, 128000 is 125 and
    // gives Standard, and Hifi starts at 1444864 bit/s. The Hifi limit is inclusive, the other two
    // are exclusive.
    const double kbps = bitsPerSecond / 1024.0;
    if (kbps >= 1411)
        return MyAudioQuality_e::Hifi;
    if (kbps > 320)
        return MyAudioQuality_e::SQ;
    if (kbps > 128)
        return MyAudioQuality_e::HQ;
    return MyAudioQuality_e::Standard;
}

// Stops the play timer before the engine goes away. Afterwards m_engine is null, so property
// writes are kept again and ensureEngine would build a new engine. Resetting an empty pointer does
// nothing, so the destructor may follow an explicit call.
void MyPlayerMpvlink_c::dispose()
{
    removeTimerDoPlay();
    m_engine.reset();
}

bool MyPlayerMpvlink_c::isReadyPlay()
{
    // Without an engine nothing is loading: the wait to play ends at once (nothing to play).
    return !m_engine || !m_engine->isBuffering();
}

// Unlike setOrKeep, this does not wait for the engine's answer, so a rejected value is not noticed
// here. Without an engine both store into the same m_kept.
void MyPlayerMpvlink_c::setMPVProperty(const QString &name, const QString &value)
{
    if (m_engine)
        m_engine->setPropertyAsync(name, value);
    else
        keep(name, value);
}

// Commands are not kept for later as properties are: without an engine the command is dropped, and
// nullopt tells that apart from an engine result code.
std::optional<int> MyPlayerMpvlink_c::setMPVCommand(const QString &command)
{
    if (!m_engine)
        return std::nullopt;
    return m_engine->commandString(command);
}

// Writes the whole chain as one text. An empty chain has to be written too if filters set earlier
// are to go away; with doSetWhenEmpty false an empty chain leaves the engine's current filters as
// they are.
void MyPlayerMpvlink_c::setMPVProperty_af(bool doSetWhenEmpty)
{
    const QString text = filterChain.toChainText();
    if (!text.isEmpty() || doSetWhenEmpty)
        setMPVProperty(u"af"_s, text);
}

void MyPlayerMpvlink_c::setEQlist(const QList<MyEQConfigItem_c> &bands, bool doSetWhenEmpty)
{
    // The bands go under a fixed name and the full chain is then written again, so other entries
    // such as "rubberband" stay in force.
    filterChain.set(u"equalizer"_s, MyAudioFilters::equalizerText(bands));
    setMPVProperty_af(doSetWhenEmpty);
}

// When pitchText gives no text the pitch filter is taken out of the chain instead of being written
// as a filter without effect. The pitch is returned as given; unlike speed it is not clamped here.
double MyPlayerMpvlink_c::setPitchEngine(double pitch)
{
    if (const auto text = MyAudioFilters::pitchText(pitch))
        filterChain.set(u"rubberband"_s, *text);
    else
        filterChain.remove(u"rubberband"_s);
    setMPVProperty_af();
    return pitch;
}

QCoro::Task<void> MyPlayerMpvlink_c::setAudioEffect(std::optional<int> code)
{
    // An effect starts from an empty chain, so an equalizer or pitch filter set before is dropped
    // too. A missing code, or one with neither a pitch nor an entry, therefore ends with no
    // filters.
    filterChain.clear();
    if (!code) {
        setMPVProperty_af();
        co_return;
    }
    // A pitch effect goes through setPitch instead of writing the chain here, so this branch
    // returns without calling setMPVProperty_af.
    if (const auto pitch = MyAudioFilters::effectPitch(*code)) {
        co_await setPitch(*pitch, false, false, false);
        co_return;
    }
    if (const auto entry = MyAudioFilters::effectEntry(*code))
        filterChain.set(entry->first, entry->second);
    setMPVProperty_af();
}

void MyPlayerMpvlink_c::setEnableAudioExclusive(bool on)
{
    setMPVProperty(u"audio-exclusive"_s, on ? u"yes"_s : u"no"_s);
    // Records the requested state, not the engine's answer, because the property is set
    // asynchronously or only kept.
    enableExclusive = on;
}

void MyPlayerMpvlink_c::setEnableLoudnessEnhancer(bool on)
{
    setMPVProperty(u"replaygain"_s, on ? u"track"_s : u"no"_s);
    enableLoudness = on;
}

// Builds the shader paths in list order, joined by ';'. With hideDirectory "/d", "low3" starts
// with "/d/sonvia/anime4k/windows/low/Anime4K_Clamp_Highlights.glsl".
QString MyPlayerMpvlink_c::anime4KShaders(const QString &preset, const QString &hideDirectory)
{
    for (const Preset &p : presets()) {
        if (preset != QLatin1String(p.name))
            continue;
        QStringList files;
        for (const QString &s : p.shaders)
            files << u"{?}/"_s + QLatin1String(p.folder) + u"/Anime4K_"_s + s + u".glsl"_s;
        QString text = files.join(u':');
        // The separators are changed while "{?}" still stands for the directory. Done after the
        // next step, this would also change the colon of a path such as "C:/data".
        text.replace(u':', u';');
        text.replace(u"{?}"_s, hideDirectory + u"/sonvia/anime4k/windows"_s);
        return text;
    }
    return {};
}

void MyPlayerMpvlink_c::setVideoAnime4KMode(const QString &preset)
{
    // An unknown preset gives an empty text, so this also serves to switch the shaders off.
    setMPVProperty(u"glsl-shaders"_s, anime4KShaders(preset, SrcStore::getHideDirectory()));
}

void MyPlayerMpvlink_c::videoframeStepBack()
{
    setMPVCommand(u"frame-back-step"_s);
}

void MyPlayerMpvlink_c::videoframeStepForward()
{
    setMPVCommand(u"frame-step"_s);
}

void MyPlayerMpvlink_c::onMetaData(const QString &json)
{
    // Wraps a bare tag object in the nesting the parser is to read: {"title":"A"} becomes
    // {"format":{"tags":{"title":"A"}}}. Anything that is not an object, or is empty, becomes a
    // null value.
    mediaInfo = SnvMediaInfo_c::fromJsonStr(json, [](QJsonValue v) -> QJsonValue {
        if (!v.isObject() || v.toObject().isEmpty())
            return {};
        return QJsonObject{{u"format"_s, QJsonObject{{u"tags"_s, v.toObject()}}}};
    });
    announce(u"audioInfo"_s);
}

QCoro::Task<std::pair<bool, bool>> MyPlayerMpvlink_c::openAVSrc(MySrc_c songSrc, MySrc_c chosen,
                                                               std::optional<MySrc_c> video,
                                                               std::function<void()> onOpen)
{
    // A new open replaces one still waiting for Play, so the earlier song cannot start later.
    m_deferred.reset();
    // The song restored at start, before anything made the engine: shown now, opened at Play.
    if (!std::exchange(m_openedOnce, true) && !m_engine && PlaybackAsks::restoredSongAtStart()) {
        m_deferred = DeferredOpen_c{songSrc, chosen, video, 0};
        if (onOpen)
            onOpen();
        const auto *info = chosen.infoAs<SongAudioSrcInfo_c>();
        // The duration is in milliseconds; one that is missing or below a second is not used, and
        // the position is restored through onInitCurrent instead.
        if (info && info->duration && *info->duration >= 1000) {
            auto task = onUpdateDuration(*info->duration);
            co_await std::move(task);
        } else if (onInitCurrent) {
            // The kept position is restored now, without waiting for the engine's duration.
            onInitCurrent(true);
        }
        // No engine will report the end of buffering for a deferred open, so loading is cleared
        // here. The result counts as opened and not remote.
        isLoading.notify(false);
        co_return std::pair{true, false};
    }
    auto task = openNow(std::move(songSrc), std::move(chosen), std::move(video), std::move(onOpen), 0);
    co_return co_await std::move(task);
}

// Finds an address and headers for the chosen source, then loads it, with the audio as an extra
// track when a video is given. The result holds whether the load was accepted and whether the
// source is remote. onOpen runs only once an address is known, so a source without one fails
// before it.
QCoro::Task<std::pair<bool, bool>> MyPlayerMpvlink_c::openNow(MySrc_c songSrc, MySrc_c chosen,
                                                             std::optional<MySrc_c> video,
                                                             std::function<void()> onOpen, qint64 startMs)
{
    // The first engine needs the library: loaded off the event loop, which keeps painting.
    if (!m_engine && !SnvMpvApi_c::isLoaded()) {
        // The player may be deleted while the library loads; after the await no member may be
        // touched until this pointer has been checked.
        QPointer<MyPlayerMpvlink_c> self(this);
        co_await SnvMpvApi_c::loadInBackground();
        if (!self)
            co_return std::pair{false, false};
    }
    if (!ensureEngine())
        co_return std::pair{false, false};
    try {
        // Both lists outlive a load. Without clearing them, the audio track or headers of the
        // previous song would be applied to the next one.
        m_engine->commandString(u"change-list audio-files clr \"\""_s);
        m_engine->commandString(u"change-list http-header-fields clr \"\""_s);

        // Stays empty on each path that cannot be opened; the check after the switch turns that
        // into a failure.
        std::optional<QString> address;
        PlaybackHeaders headers;
        bool remote = false;
        // A remote address goes through the caching proxy when the source store gives a stream;
        // otherwise it is opened directly, except a host a LAN peer's song named: the engine would
        // resolve it again, past the address it was judged by. Empty: not opened.
        const std::function<QCoro::Task<QString>(QString, bool, PlaybackHeaders)> proxied =
            [this, songSrc](QString url, bool isAudio, PlaybackHeaders hdrs) -> QCoro::Task<QString> {
            SrcStore *store = SrcStore::to();
            std::shared_ptr<HttpCacheStream> stream;
            if (store)
                stream = co_await store->getCacheStream(url, songSrc, isAudio, hdrs);
            if (stream) {
                addCacheStream(stream);
                co_return stream->cacheUrl().toString(QUrl::FullyEncoded);
            }
            if (SnvTargetAddress_c::isChosenElsewhere(QUrl(url))) {
                mylog().warning(LogzqItem("对方歌曲无缓存流，不直接打开", QStringList{QUrl(url).host()}));
                co_return QString();
            }
            co_return url;
        };
        switch (chosen.type()) {
        case MySrcType_e::Local:
        case MySrcType_e::LocalCache:
        case MySrcType_e::LocalCacheId:
            // A FIFO, device or directory named like a song would hold the engine: not playable.
            if (!QFileInfo(chosen.src).isFile()) {
                mylog().warning(LogzqItem("不是普通文件", QStringList{chosen.src}));
                break;
            }
            address = QUrl::fromLocalFile(chosen.src).toString(QUrl::FullyEncoded);
            break;
        case MySrcType_e::LocalContentUrl:
            address = chosen.src;
            break;
        case MySrcType_e::Asset: {
            QFile f(chosen.src.startsWith(u':') ? chosen.src : u":/"_s + chosen.src);
            if (f.open(QIODevice::ReadOnly)) {
                // peek leaves the read position alone, so readAll below still returns the file
                // from its first byte.
                const QString mime = QMimeDatabase().mimeTypeForFileNameAndData(chosen.src, f.peek(64)).name();
                // libmpv cannot read Qt resources, so the whole content is passed inside the
                // address. This holds the file in memory in base64, about a third larger than its
                // size.
                address = u"data:"_s + mime + u";base64,"_s + QString::fromLatin1(f.readAll().toBase64());
            }
            break;
        }
        case MySrcType_e::Orvexzq:
        case MySrcType_e::Disable:
            break;
        default: {
            QString target = chosen.src;
            // Resolution yields address and headers together, so one lookup serves both here;
            // calling requestHeadersOf would resolve a second time.
            if (resolvedByAddress(chosen.type())) {
                auto task = resolveAddress(chosen);
                const SnvResolvedSrc resolved = co_await std::move(task);
                if (!resolved.address)
                    break;
                target = *resolved.address;
                headers = resolved.headers ? toList(*resolved.headers) : PlaybackHeaders{};
            } else {
                auto task = requestHeadersOf(chosen, chosen.src);
                headers = co_await std::move(task);
            }
            const auto url = fullAddress(target);
            if (!url)
                break;
            remote = url->scheme() != u"file"_s;
            if (remote) {
                auto task = proxied(target, true, headers);
                const QString opened = co_await std::move(task);
                if (!opened.isEmpty())
                    address = opened;
            } else {
                address = target;
            }
            break;
        }
        }
        if (!address)
            co_return std::pair{false, remote};

        if (onOpen)
            onOpen();
        int rc = 0;
        // Comes before the load, so it precedes any report about the new file.
        onEngineOpening();
        // The engine takes seconds: 83500 ms becomes "start=83.500". Zero adds no option and the
        // file starts at its beginning.
        const QString fileOptions = startMs > 0 ? u"start="_s + QString::number(double(startMs) / 1000.0, 'f', 3) : QString();
        if (!video) {
            rc = m_engine->loadFile(*address, headerLines(headers), fileOptions);
        } else {
            // The video is the main file and the audio joins it as an external track, so this must
            // be set before loadFile.
            m_engine->setStringList(u"audio-files"_s, {*address}); // a list: ":" in an address must not split it
            auto videoHeadersTask = requestHeadersOf(*video, video->src);
            const PlaybackHeaders videoHeaders = co_await std::move(videoHeadersTask);
            const bool videoRemote = fullAddress(video->src) && QUrl(video->src).scheme() != u"file"_s;
            QString videoAddress = QUrl::fromLocalFile(video->src).toString(QUrl::FullyEncoded);
            if (videoRemote) {
                auto task = proxied(video->src, false, videoHeaders);
                videoAddress = co_await std::move(task);
                // proxied refused the address. The open fails as a whole; the audio is not played
                // alone.
                if (videoAddress.isEmpty())
                    co_return std::pair{false, remote};
            }
            rc = m_engine->loadFile(videoAddress, headerLines(videoHeaders), fileOptions);
        }
        // A result of 0 or more only means the load was accepted. Errors found while opening the
        // file arrive later through errorReported.
        co_return std::pair{rc >= 0, remote};
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem("Mpvlink 播放失败", QStringList{QString::fromUtf8(e.what())}));
        co_return std::pair{false, false};
    }
}

QCoro::Task<void> MyPlayerMpvlink_c::doPlayEngine()
{
    if (m_deferred) {
        // Taken out before the await, so a second play during the open does not open the song
        // again.
        DeferredOpen_c d = *std::exchange(m_deferred, std::nullopt);
        // onOpen is left empty because openAVSrc has already called it when it deferred the song.
        auto task = openNow(d.songSrc, d.chosen, d.video, {}, d.startMs);
        const auto [ok, remote] = co_await std::move(task);
        Q_UNUSED(remote);
        if (!ok) {
            handlePlayError(PlaybackAsks::currentSongId(), false);
            co_return;
        }
    }
    if (!m_engine) {
        // Nothing opened yet: the engine starts unpaused when it is made, as one made at start would.
        keep(u"pause"_s, u"no"_s);
        applyEnginePaused(false);
    } else if (m_engine->setProperty(u"pause"_s, u"no"_s) >= 0) {
        applyEnginePaused(false);
    }
    co_return;
}

QCoro::Task<void> MyPlayerMpvlink_c::doPauseEngine()
{
    // The core has published Pause itself.
    if (!m_engine) {
        keep(u"pause"_s, u"yes"_s);
        // Set directly instead of through applyEnginePaused, which would publish the pause again;
        // the engine's own report then matches the flag and is ignored.
        m_enginePaused = true;
    } else if (m_engine->setProperty(u"pause"_s, u"yes"_s) >= 0) {
        m_enginePaused = true;
    }
    co_return;
}

// Stopping pauses the engine and shows position 0; the file stays loaded and no seek is sent from
// here. A song still waiting to be opened will start from its beginning.
void MyPlayerMpvlink_c::doStopEngine()
{
    currentThrottleEvent.notify(0);
    position.notify(0);
    if (m_deferred)
        m_deferred->startMs = 0;
    if (m_engine && m_engine->setProperty(u"pause"_s, u"yes"_s) >= 0)
        m_enginePaused = true;
}

void MyPlayerMpvlink_c::setCurrentEngine(qint64 ms)
{
    if (m_deferred) {
        // Opened there at the first play; shown there now.
        m_deferred->startMs = std::max<qint64>(0, ms);
        onEnginePosition(m_deferred->startMs);
        return;
    }
    // Seconds with three decimals keep the millisecond: 83500 becomes "83.500". With neither a
    // waiting open nor an engine the seek is dropped.
    if (m_engine)
        m_engine->command({u"seek"_s, QString::number(double(ms) / 1000.0, 'f', 3), u"absolute"_s});
}

double MyPlayerMpvlink_c::setVolumeEngine(double volume)
{
    setOrKeep(u"volume"_s, QString::number(volume * 100.0, 'f', 2));
    return volume;
}

double MyPlayerMpvlink_c::setSpeedEngine(double speed)
{
    // The clamped value is both sent and returned, so a request for 12 gives "10.0000" and the
    // caller learns 10.
    speed = std::clamp(speed, 0.1, 10.0);
    setOrKeep(u"speed"_s, QString::number(speed, 'f', 4));
    return speed;
}
