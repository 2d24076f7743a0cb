// CPU while playing, whole processes: the real program under the display server playing a
// 5-minute mp3 with a line-timed lyric beside it (null audio output), for a span per state, its process tree's utime+stime (the
// overlay and the probe worker included) against `mpv --no-video` playing the same file, and
// Strawberry (its main window at the same size) where they are installed (scripts/deps.sh --bench).
// Each figure is a share of one core, the display server's (Xvfb or Xorg of DISPLAY) during the
// same span added: it copies what each program paints, so a window that repaints more costs it
// more (each line shows both parts); every round measures the anchors and the states in turn,
// and the summary gives median [min-max] over the rounds and the ratio of the medians. The same
// rounds take the resident memory 5 s after start (empty home) against Strawberry's.
// SONVIA_BENCH_SECONDS sets the span (default 60), SONVIA_BENCH_RUNS the rounds (default 5),
// SONVIA_BENCH_ONLY=<text>[|<text>...] runs only the states whose name holds one of the texts, SONVIA_BENCH_ANCHORS=0
// skips the anchors and the memory figure (for profiling a state). The now-playing
// background is the moving colourful one in every run (SONVIA_BENCH_BACKGROUND=<row value>
// another kind, SONVIA_BENCH_LYRIC=0 no lyric beside the song: for measuring what each costs). Each state is reached as a user reaches
// it: the window's size and the desktop lyric from the rows the program keeps at its exit, the
// now-playing screen by a click on the play bar's cover, the pause through the desktop's media
// controls (playerctl).
// SONVIA_BENCH_AUDIO=pulse plays the program and mpv to the sound server (as Strawberry does
// where there is one) instead of their null outputs.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- build/bench/bench_play_cpu

