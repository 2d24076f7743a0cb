/*
 * Runs one libmpv core and turns its events into Qt signals. The constructor sets the options,
 * initialises the core, observes properties and adds an "on_load" hook; only then can events flow,
 * from onWakeup on a libmpv thread to drainEvents and handleEvent on the Qt loop. loadFile records
 * the playlist entry it asked for, and reportError and the open timer compare later events with
 * that entry, so a replaced file cannot fail or time out the new one. Without a core, m_ctx is
 * null and the public calls answer with an error code, an empty value or the fallback.
 */
#include "playback/mpv_engine.h"

#include "core/logger.h"
#include "playback/mpv_api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QTimer>


#include <clocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These numbers are handed to observeProperty and come back as reply_userdata, which is how
// handleEvent tells the properties apart. They start at 1, so none equals the 0 that
// setPropertyAsync passes.
enum ObserveId : uint64_t {
    IdPause = 1,
    IdTimePos,
    IdDuration,
    IdVolume,
    IdSpeed,
    IdCoreIdle,
    IdPausedForCache,
    IdDemuxerCacheTime,
    IdCacheBufferingState,
    IdAudioParams,
    IdAudioBitrate,
    IdAudioDevice,
    IdAudioDeviceList,
    IdVideoOutParams,
    IdEofReached,
    IdIdleActive,
    IdMetadata,
    IdTrackList,
};

