/*
 * Starts a dbus-daemon child, reads the address it prints and opens a named Qt connection to it;
 * run() hands that address to other programs through their environment. A constructor step that
 * fails returns early and leaves m_connection empty, so isUp() answers false. connection()
 * dereferences that optional, so check isUp() first.
 */
#include "support/private_bus.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

PrivateSessionBus_c::PrivateSessionBus_c(Activation activation)
{
    QStringList args{u"--session"_s, u"--nofork"_s, u"--print-address=1"_s};
    if (activation == Activation::None) {
        // A session bus without the system's service files: nothing starts on demand.
        m_config = std::make_unique<QTemporaryFile>();
        if (!m_config->open())
            return;
        m_config->write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        // The daemon reads the file by its name, so the text must have left this object's buffer
        // before the start.
        m_config->flush();
        args = {u"--config-file="_s + m_config->fileName(), u"--nofork"_s, u"--print-address=1"_s};
    }
    m_daemon.start(u"dbus-daemon"_s, args);
    if (!m_daemon.waitForStarted(5000))
        return;
    QElapsedTimer t;
    t.start();
    // Waits for a whole line, in slices of 100 ms for about 5 s; with no output the address stays
    // empty and no connection is made.
    while (!m_daemon.canReadLine() && t.elapsed() < 5000)
        m_daemon.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        return;
    // Qt keeps connections by name for the whole process: a reused name would answer the earlier
    // bus's connection. The second object gets "private-session-2".
    static int counter = 0;
    m_name = u"private-session-"_s + QString::number(++counter);
    m_connection = QDBusConnection::connectToBus(m_address, m_name);
}

PrivateSessionBus_c::~PrivateSessionBus_c()
{
    if (m_connection)
        QDBusConnection::disconnectFromBus(m_name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(1000);
    }
}

std::pair<int, QString> PrivateSessionBus_c::run(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return {-1, QString()};
    QElapsedTimer t;
    t.start();
    // waitForFinished() would block this thread's event loop, and a program calling a service of
    // this process would get no answer.
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        return {-1, QString()};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}