#include "app/app_process.h"
#include "bench_hand.h"
#include "data/snv_database.h"
#include "overlay/lyric_overlay_type.h"
#include "overlaylink/barrage_overlay.h"
#include "shell/main_window.h"
#include "shell/theme_store.h"
#include "support/media_files.h"
#include "support/process_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The fields of /proc/<pid>/stat after the command name (which is in parentheses and may hold
// spaces); empty when there is no such process.
QList<QByteArray> statFields(const QString &pid)
{
    QFile f(u"/proc/"_s + pid + u"/stat"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return rest.size() < 13 ? QList<QByteArray>() : rest;
}

// utime+stime in seconds from those fields.
double cpuSeconds(const QList<QByteArray> &rest)
{
    return rest.isEmpty() ? 0 : (rest[11].toDouble() + rest[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// utime+stime in seconds of `pid` and every process below it.
double treeCpuSeconds(qint64 pid)
{
    QHash<qint64, qint64> parent;
    QHash<qint64, double> cpu;
    for (const QString &name : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 p = name.toLongLong(&ok);
        if (!ok)
            continue;
        const QList<QByteArray> rest = statFields(name);
        if (rest.isEmpty())
            continue;
        parent.insert(p, rest[1].toLongLong());
        cpu.insert(p, cpuSeconds(rest));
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

// The display server of DISPLAY (an Xvfb, Xorg or Xwayland process started with that display as
// its first argument); 0 when none runs here.
qint64 displayServerPid()
{
    const QByteArray display = qgetenv("DISPLAY");
    for (const QString &name : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 p = name.toLongLong(&ok);
        if (!ok)
            continue;
        QFile f(u"/proc/"_s + name + u"/cmdline"_s);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = f.readAll().split('\0');
        const QByteArray exe = args.value(0).mid(args.value(0).lastIndexOf('/') + 1);
        if ((exe == "Xvfb" || exe == "Xorg" || exe == "Xwayland") && args.value(1) == display)
            return p;
    }
    return 0;
}

// Shares of one core over one span: the tree of a process and the display server drawing its
// windows (the copies of what it paints are paid there), and their sum, the figure compared.
struct CoreShare
{
    double program = 0;
    double display = 0;
    double total() const { return program + display; }
};

// The share of one core the tree of `pid` and the display server take over `seconds`.
CoreShare coreShare(qint64 pid, int seconds)
{
    static const qint64 server = displayServerPid();
    const auto serverSeconds = [] { return server > 0 ? cpuSeconds(statFields(QString::number(server))) : 0.0; };
    const double c0 = treeCpuSeconds(pid), x0 = serverSeconds();
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(seconds);
    const double c1 = treeCpuSeconds(pid), x1 = serverSeconds();
    const double span = wall.elapsed() / 1000.0;
    return {(c1 - c0) / span * 100, (x1 - x0) / span * 100};
}

// The media-controls name of the program on the session bus ("sonvia..."), as playerctl lists it.
QString mediaPlayerName()
{
    for (int i = 0; i < 100; ++i) {
        QProcess p;
        p.start(u"playerctl"_s, {u"-l"_s});
        p.waitForFinished(5000);
        for (const QString &name : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (name.startsWith(u"sonvia"_s))
                return name.trimmed();
        QThread::msleep(100);
    }
    return {};
}

// Whether a process below `pid` runs `exe` (its name as /proc gives it).
bool treeRuns(qint64 pid, const QByteArray &exe)
{
    for (const QString &name : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        qint64 q = name.toLongLong(&ok);
        if (!ok || q == pid)
            continue;
        QFile comm(u"/proc/"_s + name + u"/comm"_s);
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != exe.left(15))
            continue;
        for (int depth = 0; q > 1 && depth < 32; ++depth) {
            QFile f(u"/proc/%1/stat"_s.arg(q));
            if (!f.open(QIODevice::ReadOnly))
                break;
            const QByteArray stat = f.readAll();
            q = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            if (q == pid)
                return true;
        }
    }
    return false;
}

// Resident memory in KiB of `pid` alone and of its tree.
struct Resident
{
    qint64 self = 0;
    qint64 tree = 0;
};

qint64 residentKiB(qint64 pid)
{
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

Resident residentOf(qint64 pid)
{
    Resident r;
    r.self = residentKiB(pid);
    for (const QString &name : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        qint64 q = name.toLongLong(&ok);
        if (!ok)
            continue;
        const qint64 own = q;
        for (int depth = 0; q > 1 && depth < 32; ++depth) {
            if (q == pid) {
                r.tree += residentKiB(own);
                break;
            }
            QFile f(u"/proc/%1/stat"_s.arg(q));
            if (!f.open(QIODevice::ReadOnly))
                break;
            const QByteArray stat = f.readAll();
            q = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        }
    }
    return r;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString loadAverage()
{
    QFile f(u"/proc/loadavg"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

// Strawberry with a home of its own, its main window at `size` ("960x540"); empty `song`: none.
// Started with the song loaded, then told to play; 0 when it is not installed or did not start.
qint64 startStrawberry(QProcess &p, const QString &home, const QString &size, const QString &song)
{
    const QString exe = QStandardPaths::findExecutable(u"strawberry"_s);
    if (exe.isEmpty())
        return 0;
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(v));
    // It writes cover files to the temporary folder: into its home, which goes with the bench's.
    env.insert(u"TMPDIR"_s, home);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{u"--quiet"_s, u"--resize-window"_s, size};
    if (!song.isEmpty())
        args << u"--load"_s << song;
    p.start(exe, args);
    if (!p.waitForStarted())
        return 0;
    // Mapped: the window shows.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        QProcess x;
        x.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(p.processId())});
        x.waitForFinished(5000);
        if (!x.readAllStandardOutput().trimmed().isEmpty())
            break;
        QThread::msleep(50);
    }
    if (!song.isEmpty()) {
        // A second start hands the command to the running one.
        QThread::sleep(2);
        QProcess play;
        play.setProcessEnvironment(env);
        play.start(exe, {u"--play"_s});
        play.waitForFinished(20000);
    }
    return p.processId();
}

void stopStrawberry(QProcess &p)
{
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
}

void print(const char *state, const CoreShare &share, double anchor, const char *anchorName)
{
    std::printf("%-34s %6.2f %% of a core   %5.2fx %s   (program %.2f, display server %.2f)\n", state, share.total(),
                anchor > 0 ? share.total() / anchor : 0.0, anchorName, share.program, share.display);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const int seconds = qEnvironmentVariableIntValue("SONVIA_BENCH_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("SONVIA_BENCH_SECONDS")
                            : 60;
    const int runs = qEnvironmentVariableIntValue("SONVIA_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("SONVIA_BENCH_RUNS")
                                                                            : 5;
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
    // The same song with a cover picture in its tags: a generated picture (a ring of colours
    // round a darker middle, so that the turn shows), 600 x 600 as covers of shops are.
    QString coverSong;
    {
        QImage picture(600, 600, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const double a = std::atan2(y - 300.0, x - 300.0);
                const double d = std::hypot(y - 300.0, x - 300.0) / 300.0;
                picture.setPixel(x, y, QColor::fromHsvF(float((a + M_PI) / (2 * M_PI)), 0.7f,
                                                        float(std::clamp(0.3 + 0.7 * d, 0.0, 1.0)))
                                           .rgb());
            }
        const QString file = dir.filePath(u"cover.png"_s);
        MediaSpec withCover = spec;
        withCover.fileName = u"five-cover.mp3"_s;
        withCover.coverImage = file;
        if (picture.save(file))
            coverSong = makeMedia(dir.path(), withCover);
        if (coverSong.isEmpty()) {
            std::fprintf(stderr, "ffmpeg could not write the song with its cover\n");
            return 2;
        }
    }
    // Its lyric beside each: 100 lines, one every 3 s, which the now-playing screen and the
    // desktop lyric show (none with SONVIA_BENCH_LYRIC=0).
    const bool withLyric = qEnvironmentVariable("SONVIA_BENCH_LYRIC") != u"0"_s;
    for (const QString &name : {u"five.lrc"_s, u"five-cover.lrc"_s}) {
        if (!withLyric)
            break;
        QFile lrc(dir.filePath(name));
        if (!lrc.open(QIODevice::WriteOnly))
            return 2;
        for (int i = 0; i < 100; ++i)
            lrc.write(u"[%1:%2.00]Line %3 of the bench's song, long enough to wrap on a small window\n"_s
                          .arg(i * 3 / 60, 2, 10, QChar(u'0'))
                          .arg(i * 3 % 60, 2, 10, QChar(u'0'))
                          .arg(i + 1)
                          .toUtf8());
    }
    // The now-playing background as its row stores it (4: moving colourful; 2: the still one, 1:
    // none), SONVIA_BENCH_BACKGROUND for profiling what the motion costs.
    const int backgroundKind = qEnvironmentVariableIsSet("SONVIA_BENCH_BACKGROUND")
                                   ? qEnvironmentVariableIntValue("SONVIA_BENCH_BACKGROUND")
                                   : 4;
    const bool anchors = qEnvironmentVariable("SONVIA_BENCH_ANCHORS") != u"0"_s;
    const bool haveMpv = anchors && !QStandardPaths::findExecutable(u"mpv"_s).isEmpty();
    const bool haveStrawberry = anchors && !QStandardPaths::findExecutable(u"strawberry"_s).isEmpty();
    std::printf("load average at start: %s; %d rounds of %d s\n", qPrintable(loadAverage()), runs, seconds);

    enum Screen { MainTabs, NowPlaying, DesktopLyric };
    struct State
    {
        const char *name;
        QSize window;
        Screen screen = MainTabs;
        bool pause = false;
        // The Strawberry window the state is compared with ("" for a fixed bound only).
        QString anchorSize;
        double bound = 0; // the ratio it must stay under, or the share of a core when paused
        bool cover = false; // the song with a cover picture (Strawberry plays the one without)
    };
    const QSize small(960, 540), large(1920, 1080);
    const QList<State> states{
        {"main tabs, 960x540", small, MainTabs, false, u"960x540"_s, 1.0},
        {"main tabs paused, 960x540", small, MainTabs, true, {}, 0.5},
        {"now-playing, 960x540", small, NowPlaying, false, u"960x540"_s, 2.0},
        {"now-playing, 1920x1080", large, NowPlaying, false, u"1920x1080"_s, 3.0},
        {"now-playing paused, 1920x1080", large, NowPlaying, true, {}, 0.5},
        {"desktop lyric shown, 960x540", small, DesktopLyric, false, u"960x540"_s, 1.2},
        {"main tabs with a cover, 960x540", small, MainTabs, false, u"960x540"_s, 1.0, true},
        {"now-playing with a cover, 960x540", small, NowPlaying, false, u"960x540"_s, 2.0, true},
        {"now-playing with a cover, 1920x1080", large, NowPlaying, false, u"1920x1080"_s, 3.0, true},
    };
    // SONVIA_BENCH_ONLY: run only the states whose name holds this text.
    const QString only = qEnvironmentVariable("SONVIA_BENCH_ONLY");
    const QStringList onlyParts = only.split(u'|', Qt::SkipEmptyParts);
    QHash<QString, QList<double>> shares;
    QList<double> mpvShares;
    QList<double> rssSonvia, rssSonviaTree, rssStrawberry;
    int serial = 0;
    for (int round = 1; round <= runs; ++round) {
        std::printf("-- round %d, load average %s\n", round, qPrintable(loadAverage()));
        // Resident memory 5 s after start, empty homes: the program, then Strawberry.
        if (anchors) {
            const QString home = dir.filePath(u"rss%1"_s.arg(++serial));
            QDir().mkpath(home);
            appFirstRunDone(home);
            qputenv("HOME", home.toUtf8());
            QProcess app;
            if (appStartOnThisDisplay(app, home)) {
                QThread::sleep(5);
                const Resident r = residentOf(app.processId());
                rssSonvia << r.self / 1024.0;
                rssSonviaTree << r.tree / 1024.0;
                appQuit(app);
            }
            QProcess straw;
            if (const qint64 pid = startStrawberry(straw, dir.filePath(u"straw%1"_s.arg(++serial)), u"960x540"_s, {})) {
                QThread::sleep(5);
                // One that ended on the way (it could not reach the display) is not counted.
                if (straw.state() == QProcess::Running)
                    rssStrawberry << residentOf(pid).tree / 1024.0;
                stopStrawberry(straw);
            }
            std::printf("%-34s %6.1f MiB (tree %.1f)   Strawberry %.1f MiB\n", "RSS 5 s after start",
                        rssSonvia.value(rssSonvia.size() - 1), rssSonviaTree.value(rssSonviaTree.size() - 1),
                        rssStrawberry.value(rssStrawberry.size() - 1));
        }
        if (haveMpv) {
            QProcess p;
            p.start(QStandardPaths::findExecutable(u"mpv"_s),
                    {u"--no-video"_s, u"--ao="_s + qEnvironmentVariable("SONVIA_BENCH_AUDIO", u"null"_s), u"--really-quiet"_s, song});
            p.waitForStarted();
            QThread::sleep(3);
            const CoreShare share = coreShare(p.processId(), seconds);
            mpvShares << share.total();
            p.kill();
            p.waitForFinished();
            print("mpv --no-video", share, mpvShares.last(), "mpv");
        }
        if (haveStrawberry) {
            for (const QString &size : {u"960x540"_s, u"1920x1080"_s}) {
                QProcess p;
                if (const qint64 pid = startStrawberry(p, dir.filePath(u"straw%1"_s.arg(++serial)), size, song)) {
                    QThread::sleep(5);
                    const CoreShare share = coreShare(pid, seconds);
                    // One that ended on the way (it could not reach the display) tells nothing, nor
                    // one that took no processor time (it never played): a ratio to it is no figure.
                    if (p.state() == QProcess::Running && share.program > 0.05) {
                        shares[u"Strawberry "_s + size] << share.total();
                        print(qPrintable(u"Strawberry "_s + size), share, median(mpvShares), "mpv");
                    } else {
                        std::printf("%-34s ended before its span or did not play: not counted\n",
                                    qPrintable(u"Strawberry "_s + size));
                    }
                    stopStrawberry(p);
                }
            }
        }
        for (const State &s : states) {
            const QString name = QString::fromUtf8(s.name);
            if (!only.isEmpty() && std::none_of(onlyParts.cbegin(), onlyParts.cend(), [&](const QString &o) { return name.contains(o); }))
                continue;
            // A fresh program per state, started with the song as a user opens a file with it.
            const QString home = dir.filePath(u"home%1"_s.arg(++serial));
            QDir().mkpath(home);
            appFirstRunDone(home);
            // The moving colourful background (row 12000031 = 4), not one drawn at random per run; the
            // window's size and place as the program keeps them at its exit (at the screen's top
            // left), and for the desktop lyric the row of the overlay shown at the last exit, which
            // the program restores at start.
            SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
            SnvDataBase::setSingleSync(SnvSingleValue(backgroundKind), 12000031);
            SnvDataBase::setSingleSync(SnvSingleValue(u"{\"width\":%1,\"height\":%2}"_s.arg(s.window.width()).arg(s.window.height())),
                                       MyWindowGeometry_c::sizeKey.key);
            SnvDataBase::setSingleSync(SnvSingleValue(u"{\"dx\":0,\"dy\":0}"_s), MyWindowGeometry_c::positionKey.key);
            if (s.screen == DesktopLyric) {
                // The desktop kind of lyric (not the default flying lines).
                SnvDataBase::setSingleSync(SnvSingleValue(int(MyLyricOverlayType_e::Desktop)), ThemeStore::lyricOverlayTypeKey.key);
                SnvDataBase::setSingleSync(SnvSingleValue(u"true"_s), SnvBarrageOverlay::shownRowKey);
            }
            SnvDataBase::closeForTests();
            QProcess app;
            // appStartOnThisDisplay takes this process's environment: the program's home is set there.
            qputenv("HOME", home.toUtf8());
            if (!appStartOnThisDisplay(app, home, {s.cover ? coverSong : song})) {
                std::fprintf(stderr, "%s: the program did not start\n", s.name);
                return 1;
            }
            // The desktop lyric's process says when it has drawn its first frame.
            const bool lyricDrawn = s.screen == DesktopLyric && !waitLine(app, u"overlay painted"_s, 30000).isEmpty();
            sonvia::bench::BenchHand hand(app);
            const auto reached = [&](bool ok, const char *what) {
                if (!ok) {
                    std::fprintf(stderr, "%s: %s\n", s.name, what);
                    appQuit(app);
                }
                return ok;
            };
            const auto playerIs = [&](const QString &state) {
                for (int i = 0; i < 100; ++i) {
                    if (hand.ask(u"player"_s, u"player "_s).contains(u"state="_s + state))
                        return true;
                    QThread::msleep(100);
                }
                return false;
            };
            // Measured once the song plays.
            if (!reached(playerIs(u"Play"_s), "the song did not play"))
                return 1;
            const QString window = hand.ask(u"ui window"_s, u"ui window "_s);
            if (s.cover) {
                // The screen opens once its picture has been read.
                QThread::sleep(3);
            }
            if (s.screen == NowPlaying
                && !reached(hand.clickRole(u"circleMediaProgress"_s) && hand.routeIs(u"/musicWarp"_s),
                            "the play bar's cover did not open the now-playing screen"))
                return 1;
            // The desktop lyric: the overlay process runs, has drawn, and the program is linked to it.
            if (s.screen == DesktopLyric) {
                bool shown = false;
                for (int i = 0; i < 100 && lyricDrawn && !shown; ++i) {
                    shown = hand.ask(u"overlay state"_s, u"overlay shown="_s) == u"overlay shown=1 link=1"_s
                            && treeRuns(app.processId(), "sonvia-overlay");
                    if (!shown)
                        QThread::msleep(200);
                }
                if (!reached(shown, "the desktop lyric is not shown"))
                    return 1;
            }
            // Paused as the desktop's media keys do (playerctl on the session bus).
            if (s.pause) {
                const QString name = mediaPlayerName();
                QProcess ctl;
                ctl.start(u"playerctl"_s, {u"-p"_s, name, u"pause"_s});
                ctl.waitForFinished(10000);
                if (!reached(!name.isEmpty() && playerIs(u"Pause"_s), "the media controls did not pause it"))
                    return 1;
            }
            QThread::sleep(5);
            const QString player = hand.ask(u"player"_s, u"player "_s) + u"; "_s + window
                                   + (s.screen == DesktopLyric ? u"; "_s + hand.ask(u"overlay state"_s, u"overlay shown="_s) : QString());
            const CoreShare share = coreShare(app.processId(), seconds);
            shares[QString::fromUtf8(s.name)] << share.total();
            const QList<double> anchor = shares.value(u"Strawberry "_s + s.anchorSize);
            print(s.name, share, anchor.isEmpty() ? median(mpvShares) : anchor.last(),
                  anchor.isEmpty() ? "mpv" : "Strawberry");
            std::printf("%-34s %s\n", "", qPrintable(player));
            appQuit(app);
        }
    }

    // The summary: median [min-max] of the rounds, and the ratios of the medians.
    std::printf("== summary, %d rounds of %d s, load average at the end %s\n", runs, seconds, qPrintable(loadAverage()));
    auto range = [](const QList<double> &v) {
        if (v.isEmpty())
            return u"-"_s;
        return u"%1 [%2-%3]"_s.arg(median(v), 0, 'f', 2)
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 2)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 2);
    };
    const double mpvMedian = median(mpvShares);
    std::printf("%-34s %s %% of a core\n", "mpv --no-video", qPrintable(range(mpvShares)));
    for (const QString &size : {u"960x540"_s, u"1920x1080"_s})
        std::printf("%-34s %s %% of a core\n", qPrintable(u"Strawberry "_s + size),
                    qPrintable(range(shares.value(u"Strawberry "_s + size))));
    for (const State &s : states) {
        const QList<double> v = shares.value(QString::fromUtf8(s.name));
        if (v.isEmpty())
            continue;
        const double m = median(v);
        QString against;
        if (s.anchorSize.isEmpty()) {
            against = u"bound %1 % of a core"_s.arg(s.bound);
        } else {
            const double straw = median(shares.value(u"Strawberry "_s + s.anchorSize));
            against = u"%1x Strawberry %2 (bound %3x)"_s.arg(straw > 0 ? m / straw : 0.0, 0, 'f', 2)
                          .arg(s.anchorSize)
                          .arg(s.bound);
        }
        if (mpvMedian > 0)
            against += u", %1x mpv"_s.arg(m / mpvMedian, 0, 'f', 2);
        std::printf("%-34s %s %% of a core   %s\n", s.name, qPrintable(range(v)), qPrintable(against));
    }
    const double straw = median(rssStrawberry);
    std::printf("%-34s %s MiB (tree %s)   Strawberry %s MiB   %.2fx (tree %.2fx, bound 0.40x)\n",
                "RSS 5 s after start", qPrintable(range(rssSonvia)), qPrintable(range(rssSonviaTree)),
                qPrintable(range(rssStrawberry)), straw > 0 ? median(rssSonvia) / straw : 0.0,
                straw > 0 ? median(rssSonviaTree) / straw : 0.0);
    return 0;
}