// Copies a node tree into Qt values, calling itself for arrays and maps. The result holds no
// pointer into the node, so the node may be freed or reused afterwards. A format without a case
// gives an invalid QVariant, which later reads as an empty map, an empty list or 0.
QVariant nodeToVariant(const mpv_node *node)
{
    switch (node->format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node->u.string);
    case MPV_FORMAT_FLAG:
        return bool(node->u.flag);
    case MPV_FORMAT_INT64:
        return qlonglong(node->u.int64);
    case MPV_FORMAT_DOUBLE:
        return node->u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node->u.list->num; ++i)
            list << nodeToVariant(&node->u.list->values[i]);
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node->u.list->num; ++i)
            map.insert(QString::fromUtf8(node->u.list->keys[i]), nodeToVariant(&node->u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

// NaN, infinity and negative times become 0, and the rest is rounded to the nearest millisecond:
// 12.3456 gives 12346, -0.5 gives 0. As the result is never negative, drainEvents can use -1 for
// "no value".
qint64 secondsToMs(double s)
{
    if (!std::isfinite(s) || s < 0)
        return 0;
    return qint64(std::llround(s * 1000.0));
}

bool isErrorPrefix(const QString &prefix, const QString &text)
{
    static const QStringList prefixes{u"file"_s, u"vd"_s, u"ad"_s, u"cplayer"_s, u"stream"_s};
    if (prefixes.contains(prefix))
        return true;
    return prefix == u"ffmpeg"_s && text.startsWith(u"tcp:"_s);
}

} // namespace

// The list starts the core without video output ("vid" is "no", "vo" is "null"); a view switches
// both when it takes the picture. "idle" keeps the core running without a file, and "keep-open"
// holds a finished file open, so that "eof-reached" can be seen as true.
MpvEngine::OptionList MpvEngine::defaultOptions(const QString &title)
{
    // The brackets quote the value. This list is itself separated by commas and sits inside
    // lavfOptions, another comma-separated list; without them "rtp" would be read as a new option
    // instead of the second protocol.
    const QString whitelist = u"protocol_whitelist=["_s
                              + QStringList{u"udp"_s, u"rtp"_s, u"tcp"_s, u"tls"_s, u"data"_s, u"file"_s,
                                            u"http"_s, u"https"_s, u"crypto"_s}
                                    .join(u',')
                              + u"]"_s;
    const QString lavfOptions = QStringList{u"seg_max_retry=5"_s, u"strict=experimental"_s,
                                            u"allowed_extensions=ALL"_s, whitelist}
                                    .join(u',');
    return {
        {u"vid"_s, u"no"_s},
        {u"idle"_s, u"yes"_s},
        {u"pause"_s, u"yes"_s},
        {u"keep-open"_s, u"yes"_s},
        {u"audio-display"_s, u"no"_s},
        {u"network-timeout"_s, u"16"_s},
        {u"scale"_s, u"bilinear"_s},
        {u"dscale"_s, u"bilinear"_s},
        {u"dither"_s, u"no"_s},
        {u"cache"_s, u"yes"_s},
        {u"cache-on-disk"_s, u"yes"_s},
        {u"hr-seek"_s, u"yes"_s},
        {u"hr-seek-framedrop"_s, u"no"_s},
        {u"correct-downscaling"_s, u"no"_s},
        {u"linear-downscaling"_s, u"no"_s},
        {u"sigmoid-upscaling"_s, u"no"_s},
        {u"hdr-compute-peak"_s, u"no"_s},
        {u"subs-with-matching-audio"_s, u"yes"_s},
        {u"osc"_s, u"no"_s},
        {u"osd-level"_s, u"0"_s},
        {u"title"_s, title},
        {u"demuxer-max-bytes"_s, u"33554432"_s},
        {u"demuxer-max-back-bytes"_s, u"33554432"_s},
        {u"vo"_s, u"null"_s},
        {u"demuxer-lavf-o"_s, lavfOptions},
        {u"sub-ass"_s, u"no"_s},
        {u"sub-visibility"_s, u"no"_s},
        {u"secondary-sub-visibility"_s, u"no"_s},
        // The embedded player shows no window of its own: the scripts of one (statistics
        // overlay, console, automatic profiles) would each run a thread and an interpreter.
        {u"load-stats-overlay"_s, u"no"_s},
        {u"load-osd-console"_s, u"no"_s},
        {u"load-auto-profiles"_s, u"no"_s},
    };
}

MpvEngine::MpvEngine(const OptionList &extraOptions, QObject *parent, const QString &title)
    : QObject(parent)
{
    // Created before the steps that can fail, because loadFile and setOpenTimeLimit use the timer
    // without a null check even when there is no core.
    m_openTimer = new QTimer(this);
    m_openTimer->setSingleShot(true);
    m_openTimer->setInterval(m_openTimeLimit);
    connect(m_openTimer, &QTimer::timeout, this, &MpvEngine::onOpenTimeout);

    m_api = SnvMpvApi_c::get();
    if (!m_api) {
        Loggerzq::to().severe(LogzqItem("MpvEngine", QStringList{u"libmpv not loaded"_s, SnvMpvApi_c::loadError()}));
        return;
    }
    std::setlocale(LC_NUMERIC, "C");
    m_ctx = m_api->create();
    if (!m_ctx) {
        Loggerzq::to().severe(LogzqItem("MpvEngine", QStringList{u"mpv_create failed"_s}));
        return;
    }
    // The extra options come last, so for a name that occurs twice the caller's value is the one
    // that stays. A refused option is collected and logged but does not stop the start.
    OptionList options = defaultOptions(title);
    options += extraOptions;
    for (const auto &[name, value] : std::as_const(options)) {
        const int rc = m_api->setOptionString(m_ctx, name.toUtf8().constData(), value.toUtf8().constData());
        if (rc < 0)
            m_rejected << name + u": "_s + QString::fromUtf8(m_api->errorString(rc));
    }
    if (!m_rejected.isEmpty())
        Loggerzq::to().warning(LogzqItem("MpvEngine options", m_rejected));
    // Limits log events to errors and worse, which is what the error detection in handleEvent
    // needs.
    m_api->requestLogMessages(m_ctx, "error");
    if (m_api->initialize(m_ctx) < 0) {
        Loggerzq::to().severe(LogzqItem("MpvEngine", QStringList{u"mpv_initialize failed"_s}));
        m_api->terminateDestroy(m_ctx);
        // isValid and the guards in the other methods test this pointer, so it must not keep
        // pointing to the destroyed core.
        m_ctx = nullptr;
        return;
    }

    // The format here fixes the type that handleEvent casts the data to: FLAG is read as int,
    // DOUBLE as double, STRING as char *, NODE as mpv_node. Change an entry together with its
    // case.
    const struct {
        ObserveId id;
        const char *name;
        mpv_format format;
    } observed[] = {
        {IdPause, "pause", MPV_FORMAT_FLAG},
        {IdTimePos, "time-pos", MPV_FORMAT_DOUBLE},
        {IdDuration, "duration", MPV_FORMAT_DOUBLE},
        {IdVolume, "volume", MPV_FORMAT_DOUBLE},
        {IdSpeed, "speed", MPV_FORMAT_DOUBLE},
        {IdCoreIdle, "core-idle", MPV_FORMAT_FLAG},
        {IdPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
        {IdDemuxerCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE},
        {IdCacheBufferingState, "cache-buffering-state", MPV_FORMAT_INT64},
        {IdAudioParams, "audio-params", MPV_FORMAT_NODE},
        {IdAudioBitrate, "audio-bitrate", MPV_FORMAT_DOUBLE},
        {IdAudioDevice, "audio-device", MPV_FORMAT_STRING},
        {IdAudioDeviceList, "audio-device-list", MPV_FORMAT_NODE},
        {IdVideoOutParams, "video-out-params", MPV_FORMAT_NODE},
        {IdEofReached, "eof-reached", MPV_FORMAT_FLAG},
        {IdIdleActive, "idle-active", MPV_FORMAT_FLAG},
        {IdMetadata, "metadata", MPV_FORMAT_NODE},
        {IdTrackList, "track-list", MPV_FORMAT_NODE},
    };
    for (const auto &o : observed)
        m_api->observeProperty(m_ctx, o.id, o.name, o.format);

    // libmpv stops before opening each file until the hook is continued. Each hook event must
    // therefore reach hookContinue once, or loading hangs.
    m_api->hookAdd(m_ctx, 0, "on_load", 0);

    // From here on libmpv threads may call onWakeup with this object, so all the members it uses
    // must be ready.
    m_api->setWakeupCallback(m_ctx, &MpvEngine::onWakeup, this);
}

// The callback is removed before the core goes, so that no libmpv thread reaches an object being
// destroyed. libmpv also requires render contexts made on this handle to be freed before this
// point.
MpvEngine::~MpvEngine()
{
    if (m_ctx) {
        m_api->setWakeupCallback(m_ctx, nullptr, nullptr);
        m_api->terminateDestroy(m_ctx);
        m_ctx = nullptr;
    }
}

void MpvEngine::onWakeup(void *self)
{
    // Runs on a libmpv thread: only wake the Qt loop, once per batch.
    auto *engine = static_cast<MpvEngine *>(self);
    // exchange returns the old value: of three wakeups before a drain, the first sees false and
    // posts the call, the other two see true and post nothing.
    if (!engine->m_wakePending.exchange(true))
        QMetaObject::invokeMethod(engine, "drainEvents", Qt::QueuedConnection);
}

void MpvEngine::drainEvents()
{
    // Cleared before the queue is read. A wakeup that comes during the loop then posts another
    // drain; if the flag were cleared at the end, an event arriving just after the last read could
    // stay unread.
    m_wakePending = false;
    if (!m_ctx)
        return;
    m_hasPending = false;
    m_pendingPos = -1;
    m_pendingBuffered = -1;
    while (true) {
        // The timeout of 0 keeps the Qt loop from blocking. The event and its data are valid only
        // until the next waitEvent call, so handleEvent has to copy whatever outlives it.
        mpv_event *event = m_api->waitEvent(m_ctx, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            // Every message queued before the held hook has been read: the hooked file starts.
            if (m_heldHook != 0) {
                // Messages read from now on belong to the hooked file, so the entry is switched
                // before the hook is released. exchange sets the held id to 0, so it is not
                // continued twice.
                m_messageEntry = m_hookEntry;
                m_api->hookContinue(m_ctx, std::exchange(m_heldHook, 0));
            }
            break;
        }
        handleEvent(event);
        if (!m_ctx)
            return;
    }
    // Sent after the loop: time-pos values 1.00, 1.04 and 1.08 in one drain give a single
    // positionChanged(1080), following the other signals of that drain. 0 is a real position,
    // hence the test against -1.
    if (m_pendingPos >= 0)
        emit positionChanged(m_pendingPos);
    if (m_pendingBuffered >= 0)
        emit bufferedChanged(m_pendingBuffered);
}

// Stores the state before the signal, so a slot that calls isBuffering sees the new value, and a
// repeated state sends nothing.
void MpvEngine::setBuffering(bool buffering)
{
    if (m_buffering == buffering)
        return;
    m_buffering = buffering;
    emit bufferingChanged(buffering);
}

// A limit of 0 makes later loadFile calls start no timer.
void MpvEngine::setOpenTimeLimit(std::chrono::milliseconds limit)
{
    m_openTimeLimit = limit;
    m_openTimer->setInterval(limit);
}

// Reached only while the requested file has neither loaded nor ended, since both events stop the
// timer, as does a new loadFile.
void MpvEngine::onOpenTimeout()
{
    if (!m_ctx || m_requestedEntry < 0)
        return;
    // Stop first: the report may load the next file at once.
    const int64_t entry = m_requestedEntry;
    commandString(u"stop"_s);
    reportError(entry, u"file: opening timed out"_s);
}

// Example: with entry 5 requested, an error of entry 4 is dropped, the first error of 5 is sent
// and a second one of 5 is dropped. A negative id means no known file and is dropped too.
void MpvEngine::reportError(int64_t entryId, const QString &text)
{
    if (m_errorReported || entryId < 0 || entryId != m_requestedEntry)
        return;
    // Set before the signal. A slot may call loadFile, which clears the flag for the next file;
    // setting it afterwards would silence that file's errors.
    m_errorReported = true;
    emit errorReported(text);
}

// Works in two stages: the first switch deals with whole events and returns, and only a property
// change leaves it to reach the second switch, which picks the property by its observed id. Slots
// connected directly run inside this call.
void MpvEngine::handleEvent(mpv_event *event)
{
    switch (event->event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *msg = static_cast<mpv_event_log_message *>(event->data);
        emit logMessage(QString::fromUtf8(msg->prefix), QString::fromUtf8(msg->level), QString::fromUtf8(msg->text));
        // libmpv's level numbers grow as messages get less serious, so this lets errors and fatal
        // messages through and leaves out warnings, which have already gone out as logMessage.
        if (msg->log_level > MPV_LOG_LEVEL_ERROR)
            return;
        const QString prefix = QString::fromUtf8(msg->prefix);
        const QString text = QString::fromUtf8(msg->text).trimmed();
        // Uses m_messageEntry, not m_startedEntry: the start event of a new file can be read
        // before the last messages of the old one, and these would then be blamed on the new file.
        if (isErrorPrefix(prefix, text))
            reportError(m_messageEntry, prefix + u": "_s + text);
        return;
    }
    case MPV_EVENT_START_FILE:
        m_startedEntry = static_cast<mpv_event_start_file *>(event->data)->playlist_entry_id;
        // Stays set until the first playback restart or the end of the file, so a cache report in
        // between cannot switch buffering off.
        m_loading = true;
        setBuffering(true);
        return;
    case MPV_EVENT_HOOK: {
        const auto *hook = static_cast<mpv_event_hook *>(event->data);
        // Only one hook id can be held. If another arrives in the same drain, the earlier one is
        // released first, or its id would be lost and never continued.
        if (m_heldHook != 0)
            m_api->hookContinue(m_ctx, std::exchange(m_heldHook, 0));
        // Held until the drain has read what is queued before it (see drainEvents).
        m_hookEntry = m_startedEntry;
        m_heldHook = hook->id;
        return;
    }
    case MPV_EVENT_FILE_LOADED:
        // A late event of a replaced file must not stop the timer that loadFile started for the
        // new one.
        if (m_startedEntry == m_requestedEntry)
            m_openTimer->stop();
        emit fileLoaded();
        return;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_loading = false;
        // Loading is over, but playback may already be waiting for the cache; buffering then stays
        // on without a brief off signal.
        setBuffering(m_pausedForCache);
        readAudioParams();
        return;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<mpv_event_end_file *>(event->data);
        m_loading = false;
        // When one file replaces another, the end event of the old file switches buffering off and
        // the start event of the new one switches it on again.
        setBuffering(false);
        if (end->playlist_entry_id == m_requestedEntry)
            m_openTimer->stop();
        // When a log message of the same file has already been reported, reportError drops this
        // more general text.
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            reportError(end->playlist_entry_id, u"file: "_s + QString::fromUtf8(m_api->errorString(end->error)));
        emit fileEnded(int(end->reason), end->error);
        return;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        // The answer to setPropertyAsync, whose caller gets no result. It does not name the
        // property, because the requests all carry the id 0.
        if (event->error < 0)
            Loggerzq::to().warning(LogzqItem("MpvEngine setProperty",
                                             QStringList{QString::fromUtf8(m_api->errorString(event->error))}));
        return;
    case MPV_EVENT_PROPERTY_CHANGE:
        break;
    default:
        return;
    }

    const auto *prop = static_cast<mpv_event_property *>(event->data);
    // An unavailable property arrives with format NONE. Each case decides what that means: pause,
    // volume and position keep their last value, duration becomes 0, the cache pause becomes
    // false, audio parameters and metadata become empty.
    const bool has = prop->format != MPV_FORMAT_NONE && prop->data;
    switch (event->reply_userdata) {
    case IdPause:
        if (has)
            emit pausedChanged(*static_cast<int *>(prop->data) != 0);
        break;
    case IdTimePos:
        // Only stored here; drainEvents sends the last value.
        if (has)
            m_pendingPos = secondsToMs(*static_cast<double *>(prop->data));
        break;
    case IdDuration:
        emit durationChanged(has ? secondsToMs(*static_cast<double *>(prop->data)) : 0);
        break;
    case IdVolume:
        if (has)
            emit volumeChanged(*static_cast<double *>(prop->data));
        break;
    case IdSpeed:
        if (has)
            emit speedChanged(*static_cast<double *>(prop->data));
        break;
    case IdPausedForCache:
        m_pausedForCache = has && *static_cast<int *>(prop->data) != 0;
        setBuffering(m_loading || m_pausedForCache);
        break;
    case IdDemuxerCacheTime:
        if (has)
            m_pendingBuffered = secondsToMs(*static_cast<double *>(prop->data));
        break;
    case IdAudioParams:
        // Kept so that readAudioParams can compare with what was last sent.
        m_audioParams = has ? nodeToVariant(static_cast<mpv_node *>(prop->data)).toMap() : QVariantMap();
        emit audioParamsChanged(m_audioParams);
        break;
    case IdAudioBitrate:
        if (has)
            emit audioBitrateChanged(*static_cast<double *>(prop->data));
        break;
    case IdAudioDevice:
        // For the STRING format the data points to a char pointer, not to the characters
        // themselves.
        if (has)
            emit audioDeviceChanged(QString::fromUtf8(*static_cast<char **>(prop->data)));
        break;
    case IdAudioDeviceList:
        if (has)
            emit audioDeviceListChanged(nodeToVariant(static_cast<mpv_node *>(prop->data)).toList());
        break;
    case IdVideoOutParams: {
        int h = -1;
        if (has) {
            const QVariantMap map = nodeToVariant(static_cast<mpv_node *>(prop->data)).toMap();
            if (map.contains(u"h"_s))
                h = map.value(u"h"_s).toInt();
        }
        // Video decoding is off until a view attaches: the track list says whether there is one.
        if (h > 0)
            emit videoHeightChanged(h);
        break;
    }
    case IdTrackList: {
        int h = -1;
        if (has) {
            const QVariantList tracks = nodeToVariant(static_cast<mpv_node *>(prop->data)).toList();
            for (const QVariant &t : tracks) {
                const QVariantMap m = t.toMap();
                if (m.value(u"type"_s).toString() == u"video"_s && !m.value(u"albumart"_s).toBool()) {
                    // A video track of unknown height reads as 0 and is sent as 1, so it still
                    // counts as video and differs from the -1 for "none".
                    h = std::max(1, m.value(u"demux-h"_s).toInt());
                    break;
                }
            }
        }
        // h is -1 or at least 1 here, while m_trackVideoH starts at 0, so the first track list is
        // always reported; after that only changes are.
        if (h != m_trackVideoH) {
            m_trackVideoH = h;
            emit videoHeightChanged(h);
        }
        break;
    }
    case IdEofReached:
        // The change back to false, as when a new file starts, sends nothing.
        if (has && *static_cast<int *>(prop->data) != 0)
            emit completed();
        break;
    case IdMetadata: {
        // Absent metadata gives an empty string, while an empty map gives "{}".
        QString json;
        if (has) {
            const QVariant v = nodeToVariant(static_cast<mpv_node *>(prop->data));
            json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(v.toMap())).toJson(QJsonDocument::Compact));
        }
        emit metadataChanged(json);
        break;
    }
    default:
        break;
    }
}

