/*
 * Publishes the player on D-Bus and turns calls from the desktop into the owner's callbacks. The
 * owner pushes data in with setTrack and setState; the service stores it and, while running,
 * broadcasts the change, and the adaptors read the same stored copy when a client asks. Commands
 * go the other way and leave that copy alone, so a client sees their effect once the owner
 * publishes again. Data set before start is kept and can be read as soon as the object is
 * registered.
 */
#include "platform/mpris_service.h"

#include "platform/mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Used both in the published metadata and in the check in SetPosition, so a client that sends back
// the id it was given matches even when the track has none.
const QString kMprisNoTrack = u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s;

// Callbacks are optional, and calling an empty std::function would throw.
void mprisCall(const std::function<void()> &fn)
{
    if (fn)
        fn();
}

} // namespace

// ---- root

PlatformMprisRootAdaptor_c::PlatformMprisRootAdaptor_c(PlatformMprisService_c *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}
bool PlatformMprisRootAdaptor_c::canQuit() const { return bool(m_service->commands().quit); }
bool PlatformMprisRootAdaptor_c::canRaise() const { return bool(m_service->commands().raise); }
QString PlatformMprisRootAdaptor_c::identity() const { return m_service->identity(); }
QString PlatformMprisRootAdaptor_c::desktopEntry() const { return u"sonvia"_s; }
void PlatformMprisRootAdaptor_c::Raise() { mprisCall(m_service->commands().raise); }
void PlatformMprisRootAdaptor_c::Quit() { mprisCall(m_service->commands().quit); }

// ---- player

PlatformMprisPlayerAdaptor_c::PlatformMprisPlayerAdaptor_c(PlatformMprisService_c *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}
QString PlatformMprisPlayerAdaptor_c::playbackStatus() const { return m_service->state().status; }
double PlatformMprisPlayerAdaptor_c::rate() const { return m_service->state().rate; }
void PlatformMprisPlayerAdaptor_c::setRate(double rate)
{
    // The limits come from the published state, and its minimum must not exceed its maximum, as
    // std::clamp requires. With the defaults 0.1 and 10, a request for 25 is passed on as 10 and
    // one for 0.05 as 0.1.
    const PlatformMprisState_c &s = m_service->state();
    // A rate of 0 means pause; other values are kept inside what the player accepts.
    if (rate <= 0) {
        mprisCall(m_service->commands().pause);
        return;
    }
    if (m_service->commands().setRate)
        m_service->commands().setRate(std::clamp(rate, s.minimumRate, s.maximumRate));
}
QVariantMap PlatformMprisPlayerAdaptor_c::metadata() const { return m_service->metadata(); }
double PlatformMprisPlayerAdaptor_c::volume() const { return m_service->state().volume; }
void PlatformMprisPlayerAdaptor_c::setVolume(double volume)
{
    // Bounded below only: -0.2 becomes 0, while 1.5 is passed on unchanged.
    if (m_service->commands().setVolume)
        m_service->commands().setVolume(std::max(0.0, volume));
}
qlonglong PlatformMprisPlayerAdaptor_c::position() const
{
    // Reads 0 when the owner gave no position callback.
    return m_service->commands().positionUs ? m_service->commands().positionUs() : 0;
}
double PlatformMprisPlayerAdaptor_c::minimumRate() const { return m_service->state().minimumRate; }
double PlatformMprisPlayerAdaptor_c::maximumRate() const { return m_service->state().maximumRate; }
void PlatformMprisPlayerAdaptor_c::Next() { mprisCall(m_service->commands().next); }
void PlatformMprisPlayerAdaptor_c::Previous() { mprisCall(m_service->commands().previous); }
void PlatformMprisPlayerAdaptor_c::Pause() { mprisCall(m_service->commands().pause); }
void PlatformMprisPlayerAdaptor_c::PlayPause() { mprisCall(m_service->commands().playPause); }
void PlatformMprisPlayerAdaptor_c::Stop() { mprisCall(m_service->commands().stop); }
void PlatformMprisPlayerAdaptor_c::Play() { mprisCall(m_service->commands().play); }
// Turns the relative offset into an absolute jump. At 5000000 us an offset of -8000000 gives
// -3000000, which is raised to 0, the start of the track.
void PlatformMprisPlayerAdaptor_c::Seek(qlonglong offset)
{
    const PlatformMprisCommands_c &c = m_service->commands();
    if (!c.setPosition)
        return;
    const qint64 now = c.positionUs ? c.positionUs() : 0;
    // A length of 0 means unknown and switches off the end check; a target equal to the length is
    // still an ordinary jump.
    const qint64 length = m_service->track().lengthUs;
    const qint64 target = std::max<qint64>(0, now + offset);
    // Past the end of the track: the next one (as MPRIS asks).
    if (length > 0 && target > length) {
        mprisCall(c.next);
        return;
    }
    c.setPosition(target);
}
// Clients name the track they mean, so a request that arrives after a track change cannot move the
// new track.
void PlatformMprisPlayerAdaptor_c::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    const PlatformMprisCommands_c &c = m_service->commands();
    const QString current = m_service->track().trackId.isEmpty() ? kMprisNoTrack : m_service->track().trackId;
    const qint64 length = m_service->track().lengthUs;
    // A stale track id, a negative position or one past the end is ignored.
    if (trackId.path() != current || position < 0 || (length > 0 && position > length) || !c.setPosition)
        return;
    c.setPosition(position);
}
void PlatformMprisPlayerAdaptor_c::OpenUri(const QString &) {}

