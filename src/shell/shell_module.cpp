// The shell module: its stores in their start slots, its steps of the ready phases, and what it
// answers for the modules below it (the playlist store's questions, the now-playing background
// after a song change, the popups' style after a theme change).

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/my_global_store_base.h"
#include "data/secret_store.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "kit/missing_icons.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/theme_store_base.h"
#include "library/library_asks.h"
#include "library/playlist_events.h"
#include "library/playlist_store.h"
#include "platform/quit_signals.h"
#include "shell/app_links.h"
#include "shell/app_state.h"
#include "shell/automation.h"
#include "shell/doc_pages.h"
#include "shell/file_drop.h"
#include "shell/global_pages.h"
#include "shell/hello_page.h"
#include "shell/image_crop_page.h"
#include "shell/msg_store.h"
#include "shell/first_frame.h"
#include "shell/player_load_gate.h"
#include "shell/qt_translations.h"
#include "shell/snv_route.h"
#include "shell/theme_setting_page.h"
#include "shell/ui_setting_page.h"
#include "shell/window_padding_page.h"
#include "shell/global_store.h"
#include "shell/main_window.h"
#include "shell/setting_store.h"
#include "shell/shell_app_hooks.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

void addShellStores()
{
    using S = SnvStoreSlot_e;
    SnvAppModules_c::addStore(S::Database, u"database"_s, []() -> QCoro::Task<> {
        auto open = SnvDataBase::initDataBase();
        co_await std::move(open);
        SnvParse_c::installIntoMyStore();
    });
    SnvAppModules_c::addStore(S::Language, u"language"_s, []() -> QCoro::Task<> {
        auto init = SnvViewStr_e::init();
        co_await std::move(init);
        if (SnvViewStr_e::locale)
            snvInstallQtTranslations(SnvViewStr_e::locale->toQLocale());
    });
    // Bound at once: the stores built after it (the audio store's tickers) find it.
    SnvAppModules_c::addStore(S::GlobalStore, u"GlobalStore"_s, []() -> QCoro::Task<> {
        MyGlobalStoreBase::setGlobal_s(MyStore::put(GlobalStore::buildInstance()));
        co_return;
    });
    SnvAppModules_c::addStore(S::SettingStore, u"SettingStore"_s, []() -> QCoro::Task<> {
        MyStore::put(SettingStore::buildInstance());
        co_return;
    });
    SnvAppModules_c::addStore(S::ThemeStore, u"ThemeStore"_s, []() -> QCoro::Task<> {
        MyStore::put(ThemeStore::buildInstance(true));
        co_return;
    });
    SnvAppModules_c::addStore(S::BindKitStores, u"bindKitStores"_s, []() -> QCoro::Task<> {
        GlobalStore::initStore(true);
        co_return;
    });
}

// The steps run with the state that started them (none: they do nothing).
template<typename F>
SnvAppStep withState(F f)
{
    return [f]() -> QCoro::Task<> {
        QPointer<MyAppState> state = MyAppState::current();
        if (!state)
            co_return;
        auto run = f(*state);
        co_await std::move(run);
    };
}

// The keyring notice: shown once the window is up (a notice from the start waits for it).
struct KeyringNotice_c
{
    bool windowUp = false;
    QString pending;
};
KeyringNotice_c &keyringNotice()
{
    static KeyringNotice_c n;
    return n;
}
void keyringNoticeShow(const QString &message)
{
    MyPopup::showSnackBar(u"系统密钥环不可用"_s, message, std::chrono::seconds(12));
}
void keyringNoticeReady()
{
    KeyringNotice_c &n = keyringNotice();
    n.windowUp = true;
    if (!n.pending.isEmpty())
        keyringNoticeShow(std::exchange(n.pending, QString()));
}
void answerKeyring()
{
    SnvSecretStore::onUnavailable = [](const QString &message) {
        KeyringNotice_c &n = keyringNotice();
        if (n.windowUp)
            keyringNoticeShow(message);
        else
            n.pending = message;
    };
}