int MpvEngine::setProperty(const QString &name, const QString &value)
{
    if (!m_ctx)
        return MPV_ERROR_UNINITIALIZED;
    return m_api->setPropertyString(m_ctx, name.toUtf8().constData(), value.toUtf8().constData());
}

void MpvEngine::setPropertyAsync(const QString &name, const QString &value)
{
    if (!m_ctx)
        return;
    // Held in a local because libmpv is given the address of a pointer into it; the bytes must
    // live until the call returns, by which time libmpv has made its own copy.
    QByteArray v = value.toUtf8();
    char *data = v.data();
    m_api->setPropertyAsync(m_ctx, 0, name.toUtf8().constData(), MPV_FORMAT_STRING, &data);
}

int MpvEngine::setStringList(const QString &name, const QStringList &values)
{
    if (!m_ctx)
        return MPV_ERROR_UNINITIALIZED;
    // The nodes below point into these arrays, so the list is complete before any pointer is taken
    // and must outlive the setProperty call.
    QList<QByteArray> bytes;
    for (const QString &v : values)
        bytes << v.toUtf8();
    QList<mpv_node> nodes(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        nodes[i].format = MPV_FORMAT_STRING;
        nodes[i].u.string = bytes[i].data();
    }
    mpv_node_list list{};
    // An empty list gives 0 items and so clears the property; loadFile relies on this to drop the
    // headers of the previous file.
    list.num = int(nodes.size());
    list.values = nodes.data();
    mpv_node root{};
    root.format = MPV_FORMAT_NODE_ARRAY;
    root.u.list = &list;
    return m_api->setProperty(m_ctx, name.toUtf8().constData(), MPV_FORMAT_NODE, &root);
}

