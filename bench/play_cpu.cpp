// CPU while playing, whole processes: the real program under the display server playing a
// 5-minute mp3 (null audio output), for a span per state, its process tree's utime+stime (the
// overlay and the probe worker included) against `mpv --no-video` playing the same file, and
// Strawberry where it is installed. Each figure is a share of one core; the ratios come from the
// same run. SONVIA_BENCH_SECONDS sets the span (default 60), SONVIA_BENCH_ONLY=<text> runs only
// the states whose name holds the text. The now-playing background is the
// moving colourful one in every run.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- build/bench/bench_play_cpu

#include "app/app_process.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// utime+stime in seconds of `pid` and every process below it.
double treeCpuSeconds(qint64 pid)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    QHash<qint64, qint64> parent;
    QHash<qint64, double> cpu;
    for (const QString &name : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 p = name.toLongLong(&ok);
        if (!ok)
            continue;
        QFile f(u"/proc/"_s + name + u"/stat"_s);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // The fields after the command name, which is in parentheses and may hold spaces.
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (rest.size() < 13)
            continue;
        parent.insert(p, rest[1].toLongLong());
        cpu.insert(p, (rest[11].toDouble() + rest[12].toDouble()) / tick);
    }
    double sum = 0;
    for (auto it = cpu.cbegin(); it != cpu.cend(); ++it) {
        for (qint64 q = it.key(); q > 1; q = parent.value(q, 0)) {
            if (q == pid) {
                sum += it.value();
                break;
            }
        }
    }
    return sum;
}

// The share of one core the tree of `pid` takes over `seconds`.
double coreShare(qint64 pid, int seconds)
{
    const double c0 = treeCpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(seconds);
    return (treeCpuSeconds(pid) - c0) / (wall.elapsed() / 1000.0) * 100;
}

QString readReply(QProcess &app, const QString &prefix, int ms = 20000)
{
    return waitLine(app, prefix, ms);
}

void send(QProcess &app, const QString &line)
{
    app.write((line + u'\n').toUtf8());
    app.waitForBytesWritten(2000);
}

void print(const char *state, double share, double anchor, const char *anchorName)
{
    std::printf("%-34s %6.2f %% of a core   %5.2fx %s\n", state, share, anchor > 0 ? share / anchor : 0.0,
                anchorName);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const int seconds = qEnvironmentVariableIntValue("SONVIA_BENCH_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("SONVIA_BENCH_SECONDS")
                            : 60;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs a display server (xvfb-run)\n");
        return 2;
    }
    QTemporaryDir dir;
    MediaSpec spec;
    spec.fileName = u"five.mp3"_s;
    spec.seconds = 300.0;
    const QString song = makeMedia(dir.path(), spec);
    if (song.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not write the song\n");
        return 2;
    }

    // The anchors: mpv alone, and Strawberry where it is installed.
    double mpv = 0;
    if (const QString exe = QStandardPaths::findExecutable(u"mpv"_s); !exe.isEmpty()) {
        QProcess p;
        p.start(exe, {u"--no-video"_s, u"--ao=null"_s, u"--really-quiet"_s, song});
        p.waitForStarted();
        QThread::sleep(3);
        mpv = coreShare(p.processId(), seconds);
        p.kill();
        p.waitForFinished();
        print("mpv --no-video", mpv, mpv, "mpv");
    }
    double strawberry = 0;
    if (const QString exe = QStandardPaths::findExecutable(u"strawberry"_s); !exe.isEmpty()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, dir.filePath(u"straw"_s));
        p.setProcessEnvironment(env);
        p.start(exe, {u"--play"_s, song});
        p.waitForStarted();
        QThread::sleep(5);
        strawberry = coreShare(p.processId(), seconds);
        p.kill();
        p.waitForFinished();
        print("Strawberry", strawberry, mpv, "mpv");
    }
    const double anchor = strawberry > 0 ? strawberry : mpv;
    const char *anchorName = strawberry > 0 ? "Strawberry" : "mpv";

    struct State
    {
        const char *name;
        QStringList commands;
        bool pause = false;
    };
    const QList<State> states{
        {"main tabs, 960x540", {u"shell window 960 540"_s}},
        {"now-playing, 960x540", {u"shell window 960 540"_s, u"nowplaying open"_s}},
        {"now-playing, 1920x1080", {u"shell window 1920 1080"_s, u"nowplaying open"_s}},
        {"now-playing paused, 1920x1080", {u"shell window 1920 1080"_s, u"nowplaying open"_s}, true},
        {"desktop lyric shown, 960x540", {u"shell window 960 540"_s, u"overlay show"_s}},
    };
    // SONVIA_BENCH_ONLY: run only the states whose name holds this text.
    const QString only = qEnvironmentVariable("SONVIA_BENCH_ONLY");
    for (const State &s : states) {
        if (!QString::fromUtf8(s.name).contains(only))
            continue;
        // A fresh program per state, started with the song as a user opens a file with it.
        const QString home = dir.filePath(QString::fromUtf8(s.name).replace(u' ', u'_').remove(u','));
        QDir().mkpath(home);
        appFirstRunDone(home);
        // The moving colourful background (row 12000031 = 4), not one drawn at random per run.
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        SnvDataBase::setSingleSync(SnvSingleValue(4), 12000031);
        SnvDataBase::closeForTests();
        QProcess app;
        // appStart takes this process's environment: the program's home is set there.
        qputenv("HOME", home.toUtf8());
        if (!appStart(app, home, {song})) {
            std::fprintf(stderr, "%s: the program did not start\n", s.name);
            return 1;
        }
        for (const QString &c : s.commands)
            send(app, c);
        // Measured once the song plays (and, for the paused state, after the tray's play/pause).
        for (int i = 0; i < 100; ++i) {
            send(app, u"player"_s);
            if (readReply(app, u"player "_s).contains(u"state=Play"_s))
                break;
            QThread::msleep(100);
        }
        if (s.pause)
            send(app, u"tray 播放/暂停"_s);
        QThread::sleep(5);
        send(app, u"player"_s);
        const QString player = readReply(app, u"player "_s);
        const double share = coreShare(app.processId(), seconds);
        print(s.name, share, anchor, anchorName);
        std::printf("%-34s %s\n", "", qPrintable(player));
        appQuit(app);
    }
    return 0;
}
