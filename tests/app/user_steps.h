#pragma once
// Steps a user takes in the program, built on UserHand: clicking a text once it has stopped
// moving (pages slide in), opening the settings from the side drawer, waiting for a route.

#include "support/render_file.h"
#include "user_hand.h"

#include <QElapsedTimer>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <functional>

namespace sonvia::test {

// The pause between two looks that must agree before a click.
inline constexpr int kUserLookGapMs = 100;

// Where `text` is shown once it has come to rest: the program says nothing on screen moves (no
// page, sheet or drawer sliding, no list scrolling, no layout running; "ui still") and two looks
// a moment apart find it at the same place.
inline std::optional<QPoint> userStill(UserHand &hand, const QString &text, bool role = false, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    const auto look = [&] { return role ? hand.findRole(text, 2000) : hand.find(text, 2000); };
    std::optional<QPoint> last = look();
    QString moving;
    while (t.elapsed() < ms) {
        QThread::msleep(kUserLookGapMs);
        const bool still = hand.still(&moving);
        const auto at = look();
        if (still && at && last && *at == *last)
            return at;
        last = at;
    }
    std::fprintf(stderr, "userStill: \"%s\" not at rest after %d ms (%s; moving: %s)\n", qPrintable(text), ms,
                 last ? "shown" : "not shown", qPrintable(moving));
    return std::nullopt;
}

// Where `text` is shown once the widget showing it stands (two looks a moment apart find it at
// the same place), whatever else still moves: for what leaves again by itself, such as a snack
// bar's button, which a user presses as soon as it stands still.
inline std::optional<QPoint> userStanding(UserHand &hand, const QString &text, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    std::optional<QPoint> last = hand.find(text, ms);
    while (last && t.elapsed() < ms) {
        QThread::msleep(kUserLookGapMs);
        const auto at = hand.find(text, 2000);
        if (at && *at == *last)
            return at;
        last = at;
    }
    std::fprintf(stderr, "userStanding: \"%s\" not standing after %d ms (%s)\n", qPrintable(text), ms,
                 last ? "shown" : "not shown");
    return std::nullopt;
}

// How many of the shown texts are exactly `text`.
inline int userShownCount(UserHand &hand, const QString &text)
{
    QString all = hand.texts();
    all.remove(0, QStringLiteral("ui texts ").size());
    return int(all.split(QStringLiteral(" | ")).count(text));
}

inline bool userClick(UserHand &hand, const QString &text, int ms = 15000)
{
    const auto at = userStill(hand, text, false, ms);
    return at && hand.clickAt(*at);
}

inline bool userClickRole(UserHand &hand, const QString &role, int ms = 15000)
{
    const auto at = userStill(hand, role, true, ms);
    return at && hand.clickAt(*at);
}

// Turns the wheel `steps` at a time (negative: up) over the main window until `text` shows (at
// most `turns` times), over its left and its right half in turn: a wide page scrolls its two
// columns apart.
inline bool userReveal(UserHand &hand, const QString &text, int steps = 5, int turns = 40)
{
    for (int i = 0; i <= turns; ++i) {
        // Looked for once the page has come to rest: on a busy machine a page may still slide in
        // at the first look (a text above would be scrolled past), and a text can pass between
        // two looks while the list still glides after a turn.
        QElapsedTimer rest;
        rest.start();
        while (!hand.still() && rest.elapsed() < (i == 0 ? 5000 : 1500))
            QThread::msleep(kUserLookGapMs);
        // After a turn, as long as the page may take to scroll; found as soon as it shows.
        if (hand.find(text, i == 0 ? 300 : 500))
            return true;
        const QStringList w = hand.ask(QStringLiteral("ui window"), QStringLiteral("ui window "), kUserAnswerMs).split(u' ');
        if (w.size() < 6)
            return false;
        const int x = w[2].toInt() + w[4].toInt() * (i % 2 ? 3 : 1) / 4;
        hand.wheel(QPoint(x, w[3].toInt() + w[5].toInt() / 2), steps);
    }
    return false;
}

// Where the newest visible widget of class (or object name) `role` is on screen ("ui rect");
// empty when none is shown.
inline QRect userRoleRect(UserHand &hand, const QString &role)
{
    const QStringList r = hand.ask(QStringLiteral("ui rect ") + role, QStringLiteral("ui "), kUserAnswerMs).split(u' ');
    if (r.size() < 6 || r[1] != QStringLiteral("rect"))
        return {};
    return QRect(r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt());
}

// What the display shows of the newest visible widget of class (or object name) `role`, kept
// as build/renders/app/<shotName>.png for review; null when none is shown.
inline QImage userLookRole(UserHand &hand, const QString &role, const QString &shotName)
{
    const QRect box = userRoleRect(hand, role);
    if (!box.isValid())
        return {};
    const QImage shot = hand.look(box).convertToFormat(QImage::Format_RGB32);
    if (!shot.isNull())
        sonvia::test::saveRender(shot,
                                 QStringLiteral(SONVIA_BINARY_DIR "/renders/app/") + shotName + QStringLiteral(".png"));
    return shot;
}

// The main window's place on screen ("ui window"); empty when the program does not say.
inline QRect userWindowRect(UserHand &hand)
{
    const QStringList w = hand.ask(QStringLiteral("ui window"), QStringLiteral("ui window "), kUserAnswerMs).split(u' ');
    if (w.size() < 6)
        return {};
    return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

// Asks `command` (its answer starts with `prefix`) every `gapMs` until `done` holds for the answer;
// the last answer either way.
inline QString userAskUntil(UserHand &hand, const QString &command, const QString &prefix,
                            const std::function<bool(const QString &)> &done, int ms, int gapMs = 150)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(command, prefix);
        if (done(line))
            break;
        QThread::msleep(gapMs);
    }
    return line;
}

