// Two real programs on loopback addresses of their own: the first opens its LAN devices page, sees
// the second (which lets anybody control it), opens its remote-control page and changes the
// second's volume and speed; the second's player follows and the page mirrors what it reports.

#include "app_process.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "lan/lan_server_config.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QCoro::Task<> lanPagesE2eStorePlugin(JsonNode_c item)
{
    auto set = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 11));
    co_await std::move(set);
}

// A data folder whose program has done its first run and has the LAN plugin installed; with
// `publicControl` anybody may control it.
void lanPagesE2ePrepare(const QString &home, bool publicControl)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    JsonNode_c item = JsonNode_c::object();
    item.insert(u"tag"_s, 11);
    item.insert(u"name"_s, u"共享与控制"_s);
    item.insert(u"version"_s, 10000);
    item.insert(u"isInstalled"_s, true);
    QCoro::waitFor(lanPagesE2eStorePlugin(item));
    if (publicControl) {
        LanServerConfig_c c;
        c.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
        c.viewName = u"被控设备"_s;
        SnvDataBase::setSingleSync(SnvSingleValue(c.toJsonStr()), 1230009);
    }
    SnvDataBase::closeForTests();
}

bool lanPagesE2eStart(QProcess &app, const QString &dir, const QString &address, quint16 udpPort)
{
    qputenv("SONVIA_LAN_BIND", address.toUtf8());
    qputenv("SONVIA_LAN_UDP_PORT", QByteArray::number(udpPort));
    qputenv("SONVIA_LAN_TARGETS", "127.0.0.1,127.0.0.2");
    qputenv("SONVIA_TESTING", "1");
    const QByteArray home = (dir + u"/home"_s).toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    const bool ok = appStart(app, dir);
    for (const char *name : {"SONVIA_LAN_BIND", "SONVIA_LAN_UDP_PORT", "SONVIA_LAN_TARGETS", "SONVIA_TESTING"})
        qunsetenv(name);
    return ok;
}

// Asks `command` until the answer line (starting with `prefix`) matches `want`; the last line.
QString lanPagesE2eAsk(QProcess &app, const QByteArray &command, const QString &prefix, const QRegularExpression &want, int ms)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        line = waitLine(app, prefix, 10000);
        if (want.match(line).hasMatch())
            return line;
        QProcess::execute(u"sleep"_s, {u"0.3"_s});
    }
    return u"(no match) "_s + line;
}

quint16 lanPagesE2eFreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

TEST(LanPagesEndToEnd, OneProgramControlsAnotherFromItsDevicesPage)
{
    TempDataDir dirA, dirB;
    lanPagesE2ePrepare(dirA.path() + u"/home"_s, false);
    lanPagesE2ePrepare(dirB.path() + u"/home"_s, true);
    const quint16 udp = lanPagesE2eFreeUdpPort();

    QProcess a, b;
    ASSERT_TRUE(lanPagesE2eStart(a, dirA.path(), u"127.0.0.1"_s, udp)) << a.readAllStandardError().toStdString();
    ASSERT_TRUE(lanPagesE2eStart(b, dirB.path(), u"127.0.0.2"_s, udp)) << b.readAllStandardError().toStdString();
    const QRegularExpression started(u"^lan init=1 http=[1-9]"_s);
    ASSERT_TRUE(started.match(lanPagesE2eAsk(a, "lan", u"lan init="_s, started, 30000)).hasMatch());
    ASSERT_TRUE(started.match(lanPagesE2eAsk(b, "lan", u"lan init="_s, started, 30000)).hasMatch());

    // The first program's devices page lists the second, which it may control.
    a.write("lanpages open-devices\n");
    ASSERT_EQ(waitLine(a, u"lanpages opened"_s, 10000), u"lanpages opened"_s);
    const QRegularExpression listed(u"^lanpages devices n=\\d+ .*127\\.0\\.0\\.2:\\d+:可用"_s);
    const QString devices = lanPagesE2eAsk(a, "lanpages devices", u"lanpages devices"_s, listed, 90000);
    ASSERT_TRUE(listed.match(devices).hasMatch()) << devices.toStdString();

    // Its control button opens the remote-control page, which mirrors the second's player.
    a.write("lanpages control 127.0.0.2\n");
    ASSERT_EQ(waitLine(a, u"lanpages control"_s, 10000), u"lanpages control tapped"_s);
    const QRegularExpression connected(u"^lanpages remote connected=1 state=\\w+ volume=1 speed=1 "_s);
    const QString remote = lanPagesE2eAsk(a, "lanpages remote", u"lanpages remote"_s, connected, 30000);
    ASSERT_TRUE(connected.match(remote).hasMatch()) << remote.toStdString();

    // The volume and the speed change on the second program.
    a.write("lanpages remote-volume 0.3\n");
    ASSERT_EQ(waitLine(a, u"lanpages sent"_s, 10000), u"lanpages sent volume"_s);
    const QRegularExpression quieter(u"^lanpages player state=\\w+ volume=0\\.3 speed=1$"_s);
    const QString player = lanPagesE2eAsk(b, "lanpages player", u"lanpages player"_s, quieter, 30000);
    EXPECT_TRUE(quieter.match(player).hasMatch()) << player.toStdString();
    a.write("lanpages remote-speed 1.5\n");
    ASSERT_EQ(waitLine(a, u"lanpages sent"_s, 10000), u"lanpages sent speed"_s);
    const QRegularExpression faster(u"^lanpages player state=\\w+ volume=0\\.3 speed=1\\.5$"_s);
    const QString player2 = lanPagesE2eAsk(b, "lanpages player", u"lanpages player"_s, faster, 30000);
    EXPECT_TRUE(faster.match(player2).hasMatch()) << player2.toStdString();

    // The page mirrors what the second program reports back.
    const QRegularExpression mirrored(u"^lanpages remote connected=1 state=\\w+ volume=0\\.3 speed=1\\.5 "_s);
    const QString back = lanPagesE2eAsk(a, "lanpages remote", u"lanpages remote"_s, mirrored, 30000);
    EXPECT_TRUE(mirrored.match(back).hasMatch()) << back.toStdString();

    appQuit(b);
    appQuit(a);
}

} // namespace