// ---- extra controls

PlatformMprisExtraAdaptor_c::PlatformMprisExtraAdaptor_c(PlatformMprisService_c *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}
bool PlatformMprisExtraAdaptor_c::lyricShown() const { return m_service->state().lyricShown; }
bool PlatformMprisExtraAdaptor_c::hasScreenMask() const { return m_service->state().hasScreenMask; }
bool PlatformMprisExtraAdaptor_c::screenMaskShown() const { return m_service->state().screenMaskShown; }
void PlatformMprisExtraAdaptor_c::ToggleLyric() { mprisCall(m_service->commands().toggleLyric); }
void PlatformMprisExtraAdaptor_c::ToggleScreenMask()
{
    // Without a mask the toggle is dropped, even if its callback is set.
    if (m_service->state().hasScreenMask)
        mprisCall(m_service->commands().toggleScreenMask);
}

// ---- service

PlatformMprisService_c::PlatformMprisService_c(QString identity, PlatformMprisCommands_c commands, QObject *parent)
    : QObject(parent), m_identity(std::move(identity)), m_commands(std::move(commands))
{
    // The parent owns the adaptors, so the pointers need no keeping. They must exist as children
    // of this object for ExportAdaptors to export them.
    new PlatformMprisRootAdaptor_c(this);
    new PlatformMprisPlayerAdaptor_c(this);
    new PlatformMprisExtraAdaptor_c(this);
}

// Takes the object and the name off the bus while the members that describe them still exist.
PlatformMprisService_c::~PlatformMprisService_c() { stop(); }

QString PlatformMprisService_c::objectPath() { return u"/org/mpris/MediaPlayer2"_s; }

// A running service is stopped first, so start can be called again to change the bus or the
// suffix.
bool PlatformMprisService_c::start(QDBusConnection bus, const QString &busSuffix)
{
    stop();
    if (!bus.isConnected())
        return false;
    // The object goes up before the name, so a client that reacts to the name appearing already
    // finds the interfaces.
    if (!bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors))
        return false;
    const QString name = u"org.mpris.MediaPlayer2."_s + busSuffix;
    if (!bus.registerService(name)) {
        // Takes the object back, so a failed start leaves nothing registered.
        bus.unregisterObject(objectPath());
        return false;
    }
    // Set after both registrations succeeded, because stop and the signal senders use these
    // members whenever m_running is true.
    m_bus = bus;
    m_serviceName = name;
    m_running = true;
    return true;
}