// Asks `command` every 300 ms until its answer (starting with `prefix`) matches `want`; the match
// of the last answer either way.
inline QRegularExpressionMatch userAskMatch(UserHand &hand, const QString &command, const QString &prefix,
                                            const QRegularExpression &want, int ms)
{
    const QString line = userAskUntil(hand, command, prefix,
                                      [&](const QString &l) { return want.match(l).hasMatch(); }, ms, 300);
    return want.match(line);
}

// Polls the current route until it is `route`; the last answer either way.
inline QString userRoute(UserHand &hand, const QString &route, int ms = 15000)
{
    const QString want = QStringLiteral("route ") + route;
    return userAskUntil(hand, QStringLiteral("route"), QStringLiteral("route "),
                        [&](const QString &line) { return line == want; }, ms);
}

// Taps the top page's back button until `route` is the current one (at most `backs` taps), each
// next tap once the previous one has left its page; whether `route` was reached.
inline bool userBackTo(UserHand &hand, const QString &route, int backs = 4)
{
    const QString want = QStringLiteral("route ") + route;
    QString now = hand.ask(QStringLiteral("route"), QStringLiteral("route "), kUserAnswerMs);
    if (now.isEmpty())
        return false;
    for (int i = 0; now != want; ++i) {
        if (i == backs || !userClickRole(hand, QStringLiteral("backBtn")))
            return false;
        const QString left = now;
        QElapsedTimer t;
        t.start();
        // A look the busy program did not answer is not a route left.
        while (now == left && t.elapsed() < 15000) {
            QThread::msleep(100);
            if (const QString line = hand.ask(QStringLiteral("route"), QStringLiteral("route ")); !line.isEmpty())
                now = line;
        }
    }
    return true;
}

// Where the program's tray icon is on the desktop's tray ("ui tray"), once the tray shows it;
// empty when it never does.
inline QRect userTrayIcon(UserHand &hand, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    do {
        const QStringList g = hand.ask(QStringLiteral("ui tray"), QStringLiteral("ui tray "), kUserAnswerMs).split(u' ');
        if (g.size() >= 7 && g[6] == QStringLiteral("shown=1"))
            return QRect(g[2].toInt(), g[3].toInt(), g[4].toInt(), g[5].toInt());
        QThread::msleep(150);
    } while (t.elapsed() < ms);
    return {};
}

