/*
 * Exports one media service on D-Bus as three interfaces, using QtDBus adaptors whose class info
 * strings name the interfaces. The adaptors hold no playback data: getters read the service's
 * stored state, track or callbacks at the time of the request, and slots forward to the owner's
 * callbacks. Change signals do not start here; the service builds and sends them itself.
 */
#pragma once
// The D-Bus faces of PlatformMprisService_c: the root and player interfaces of MPRIS 2 and the
// program's own extra controls. They read and call through their service.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class PlatformMprisService_c;

// The property and slot names are the names D-Bus clients use, so their spelling and capitals are
// part of the interface.
class PlatformMprisRootAdaptor_c : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // The service becomes the QObject parent as well, which is how QtDBus finds the adaptor and
    // what deletes it.
    explicit PlatformMprisRootAdaptor_c(PlatformMprisService_c *service);
    // True exactly when the owner supplied the callback; the same holds for canRaise.
    bool canQuit() const;
    bool canRaise() const;
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    // Empty here and in the MIME list, in line with OpenUri, which ignores its argument.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    // Not owned. It is also the parent, so it outlives the adaptor.
    PlatformMprisService_c *m_service;
};

class PlatformMprisPlayerAdaptor_c : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit PlatformMprisPlayerAdaptor_c(PlatformMprisService_c *service);
    QString playbackStatus() const;
    double rate() const;
    void setRate(double rate);
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    // In microseconds, asked from the owner on each read instead of being taken from the published
    // state.
    qlonglong position() const;
    double minimumRate() const;
    double maximumRate() const;
    // Backs all six Can properties. A command whose callback is unset does nothing.
    bool canControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    void OpenUri(const QString &uri);

signals:
    // Declared for the introspection data; notifySeeked sends the signal as a message of its own.
    void Seeked(qlonglong position);

private:
    PlatformMprisService_c *m_service;
};

class PlatformMprisExtraAdaptor_c : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.sonvia.MediaControls")
    Q_PROPERTY(bool LyricShown READ lyricShown)
    Q_PROPERTY(bool HasScreenMask READ hasScreenMask)
    Q_PROPERTY(bool ScreenMaskShown READ screenMaskShown)
public:
    explicit PlatformMprisExtraAdaptor_c(PlatformMprisService_c *service);
    bool lyricShown() const;
    // Also decides whether ToggleScreenMask has any effect.
    bool hasScreenMask() const;
    bool screenMaskShown() const;

public slots:
    void ToggleLyric();
    void ToggleScreenMask();

private:
    PlatformMprisService_c *m_service;
};
