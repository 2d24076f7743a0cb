#pragma once
// Acting on the real program as a user does: an X server of the test's own (nothing else draws on
// it, so a position on screen is the program's), the pointer moved and clicked and keys pressed
// through the window system (xdotool). The program only says where a text or widget is shown
// ("ui find", "ui role"); every action goes through X to whatever is under the pointer.

#include "support/private_display.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace sonvia::test {

// How long a look that must be answered (what is shown, the route, the window) waits for a busy
// program: a look it did not answer is no answer, neither "shown" nor "not shown".
inline constexpr int kUserAnswerMs = 30000;

// What runs on a test's display besides the program: a user's desktop has a reparenting window
// manager (openbox), a compositing manager (xcompmgr) and a system tray (trayer, at the screen's
// top right); the few behaviours that differ without a compositor are tried on a desktop without
// one.
enum class UserDesktop { Composited, WithoutCompositor };

class UserDisplay
{
public:
    ~UserDisplay();
    // Starts Xvfb at 1920x1080 with openbox, the tray and, for a composited desktop, xcompmgr; true
    // once the window manager manages the screen, the tray takes icons (and the compositor
    // composites).
    bool start(UserDesktop desktop = UserDesktop::Composited);
    // ":<n>", empty before start().
    QString name() const { return m_server.name(); }
    // Starts a compositing manager (xcompmgr) on the display; true once it composites (at once
    // when one does already).
    bool startCompositor();
    // Ends the compositing manager, as when a user's compositor crashes or is switched off; true
    // once nothing composites.
    bool stopCompositor();
    // Whether a compositing manager owns the display's "_NET_WM_CM_S0" selection.
    bool compositing() const;
    // Whether a window manager says it manages the screen ("_NET_SUPPORTING_WM_CHECK").
    bool managed() const;
    // Whether a system tray owns the display's "_NET_SYSTEM_TRAY_S0" selection.
    bool trayShown() const;

private:
    PrivateDisplay m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_tray;
    std::unique_ptr<QProcess> m_compositor;
};

// Starts `sonvia` with `args` on `display` (xcb) without waiting for anything; true once the
// process runs. `extraEnv` holds "NAME=value" to set and "-NAME" to leave out.
bool appLaunchOn(QProcess &app, const QString &dataDir, const UserDisplay &display, const QStringList &args = {},
                 const QStringList &extraEnv = {});
// Starts `sonvia` with `args` on `display` (xcb), as appStart does otherwise.
bool appStartOn(QProcess &app, const QString &dataDir, const UserDisplay &display, const QStringList &args = {},
                const QStringList &extraEnv = {});

class UserHand
{
public:
    UserHand(QProcess &app, const UserDisplay &display) : m_app(app), m_display(display.name()) {}

    // Where the program shows `text` (uncovered), asking until `ms` pass (and past them while the
    // busy program leaves a look unanswered).
    std::optional<QPoint> find(const QString &text, int ms = 10000);
    // Where the first of `texts` that is shown (uncovered) is, asking for each in turn until `ms` pass.
    std::optional<QPoint> findAny(const QStringList &texts, int ms = 10000);
    // Where the newest visible widget of class (or object name) `role` is.
    std::optional<QPoint> findRole(const QString &role, int ms = 10000);
    // Whether `text` is shown uncovered and whole (not cut with "…", not clipped by a parent or the
    // window's edge), asking until `ms` pass; false when it is not shown or stays cut.
    bool findWhole(const QString &text, int ms = 10000);
    // The same for the newest visible widget of class (or object name) `role`.
    bool findRoleWhole(const QString &role, int ms = 10000);
    // Every text shown cut now (for failure messages).
    QString cutTexts();
    // Whether `text` is shown now (covered or not), without waiting for it to show; a look the
    // program never answers fails the test.
    bool shows(const QString &text);
    // Whether `text` comes to be shown uncovered within `appearMs` and then stays shown, uncovered
    // and whole, for `forMs` without a break: the settled state, not a transient.
    bool staysShown(const QString &text, int forMs = 1500, int appearMs = 10000);
    // The same for the newest visible widget of class (or object name) `role`.
    bool roleStaysShown(const QString &role, int forMs = 1500, int appearMs = 10000);
    // Whether `text` stays away (not shown at all) for `forMs`.
    bool staysGone(const QString &text, int forMs = 1500);
    // Waits until `text` is no longer shown.
    bool gone(const QString &text, int ms = 10000);
    // Moves the pointer to `text` and clicks there (button 1 left, 3 right).
    bool click(const QString &text, int ms = 10000, int button = 1);
    bool clickRole(const QString &role, int ms = 10000, int button = 1);
    bool clickAt(QPoint at, int button = 1);
    // Presses the pointer at `from`, moves to `to` in steps, releases.
    bool drag(QPoint from, QPoint to, int steps = 10);
    // The same, with `whileHeld` run at `to` before the release (a look at what is dragged).
    bool dragHolding(QPoint from, QPoint to, const std::function<void()> &whileHeld, int steps = 10);
    // Drags `uris` (file paths are taken as local files) from a drag source window of the test's
    // own onto `to` and drops them there, through XDND as a file manager does; the action the
    // target took once it has finished with the drop ("copy", "move", "link", "none" when it
    // refused the drop, "unfinished" when it never finished), empty when the drag could not be
    // made.
    QString dropUris(const QStringList &uris, QPoint to);
    // The same with a text (a browser's dragged selection).
    QString dropText(const QString &text, QPoint to);
    // Turns the wheel at `at`: positive steps scroll down.
    bool wheel(QPoint at, int steps);
    // Turns the wheel over `text`, or over the window's middle while `text` is out of sight, until
    // `text` shows whole; whether it did.
    bool wheelUntilWhole(const QString &text);
    // Moves the pointer without a click.
    bool moveTo(QPoint at);
    // What the display shows in `area` (screen coordinates), as the user sees it; null on failure.
    QImage look(QRect area);
    // Closes the top-level window under `at` as the window manager's close does (a
    // WM_DELETE_WINDOW message to the client window inside the manager's frame).
    bool closeWindowAt(QPoint at);
    // Resizes the top-level window under `at` through the window manager (a configure request to
    // the client window, as `xdotool windowsize` sends it).
    bool resizeWindowAt(QPoint at, int width, int height);
    // Presses a key combination ("Return", "ctrl+a", "Escape").
    bool key(const QString &combo);
    // Types `text` into the focused widget.
    bool type(const QString &text);
    // Whether the program says nothing on screen moves now ("ui still": no page, sheet or drawer
    // sliding, no list scrolling, no layout running); what moves goes to `moving`.
    bool still(QString *moving = nullptr);
    // Every text the program shows now (for failure messages).
    QString texts();
    // The program's answer to one automation line (the first line from it that starts with
    // `prefix`), empty when it gives none within `ms`; never an answer to an earlier line.
    QString ask(const QString &command, const QString &prefix, int ms = 5000);

private:
    bool xdotool(const QStringList &args);
    // Pauses between two looks of a poll that started at `t`; false once `ms` have passed.
    bool pollAgain(const QElapsedTimer &t, int ms);
    // The same after a look the program answered or (`answered` false) did not.
    bool pollAgain(const QElapsedTimer &t, int ms, bool answered);
    bool askWhole(const QString &command, int ms);
    bool staysWhole(const QString &command, int forMs, int appearMs);
    QString dropFromSource(const QStringList &sourceArgs, QPoint to);
    std::optional<QPoint> askPlace(const QString &command, bool acceptCovered, bool *answered = nullptr);
    QProcess &m_app;
    QString m_display;
};

} // namespace sonvia::test
