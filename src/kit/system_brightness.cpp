/*
 * Turns the desktop's colour-scheme setting into a dark or light answer without blocking the
 * caller. Construction sends one Read over D-Bus and then subscribes to changes; both answers are
 * peeled by the same unwrapping step into one optional value. While that value is empty, the
 * palette decides. The answers arrive through the event loop, so a freshly built source still
 * speaks for the palette.
 */
#include "kit/system_brightness.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {
const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kIface = u"org.freedesktop.portal.Settings"_s;
const QString kNs = u"org.freedesktop.appearance"_s;
const QString kKey = u"color-scheme"_s;

// The portal wraps the value in one or two variants depending on its version.
std::optional<uint> unwrap(QVariant v)
{
    // Peels at most three layers: a uint in two variants takes two passes and leaves on the third.
    // Deeper nesting fails toUInt() below and gives none.
    for (int i = 0; i < 3; ++i) {
        if (v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>()) {
            v = v.value<QDBusVariant>().variant();
            continue;
        }
        if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const QDBusArgument arg = v.value<QDBusArgument>();
            QDBusVariant inner;
            arg >> inner;
            v = inner.variant();
            continue;
        }
        break;
    }
    bool ok = false;
    const uint u = v.toUInt(&ok);
    return ok ? std::optional<uint>(u) : std::nullopt;
}
} // namespace

std::shared_ptr<MySystemBrightness_c> MySystemBrightness_c::createDefault()
{
    return std::make_shared<MyPortalBrightness_c>();
}

MyPortalBrightness_c::MyPortalBrightness_c(QObject *parent) : MyPortalBrightness_c(QDBusConnection::sessionBus(), parent) {}

MyPortalBrightness_c::MyPortalBrightness_c(const QDBusConnection &busIn, QObject *parent) : MySystemBrightness_c(parent)
{
    // connect() is not const, hence the copy; it refers to the same underlying connection.
    QDBusConnection bus = busIn;
    if (!bus.isConnected())
        return;
    // Asked asynchronously: the UI never waits for the portal.
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kIface, u"Read"_s);
    msg << kNs << kKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const auto v = unwrap(reply.arguments().constFirst());
        // An undecodable answer keeps what a SettingChanged may have stored already. A first 0
        // differs from the empty value, so it is announced too.
        if (v && v != m_value) {
            m_value = v;
            Q_EMIT brightnessChanged();
        }
    });
    bus.connect(kService, kPath, kIface, u"SettingChanged"_s, this,
                SLOT(onSettingChanged(QDBusMessage)));
}

bool MyPortalBrightness_c::isDark() const
{
    if (m_value)
        return *m_value == 1;
    const QPalette pal = QGuiApplication::palette();
    return pal.color(QPalette::Window).lightness() < pal.color(QPalette::WindowText).lightness();
}

void MyPortalBrightness_c::onSettingChanged(const QDBusMessage &message)
{
    // SettingChanged(namespace s, key s, value v)
    const QList<QVariant> args = message.arguments();
    if (args.size() < 3 || args[0].toString() != kNs || args[1].toString() != kKey)
        return;
    // Unlike the first Read, a value that does not decode empties m_value, so isDark() returns to
    // the palette. The signal goes out even when the value is unchanged.
    m_value = unwrap(args[2]);
    Q_EMIT brightnessChanged();
}