void MpvEngine::readAudioParams()
{
    // Filled in only when getProperty succeeds, so on failure it must be neither read nor freed.
    mpv_node node;
    if (!m_ctx || m_api->getProperty(m_ctx, "audio-params", MPV_FORMAT_NODE, &node) < 0)
        return;
    const QVariantMap params = nodeToVariant(&node).toMap();
    m_api->freeNodeContents(&node);
    if (params == m_audioParams)
        return;
    m_audioParams = params;
    emit audioParamsChanged(m_audioParams);
}

// An empty result can mean no core, an unavailable property or an empty value; the caller cannot
// tell these apart.
QString MpvEngine::getPropertyString(const QString &name) const
{
    if (!m_ctx)
        return {};
    char *s = m_api->getPropertyString(m_ctx, name.toUtf8().constData());
    if (!s)
        return {};
    const QString out = QString::fromUtf8(s);
    // The string was allocated by libmpv and has to go back through its own free function.
    m_api->free(s);
    return out;
}

// The fallback also covers a property that is unavailable or cannot be read as a flag, not just a
// missing core.
bool MpvEngine::getFlag(const QString &name, bool fallback) const
{
    int flag = 0;
    if (!m_ctx || m_api->getProperty(m_ctx, name.toUtf8().constData(), MPV_FORMAT_FLAG, &flag) < 0)
        return fallback;
    return flag != 0;
}

