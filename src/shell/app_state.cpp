/*
 * Brings up the main process and hands later launches over to it. runMain() claims the
 * single-instance guard, runs the process-start phase, builds the stores, then creates MyAppState
 * and calls build(). That makes the window and sets off onInitAppStart(), which loads the settings
 * and queues onInitAppLast() for the ready phases. The file-level flags record how far this has
 * come and outlive the MyAppState object. A failure caught while building the stores or in the
 * start step ends in showError() instead of the next step.
 */
#include "shell/app_state.h"

#include "core/detached_task.h"
#include "core/error_trace.h"
#include "core/event_shapers.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "core/net/my_url.h"
#include "core/system/ffmpeg_helper.h"
#include "core/system/single_instance.h"
#include "core/utilzq.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "kit/kit_env.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/theme_store_base.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "platform/system_tray.h"
#include "shell/app_version.h"
#include "shell/app_links.h"
#include "shell/automation.h"
#include "shell/error_screen.h"
#include "shell/global_store.h"
#include "shell/main_window.h"
#include "shell/setting_store.h"
#include "shell/shell_app_hooks.h"
#include "shell/shell_asks.h"
#include "shell/shell_playlist.h"
#include "shell/snv_route.h"
#include "shell/tabs_page.h"
#include "shell/theme_store.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Clears itself when the object is destroyed, so current() answers null then, as it does before
// the first one is built.
QPointer<MyAppState> g_state;
bool g_started = false;
bool g_ready = false;
bool g_noAnimation = false;
// Files of later launches wait until the start has passed the first-run agreement.
bool g_launchGateOpen = false;
// Holds the raw arguments, deep links included; they are split only when playHandedOver() gets
// them.
QStringList g_heldLaunchFiles;

// A later launch's arguments: deep links go to the link service, files play as the external list.
void playHandedOver(const QStringList &list)
{
    // For a link followed by "/m/a.mp3" the link is delivered first, then playFiles() gets just
    // that one path.
    QStringList links;
    QStringList files;
    SnvAppLinks_c::splitArgs(list, &links, &files);
    for (const QString &link : links)
        SnvAppLinks_c::deliver(QUrl(link));
    // A launch that brought only links must not start an empty external list.
    if (!files.isEmpty())
        ShellPlaylist_c::playFiles(files);
}
// The screen deletes itself on close, so a plain pointer would dangle here.
QPointer<QWidget> g_errorScreen;