void addShellReadySteps()
{
    using P = SnvPhase_e;
    SnvAppModules_c::addStep(P::ReadyLog, u"log"_s, []() -> QCoro::Task<> {
        Loggerzq::to().info(LogzqItem(u"Init App last"_s, QStringList{}));
        ShellAsks::removeSplash();
        // The session's quit (logout's SIGTERM, Ctrl+C in a terminal) quits as the exit entries do.
        PlatformQuitSignals_c::install([] { snvDetach(SnvAppModules_c::quitApp(), "Shell.quitSignal"); });
        co_return;
    });
    SnvAppModules_c::addStep(P::ReadyTray, u"tray"_s, withState([](MyAppState &state) -> QCoro::Task<> {
                                 state.initDesktopSystemTray();
                                 co_return;
                             }));
    SnvAppModules_c::addStep(P::ReadyWindow, u"window"_s, withState([](MyAppState &state) -> QCoro::Task<> {
                                 QPointer<MyAppState> self = &state;
                                 if (MyMainWindow *w = state.window()) {
                                     auto init = w->initDesktopWindow(true);
                                     co_await std::move(init);
                                 }
                                 // A window left hidden draws no first frame to wait for; a shown one
                                 // that draws none (minimised) holds the player back a second at most.
                                 if (!self || !self->window() || !self->window()->isVisible())
                                     SnvFirstFrame_c::reached();
                                 else
                                     QTimer::singleShot(1000, [] { SnvFirstFrame_c::reached(); });
                                 if (self)
                                     ShellAutomation_c::reportReady(*self);
                                 keyringNoticeReady();
                             }));
    // Every quit (the exit entries, the session's SIGTERM) keeps the window's last size and place,
    // not only the window's own close.
    SnvAppModules_c::addStep(P::Exit, u"windowGeometry"_s, []() -> QCoro::Task<> {
        if (MyMainWindow *w = MyMainWindow::instance())
            w->flushGeometry();
        co_return;
    });
    SnvAppModules_c::addStep(P::ReadyFullScreen, u"fullScreen"_s, []() -> QCoro::Task<> {
        auto init = GlobalStore::setting_s().initFullScreen();
        co_await std::move(init);
    });
    SnvAppModules_c::addStep(P::ReadyInitSomething, u"initSomething"_s, []() -> QCoro::Task<> {
        auto init = GlobalStore::global_s().initSomething();
        co_await std::move(init);
    });
    // The LAN server, the overlay and the messages start in this phase too, from their modules.
    SnvAppModules_c::addStep(P::ReadyLateData, u"lateData"_s, []() -> QCoro::Task<> {
        Loggerzq::to().info(LogzqItem(u"Init late data"_s, QStringList{}));
        co_return;
    });
    SnvAppModules_c::addStep(P::ReadyHelloTip, u"helloTip"_s, withState([](MyAppState &state) -> QCoro::Task<> {
                                 state.scheduleHelloTip();
                                 co_return;
                             }));
    SnvAppModules_c::addStep(P::ReadyStartRoute, u"startRoute"_s, &MyAppState::startRoute);
    SnvAppModules_c::addStep(P::ReadyFFmpeg, u"ffmpeg"_s, &MyAppState::setupFFmpeg);
    SnvAppModules_c::addStep(P::ReadyMusicPageLoading, u"musicPageLoading"_s, []() -> QCoro::Task<> {
        ShellAsks::setMusicPageLoading(true);
        co_return;
    });
    SnvAppModules_c::addStep(P::ReadyServerAvailable, u"serverAvailable"_s, []() -> QCoro::Task<> {
        if (!GlobalStore::setting_s().offlineInitApp)
            snvDetach(GlobalStore::global_s().getServerAvailable(), "shell.serverAvailable");
        co_return;
    });
    SnvAppModules_c::addStep(P::ReadyMusicPageLoaded, u"musicPageLoaded"_s, []() -> QCoro::Task<> {
        ShellAsks::setMusicPageLoading(false);
        co_return;
    });
    SnvAppModules_c::addStep(P::ReadyStartPlay, u"startPlay"_s, &MyAppState::startPlay);
    // Also when starting offline; the start does not wait for the server.
    SnvAppModules_c::addStep(P::ReadyUpdateAndNotice, u"updateAndNotice"_s, []() -> QCoro::Task<> {
        if (SettingStore *s = MyStore::tryFind<SettingStore>())
            snvDetach(s->checkUpdateAndNoticeAtStart(), "shell.updateAndNotice");
        co_return;
    });
}

// The notice button of the main tabs.
void answerNotices()
{
    ShellAsks::lastNoticeId.install([]() -> std::optional<int> {
        const SettingStore *s = MyStore::tryFind<SettingStore>();
        if (!s || !s->lastNotice)
            return std::nullopt;
        return s->lastNotice->id;
    });
    ShellAsks::checkNotice.install([]() -> QCoro::Task<> {
        QPointer<SettingStore> s = MyStore::tryFind<SettingStore>();
        if (!s)
            co_return;
        auto check = s->checkNotice(true, false);
        co_await std::move(check);
    });
    ShellAsks::showNotice.install([] {
        if (SettingStore *s = MyStore::tryFind<SettingStore>())
            snvDetach(s->showNotice(), "shell.showNotice");
    });
}

// The playlist store's questions.
void answerLibrary()
{
    // The start link comes with the link service; files given on the command line play as the
    // external list.
    LibraryAsks::initSongIntent.install([]() -> QCoro::Task<bool> {
        auto intent = GlobalStore::initSongIntent();
        co_return co_await std::move(intent);
    });
    LibraryAsks::offlineInitApp.install([] {
        const SettingStore *s = MyStore::tryFind<SettingStore>();
        return s && s->offlineInitApp;
    });
    LibraryAsks::serverAvailableState.install([] {
        const GlobalStore *g = MyStore::tryFind<GlobalStore>();
        return g ? g->serverAvailable : 200;
    });
}