double MpvEngine::getDouble(const QString &name, double fallback) const
{
    double d = 0;
    if (!m_ctx || m_api->getProperty(m_ctx, name.toUtf8().constData(), MPV_FORMAT_DOUBLE, &d) < 0)
        return fallback;
    return d;
}

int MpvEngine::commandString(const QString &command)
{
    if (!m_ctx)
        return MPV_ERROR_UNINITIALIZED;
    return m_api->commandString(m_ctx, command.toUtf8().constData());
}

// Each argument is passed on its own, so a path with spaces or quotes needs no escaping, unlike in
// commandString.
int MpvEngine::command(const QStringList &args)
{
    if (!m_ctx)
        return MPV_ERROR_UNINITIALIZED;
    QList<QByteArray> bytes;
    for (const QString &a : args)
        bytes << a.toUtf8();
    QList<const char *> argv;
    for (const QByteArray &b : bytes)
        argv << b.constData();
    // libmpv finds the end of the arguments by this null pointer.
    argv << nullptr;
    return m_api->command(m_ctx, argv.data());
}

int MpvEngine::loadFile(const QString &url, const QStringList &headers, const QString &fileOptions)
{
    // Set before the load command, so that the new file is opened with these headers.
    setStringList(u"http-header-fields"_s, headers);
    m_errorReported = false;
    // Until the new id is known nothing counts as current. Events are read only in a later drain
    // on this same thread, so the id is in place before the file's start event is handled.
    m_requestedEntry = -1;
    m_openTimer->stop();
    if (!m_ctx)
        return MPV_ERROR_UNINITIALIZED;
    const QByteArray u = url.toUtf8();
    const QByteArray o = fileOptions.toUtf8();
    // The first null pointer ends the command: without options libmpv sees three arguments, with
    // "start=12.5" it sees four.
    const char *args[] = {"loadfile", u.constData(), "replace", fileOptions.isEmpty() ? nullptr : o.constData(), nullptr};
    mpv_node result{};
    const int rc = m_api->commandRet(m_ctx, args, &result);
    if (rc < 0)
        return rc;
    // The returned id is the one that start and end events carry. If it were absent,
    // m_requestedEntry would stay -1, and neither errors nor the time limit would be reported for
    // this file.
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0
                && result.u.list->values[i].format == MPV_FORMAT_INT64)
                m_requestedEntry = result.u.list->values[i].u.int64;
        }
    }
    m_api->freeNodeContents(&result);
    if (m_openTimeLimit.count() > 0)
        m_openTimer->start();
    return rc;
}