// Runs the steps of a start phase together and waits for all; the first failure fails the start.
QCoro::Task<> runStartPhase(SnvPhase_e phase)
{
    // This copy keeps the step functions alive in the coroutine frame until every task has been
    // awaited; a step written as a capturing lambda still reads its captures after it suspends.
    const QList<SnvAppStep_c> steps = SnvAppModules_c::steps(phase);
    std::vector<QCoro::Task<>> running;
    running.reserve(size_t(steps.size()));
    // A QCoro task starts when it is called, so this loop already sets the steps going side by
    // side. The loop below only collects their ends.
    for (const SnvAppStep_c &step : steps)
        if (step.run)
            running.push_back(step.run());
    std::exception_ptr first;
    for (QCoro::Task<> &t : running) {
        // The try sits inside the loop so that a failure does not leave later tasks unawaited. If
        // the second and third of three steps fail, all three are awaited and the second's error
        // is thrown: first means list order, not time.
        try {
            co_await std::move(t);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace

MyAppState::MyAppState()
{
    g_state = this;
    // Only stored here; build() sets it off with notify(). The start step runs detached, so
    // build() does not wait for it and its errors have to be handled inside the step.
    m_startOnce = std::make_unique<EventzqOnce_c>([this] { snvDetach(onInitAppStart(), "MyAppState.onInitAppStart"); });
}

// The comparison keeps a newer object's entry in g_state when an older one is destroyed after it.
MyAppState::~MyAppState()
{
    // The tray goes with m_tray, the life-cycle connection with this object; every overlay user
    // leaves.
    if (g_state == this)
        g_state = nullptr;
    ShellAsks::closeLyricOverlay();
}

MyAppState *MyAppState::current() { return g_state; }
bool MyAppState::started() { return g_started; }
// True from the moment the ready step begins, not when its phases are done.
bool MyAppState::ready() { return g_ready; }
bool MyAppState::noAnimation() { return g_noAnimation; }

void MyAppState::resetForTest()
{
    g_started = g_ready = g_noAnimation = false;
    g_launchGateOpen = false;
    g_heldLaunchFiles.clear();
}

QList<SnvAppStep_c> MyAppState::storeSteps() { return SnvAppModules_c::stores(); }

QCoro::Task<> MyAppState::initStore()
{
    const QList<SnvAppStep_c> steps = storeSteps();
    // One builder at a time, unlike runStartPhase(): each store is finished before the next
    // begins, so a later slot can rely on an earlier one. An exception leaves the loop and reaches
    // runMain().
    for (const SnvAppStep_c &step : steps) {
        if (!step.run)
            continue;
        auto built = step.run();
        co_await std::move(built);
    }
}

void MyAppState::build()
{
    // Later builds keep the window, the connection and the filter of the first one; repeating this
    // block would double the life-state updates.
    if (!m_window) {
        // Every change of the application's state reaches the global store.
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState) {
            // The signal can arrive while no GlobalStore is registered, and the update needs one.
            if (MyStore::isRegistered<GlobalStore>())
                snvDetach(GlobalStore::updateAppLifeState(), "MyAppState.applicationStateChanged");
        });
        m_window = new MyMainWindow();
        // ... and so does every minimise and restore of the window.
        m_window->installEventFilter(this);
        SnvRoute_c::attach(m_window->navigator());
    }
    if (!g_started)
        m_startOnce->notify();
}

bool MyAppState::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && MyStore::isRegistered<GlobalStore>())
        snvDetach(GlobalStore::updateAppLifeState(), "MyAppState.windowStateChange");
    // The base class answers false, so the window still handles the event itself.
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> MyAppState::onInitAppStart()
{
    // The coroutine runs detached and can outlast the object, so members are reached through this
    // pointer and checked after the awaits.
    QPointer<MyAppState> self = this;
    std::exception_ptr failure;
    try {
        co_await SnvGlobalUtil_c::initDeviceInfo();
        // The four loads start here and overlap; the awaits below only wait for them. Device
        // information comes before them, and the AppStart steps run after all four, so those steps
        // can read loaded settings and theme.
        auto g = GlobalStore::global_s().initDo();
        auto t = GlobalStore::theme_s().initDo();
        auto u = MyUrl_e::initDo();
        auto st = GlobalStore::setting_s().initDo();
        co_await std::move(g);
        co_await std::move(t);
        co_await std::move(u);
        co_await std::move(st);
        auto phase = runStartPhase(SnvPhase_e::AppStart);
        co_await std::move(phase);
        // Read only now because the level comes from the theme store, which has to be loaded
        // first.
        g_noAnimation = !GlobalStore::theme_s().isableAnimated(MyAnimatedLevel_e::Low);
        if (g_noAnimation) {
            SnvRoutePage::setDefTransition(SnvRouteTransition_e::NoTransition);
            SnvRoutePage::setDefTransitionDuration(std::chrono::milliseconds(0));
        } else {
            // The transition defaults are static, so both are cleared here; otherwise values from
            // an earlier run without animation would stay in force.
            SnvRoutePage::setDefTransition(std::nullopt);
            SnvRoutePage::setDefTransitionDuration(std::nullopt);
        }
        if (!SnvRoute_c::isInitialised())
            SnvRoute_c::initRouteList();
        if (self && self->m_window)
            SnvRoute_c::attach(self->m_window->navigator());
        MyRxCtrlManager_c::to();
        // Set ahead of appRebuild(): a build() that finds the flag still false notifies the start
        // event again.
        g_started = true;
        if (self)
            self->startWatchdog();
        MyGlobalStoreBase::appRebuild();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The flag may already be true, since the watchdog start and the rebuild come after it
        // inside the try.
        g_started = false;
        showError(u"Start"_s, snvErrorText(failure), SnvErrorTrace_c::of(failure));
        co_return;
    }
    if (!self)
        co_return;
    // The first page and the ready step follow once the window shows.
    if (self->m_window && self->m_window->navigator()->depth() == 0)
        SnvRoute_c::open(u"/"_s);
    // The zero timer lets this coroutine return and the event loop turn before the ready step
    // begins. With the object as its context, the timer does not fire once the object is gone.
    QTimer::singleShot(0, self, [self] {
        if (self)
            snvDetach(self->onInitAppLast(), "MyAppState.onInitAppLast");
    });
}

