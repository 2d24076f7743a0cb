#pragma once
// Acting on a program a bench started as a user does, on the bench's display ($DISPLAY): the
// pointer moved and clicked and text typed through the window system (xdotool), the program
// only asked where a text or widget is shown and whether its screen is at rest (its reading
// lines: "ui find", "ui role", "ui still", "route").

#include "support/process_lines.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <optional>

#include <time.h>

namespace sonvia::bench {

class BenchHand
{
public:
    explicit BenchHand(QProcess &app) : m_app(app) {}

    // The program's answer to one reading line (the first line from it starting with `prefix`),
    // empty when none comes within `ms`; lines before it are dropped.
    QString ask(const QString &command, const QString &prefix, int ms = 10000)
    {
        m_app.readAll();
        m_app.write((command + u'\n').toUtf8());
        m_app.waitForBytesWritten(2000);
        return sonvia::test::waitLine(m_app, prefix, ms);
    }

    // Where "ui find <text>" or "ui role <name>" places it, uncovered; none when it is not shown.
    std::optional<QPoint> place(const QString &look)
    {
        m_lastPlace = ask(look, QStringLiteral("ui "));
        const QStringList w = m_lastPlace.split(u' ');
        if (w.size() < 5 || w[1] != QStringLiteral("at") || w[4] != QStringLiteral("covered=0"))
            return std::nullopt;
        return QPoint(w[2].toInt(), w[3].toInt());
    }

    // Where `look` places it once it has come to rest: the program says nothing on its screen
    // moves ("ui still 1") and two looks a moment apart agree.
    std::optional<QPoint> atRest(const QString &look, int ms = 15000)
    {
        QElapsedTimer t;
        t.start();
        std::optional<QPoint> last = place(look);
        QString motion, where;
        while (t.elapsed() < ms && m_app.state() == QProcess::Running) {
            QThread::msleep(100);
            motion = ask(QStringLiteral("ui still"), QStringLiteral("ui still "));
            const bool still = motion == QStringLiteral("ui still 1");
            const std::optional<QPoint> at = place(look);
            if (still && at && last && *at == *last)
                return at;
            where = at ? QStringLiteral("at %1,%2").arg(at->x()).arg(at->y()) : (u'"' + m_lastPlace + u'"');
            last = at;
        }
        std::fprintf(stderr, "\"%s\" not at rest after %d ms (last: %s; \"%s\")\n", qPrintable(look), ms, qPrintable(where),
                     qPrintable(motion));
        return std::nullopt;
    }

    bool moveTo(QPoint at) { return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}); }
    // Starts a click where the pointer is through `x` and returns at once (a bench timing what
    // follows goes on asking meanwhile).
    static void startClick(QProcess &x) { x.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}); }
    bool clickAt(QPoint at)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    }
    // A click on `text` (on the widget of class or object name `role`) once it is at rest.
    bool click(const QString &text, int ms = 15000) { return clickLook(QStringLiteral("ui find ") + text, ms); }
    bool clickRole(const QString &role, int ms = 15000) { return clickLook(QStringLiteral("ui role ") + role, ms); }

    // Types `text` (plain ASCII) into the focused widget.
    bool type(const QString &text) { return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}); }
    // Presses and releases `key` (an X key name: "Return", "Escape").
    bool key(const QString &key) { return xdotool({QStringLiteral("key"), key}); }

    // Waits until the current route is `route`.
    bool routeIs(const QString &route, int ms = 15000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && m_app.state() == QProcess::Running) {
            if (ask(QStringLiteral("route"), QStringLiteral("route ")) == QStringLiteral("route ") + route)
                return true;
            QThread::msleep(150);
        }
        return false;
    }

    // Waits until a text field has the keyboard focus, as a user waits for the caret.
    bool fieldFocused(int ms = 15000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && m_app.state() == QProcess::Running) {
            if (ask(QStringLiteral("ui focus"), QStringLiteral("ui focus ")).contains(QStringLiteral("Edit")))
                return true;
            QThread::msleep(100);
        }
        std::fprintf(stderr, "no text field took the focus after %d ms\n", ms);
        return false;
    }

    // From the home tab: the local library page, its empty list's scan sheet, `folder` typed as
    // the folder to scan (on the text input page once its field has the caret); the sheet's 扫描
    // button is left for the caller (its click starts the scan).
    bool openScanSheet(const QString &folder)
    {
        return click(QStringLiteral("主页")) && click(QStringLiteral("本地歌曲")) && routeIs(QStringLiteral("/songs/local"))
            && click(QStringLiteral("扫描本地歌曲")) && click(QStringLiteral("添加目录")) && click(QStringLiteral("手动输入路径"))
            && routeIs(QStringLiteral("/global/textInput")) && fieldFocused() && type(folder) && click(QStringLiteral("确定"))
            && atRest(QStringLiteral("ui find ") + folder).has_value() && atRest(QStringLiteral("ui role scanBtn")).has_value();
    }

