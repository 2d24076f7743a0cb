/*
 * Holds a screen saver inhibition through the cookie the service returned; having a cookie is what
 * being on means.
 */
#include "platform/screen_keeper.h"

#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace {
QDBusMessage callScreenSaver(const QString &method, const QVariantList &args)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The empty message is not of the reply type, so setOn treats it as a refusal.
    if (!bus.isConnected())
        return {};
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
                                                    u"org.freedesktop.ScreenSaver"_s, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, PlatformScreenKeeper_c::callTimeoutMs);
}
} // namespace

PlatformScreenKeeper_c::PlatformScreenKeeper_c(QString appName) : m_appName(std::move(appName)) {}

// Gives the inhibition back if it is still held.
PlatformScreenKeeper_c::~PlatformScreenKeeper_c() { setOn(false); }

void PlatformScreenKeeper_c::setOn(bool on)
{
    if (on == isOn())
        return;
    if (on) {
        const QDBusMessage reply = callScreenSaver(u"Inhibit"_s, {m_appName, u"playing"_s});
        // Any other answer leaves the cookie unset, so a later setOn(true) asks again.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
            m_cookie = reply.arguments().first().toUInt();
        return;
    }
    // The cookie exists here, because isOn was true.
    callScreenSaver(u"UnInhibit"_s, {*m_cookie});
    m_cookie.reset();
}