// File associations, the URL scheme and the deep links handed over by later launches.
void answerAppLinks()
{
    // The desktop entry (files, the desktop's tool run) after the first frame: nothing in it shows.
    ShellAsks::registerScheme.install([](std::optional<int> version) {
        SnvFirstFrame_c::after([version] { GlobalStore::registerWin32Scheme(version); });
    });
    ShellAsks::listenAppLinks.install([] {
        return SnvAppLinks_c::listen([](const QUrl &uri) { GlobalStore::handleAppLink(uri); });
    });
    // "route": the page on top.
    // "route": the current route; "route stack": every route of the stack, bottom first.
    ShellAutomation_c::addCommand(u"route"_s, [](const QString &rest) {
        if (rest.trimmed() == u"stack"_s) {
            const MyNavigator_c *nav = MyRoute_c::navigator();
            ShellAutomation_c::say(u"routes "_s + (nav ? nav->names().join(u' ') : QString()));
            return;
        }
        ShellAutomation_c::say(u"route "_s + MyRoute_c::currentRoute());
    });
    // "shell open <route>", "shell window <w> <h>": move around the main screen (they go once no
    // test uses them);
    // "shell icons": the icon and picture files drawn so far that were missing or unreadable;
    // "shell grab <file>": the main window saved as a PNG.
    ShellAutomation_c::addCommand(u"shell"_s, [](const QString &rest) {
        const QString word = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1).trimmed();
        if (word == u"grab"_s && !arg.isEmpty()) {
            // The main window as it is drawn now, written as a PNG.
            QWidget *win = ShellAutomation_c::mainWindow();
            ShellAutomation_c::say(win && win->grab().save(arg) ? u"shell grabbed "_s + arg : u"shell grab-failed"_s);
            return;
        } else if (word == u"icons"_s) {
            const QStringList missing = myMissingSvgPaths();
            ShellAutomation_c::say(u"shell icons missing="_s + QString::number(missing.size()) +
                                   (missing.isEmpty() ? QString() : u" "_s + missing.join(u',')));
            return;
        } else {
            ShellAutomation_c::say(u"shell unknown "_s + rest);
        }
    });
}

// The shell's own pages, the first-data page's job and the message panel.
void addShellPages()
{
    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/global/textInput"_s, B([](const QVariant &a) { return new TextInputPage(a); }));
    SnvRoute_c::registerPage(u"/global/editImage"_s, B([](const QVariant &a) { return new EditImagePage(a); }));
    SnvRoute_c::registerPage(u"/global/initData"_s, B([](const QVariant &) { return new InitDataPage(); }));
    SnvRoute_c::registerPage(u"/hello"_s, B([](const QVariant &) { return new HelloPage(); }));
    SnvDocs_c::install();
    SnvRoute_c::registerPage(u"/setting/ui"_s, B([](const QVariant &) { return new UISettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/ui/windowPadding"_s, B([](const QVariant &) { return new WindowPaddingSettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/theme"_s, B([](const QVariant &) { return new ThemeSettingPage(); }));
    ShellAsks::runInitDataPage.install([](std::function<QCoro::Task<bool>()> job) -> QCoro::Task<> {
        auto open = InitDataPage::openWith(std::move(job));
        co_await std::move(open);
    });
    ShellAsks::showMsgPanel.install([](bool show) { show ? MsgStore::to().show() : MsgStore::to().hide(); });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyLateData, u"MsgStore"_s, []() -> QCoro::Task<> {
        auto init = MsgStore::to().initDo();
        co_await std::move(init);
    });
}

StreamzqSubscriptions_c &subscriptions()
{
    static StreamzqSubscriptions_c s;
    return s;
}

} // namespace

void snvInstall_shell()
{
    // Before anything can be played: the player's library waits for the first frame.
    SnvPlayerLoadGate_c::hold();
    // First: the client's user agent reads the branch once.
    ShellAppHooks_c::installProviders();
    addShellStores();
    addShellReadySteps();
    answerLibrary();
    answerNotices();
    answerAppLinks();
    answerKeyring();
    SnvFileDrop_c::install();
    addShellPages();
    // A new song: the now-playing background follows it.
    subscriptions() << SnvPlaylistEvents_c::backgroundFlush().watch(
        [](const std::monostate &) {
            if (ThemeStore *theme = MyStore::tryFind<ThemeStore>())
                theme->flushMusicWarpBackground();
        },
        false);
    MyThemeStoreBase::setPopupStyleHook([] { MyPopup::setStyle(); });
}