void PlatformMprisService_c::stop()
{
    if (!m_running)
        return;
    // Cleared before the early return below, so a later stop does nothing.
    m_running = false;
    // At exit (a static owner outlives the application) the bus is gone with the application; the
    // name goes with the connection.
    if (!QCoreApplication::instance())
        return;
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(objectPath());
}

// The track id is present in every map; the other entries are left out when empty or unknown, so
// clients do not get blank titles or a length of 0.
QVariantMap PlatformMprisService_c::metadata() const
{
    QVariantMap m;
    const QString id = m_track.trackId.isEmpty() ? kMprisNoTrack : m_track.trackId;
    // Wrapped so that it travels as a D-Bus object path; a plain QString would go out as a string.
    m.insert(u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(id)));
    if (m_track.lengthUs > 0)
        m.insert(u"mpris:length"_s, qlonglong(m_track.lengthUs));
    if (!m_track.title.isEmpty())
        m.insert(u"xesam:title"_s, m_track.title);
    if (!m_track.album.isEmpty())
        m.insert(u"xesam:album"_s, m_track.album);
    if (!m_track.artist.isEmpty())
        m.insert(u"xesam:artist"_s, m_track.artist);
    if (!m_track.artUrl.isEmpty())
        m.insert(u"mpris:artUrl"_s, m_track.artUrl);
    return m;
}

void PlatformMprisService_c::setTrack(const PlatformMprisTrack_c &track)
{
    m_track = track;
    // Sent on every call, with the whole map, even when the track is the same as before.
    emitChanged(u"org.mpris.MediaPlayer2.Player"_s, {{u"Metadata"_s, metadata()}});
}

void PlatformMprisService_c::setState(const PlatformMprisState_c &state)
{
    // The new state is stored before any signal goes out, so a client that reads back at once gets
    // the new values.
    const PlatformMprisState_c old = std::exchange(m_state, state);
    // Collects the changed values only: going from Stopped to Playing at the same rate and volume
    // sends just PlaybackStatus, and an identical state sends nothing.
    QVariantMap player;
    if (old.status != state.status)
        player.insert(u"PlaybackStatus"_s, state.status);
    if (old.rate != state.rate)
        player.insert(u"Rate"_s, state.rate);
    if (old.volume != state.volume)
        player.insert(u"Volume"_s, state.volume);
    if (!player.isEmpty())
        emitChanged(u"org.mpris.MediaPlayer2.Player"_s, player);
    // Needs a signal of its own, since PropertiesChanged carries the name of a single interface.
    QVariantMap extra;
    if (old.lyricShown != state.lyricShown)
        extra.insert(u"LyricShown"_s, state.lyricShown);
    if (old.hasScreenMask != state.hasScreenMask)
        extra.insert(u"HasScreenMask"_s, state.hasScreenMask);
    if (old.screenMaskShown != state.screenMaskShown)
        extra.insert(u"ScreenMaskShown"_s, state.screenMaskShown);
    if (!extra.isEmpty())
        emitChanged(u"org.sonvia.MediaControls"_s, extra);
}

// Clients work out the position from the rate between reads, so a jump has to be announced
// separately.
void PlatformMprisService_c::notifySeeked(qint64 positionUs)
{
    if (!m_running)
        return;
    QDBusMessage msg = QDBusMessage::createSignal(objectPath(), u"org.mpris.MediaPlayer2.Player"_s, u"Seeked"_s);
    msg << qlonglong(positionUs);
    m_bus.send(msg);
}

// While stopped the signal is dropped, but the callers have already stored the data.
void PlatformMprisService_c::emitChanged(const QString &interface, const QVariantMap &changed)
{
    if (!m_running)
        return;
    QDBusMessage msg = QDBusMessage::createSignal(objectPath(), u"org.freedesktop.DBus.Properties"_s,
                                                  u"PropertiesChanged"_s);
    // The last argument lists properties changed without a value; it is empty because the values
    // are sent along.
    msg << interface << changed << QStringList();
    m_bus.send(msg);
}
