#pragma once
// The libmpv engine behind the player: one mpv_handle, its options, its observed properties and
// its events, delivered on the Qt loop.
//
// libmpv runs its own threads. Its wakeup callback only posts one queued call to this object;
// that call drains mpv_wait_event(ctx, 0) until MPV_EVENT_NONE and turns the events into the
// signals below. Fast values (position, buffered time) are coalesced per drain.
//
// Reports (all on the Qt loop):
//   pausedChanged(paused)       the "pause" property
//   completed()                 "eof-reached" became true
//   positionChanged(ms)         "time-pos" (last value of a drain)
//   durationChanged(ms)         "duration" (0 when absent)
//   volumeChanged(0..130)       "volume"
//   speedChanged(x)             "speed"
//   bufferingChanged(flag)      loading a file until the first playback restart, or "paused-for-cache"
//   bufferedChanged(ms)         "demuxer-cache-time", as a position in ms
//   audioParamsChanged(map)     "audio-params"
//   audioBitrateChanged(bps)    "audio-bitrate" (only when present)
//   audioDeviceChanged(name)    "audio-device"
//   audioDeviceListChanged(l)   "audio-device-list"
//   videoHeightChanged(h)       the first video track's height ("track-list", cover pictures
//                               excluded), -1 without one; then "video-out-params"/h once decoded
//   metadataChanged(json)       "metadata" as JSON text
//   errorReported(text)         one play error per loaded file (see below)
//   logMessage(prefix, level, text)  every log message libmpv emits at the engine's log level
//
// A play error is an engine log message of level "error" whose prefix is "file", "vd", "ad",
// "cplayer" or "stream", or "ffmpeg" with a text starting "tcp:"; a file that ends with an error
// (MPV_END_FILE_REASON_ERROR) also counts, because some broken files end without any message.
// Only the first error of each loaded file is reported, and only for the file last asked for by
// loadFile: errors of a file that is no longer current are dropped. Log messages carry no file,
// and libmpv hands them out after its other events, so an "on_load" hook marks where a file
// starts: it is released once every message queued before it has been read, and the messages
// read before that belong to the files before it.
//
// Opening has a time limit (openTimeLimit, 20 s): a file not loaded by then is stopped and
// reported as an error.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

struct mpv_handle;
struct mpv_event;
struct SnvMpvApi_c;
class QTimer;

class MpvEngine : public QObject
{
    Q_OBJECT
public:
    using OptionList = QList<std::pair<QString, QString>>;

    // The creation options of the player, in the order they are set.
    static OptionList defaultOptions(const QString &title);
    // Creates and initialises the engine with `options` followed by `extraOptions` (tests add
    // "ao" "null"). LC_NUMERIC is set to "C" first, as libmpv requires.
    explicit MpvEngine(const OptionList &extraOptions = {}, QObject *parent = nullptr,
                       const QString &title = QStringLiteral("Sonvia"));
    ~MpvEngine() override;

    bool isValid() const { return m_ctx != nullptr; }
    mpv_handle *handle() const { return m_ctx; }
    // The loaded libmpv functions (nullptr when the library could not be loaded).
    const SnvMpvApi_c *api() const { return m_api; }
    // The options that libmpv refused at creation (name: error text).
    QStringList rejectedOptions() const { return m_rejected; }

    // Sets a property from its text, waiting for the result (an mpv error code, 0 = success).
    int setProperty(const QString &name, const QString &value);
    // Sets a property from its text without waiting; a failure is logged.
    void setPropertyAsync(const QString &name, const QString &value);
    // Sets a string-list property (e.g. "http-header-fields") without escaping issues.
    int setStringList(const QString &name, const QStringList &values);
    QString getPropertyString(const QString &name) const;
    bool getFlag(const QString &name, bool fallback = false) const;
    double getDouble(const QString &name, double fallback = 0) const;

    // Runs a command string (as in input.conf); answers its status code.
    int commandString(const QString &command);
    // Runs a command given as arguments; answers its status code.
    int command(const QStringList &args);

    // Loads `url` (a path, file:// or http(s) address) with request headers "Name: value" and
    // per-file options ("start=12.5", comma-separated; empty: none).
    int loadFile(const QString &url, const QStringList &headers = {}, const QString &fileOptions = {});

    bool isBuffering() const { return m_buffering; }

    // How long a file may take from loadFile until it is loaded (20 s unless set).
    void setOpenTimeLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds openTimeLimit() const { return m_openTimeLimit; }

signals:
    void pausedChanged(bool paused);
    void completed();
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void volumeChanged(double volume);
    void speedChanged(double speed);
    void bufferingChanged(bool buffering);
    void bufferedChanged(qint64 ms);
    void audioParamsChanged(const QVariantMap &params);
    void audioBitrateChanged(double bitsPerSecond);
    void audioDeviceChanged(const QString &device);
    void audioDeviceListChanged(const QVariantList &devices);
    void videoHeightChanged(int height);
    void metadataChanged(const QString &json);
    void errorReported(const QString &text);
    void logMessage(const QString &prefix, const QString &level, const QString &text);
    void fileLoaded();
    void fileEnded(int reason, int error);

private:
    Q_INVOKABLE void drainEvents();
    void handleEvent(mpv_event *event);
    // Reports `text` when it belongs to the file last asked for.
    void reportError(int64_t entryId, const QString &text);
    void onOpenTimeout();
    void setBuffering(bool buffering);
    // Reads "audio-params" and reports it when it differs from what was reported last: libmpv
    // does not report it again for a file whose parameters equal the previous file's.
    void readAudioParams();
    static void onWakeup(void *self);

    const SnvMpvApi_c *m_api = nullptr;
    mpv_handle *m_ctx = nullptr;
    std::atomic_bool m_wakePending{false};
    QStringList m_rejected;
    bool m_buffering = false;
    bool m_loading = false;
    bool m_pausedForCache = false;
    QVariantMap m_audioParams;
    bool m_errorReported = false;
    // Playlist entry of the last loadFile (-1: none), the entry whose messages are being read now,
    // and an "on_load" hook held until the messages queued before it are read (0: none).
    int64_t m_requestedEntry = -1;
    int64_t m_messageEntry = -1;
    int64_t m_hookEntry = -1;
    int64_t m_startedEntry = -1;
    uint64_t m_heldHook = 0;
    QTimer *m_openTimer = nullptr;
    std::chrono::milliseconds m_openTimeLimit{20000};
    bool m_hasPending = false;
    qint64 m_pendingPos = -1;
    int m_trackVideoH = 0;
    qint64 m_pendingBuffered = -1;
};
