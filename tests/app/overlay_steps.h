#pragma once
// Steps and looks of the lyric overlay and the screen mask in the real program: the drawer's
// switch a user turns the lyric overlay on and off with, the overlay process's own lines (where
// it placed its window, the commands it got), and the program's answers about the overlay.

#include "support/process_lines.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <optional>

namespace sonvia::test {

// The side drawer's switch of the lyric overlay.
inline bool userSwitchLyricOverlay(UserHand &hand) { return userClickDrawerRow(hand, QStringLiteral("悬浮歌词")); }

// Reads the program's output (the overlay process's lines come through it) for `ms`, or until a
// line starts with `until` when one is given: where the overlay last said it placed its window
// ("overlay placed x y w h") and the commands it handled ("overlay cmd <n>") go to `placed` and
// `cmds`; whether `until` came (true when none was asked for).
inline bool overlayLines(QProcess &app, int ms, std::optional<QRect> *placed, QList<int> *cmds = nullptr,
                         const QString &until = {})
{
    static const QRegularExpression place(QStringLiteral("^overlay placed (-?\\d+) (-?\\d+) (\\d+) (\\d+)$"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        while (app.canReadLine()) {
            const QString line = QString::fromUtf8(app.readLine()).trimmed();
            if (const auto m = place.match(line); m.hasMatch() && placed)
                *placed = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            if (line.startsWith(QStringLiteral("overlay cmd ")) && cmds)
                cmds->append(line.mid(12).toInt());
            if (!until.isEmpty() && line.startsWith(until))
                return true;
        }
        app.waitForReadyRead(100);
    }
    return until.isEmpty();
}

// Where the overlay's window settled: its placements (the last one comes a second after the
// first) have stopped for `quietMs`; none when it never placed it within `ms`.
inline std::optional<QRect> overlaySettledPlace(QProcess &app, int ms = 20000, int quietMs = 2500)
{
    QElapsedTimer t;
    t.start();
    std::optional<QRect> placed;
    while (t.elapsed() < ms) {
        std::optional<QRect> now;
        overlayLines(app, quietMs, &now);
        if (now)
            placed = now;
        else if (placed)
            return placed;
    }
    return placed;
}

// Asks `command` until its answer (the line starting with `prefix`) starts with `want`; the last
// answer either way.
inline QString overlayAskUntil(UserHand &hand, const QString &command, const QString &prefix, const QString &want,
                               int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(command, prefix);
        if (line.startsWith(want))
            break;
        QThread::msleep(150);
    }
    return line;
}

// The program's overlay link ("overlay shown=<0|1> link=<0|1>") once it reads `want`.
inline QString overlayState(UserHand &hand, const QString &want, int ms = 20000)
{
    return overlayAskUntil(hand, QStringLiteral("overlay state"), QStringLiteral("overlay shown="), want, ms);
}

// The screen mask as the program holds it ("overlay mask enable=<0|1> opacity=… color=…") once it
// starts with `want`.
inline QString overlayMaskState(UserHand &hand, const QString &want, int ms = 20000)
{
    return overlayAskUntil(hand, QStringLiteral("overlay mask state"), QStringLiteral("overlay mask "), want, ms);
}

} // namespace sonvia::test