private:
    bool clickLook(const QString &look, int ms)
    {
        const std::optional<QPoint> at = atRest(look, ms);
        return at && clickAt(*at);
    }
    bool xdotool(const QStringList &args)
    {
        QProcess x;
        x.start(QStringLiteral("xdotool"), args);
        return x.waitForFinished(10000) && x.exitStatus() == QProcess::NormalExit && x.exitCode() == 0;
    }
    QProcess &m_app;
    QString m_lastPlace;
};

// The monotonic clock in seconds (the clock of `perf record -k CLOCK_MONOTONIC`).
inline double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// With SONVIA_BENCH_GAPS=<ms>, prints a gap between two answers of the event loop at least that
// long, when it ended (ms into the run) and the monotonic clock then: to find it in a profile.
inline void showLoopGap(qint64 gapMs, qint64 endMs)
{
    static const int shown = qEnvironmentVariableIntValue("SONVIA_BENCH_GAPS");
    if (shown > 0 && gapMs >= shown)
        std::fprintf(stderr, "gap %lld ms at %lld ms, ending at monotonic %.3f s\n", qlonglong(gapMs), qlonglong(endMs),
                     monotonicSeconds());
}

// The event loop's answers to a reading line sent every 10 ms ("route"): the longest gap between
// two answers is the longest stall of the loop. Other lines the program prints go to the caller.
class LoopPings
{
public:
    explicit LoopPings(QProcess &app) : m_app(app) { m_clock.start(); }

    // Sends the next ping when it is due and reads what has come; `other` gets every line that is
    // not an answer to a ping.
    template<typename F>
    void pump(F &&other)
    {
        if (m_clock.elapsed() >= m_nextPing) {
            m_app.write("route\n");
            m_nextPing = m_clock.elapsed() + 10;
        }
        m_app.waitForReadyRead(2);
        while (m_app.canReadLine()) {
            const QByteArray line = m_app.readLine();
            if (line.startsWith("route ")) {
                const qint64 now = m_clock.elapsed();
                showLoopGap(now - m_lastAnswer, now);
                if (now - m_lastAnswer > m_longest) {
                    m_longest = now - m_lastAnswer;
                    m_longestAt = m_lastAnswer;
                }
                m_lastAnswer = now;
            } else {
                other(line);
            }
        }
    }
    void pump() { pump([](const QByteArray &) {}); }
    // Pumps for `ms`.
    void pumpFor(qint64 ms)
    {
        const qint64 end = m_clock.elapsed() + ms;
        while (m_clock.elapsed() < end && m_app.state() == QProcess::Running)
            pump();
    }
    // Counts gaps from now on only.
    void restart()
    {
        pumpFor(0);
        m_lastAnswer = m_clock.elapsed();
        m_longest = m_longestAt = 0;
    }
    qint64 elapsed() const { return m_clock.elapsed(); }
    qint64 longest() const { return m_longest; }
    qint64 longestAt() const { return m_longestAt; }

private:
    QProcess &m_app;
    QElapsedTimer m_clock;
    qint64 m_nextPing = 0, m_lastAnswer = 0, m_longest = 0, m_longestAt = 0;
};

// The runs of a bench that starts the program: SONVIA_BENCH_RUNS when it is set, else `fallback`.
inline int benchRuns(int fallback)
{
    const int runs = qEnvironmentVariableIntValue("SONVIA_BENCH_RUNS");
    return runs > 0 ? runs : fallback;
}

// The resident memory of process `pid` in KiB (0 when it has ended).
inline qint64 residentKiBOf(qint64 pid)
{
    std::FILE *f = std::fopen(QStringLiteral("/proc/%1/status").arg(pid).toLocal8Bit().constData(), "r");
    if (!f)
        return 0;
    char line[256];
    qint64 kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lld", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

// For profiling: when SONVIA_BENCH_HEAPTRACK names a folder, heaptrack is attached to process `pid`
// through `heaptrack`, its file `name` in that folder. False when it was asked for and did not attach.
inline bool attachHeaptrackWhenAsked(QProcess &heaptrack, qint64 pid, const QString &name)
{
    const QString folder = qEnvironmentVariable("SONVIA_BENCH_HEAPTRACK");
    if (folder.isEmpty())
        return true;
    heaptrack.setProcessChannelMode(QProcess::MergedChannels);
    heaptrack.start(QStringLiteral("heaptrack"), {QStringLiteral("-o"), folder + u'/' + name, QStringLiteral("-p"), QString::number(pid)});
    return heaptrack.waitForStarted(10000) && !sonvia::test::waitLine(heaptrack, QStringLiteral("injection finished"), 60000).isEmpty();
}

// The line the program reads a scan's end from: the snack bar it shows once `files` new songs are
// in the library and saved.
inline QString scanEndedLook(int files)
{
    return QStringLiteral("ui find 后台读取歌曲封面...(%1)").arg(files);
}

} // namespace sonvia::bench