// A right click on the program's tray icon opens its menu; where the menu shows (empty when no
// icon or no menu shows).
inline QRect userTrayMenu(UserHand &hand)
{
    const QRect icon = userTrayIcon(hand);
    if (icon.isEmpty() || !hand.clickAt(icon.center(), 3)) {
        std::fprintf(stderr, "userTrayMenu: no tray icon shown\n");
        return {};
    }
    QElapsedTimer t;
    t.start();
    for (QRect menu; t.elapsed() < 15000; QThread::msleep(kUserLookGapMs))
        if (menu = userRoleRect(hand, QStringLiteral("QMenu")); !menu.isEmpty())
            return menu;
    std::fprintf(stderr, "userTrayMenu: the tray menu did not open\n");
    return {};
}

// Where the open menu `menu` shows the entry `label` at rest (a text of the same words elsewhere
// is not it).
inline std::optional<QPoint> userMenuEntry(UserHand &hand, const QRect &menu, const QString &label)
{
    const auto at = userStill(hand, label, false, 5000);
    if (at && menu.contains(*at))
        return at;
    std::fprintf(stderr, "userMenuEntry: the menu shows no \"%s\" (%s)\n", qPrintable(label), qPrintable(hand.texts()));
    return std::nullopt;
}

// The tray menu opened and its entry `label` clicked.
inline bool userTrayEntry(UserHand &hand, const QString &label)
{
    const QRect menu = userTrayMenu(hand);
    const auto at = menu.isEmpty() ? std::nullopt : userMenuEntry(hand, menu, label);
    return at && hand.clickAt(*at);
}

// The side drawer's settings button opens the settings index.
inline bool userOpenSettings(UserHand &hand)
{
    return userClickRole(hand, QStringLiteral("drawerBtn")) && userClickRole(hand, QStringLiteral("drawerSettingBtn"))
        && userRoute(hand, QStringLiteral("/setting")) == QStringLiteral("route /setting");
}

// Opens the side drawer (unless it is open: a switch or sheet of it leaves it open) and taps
// its row `title`, wheeling the drawer's list (it scrolls in a small window) until the row shows.
inline bool userClickDrawerRow(UserHand &hand, const QString &title)
{
    // A drawer left open and turned may show the row itself.
    if (hand.find(title, 300))
        return userClick(hand, title);
    // A drawer left open shows its rows (perhaps still under a page going away): looked for once.
    if (!hand.shows(QStringLiteral("全屏显示")) && !userClickRole(hand, QStringLiteral("drawerBtn")))
        return false;
    // In a low window the second row may lie below the drawer's fold: then its first row.
    auto row = userStill(hand, QStringLiteral("全屏显示"), false, 4000);
    if (!row)
        row = userStill(hand, QStringLiteral("悬浮歌词"));
    if (!row)
        return false;
    for (int i = 0; i < 20 && !hand.find(title, 300); ++i)
        hand.wheel(*row, 2);
    return userClick(hand, title);
}

// Waits until a text field has the keyboard focus, as a user waits for the caret.
inline bool userFieldFocused(UserHand &hand, int ms = 15000)
{
    return userAskUntil(hand, QStringLiteral("ui focus"), QStringLiteral("ui focus "),
                        [](const QString &line) { return line.contains(QStringLiteral("Edit")); }, ms)
        .contains(QStringLiteral("Edit"));
}

// In the folder choice: 手动输入路径, `folder` typed on the text input page once its field has the
// caret, and 确定; true once the page has closed and `folder` is listed.
inline bool userTypeFolder(UserHand &hand, const QString &folder)
{
    return userClick(hand, QStringLiteral("手动输入路径"))
        && userRoute(hand, QStringLiteral("/global/textInput")) == QStringLiteral("route /global/textInput")
        && userFieldFocused(hand) && hand.type(folder) && userClick(hand, QStringLiteral("确定"))
        && hand.gone(QStringLiteral("添加路径")) && hand.find(folder);
}

// From the home tab: the local library page, its empty list's scan sheet, `folder` typed as the
// folder to scan, and 扫描; true once `shown` (a song's title) is on the page.
inline bool userScanLibrary(UserHand &hand, const QString &folder, const QString &shown)
{
    return userClick(hand, QStringLiteral("主页")) && userClick(hand, QStringLiteral("本地歌曲"))
        && userClick(hand, QStringLiteral("扫描本地歌曲")) && userClick(hand, QStringLiteral("添加目录"))
        && userTypeFolder(hand, folder) && userClick(hand, QStringLiteral("扫描")) && hand.find(shown, 60000);
}

