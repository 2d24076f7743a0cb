#include "kit/system_brightness.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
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

MyPortalBrightness_c::MyPortalBrightness_c(QObject *parent) : MySystemBrightness_c(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface iface(kService, kPath, kIface, bus);
    if (!iface.isValid())
        return;
    iface.setTimeout(1000);
    QDBusReply<QDBusVariant> reply = iface.call(u"Read"_s, kNs, kKey);
    if (reply.isValid())
        m_value = unwrap(QVariant::fromValue(reply.value()));
    bus.connect(kService, kPath, kIface, u"SettingChanged"_s, this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

bool MyPortalBrightness_c::isDark() const
{
    if (m_value)
        return *m_value == 1;
    const QPalette pal = QGuiApplication::palette();
    return pal.color(QPalette::Window).lightness() < pal.color(QPalette::WindowText).lightness();
}

void MyPortalBrightness_c::onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    if (ns != kNs || key != kKey)
        return;
    m_value = unwrap(value.variant());
    Q_EMIT brightnessChanged();
}
