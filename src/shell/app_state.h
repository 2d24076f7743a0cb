#pragma once
// The start-up of the main process: the construction of the stores the modules registered (in
// their slots' order), the start step (on the first build) with its watchdog, the ready step (the
// modules' ready phases in order, when the window is ready), the tray, the hand-over of later
// launches' files, and the fatal error screen naming the failed step. The shell's own stores and
// steps are registered in shell_module.cpp.

#include "core/app_modules.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class LoopTimer_c;
class MyMainWindow;
class PlatformTray_c;
class EventzqOnce_c;

class MyAppState : public QObject
{
    Q_OBJECT
public:
    MyAppState();
    ~MyAppState() override;

    static MyAppState *current();
    static bool started();
    static bool ready();
    static bool noAnimation();

    // The registered store builders in slot order, and their run (a failure ends it).
    static QList<SnvAppStep_c> storeSteps();
    static QCoro::Task<> initStore();

    // The root build: the first one starts the start step once; after it the window's pages.
    void build();
    QCoro::Task<> onInitAppStart();
    // The ready step: runs the ready phases once, in order (the steps of one phase together); a
    // step that fails is logged and the others go on.
    QCoro::Task<> onInitAppLast();
    static constexpr SnvPhase_e firstReadyPhase = SnvPhase_e::ReadyLog;
    static constexpr SnvPhase_e lastReadyPhase = SnvPhase_e::ReadyCacheTrim;

    // The first page by the kind of run: first run, same build (the start page), or another
    // build (its upgrade steps, then the greeting page's news).
    static QCoro::Task<> startRoute();
    // The upgrade steps for a last started build (several may apply).
    static void upgradeFrom(int lastVersion);

    // What the player does at start once the playlist store has started.
    enum class StartPlay_e { Pause, Play, Nothing };
    static StartPlay_e startPlayAction(bool filesGiven, bool hasSource, bool restoredSong, bool autoStartPlay);
    // The ready steps of the shell that do more than one call: the player's start action, and
    // ffmpeg's setup (through the first-data page) when it is missing.
    static QCoro::Task<> startPlay();
    static QCoro::Task<> setupFFmpeg();

    // Watchdog of the ready step (10 s after the start step).
    static constexpr int watchdogMs = 10000;
    bool watchdogPending() const { return bool(m_watchdog); }
    // Called by the watchdog (also counted for tests).
    int watchdogFired = 0;
    // The greeting plugin's tip, this long after the ready step's late data (when the plugin is
    // on).
    static constexpr int helloTipDelayMs = 1000;
    void scheduleHelloTip();

    MyMainWindow *window() const { return m_window; }
    PlatformTray_c *tray() const { return m_tray.get(); }
    void initDesktopSystemTray();

    // The hand-over of a later launch: foreground, then its files play; until the start has
    // passed the first-run agreement they wait (see openLaunchGate).
    static void onSecondLaunch(const QStringList &list);
    // The start passed the agreement (or there was none to pass): what waited plays now, later
    // hand-overs play at once.
    static void openLaunchGate();
    static bool launchGateOpen();
    // The list's text form: "[a, b]".
    static QString listText(const QStringList &list);

    // Shows the fatal error screen as the whole application.
    static void showError(const QString &where, const QString &error, const QString &stack = QString());

    // Tests: flags back to the start.
    static void resetForTest();

    // Starts the ready step's watchdog (the start step does this when it ends).
    void startWatchdog();

protected:
    // Window minimise and restore reach the global store's life-cycle state.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MyMainWindow *m_window = nullptr;
    std::unique_ptr<PlatformTray_c> m_tray;
    std::unique_ptr<LoopTimer_c> m_watchdog;
    std::unique_ptr<LoopTimer_c> m_helloTip;
    std::unique_ptr<EventzqOnce_c> m_startOnce;
};

// The main process (after the single-instance check): answers false when another process holds
// the guard (this one then exits after 3 s).
QCoro::Task<bool> runMain(QStringList args);
