#pragma once
// The program as the desktop's media controls see it on the session bus.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

namespace sonvia::test {

// The playerctl name of the program's media-controls service (empty when it does not appear).
inline QString mprisPlayerName(qint64 pid)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return {};
    QElapsedTimer t;
    t.start();
    const QString prefix = QStringLiteral("org.mpris.MediaPlayer2.");
    while (t.elapsed() < 20000) {
        for (const QString &name : bus.interface()->registeredServiceNames().value())
            if (name.startsWith(prefix + QStringLiteral("sonvia")) && bus.interface()->servicePid(name).value() == pid)
                return name.mid(prefix.size());
        QThread::msleep(200);
    }
    return {};
}

// A property of the player's interface, as a desktop reads it (invalid when not answered).
inline QVariant mprisPlayerProperty(const QString &player, const QString &property)
{
    QDBusInterface props(QStringLiteral("org.mpris.MediaPlayer2.") + player, QStringLiteral("/org/mpris/MediaPlayer2"),
                         QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
    const QDBusReply<QVariant> r = props.call(QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"), property);
    return r.isValid() ? r.value() : QVariant();
}

} // namespace sonvia::test
