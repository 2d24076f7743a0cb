#include "shell/app_state.h"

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
#include "data/snv_parse.h"
#include "kit/kit_env.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/theme_store_base.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "playback/my_player_mpvlink.h"
#include "playback/src_store.h"
#include "platform/system_tray.h"
#include "shell/app_version.h"
#include "shell/automation.h"
#include "shell/error_screen.h"
#include "shell/global_store.h"
#include "shell/main_window.h"
#include "shell/setting_store.h"
#include "shell/shell_app_hooks.h"
#include "shell/shell_services.h"
#include "shell/snv_route.h"
#include "shell/subsystem_wiring.h"
#include "shell/tabs_page.h"
#include "shell/theme_store.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>

#include <exception>

using namespace Qt::StringLiterals;

QList<std::pair<QString, QString>> MyAppState::playerOptions;
std::function<void()> MyAppState::removeSplash;

namespace {
QPointer<MyAppState> g_state;
bool g_started = false;
bool g_ready = false;
bool g_noAnimation = false;
QPointer<QWidget> g_errorScreen;

QString errorText(std::exception_ptr e)
{
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return u"unknown error"_s;
    }
    return {};
}

template<typename S>
void registerStore(S *store)
{
    MyStore::put(store);
}

void runBuilder(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

MyAppState::MyAppState()
{
    g_state = this;
    m_startOnce = std::make_unique<EventzqOnce_c>([this] { onInitAppStart(); });
}

MyAppState::~MyAppState()
{
    // The tray goes with m_tray, the life-cycle connection with this object; every overlay user
    // leaves.
    if (g_state == this)
        g_state = nullptr;
    if (auto &close = ShellServices_c::get().closeLyricOverlay)
        close();
}

MyAppState *MyAppState::current() { return g_state; }
bool MyAppState::started() { return g_started; }
bool MyAppState::ready() { return g_ready; }
bool MyAppState::noAnimation() { return g_noAnimation; }

void MyAppState::resetForTest()
{
    g_started = g_ready = g_noAnimation = false;
}

QList<MyStoreStep_c> MyAppState::storeSteps()
{
    auto &s = ShellServices_c::get();
    QList<MyStoreStep_c> l;
    l << MyStoreStep_c{u"database"_s, []() -> QCoro::Task<> {
                           co_await SnvDataBase::initDataBase();
                           SnvParse_c::installIntoMyStore();
                       }};
    l << MyStoreStep_c{u"language"_s, []() -> QCoro::Task<> { co_await SnvViewStr_e::init(); }};
    l << MyStoreStep_c{u"player"_s, []() -> QCoro::Task<> {
                           MyPlayerMpvlink_c *p = co_await AudioStore::initAudioUseLib(playerOptions);
                           Q_UNUSED(p);
                       }};
    l << MyStoreStep_c{u"GlobalStore"_s, []() -> QCoro::Task<> {
                           registerStore(GlobalStore::buildInstance());
                           co_return;
                       }};
    l << MyStoreStep_c{u"SrcStore"_s, []() -> QCoro::Task<> {
                           auto *src = new SrcStore();
                           registerStore(src);
                           co_await src->initDo();
                       }};
    l << MyStoreStep_c{u"SettingStore"_s, []() -> QCoro::Task<> {
                           registerStore(SettingStore::buildInstance());
                           co_return;
                       }};
    l << MyStoreStep_c{u"ThemeStore"_s, []() -> QCoro::Task<> {
                           registerStore(ThemeStore::buildInstance(true));
                           co_return;
                       }};
    l << MyStoreStep_c{u"AudioStore"_s, []() -> QCoro::Task<> {
                           // The cover animations tick with the global store, built just before.
                           AudioStore::setTickerProvider(&GlobalStore::to());
                           registerStore(new AudioStore());
                           co_return;
                       }};
    l << MyStoreStep_c{u"LyricStore"_s, [&s]() -> QCoro::Task<> { runBuilder(s.buildLyricStore); co_return; }};
    l << MyStoreStep_c{u"UserStore"_s, [&s]() -> QCoro::Task<> { runBuilder(s.buildUserStore); co_return; }};
    l << MyStoreStep_c{u"PlaylistStore"_s, [&s]() -> QCoro::Task<> { runBuilder(s.buildPlaylistStore); co_return; }};
    l << MyStoreStep_c{u"WebdavStore"_s, [&s]() -> QCoro::Task<> { runBuilder(s.buildWebdavStore); co_return; }};
    l << MyStoreStep_c{u"MsgStore"_s, [&s]() -> QCoro::Task<> { runBuilder(s.buildMsgStore); co_return; }};
    l << MyStoreStep_c{u"PluginsStore"_s, [&s]() -> QCoro::Task<> { runBuilder(s.buildPluginsStore); co_return; }};
    l << MyStoreStep_c{u"bindKitStores"_s, []() -> QCoro::Task<> {
                           GlobalStore::initStore(true);
                           co_return;
                       }};
    return l;
}

QCoro::Task<> MyAppState::initStore()
{
    for (const MyStoreStep_c &step : storeSteps())
        co_await step.run();
}

void MyAppState::build()
{
    if (!m_window) {
        // Every change of the application's state reaches the global store.
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState) {
            if (MyStore::isRegistered<GlobalStore>())
                GlobalStore::updateAppLifeState();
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
        GlobalStore::updateAppLifeState();
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> MyAppState::onInitAppStart()
{
    QPointer<MyAppState> self = this;
    std::exception_ptr failure;
    try {
        co_await SnvGlobalUtil_c::initDeviceInfo();
        auto g = GlobalStore::global_s().initDo();
        auto t = GlobalStore::theme_s().initDo();
        auto u = MyUrl_e::initDo();
        auto st = GlobalStore::setting_s().initDo();
        co_await std::move(g);
        co_await std::move(t);
        co_await std::move(u);
        co_await std::move(st);
        co_await ShellServices_c::run(ShellServices_c::get().pluginsInitDo);
        g_noAnimation = !GlobalStore::theme_s().isableAnimated(MyAnimatedLevel_e::Low);
        if (g_noAnimation) {
            SnvRoutePage::setDefTransition(SnvRouteTransition_e::NoTransition);
            SnvRoutePage::setDefTransitionDuration(std::chrono::milliseconds(0));
        } else {
            SnvRoutePage::setDefTransition(std::nullopt);
            SnvRoutePage::setDefTransitionDuration(std::nullopt);
        }
        if (!SnvRoute_c::isInitialised())
            SnvRoute_c::initRouteList();
        if (self && self->m_window)
            SnvRoute_c::attach(self->m_window->navigator());
        MyRxCtrlManager_c::to();
        g_started = true;
        if (self)
            self->startWatchdog();
        MyGlobalStoreBase::appRebuild();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        g_started = false;
        showError(u"Start"_s, errorText(failure));
        co_return;
    }
    if (!self)
        co_return;
    // The first page and the ready step follow once the window shows.
    if (self->m_window && self->m_window->navigator()->depth() == 0)
        SnvRoute_c::open(u"/"_s);
    QTimer::singleShot(0, self, [self] {
        if (self)
            self->onInitAppLast();
    });
}

void MyAppState::startWatchdog()
{
    m_watchdog = LoopClock_c::current().startTimer(std::chrono::milliseconds(watchdogMs), [this] {
        m_watchdog.reset();
        if (g_ready)
            return;
        ++watchdogFired;
        Loggerzq::to().severe(LogzqItem(u"启动超时-重试"_s, QStringList{}));
        if (removeSplash)
            removeSplash();
        MyGlobalStoreBase::appRebuild();
    });
}

QCoro::Task<> MyAppState::onInitAppLast()
{
    if (g_ready)
        co_return;
    g_ready = true;
    QPointer<MyAppState> self = this;
    const QList<MyStoreStep_c> steps = readySteps();
    for (const MyStoreStep_c &step : steps) {
        std::exception_ptr failure;
        try {
            co_await step.run();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            Loggerzq::to().severe(LogzqItem(u"Init App last"_s, QStringList{step.name, errorText(failure)}));
        if (!self)
            co_return;
    }
}

QList<MyStoreStep_c> MyAppState::readySteps()
{
    auto &s = ShellServices_c::get();
    QPointer<MyAppState> self = this;
    QList<MyStoreStep_c> l;
    l << MyStoreStep_c{u"log"_s, []() -> QCoro::Task<> {
                           Loggerzq::to().info(LogzqItem(u"Init App last"_s, QStringList{}));
                           if (removeSplash)
                               removeSplash();
                           co_return;
                       }};
    l << MyStoreStep_c{u"tray"_s, [self]() -> QCoro::Task<> {
                           if (self)
                               self->initDesktopSystemTray();
                           co_return;
                       }};
    l << MyStoreStep_c{u"window"_s, [self]() -> QCoro::Task<> {
                           if (self && self->m_window)
                               co_await self->m_window->initDesktopWindow(true);
                           if (self)
                               ShellAutomation_c::reportReady(*self);
                       }};
    l << MyStoreStep_c{u"fullScreen"_s, []() -> QCoro::Task<> { co_await GlobalStore::setting_s().initFullScreen(); }};
    l << MyStoreStep_c{u"initSomething"_s, []() -> QCoro::Task<> { co_await GlobalStore::global_s().initSomething(); }};
    l << MyStoreStep_c{u"lateData"_s, [&s]() -> QCoro::Task<> {
                           Loggerzq::to().info(LogzqItem(u"Init late data"_s, QStringList{}));
                           auto a = ShellServices_c::run(s.lanServerInit);
                           auto b = ShellServices_c::run(s.overlayInit);
                           auto c = ShellServices_c::run(s.msgInitDo);
                           co_await std::move(a);
                           co_await std::move(b);
                           co_await std::move(c);
                       }};
    l << MyStoreStep_c{u"helloTip"_s, [self, &s]() -> QCoro::Task<> {
                           if (self && s.helloMRVEnabled && s.helloMRVEnabled())
                               self->m_helloTip = LoopClock_c::current().startTimer(
                                   std::chrono::milliseconds(helloTipDelayMs),
                                   [&s] { ShellServices_c::run(s.helloMRVShowTip); });
                           co_return;
                       }};
    l << MyStoreStep_c{u"startRoute"_s, []() -> QCoro::Task<> { co_await startRoute(); }};
    l << MyStoreStep_c{u"ffmpeg"_s, [&s]() -> QCoro::Task<> {
                           const bool present = co_await FFMpegHelper::to().isFFMpegPresent();
                           if (present)
                               co_return;
                           std::function<QCoro::Task<bool>()> job = []() -> QCoro::Task<bool> {
                               const bool ok = co_await FFMpegHelper::to().setupFFMpegOnWindows();
                               if (!ok)
                                   AppHooks_c::current().showEasyToast(u"ffmpeg 初始化失败"_s);
                               co_return ok;
                           };
                           // Without the first-data page the job runs on its own.
                           if (s.runInitDataPage) {
                               auto page = s.runInitDataPage(job);
                               co_await std::move(page);
                           } else {
                               auto ok = job();
                               co_await std::move(ok);
                           }
                       }};
    l << MyStoreStep_c{u"musicPageLoading"_s, [&s]() -> QCoro::Task<> {
                           if (s.setMusicPageLoading)
                               s.setMusicPageLoading(true);
                           co_return;
                       }};
    l << MyStoreStep_c{u"UserStore"_s, [&s]() -> QCoro::Task<> { co_await ShellServices_c::run(s.userInitDo); }};
    l << MyStoreStep_c{u"aliDrive"_s, [&s]() -> QCoro::Task<> {
                           if (s.aliDriveRefresh)
                               s.aliDriveRefresh();
                           co_return;
                       }};
    l << MyStoreStep_c{u"WebdavAudioLyric"_s, [&s]() -> QCoro::Task<> {
                           auto a = ShellServices_c::run(s.webdavInitDo);
                           auto b = GlobalStore::audio_s().initDo();
                           auto c = ShellServices_c::run(s.lyricInitDo);
                           co_await std::move(a);
                           co_await std::move(b);
                           co_await std::move(c);
                       }};
    l << MyStoreStep_c{u"PlaylistStore"_s, [&s]() -> QCoro::Task<> { co_await ShellServices_c::run(s.playlistInitDo); }};
    l << MyStoreStep_c{u"serverAvailable"_s, []() -> QCoro::Task<> {
                           if (!GlobalStore::setting_s().offlineInitApp)
                               GlobalStore::global_s().getServerAvailable();
                           co_return;
                       }};
    l << MyStoreStep_c{u"musicPageLoaded"_s, [&s]() -> QCoro::Task<> {
                           if (s.setMusicPageLoading)
                               s.setMusicPageLoading(false);
                           co_return;
                       }};
    l << MyStoreStep_c{u"startPlay"_s, [&s]() -> QCoro::Task<> {
                           QPointer<MyMediaPlayer_c> player = MyMediaPlayer_c::to();
                           if (!player)
                               co_return;
                           const auto src = player->audioSrc();
                           const StartPlay_e action = startPlayAction(
                               s.filesGivenAtStart && s.filesGivenAtStart(), src && !src->src.isEmpty(),
                               s.restoredSongAtStart && s.restoredSongAtStart(), GlobalStore::setting_s().autoStartPlay);
                           if (action == StartPlay_e::Pause) {
                               player->pause();
                           } else if (action == StartPlay_e::Play) {
                               AppHooks_c::current().showEasyToast(SnvTranslationExtension::xtr(u"tip_autoStartPlay"_s));
                               co_await player->play();
                           }
                       }};
    l << MyStoreStep_c{u"updateAndNotice"_s, [&s]() -> QCoro::Task<> { co_await ShellServices_c::run(s.updateAndNoticeChecks); }};
    l << MyStoreStep_c{u"cacheTrim"_s, []() -> QCoro::Task<> {
                           SrcStore &src = GlobalStore::src_s();
                           src.audioFileCache().subCacheBySize(src.mediaCacheLimitSize);
                           co_return;
                       }};
    return l;
}

MyAppState::StartPlay_e MyAppState::startPlayAction(bool filesGiven, bool hasSource, bool restoredSong,
                                                    bool autoStartPlay)
{
    if (filesGiven || !hasSource)
        return StartPlay_e::Pause;
    if (restoredSong)
        return autoStartPlay ? StartPlay_e::Play : StartPlay_e::Pause;
    return StartPlay_e::Nothing;
}

QCoro::Task<> MyAppState::startRoute()
{
    auto &s = ShellServices_c::get();
    SettingStore &setting = GlobalStore::setting_s();
    // (The tab index alone: TabsPage::toTabsPage would also build a tabs page.)
    if (setting.isFirstRun) {
        co_await setting.firstRunDo();
        TabsPage::currentIndex().setValue(0);
        co_await ShellServices_c::run(s.pluginsFirstRunDo);
        SnvRoute_c::open(u"/hello"_s);
        co_return;
    }
    if (setting.lastStartAppVersion == snvAppVersion) {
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
    upgradeFrom(setting.lastStartAppVersion);
    if (s.helloShowNewFuture)
        s.helloShowNewFuture();
    SnvRoute_c::open(u"/hello"_s);
}

void MyAppState::upgradeFrom(int lastVersion)
{
    if (lastVersion <= 7800)
        SnvDataBase::historySong->clear();
    if (lastVersion <= 7805) {
        ThemeStore &theme = GlobalStore::theme_s();
        // The style's defaults: 90 points, line padding 50, several lines, bold, at the start,
        // translations shown, the theme's colours.
        MyLyricScrollStyle_c style;
        style.enableWordAnimate = ThemeStore::hasLyricWordPlugin && ThemeStore::hasLyricWordPlugin();
        theme.lyricScrollStyle = style;
        theme.saveLyricScrollStyle();
    }
    if (lastVersion <= 7905)
        GlobalStore::theme_s().setEnableAnimatedLevel(MyAnimatedLevel_e::Max);
}

void MyAppState::initDesktopSystemTray()
{
    if (m_tray)
        return;
    m_tray = std::make_unique<PlatformTray_c>();
    m_tray->setIcon(QIcon(u":/shell/images/app_icon.svg"_s));
    m_tray->setToolTip(SnvTranslationExtension::xtr(u"appName"_s));
    auto &s = ShellServices_c::get();
    QList<PlatformTrayItem_c> items;
    items << PlatformTrayItem_c{u"上一曲"_s, [&s] {
                                     if (s.prevSong)
                                         s.prevSong(false);
                                 }};
    items << PlatformTrayItem_c{u"播放/暂停"_s, [] {
                                     if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                                         p->playOrPause(true);
                                 }};
    items << PlatformTrayItem_c{u"下一曲"_s, [&s] {
                                     if (s.nextSong)
                                         s.nextSong(false);
                                 }};
    items << PlatformTrayItem_c::separator();
    items << PlatformTrayItem_c{u"打开/关闭『悬浮歌词』"_s, [&s] {
                                     if (s.toggleLyricOverlay)
                                         s.toggleLyricOverlay();
                                 }};
    items << PlatformTrayItem_c::separator();
    items << PlatformTrayItem_c{u"显示窗口"_s, [] { GlobalStore::desktopShowWindow(); }};
    items << PlatformTrayItem_c{u"隐藏窗口"_s, [] { GlobalStore::desktopHideWindow(); }};
    items << PlatformTrayItem_c{u"退出Sonvia"_s, [] { MyGlobalStoreBase::appClose(); }};
    m_tray->setMenu(items);
    m_tray->onLeftClick = [] { GlobalStore::desktopShowWindow(); };
    m_tray->show();
}

bool MyAppState::namesProgram(const QString &path)
{
    const QStringList parts = path.split(QRegularExpression(u"\\/|\\\\"_s));
    if (parts.isEmpty())
        return false;
    const QString last = parts.last();
    return last.contains(u"sonapp"_s) || last.contains(u"sonvia"_s);
}

QString MyAppState::listText(const QStringList &list) { return u'[' + list.join(u", "_s) + u']'; }

void MyAppState::onSecondLaunch(const QStringList &list)
{
    GlobalStore::appForeground();
    qInfo().noquote() << u"程序已经在运行中 "_s + listText(list);
    QStringList files = list;
    if (!files.isEmpty() && namesProgram(files.first()))
        files.removeFirst();
    if (files.isEmpty())
        return;
    if (auto &play = ShellServices_c::get().playExternalFilelist)
        play(files);
}

void MyAppState::showError(const QString &where, const QString &error, const QString &stack)
{
    Loggerzq::to().severe(LogzqItem(u"MyErrorMain"_s, QStringList{where, error}));
    if (removeSplash)
        removeSplash();
    if (MyAppState *st = current(); st && st->m_window)
        st->m_window->hide();
    delete g_errorScreen;
    auto *screen = new MyErrorMain(where, error, stack);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    g_errorScreen = screen;
    screen->showCentred();
    ShellAutomation_c::reportError(where);
}

QCoro::Task<bool> runMain(QStringList args)
{
    const bool first = co_await SingleInstancezq::signSingleInstance(args, u"sonvia"_s, [](const QStringList &list) {
        MyAppState::onSecondLaunch(list);
    });
    if (!first) {
        QTimer::singleShot(3000, [] { MyGlobalStoreBase::appClose(); });
        co_return false;
    }
    static ShellAppHooks_c hooks;
    AppHooks_c::install(&hooks);
    ShellSubsystemWiring_c::install();
    auto &s = ShellServices_c::get();
    co_await ShellServices_c::run(s.mediaTransportInit);
    std::exception_ptr failure;
    try {
        const QString hide = SrcStore::getHideDirectory();
        SnvLogger::initDo(hide);
        Loggerzq::to().config(LogzqItem(u"Init App"_s, QStringList{u"args: "_s + MyAppState::listText(args)}));
        FFMpegHelper::setTextDecoder([](const QByteArray &b) { return SrcStore::decodeToString(b); });
        auto ff = FFMpegHelper::to().initialize(hide);
        auto stores = MyAppState::initStore();
        co_await std::move(ff);
        co_await std::move(stores);
        co_await ShellServices_c::run(s.mediaHandlerInit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        MyAppState::showError(u"_runMain"_s, errorText(failure));
        co_return true;
    }
    auto *state = new MyAppState();
    state->build();
    co_return true;
}
