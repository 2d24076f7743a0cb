/*
 * Drives the real program as a child process: prepares its database, builds its environment, waits
 * on lines of its output and ends it. The environment has to be complete before the process
 * starts, and readiness is judged by what the program prints. The port helpers ask the system for
 * a number and let go of it before anyone else uses it.
 */
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/process_lines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

using namespace Qt::StringLiterals;

namespace sonvia::test {

void appFirstRunDone(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto rows = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    };
    QCoro::waitFor(rows());
    SnvDataBase::closeForTests();
}

// Binding to port 0 lets the system choose the port, and the probe is closed so the program can
// bind it. If the bind fails, `port` stays 0 and SONVIA_LAN_UDP_PORT is left unset.
void appLanOnLoopback(QProcessEnvironment &env)
{
    // A free port of this run, so that programs started side by side do not share one.
    QUdpSocket probe;
    quint16 port = 0;
    if (probe.bind(QHostAddress::LocalHost, 0))
        port = probe.localPort();
    probe.close();
    if (!env.contains(u"SONVIA_LAN_BIND"_s))
        env.insert(u"SONVIA_LAN_BIND"_s, u"127.0.0.1"_s);
    if (!env.contains(u"SONVIA_LAN_TARGETS"_s))
        env.insert(u"SONVIA_LAN_TARGETS"_s, u"127.0.0.1"_s);
    if (!env.contains(u"SONVIA_LAN_UDP_PORT"_s) && port)
        env.insert(u"SONVIA_LAN_UDP_PORT"_s, QString::number(port));
}

bool appStartOnThisDisplay(QProcess &app, const QString &dataDir, const QStringList &args)
{
    const QString runtime = dataDir + u"/run"_s;
    QDir().mkpath(runtime);
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, qEnvironmentVariableIsEmpty("DISPLAY") ? u"offscreen"_s : u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    // The benches may play to a sound server (SONVIA_BENCH_AUDIO=pulse), as their peers do.
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, qEnvironmentVariable("SONVIA_BENCH_AUDIO", u"null"_s));
    // Runs on the copy of this process's environment, so LAN values the caller exported win over
    // the loopback defaults.
    appLanOnLoopback(env);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), args);
    if (!app.waitForStarted(10000))
        return false;
    return !waitLine(app, u"ready "_s, 60000).isEmpty();
}

std::function<void(const QProcess &)> &appQuitHook()
{
    // One hook for the whole test process; callers assign through the returned reference.
    static std::function<void(const QProcess &)> hook;
    return hook;
}

quint16 appFreeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool appTcpListening(quint16 port, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(200))
            return true;
        // A refused connection returns at once, so the pause keeps the loop from spinning.
        QThread::msleep(100);
    }
    return false;
}

bool appReadyAndDrawn(QProcess &app, int ms)
{
    bool ready = false;
    bool painted = false;
    QElapsedTimer t;
    t.start();
    while (!(ready && painted) && t.elapsed() < ms) {
        // Each wait gets only the time left: with 60000 ms and 45000 gone, 15000. The flags keep
        // what was seen, so the two lines may come in either order.
        const QString line = waitLine(app, QString(), int(ms - t.elapsed()));
        if (line.isEmpty())
            return false;
        ready = ready || line.startsWith(QStringLiteral("ready "));
        painted = painted || line == QStringLiteral("painted");
    }
    return ready && painted;
}

void appQuit(QProcess &app, int ms)
{
    // As the session quits it at logout: the program runs its own exit.
    if (app.state() != QProcess::NotRunning) {
        app.terminate();
        if (!app.waitForFinished(ms)) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    // Runs even when the program had already ended by itself.
    if (appQuitHook())
        appQuitHook()(app);
}

QString appErrorLog(const QString &dataDir)
{
    QString out;
    // Without QDir::Hidden the search would not enter folders such as .cache.
    QDirIterator it(dataDir, {QStringLiteral("error.log")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // Keeps the last 4000 characters of each file; one that cannot be opened is skipped.
        if (f.open(QIODevice::ReadOnly))
            out += QString::fromUtf8(f.readAll()).right(4000);
    }
    return out;
}

} // namespace sonvia::test
