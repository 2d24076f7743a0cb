#pragma once
// Steps a user takes in the library: songs dropped on the window from a file manager, the local
// library page opened from the home tab, a row tapped once it has come to rest, and a look at
// what the player plays.

#include "user_steps.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace sonvia::test {

// Drags `uris` (links or file paths) from a file manager's window onto the middle of the program's
// window and drops them there; true once the program took them.
inline bool userDropOnWindow(UserHand &hand, const QStringList &uris)
{
    const QRect window = userWindowRect(hand);
    return !window.isEmpty() && hand.dropUris(uris, window.center()) == QStringLiteral("copy");
}

// From the home tab: the local library page, once its list has come to rest.
inline bool userOpenLocalSongs(UserHand &hand)
{
    return userClick(hand, QStringLiteral("主页")) && userClick(hand, QStringLiteral("本地歌曲"))
        && userRoute(hand, QStringLiteral("/songs/local")) == QStringLiteral("route /songs/local");
}

// The player's state, position (ms) and source as the program reports them.
struct UserPlayer
{
    QString state;
    qint64 pos = -1;
    QString src;
};

inline UserPlayer userPlayer(UserHand &hand)
{
    static const QRegularExpression re(QStringLiteral("^player state=(\\S*) pos=(-?\\d+) src=(.*)$"));
    const QRegularExpressionMatch m = re.match(hand.ask(QStringLiteral("player"), QStringLiteral("player "), 3000));
    if (!m.hasMatch())
        return {};
    return {m.captured(1), m.captured(2).toLongLong(), m.captured(3)};
}

// Waits until the player plays a source ending in `srcEnd` at `minPos` ms or later; the last look
// goes to `last`.
inline bool userPlaying(UserHand &hand, const QString &srcEnd, qint64 minPos = 1, int ms = 30000, UserPlayer *last = nullptr)
{
    QElapsedTimer t;
    t.start();
    UserPlayer p;
    while (t.elapsed() < ms) {
        p = userPlayer(hand);
        if (p.state == QStringLiteral("Play") && p.src.endsWith(srcEnd) && p.pos >= minPos)
            break;
        QThread::msleep(200);
    }
    if (last)
        *last = p;
    return p.state == QStringLiteral("Play") && p.src.endsWith(srcEnd) && p.pos >= minPos;
}

// Turns the wheel over `anchor` (down `downTurns` times, then up) until `text` shows, then taps
// it once it has come to rest (button 1 left, 3 right).
inline bool userTapInList(UserHand &hand, const QString &text, const QString &anchor, int button = 1, int downTurns = 5)
{
    for (int i = 0; i < 3 * downTurns; ++i) {
        if (hand.find(text, 500)) {
            const auto at = userStill(hand, text);
            return at && hand.clickAt(*at, button);
        }
        const auto at = userStill(hand, anchor, false, 5000);
        if (!at)
            return false;
        hand.wheel(*at, i < downTurns ? 2 : -2);
    }
    return false;
}

// Where the index strip at the list's right edge shows `tag` ("?" is its search cell), uncovered
// (the best match of "ui find" is a text of the strip itself).
inline std::optional<QPoint> userStripTag(UserHand &hand, const QString &tag, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    do {
        const QString line = hand.ask(QStringLiteral("ui find ") + tag, QStringLiteral("ui "));
        const QStringList w = line.split(u' ');
        if (line.startsWith(QStringLiteral("ui at ")) && line.contains(QStringLiteral("widget=MyIndexBar")) && w.size() >= 5
            && w[4] == QStringLiteral("covered=0"))
            return QPoint(w[2].toInt(), w[3].toInt());
        QThread::msleep(200);
    } while (t.elapsed() < ms);
    return std::nullopt;
}

} // namespace sonvia::test