void MyAppState::startWatchdog()
{
    // The time counts from the end of the start step: if that ends 3 s after launch, the check
    // comes at 13 s.
    m_watchdog = LoopClock_c::current().startTimer(std::chrono::milliseconds(watchdogMs), [this] {
        m_watchdog.reset();
        // Since onInitAppLast() sets g_ready before its first phase, this catches a ready step
        // that never began, not one whose phases are slow.
        if (g_ready)
            return;
        ++watchdogFired;
        Loggerzq::to().severe(LogzqItem(u"启动超时-重试"_s, QStringList{}));
        ShellAsks::removeSplash();
        MyGlobalStoreBase::appRebuild();
    });
}

QCoro::Task<> MyAppState::onInitAppLast()
{
    if (g_ready)
        co_return;
    // Set before the first await, so a second call that arrives while the phases are still running
    // returns at once.
    g_ready = true;
    QPointer<MyAppState> self = this;
    // Walks the enum by number, both ends included. The order of the SnvPhase_e values is
    // therefore the running order, and a value inserted between the two ends is run here too.
    for (int p = int(firstReadyPhase); p <= int(lastReadyPhase); ++p) {
        auto phase = SnvAppModules_c::runPhase(SnvPhase_e(p));
        co_await std::move(phase);
        if (!self)
            co_return;
    }
}

void MyAppState::scheduleHelloTip()
{
    if (!ShellAsks::helloMRVEnabled())
        return;
    m_helloTip = LoopClock_c::current().startTimer(std::chrono::milliseconds(helloTipDelayMs),
                                                   [] { snvDetach(ShellAsks::helloMRVShowTip(), "MyAppState.helloTip"); });
}

QCoro::Task<> MyAppState::setupFFmpeg()
{
    auto check = FFMpegHelper::to().isFFMpegPresent();
    const bool present = co_await std::move(check);
    if (present)
        co_return;
    // The lambda captures nothing, so its coroutine does not depend on the function object, which
    // is moved into the page.
    std::function<QCoro::Task<bool>()> job = []() -> QCoro::Task<bool> {
        auto setup = FFMpegHelper::to().setupFFMpegOnWindows();
        const bool ok = co_await std::move(setup);
        if (!ok)
            AppHooks_c::current().showEasyToast(u"ffmpeg 初始化失败"_s);
        co_return ok;
    };
    auto page = ShellAsks::runInitDataPage(std::move(job));
    co_await std::move(page);
}

QCoro::Task<> MyAppState::startPlay()
{
    QPointer<MyMediaPlayer_c> player = MyMediaPlayer_c::to();
    if (!player)
        co_return;
    const auto src = player->audioSrc();
    // A source object with an empty address counts as no source.
    const StartPlay_e action = startPlayAction(ShellPlaylist_c::filesGivenAtStart(), src && !src->src.isEmpty(),
                                               ShellPlaylist_c::restoredSongAtStart(),
                                               GlobalStore::setting_s().autoStartPlay);
    if (action == StartPlay_e::Pause) {
        // The pause is not waited for, while the play below is, so with Play this step lasts until
        // play() completes.
        snvDetach(player->pause(), "MyAppState.startPause");
    } else if (action == StartPlay_e::Play) {
        AppHooks_c::current().showEasyToast(SnvTranslationExtension::xtr(u"tip_autoStartPlay"_s));
        co_await player->play();
    }
}

// The order of the tests matters. Without files or a source the answer is Pause, even with a
// restored song and autoStartPlay on; with files it is Nothing, whatever the other three say.
MyAppState::StartPlay_e MyAppState::startPlayAction(bool filesGiven, bool hasSource, bool restoredSong,
                                                    bool autoStartPlay)
{
    // Files given at start play by the playlist store itself, started without waiting; a pause
    // now would cancel the player's wait to start them.
    if (filesGiven)
        return StartPlay_e::Nothing;
    if (!hasSource)
        return StartPlay_e::Pause;
    if (restoredSong)
        return autoStartPlay ? StartPlay_e::Play : StartPlay_e::Pause;
    // A source that is not a restored song is left as it is; autoStartPlay has no say in it.
    return StartPlay_e::Nothing;
}

