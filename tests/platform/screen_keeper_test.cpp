#include "platform/screen_keeper.h"

#include <QDBusConnection>
#include <QObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The session's screen saver service, as far as keep-screen-on uses it.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    uint nextCookie = 41;

public slots:
    Q_SCRIPTABLE uint Inhibit(const QString &app, const QString &reason)
    {
        calls << u"Inhibit "_s + app + u' ' + reason;
        return ++nextCookie;
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie) { calls << u"UnInhibit "_s + QString::number(cookie); }
};

TEST(ScreenKeeper, InhibitsWhileOnAndReleasesItsCookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    FakeScreenSaver fake;
    ASSERT_TRUE(bus.registerObject(u"/org/freedesktop/ScreenSaver"_s, &fake, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(u"org.freedesktop.ScreenSaver"_s));
    {
        PlatformScreenKeeper_c keeper(u"Sonvia"_s);
        keeper.setOn(true);
        EXPECT_TRUE(keeper.isOn());
        keeper.setOn(true);  // already on: no second inhibition
        keeper.setOn(false);
        EXPECT_FALSE(keeper.isOn());
        keeper.setOn(true);
    }  // going away releases it
    EXPECT_EQ(fake.calls, (QStringList{u"Inhibit Sonvia playing"_s, u"UnInhibit 42"_s, u"Inhibit Sonvia playing"_s,
                                       u"UnInhibit 43"_s}));
    bus.unregisterService(u"org.freedesktop.ScreenSaver"_s);
    bus.unregisterObject(u"/org/freedesktop/ScreenSaver"_s);
}

TEST(ScreenKeeper, StaysOffWithoutTheService)
{
    PlatformScreenKeeper_c keeper(u"Sonvia"_s);
    keeper.setOn(true);
    EXPECT_FALSE(keeper.isOn());
}

} // namespace

#include "screen_keeper_test.moc"
