#pragma once
// The start-up of the main process: the ordered construction of the stores, the start step (on
// the first build) with its watchdog, the ready step (when the window is ready), the tray, the
// hand-over of later launches' files, and the fatal error screen naming the failed step.

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class LoopTimer_c;
class MyMainWindow;
class PlatformTray_c;
class EventzqOnce_c;

// One step of the store construction or of the ready step: its name and what it does (awaited
// work included).
struct MyStoreStep_c
{
    QString name;
    std::function<QCoro::Task<>()> run;
};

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

    // The store construction, in its order; the one list of it.
    static QList<MyStoreStep_c> storeSteps();
    static QCoro::Task<> initStore();
    // Extra options of the player (tests: "ao" "null").
    static QList<std::pair<QString, QString>> playerOptions;

    // The root build: the first one starts the start step once; after it the window's pages.
    void build();
    QCoro::Task<> onInitAppStart();
    // The ready step: runs its steps once, in order; a step that fails is logged and the others
    // go on.
    QCoro::Task<> onInitAppLast();
    // The ready step's steps, in their order; the one list of it.
    QList<MyStoreStep_c> readySteps();

    // The first page by the kind of run: first run, same build (the start page), or another
    // build (its upgrade steps, then the greeting page's news).
    static QCoro::Task<> startRoute();
    // The upgrade steps for a last started build (several may apply).
    static void upgradeFrom(int lastVersion);

    // What the player does at start once the playlist store has started.
    enum class StartPlay_e { Pause, Play, Nothing };
    static StartPlay_e startPlayAction(bool filesGiven, bool hasSource, bool restoredSong, bool autoStartPlay);

    // Watchdog of the ready step (10 s after the start step).
    static constexpr int watchdogMs = 10000;
    bool watchdogPending() const { return bool(m_watchdog); }
    // Called by the watchdog (also counted for tests).
    int watchdogFired = 0;
    // The splash keeper's remove (this desktop shows no native splash: empty).
    static std::function<void()> removeSplash;
    // The greeting plugin's tip, this long after the ready step's late data.
    static constexpr int helloTipDelayMs = 1000;

    MyMainWindow *window() const { return m_window; }
    PlatformTray_c *tray() const { return m_tray.get(); }
    void initDesktopSystemTray();

    // The hand-over of a later launch: foreground, drop a first element naming the program, play.
    static void onSecondLaunch(const QStringList &list);
    // Whether a path's last element names the program itself.
    static bool namesProgram(const QString &path);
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