QCoro::Task<> MyAppState::startRoute()
{
    SettingStore &setting = GlobalStore::setting_s();
    // (The tab index alone: TabsPage::toTabsPage would also build a tabs page.)
    if (setting.isFirstRun) {
        co_await setting.firstRunDo();
        if (!setting.agreementAccepted)
            co_return; // declined: the program is ending
        // Comes after the agreement check, so files held during a declined first run are never
        // played.
        openLaunchGate();
        TabsPage::currentIndex().setValue(0);
        auto firstRun = ShellAsks::pluginsFirstRunDo();
        co_await std::move(firstRun);
        SnvRoute_c::open(u"/hello"_s);
        co_return;
    }
    openLaunchGate();
    if (setting.lastStartAppVersion == snvAppVersion) {
        // An unset or unlisted name matches no branch and leaves the page that is already open.
        const QString start = setting.startPageName.value_or(QString());
        if (start == u"/home/user"_s) {
            TabsPage::currentIndex().setValue(0);
        } else if (start == u"/musicWarp"_s) {
            SnvRoute_c::open(u"/musicWarp"_s);
        } else if (start == u"/songs/local"_s) {
            TabsPage::currentIndex().setValue(0);
            SnvRoute_c::open(u"/songs/local"_s);
        }
        co_return;
    }
    // Reached for any differing build number, a higher one included; that one skips all upgrade
    // steps but still gets the greeting page.
    upgradeFrom(setting.lastStartAppVersion);
    ShellAsks::helloShowNewFuture();
    SnvRoute_c::open(u"/hello"_s);
}

// The limits are inclusive and the steps add up: 7800 runs all three, 7805 the last two, 7900 only
// the animation level, 7906 none. Keep the tests independent, because a user may skip several
// builds.
void MyAppState::upgradeFrom(int lastVersion)
{
    if (lastVersion <= 7800)
        snvDetach(SnvDataBase::historySong->clear(), "MyAppState.upgradeFrom");
    if (lastVersion <= 7805) {
        ThemeStore &theme = GlobalStore::theme_s();
        // The style's defaults: 90 points, line padding 50, several lines, bold, at the start,
        // translations shown, the theme's colours.
        MyLyricScrollStyle_c style;
        style.enableWordAnimate = ShellAsks::hasLyricWordPlugin();
        // Replaces the whole style, including what the user had set; the save after it makes the
        // change last beyond this run.
        theme.lyricScrollStyle = style;
        theme.saveLyricScrollStyle();
    }
    if (lastVersion <= 7905)
        GlobalStore::theme_s().setEnableAnimatedLevel(MyAnimatedLevel_e::Max);
}

void MyAppState::initDesktopSystemTray()
{
    // A second call keeps the existing icon.
    if (m_tray)
        return;
    m_tray = std::make_unique<PlatformTray_c>();
    m_tray->setIcon(QIcon(u":/shell/images/app_icon.svg"_s));
    m_tray->setToolTip(SnvTranslationExtension::xtr(u"appName"_s));
    QList<PlatformTrayItem_c> items;
    items << PlatformTrayItem_c{u"上一曲"_s, [] { ShellPlaylist_c::prev(false); }};
    items << PlatformTrayItem_c{u"播放/暂停"_s, [] {
                                     // Looked up at the click, as the player may be missing then;
                                     // the menu actions hold no pointer to it or to this object.
                                     if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                                         snvDetach(p->playOrPause(true), "MyAppState.trayPlayOrPause");
                                 }};
    items << PlatformTrayItem_c{u"下一曲"_s, [] { ShellPlaylist_c::next(false); }};
    items << PlatformTrayItem_c::separator();
    items << PlatformTrayItem_c{u"打开/关闭『悬浮歌词』"_s, [] { ShellAsks::toggleLyricOverlay(); }};
    items << PlatformTrayItem_c::separator();
    items << PlatformTrayItem_c{u"显示窗口"_s, [] { snvDetach(GlobalStore::desktopShowWindow(), "MyAppState.trayShow"); }};
    items << PlatformTrayItem_c{u"隐藏窗口"_s, [] { snvDetach(GlobalStore::desktopHideWindow(), "MyAppState.trayHide"); }};
    items << PlatformTrayItem_c{u"退出Sonvia"_s, [] { snvDetach(SnvAppModules_c::quitApp(), "MyAppState.trayExit"); }};
    m_tray->setMenu(items);
    m_tray->onLeftClick = [] { snvDetach(GlobalStore::desktopShowWindow(), "MyAppState.trayClick"); };
    m_tray->show();
}

