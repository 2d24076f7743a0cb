// The system colour scheme read from a desktop portal on a private session bus.
#include "kit_fixture.h"

#include "kit/system_brightness.h"
#include "support/private_bus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

namespace {
// Stands in for the desktop's settings portal: the class info sets the D-Bus interface name its
// exported slots and signals appear under, so a client calls Read here as it would on the real
// service.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1; // prefer dark

public Q_SLOTS:
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        // The value is wrapped twice, so the reply is a variant holding a variant holding the
        // uint; a reader has to unwrap both layers to reach 1.
        if (ns == QStringLiteral("org.freedesktop.appearance") && key == QStringLiteral("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
        return QDBusVariant(QVariant());
    }

Q_SIGNALS:
    void SettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);
};
} // namespace

class PortalTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // A skip or a failed assertion here keeps the test body from running, but TearDown still
        // runs.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_FALSE(bus.address().isEmpty());
        address = bus.address();
    }
    void TearDown() override
    {
        // The connections are registered by name for the whole process, so they are dropped here,
        // before the bus member is destroyed.
        QDBusConnection::disconnectFromBus(QStringLiteral("kit-portal-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kit-portal-client"));
        KitTest::TearDown();
    }
    PrivateSessionBus_c bus;
    QString address;
};

TEST_F(PortalTest, ReadsAndFollowsTheColourScheme)
{
    QDBusConnection server = QDBusConnection::connectToBus(address, QStringLiteral("kit-portal-server"));
    ASSERT_TRUE(server.isConnected());
    FakePortal portal;
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots |
                                                                                                     QDBusConnection::ExportAllSignals));
    // A second connection makes the two ends separate peers on the bus, though both live in this
    // thread; the waits below run the event loop so the portal can answer.
    QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("kit-portal-client"));
    auto source = std::make_shared<MyPortalBrightness_c>(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->portalValue().has_value(); }, 5000));
    EXPECT_TRUE(source->isDark());

    store->setBrightnessSource(source);
    store->setUseModel(MyThemeUseModel_e::followSystem, false);
    EXPECT_TRUE(store->isNight());
    // The desktop switches to light: the portal signals and the theme follows.
    QDBusMessage sig = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                  QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    // Here the uint is wrapped once, unlike Read's reply. The portal's scheme stays 1, so light
    // can only come from the 2 carried by this signal, not from reading again.
    sig << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
        << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
    ASSERT_TRUE(server.send(sig));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->isLight(); }, 5000));
    // Stops following the system before TearDown closes the connections.
    store->setUseModel(MyThemeUseModel_e::Night, false);
}

#include "portal_test.moc"
