#pragma once
// The system media controls on Linux: an MPRIS 2 player on the session bus
// (org.mpris.MediaPlayer2.<name>, object /org/mpris/MediaPlayer2). The owner publishes the track
// and the playback state; commands from the desktop come back through the command callbacks.
// Besides the standard interfaces the object carries org.sonvia.MediaControls with the two extra
// controls that MPRIS has no button for (desktop lyric and screen mask).

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

struct PlatformMprisTrack_c
{
    QString trackId;  // a D-Bus object path; empty: "/org/mpris/MediaPlayer2/TrackList/NoTrack"
    QString title;
    QString album;
    QStringList artist;
    qint64 lengthUs = 0;
    QString artUrl;
};

// "Playing", "Paused" or "Stopped" and the rest of the published state.
struct PlatformMprisState_c
{
    QString status = QStringLiteral("Stopped");
    double rate = 1.0;
    double minimumRate = 0.1;
    double maximumRate = 10.0;
    double volume = 1.0;
    bool lyricShown = false;
    bool hasScreenMask = false;
    bool screenMaskShown = false;
    bool operator==(const PlatformMprisState_c &) const = default;
};

struct PlatformMprisCommands_c
{
    std::function<void()> play, pause, playPause, stop, next, previous, raise, quit;
    std::function<void(qint64 offsetUs)> seek;
    std::function<void(qint64 positionUs)> setPosition;
    std::function<void(double)> setRate, setVolume;
    std::function<void()> toggleLyric, toggleScreenMask;
    std::function<qint64()> positionUs;
};

class PlatformMprisService_c : public QObject
{
    Q_OBJECT
public:
    PlatformMprisService_c(QString identity, PlatformMprisCommands_c commands, QObject *parent = nullptr);
    ~PlatformMprisService_c() override;

    // Registers the object and the name org.mpris.MediaPlayer2.<busSuffix> on `bus`; false when
    // the bus is not there or the name is taken.
    bool start(QDBusConnection bus, const QString &busSuffix);
    void stop();
    bool isRunning() const { return m_running; }

    void setTrack(const PlatformMprisTrack_c &track);
    void setState(const PlatformMprisState_c &state);
    // After a jump of the position: the Seeked signal.
    void notifySeeked(qint64 positionUs);

    const PlatformMprisTrack_c &track() const { return m_track; }
    const PlatformMprisState_c &state() const { return m_state; }
    const PlatformMprisCommands_c &commands() const { return m_commands; }
    QString identity() const { return m_identity; }
    QVariantMap metadata() const;

    static QString objectPath();

private:
    void emitChanged(const QString &interface, const QVariantMap &changed);

    QString m_identity;
    PlatformMprisCommands_c m_commands;
    PlatformMprisTrack_c m_track;
    PlatformMprisState_c m_state;
    QDBusConnection m_bus{QString()};
    QString m_serviceName;
    bool m_running = false;
};
