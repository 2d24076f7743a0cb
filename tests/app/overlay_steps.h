#pragma once
// Steps and looks of the lyric overlay and the screen mask in the real program: the drawer's
// switch a user turns the lyric overlay on and off with, the overlay process's own lines (where
// it placed its window, the commands it got), and the program's answers about the overlay.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/singletion_entity.h"
#include "data/snv_database.h"
#include "overlay/lyric_desktop_style.h"
#include "support/process_lines.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonvia::test {

// The screen mask page's switch.
inline const QString kMaskSwitch = QStringLiteral("显示屏幕遮罩");

// The user chose the desktop lyric with `style` on its style page before (rows of `home`).
inline void overlayLyricChosen(const QString &home, const MyLyricDesktopStyle_c &style)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    QCoro::waitFor([](QString json) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(QStringLiteral("3"), 1210010));
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(json, 1210009));
    }(style.toJsonStr()));
    SnvDataBase::closeForTests();
}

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

// The user turns the lyric overlay on with the drawer's switch: where its window settled once
// the overlay process connected; none when the switch, the link or the placement failed.
inline std::optional<QRect> userOpensLyricOverlay(QProcess &app, UserHand &hand)
{
    if (!userSwitchLyricOverlay(hand) || !overlayLines(app, 30000, nullptr, nullptr, QStringLiteral("overlay connected")))
        return std::nullopt;
    const std::optional<QRect> placed = overlaySettledPlace(app);
    if (!placed || placed->width() <= 0 || placed->height() <= 0)
        return std::nullopt;
    return placed;
}

// Asks `command` until its answer (the line starting with `prefix`) starts with `want`; the last
// answer either way.
inline QString overlayAskUntil(UserHand &hand, const QString &command, const QString &prefix, const QString &want,
                               int ms = 20000)
{
    return userAskUntil(hand, command, prefix, [&](const QString &line) { return line.startsWith(want); }, ms);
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

// The program's main window on screen ("ui window"); empty when it gives none.
inline QRect overlayMainWindow(UserHand &hand)
{
    const QStringList w = hand.ask(QStringLiteral("ui window"), QStringLiteral("ui window "), kUserAnswerMs).split(u' ');
    return w.size() < 6 ? QRect() : QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

// The mean of the colour channels (0 to 255) the display shows in `area`, as a user's eye sees
// it; -1 when it cannot be seen.
inline double overlayBrightness(UserHand &hand, QRect area)
{
    const QImage img = hand.look(area);
    if (img.isNull() || img.width() == 0 || img.height() == 0)
        return -1;
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            sum += qRed(c) + qGreen(c) + qBlue(c);
        }
    return sum / (3.0 * img.width() * img.height());
}

// The bounding box of the pure-red pixels of `img` (the highlighted line's colour these tests
// choose), in the picture's pixels.
inline QRect overlayRedBox(const QImage &img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) > 160 && qGreen(c) < 70 && qBlue(c) < 70)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Whether the brightness of `area` comes to satisfy `ok` within `ms` and then keeps to it for
// `forMs` (the settled look, not a frame on the way); the last brightness goes to `last`.
inline bool overlayLooksSettled(UserHand &hand, QRect area, const std::function<bool(double)> &ok, double *last = nullptr,
                                int forMs = 1000, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    QElapsedTimer held;
    bool holding = false;
    while (t.elapsed() < ms) {
        const double b = overlayBrightness(hand, area);
        if (last)
            *last = b;
        if (b >= 0 && ok(b)) {
            if (!holding) {
                holding = true;
                held.start();
            } else if (held.elapsed() >= forMs) {
                return true;
            }
        } else {
            holding = false;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace sonvia::test