// Clicks into the field `role` (a labelled input) until its text takes the keys, as a user clicks
// again on the text when the first click found no caret: an empty field's text line lies across
// its middle, a filled one's below its label. True once a text editor inside the field has the
// focus (the field before it keeps the focus when a click misses).
inline bool userClickInput(UserHand &hand, const QString &role)
{
    if (!userStill(hand, role, true) || !hand.findRoleWhole(role))
        return false;
    const QRect field = userRoleRect(hand, role);
    if (!field.isValid())
        return false;
    for (const int y : {field.center().y(), field.top() + field.height() * 2 / 3}) {
        if (!hand.clickAt(QPoint(field.center().x(), y)))
            return false;
        if (hand.ask(QStringLiteral("ui focus"), QStringLiteral("ui focus "), kUserAnswerMs).contains(QStringLiteral("Edit"))
            && hand.ask(QStringLiteral("ui focusin ") + role, QStringLiteral("ui focusin "), kUserAnswerMs)
                   == QStringLiteral("ui focusin 1"))
            return true;
    }
    return false;
}

// On the login page: the password tab, the account and the password typed, the sign-in button,
// and the agreement accepted when it is asked for; true once the program is signed in.
inline bool userSignInByPassword(UserHand &hand, const QString &account, const QString &password, int ms = 60000)
{
    // The page fills in the account last signed in: typed over.
    if (!userClick(hand, QStringLiteral("密码登录")) || !userClickInput(hand, QStringLiteral("accountInput"))
        || !hand.key(QStringLiteral("ctrl+a")) || !hand.type(account) || !userClickInput(hand, QStringLiteral("passwdInput"))
        || !hand.key(QStringLiteral("ctrl+a")) || !hand.type(password)
        || !userClickRole(hand, QStringLiteral("passwdSignBtn")))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // The alert's button is clicked once the alert has come to rest: a click while it still
        // zooms in can land on the barrier around it, which closes it unanswered.
        if (hand.shows(QStringLiteral("是否同意以下协议")))
            userClick(hand, QStringLiteral("确定"), 5000);
        if (hand.ask(QStringLiteral("user"), QStringLiteral("user ")).startsWith(QStringLiteral("user login=1")))
            return true;
        QThread::msleep(300);
    }
    return false;
}

// Resizes the program's window as a user drags its border (found under the text `anchor`, or at
// its centre when `anchor` is empty or not shown) and waits until the window has the size; false
// when it never takes it.
inline bool userResizeWindow(UserHand &hand, const QString &anchor, int w, int h)
{
    std::optional<QPoint> at = anchor.isEmpty() ? std::nullopt : hand.find(anchor, 5000);
    if (!at) {
        const QStringList g = hand.ask(QStringLiteral("ui window"), QStringLiteral("ui window"), kUserAnswerMs).split(u' ');
        if (g.size() >= 6)
            at = QPoint(g[2].toInt() + g[4].toInt() / 2, g[3].toInt() + g[5].toInt() / 2);
    }
    if (!at || !hand.resizeWindowAt(*at, w, h))
        return false;
    const QString want = QStringLiteral(" %1 %2 active=").arg(w).arg(h);
    for (int i = 0; i < 100; ++i) {
        if (hand.ask(QStringLiteral("ui window"), QStringLiteral("ui window")).contains(want))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Settings → "音视频播放" → "均衡器" in a window made `w`×`h` on the way; true once the page's bands
// ("31.00") stand still.
inline bool userOpenEqualiser(UserHand &hand, int w, int h)
{
    return userOpenSettings(hand) && userResizeWindow(hand, QStringLiteral("音视频播放"), w, h)
        && userReveal(hand, QStringLiteral("音视频播放")) && userClick(hand, QStringLiteral("音视频播放"))
        && userRoute(hand, QStringLiteral("/setting/musicplay")) == QStringLiteral("route /setting/musicplay")
        && userReveal(hand, QStringLiteral("均衡器")) && userClick(hand, QStringLiteral("均衡器"))
        && userRoute(hand, QStringLiteral("/setting/musicplay/eq")) == QStringLiteral("route /setting/musicplay/eq")
        && userStill(hand, QStringLiteral("31.00"));
}

} // namespace sonvia::test