QString MyAppState::listText(const QStringList &list) { return u'[' + list.join(u", "_s) + u']'; }

void MyAppState::onSecondLaunch(const QStringList &list)
{
    // Done for every later launch, even one without arguments or one whose files have to wait.
    snvDetach(GlobalStore::appForeground(), "MyAppState.onSecondLaunch");
    qInfo().noquote() << u"程序已经在运行中 "_s + listText(list);
    // The list holds the files only: the launching process leaves out its program path.
    if (list.isEmpty())
        return;
    if (!g_launchGateOpen) {
        // Appended, not replaced: launches with a.mp3 and then b.mp3 during the agreement become
        // one list of both, in that order.
        g_heldLaunchFiles << list;
        return;
    }
    playHandedOver(list);
}

void MyAppState::openLaunchGate()
{
    // Opened before the held files play, so a launch arriving from now on is no longer put in the
    // list.
    g_launchGateOpen = true;
    if (g_heldLaunchFiles.isEmpty())
        return;
    // Emptied as it is taken, so another call finds nothing and does not play the files twice.
    const QStringList files = std::exchange(g_heldLaunchFiles, QStringList());
    playHandedOver(files);
}

bool MyAppState::launchGateOpen() { return g_launchGateOpen; }

void MyAppState::showError(const QString &where, const QString &error, const QString &stack)
{
    Loggerzq::to().severe(LogzqItem(u"MyErrorMain"_s, QStringList{where, error}));
    ShellAsks::removeSplash();
    // There is no current object when runMain() fails before creating one, so the window is hidden
    // only if it exists.
    if (MyAppState *st = current(); st && st->m_window)
        st->m_window->hide();
    // At most one error screen exists; a later error replaces the earlier one. Deleting null does
    // nothing.
    delete g_errorScreen;
    auto *screen = new MyErrorMain(where, error, stack);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // The screen is the whole application: closing it ends the process, which would otherwise
    // go on without a window and keep the single-instance guard from every later launch.
    QObject::connect(screen, &MyErrorMain::closed, [] { MyGlobalStoreBase::appClose(); });
    g_errorScreen = screen;
    screen->showCentred();
    ShellAutomation_c::reportError(where);
}

QCoro::Task<bool> runMain(QStringList args)
{
    // The arguments are already absolute (the process entry resolved them): a later launch hands
    // them over to a running copy that has another working folder.
    auto sign = SingleInstancezq::signSingleInstance(args, u"sonvia"_s,
                                                     [](const QStringList &list) { MyAppState::onSecondLaunch(list); });
    const bool first = co_await std::move(sign);
    // The running copy has answered (or could not be reached): nothing is left to do here.
    if (!first) {
        // Runs from the event loop, after the false answer has gone back to the caller.
        QTimer::singleShot(0, [] { MyGlobalStoreBase::appClose(); });
        co_return false;
    }
    // Static because install() is given its address and the hooks are used long after this
    // coroutine ends. They are in place before the first phase, whose steps may call them.
    static ShellAppHooks_c hooks;
    AppHooks_c::install(&hooks);
    auto processStart = SnvAppModules_c::runPhase(SnvPhase_e::ProcessStart);
    co_await std::move(processStart);
    std::exception_ptr failure;
    try {
        const QString hide = SrcStore::getHideDirectory();
        SnvLogger::initDo(hide);
        Loggerzq::to().config(LogzqItem(u"Init App"_s, QStringList{u"args: "_s + MyAppState::listText(args)}));
        FFMpegHelper::setTextDecoder([](const QByteArray &b) { return SrcStore::decodeToString(b); });
        // Started before the stores are built and awaited after, so the two overlap; the
        // StoresBuilt steps wait for both.
        auto ff = FFMpegHelper::to().initialize(hide);
        auto stores = MyAppState::initStore();
        co_await std::move(ff);
        co_await std::move(stores);
        auto phase = runStartPhase(SnvPhase_e::StoresBuilt);
        co_await std::move(phase);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        MyAppState::showError(u"_runMain"_s, snvErrorText(failure), SnvErrorTrace_c::of(failure));
        // True means that this process holds the guard, not that the start worked: it has to keep
        // running to show the error screen.
        co_return true;
    }
    auto *state = new MyAppState();
    state->build();
    co_return true;
}
