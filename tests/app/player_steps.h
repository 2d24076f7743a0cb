#pragma once
// Steps of a user at the player: the now-playing screen opened from the play bar, the player's
// state looked at until it settles, a look at the window kept as a picture for review.

#include "data/snv_database.h"
#include "support/render_file.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <functional>

namespace sonvia::test {

// What "nowplaying player" says: the player's state, position and length, full screen, the route.
struct UserPlayerState
{
    QString state;
    qint64 position = -1;
    qint64 duration = 0;
    bool full = false;
    QString route;
};

inline UserPlayerState userNowPlayingPlayer(UserHand &hand)
{
    static const QRegularExpression re(
        QStringLiteral("state=(\\w+) position=(-?\\d+) duration=(\\d+) full=(\\d) route=(\\S*)"));
    const auto m = re.match(hand.ask(QStringLiteral("nowplaying player"), QStringLiteral("nowplaying player ")));
    UserPlayerState p;
    if (!m.hasMatch())
        return p;
    p.state = m.captured(1);
    p.position = m.captured(2).toLongLong();
    p.duration = m.captured(3).toLongLong();
    p.full = m.captured(4) == QStringLiteral("1");
    p.route = m.captured(5);
    return p;
}

// Looks at the player until `done` holds (or `ms` pass); the last look.
inline UserPlayerState userPlayerUntil(UserHand &hand, const std::function<bool(const UserPlayerState &)> &done,
                                       int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    UserPlayerState p = userNowPlayingPlayer(hand);
    while (!done(p) && t.elapsed() < ms) {
        QThread::msleep(150);
        p = userNowPlayingPlayer(hand);
    }
    return p;
}

// Before the launch: the now-playing screen's immersion off in the settings under `home` (row
// 1200013 = 2), so its bars neither hide nor hold taps while the pointer rests.
inline void appNowPlayingImmersionOff(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    SnvDataBase::setSingleSync(SnvSingleValue(2), 1200013);
    SnvDataBase::closeForTests();
}

// Opens the now-playing screen as a user does: a click on the play bar's cover (the round player
// of the main tabs in a narrow window); true once its route is the top one.
inline bool userOpenNowPlaying(UserHand &hand)
{
    const QRect w = userWindowRect(hand);
    const bool narrow = w.isValid() && w.width() < w.height();
    return userClickRole(hand, narrow ? QStringLiteral("MyIndexMediaIcon") : QStringLiteral("circleMediaProgress"))
        && userRoute(hand, QStringLiteral("/musicWarp")) == QStringLiteral("route /musicWarp");
}

// From the main tabs of a wide window: the window made `size` with the window manager, then the
// now-playing screen opened from the play bar's round cover; true once its route is the top one.
inline bool userOpenNowPlayingAt(UserHand &hand, QSize size)
{
    return userResizeWindow(hand, QStringLiteral("circleMediaProgress"), size.width(), size.height())
        && userClickRole(hand, QStringLiteral("circleMediaProgress"))
        && userRoute(hand, QStringLiteral("/musicWarp")) == QStringLiteral("route /musicWarp");
}

// On the open now-playing screen, the queue's song row (found by its source tag "本地": the song's
// name is also the bar's title) opens its menu and `entry` is chosen there: the queue through the
// page button "歌单" of a tall wide window (`pageButton`), else a tap on the bar's title (from the
// main page); the wheel brings a menu row a small window leaves below.
inline bool userChooseInQueueRowMenu(UserHand &hand, bool pageButton, const QString &entry)
{
    if (!(pageButton ? userClick(hand, QStringLiteral("歌单")) : userClickRole(hand, QStringLiteral("warpTitle"))))
        return false;
    const auto row = userStill(hand, QStringLiteral("本地"));
    return row && hand.clickAt(*row, 3) && userStill(hand, QStringLiteral("添加到其他歌单")) && userReveal(hand, entry)
        && userClick(hand, entry);
}

// Keeps what the window shows now under renders/app/<name>.png for a reviewer to look at.
inline void userKeepShot(UserHand &hand, const QString &name)
{
    const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + QStringLiteral("/renders/app/") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(shot).path());
    const QImage seen = hand.look(userWindowRect(hand));
    if (seen.isNull() || !sonvia::test::saveRender(seen, shot))
        std::fprintf(stderr, "userKeepShot: %s not kept\n", qPrintable(shot));
}

} // namespace sonvia::test
