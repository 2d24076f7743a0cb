/*
 * Holds the program-wide state: run and install ids, exit and window choices, the life-cycle state
 * and the server's availability. initDo restores saved rows through callbacks, largely by way of
 * the setters used for later changes, and marks the store ready once they are done. A setter
 * applies its value, notifies watchers and keeps the row. Window work goes through optional
 * functions of ShellServices_c, tested before use, so a missing one means no action or a default.
 * Ids and life-cycle state are static or file-level, shared beyond one instance.
 */
#include "shell/global_store.h"

#include "core/checked_number.h"
#include "core/logger.h"
#include "core/net/my_err_tip_str.h"
#include "core/net/my_response.h"
#include "core/net/snv_net_client.h"
#include "data/snv_parse.h"
#include "kit/kit_env.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "data/playlist_entity.h"
#include "overlay/barrage_msg.h"
#include "platform/file_manager.h"
#include "playback/anim_controller.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "shell/setting_store.h"
#include "shell/shell_asks.h"
#include "shell/shell_services.h"
#include "shell/store_rows.h"
#include "shell/theme_store.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonValue>
#include <QRandomGenerator>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

QStringList GlobalStore::appArg;
QDateTime GlobalStore::appInitTime;
AppLifecycleState_e GlobalStore::appLifeState = AppLifecycleState_e::resumed;

namespace {
QString g_runtimeId;
QString g_installId;

// Empty means unassigned. A second assignment throws even when the value is the same, so an id
// cannot change during a run.
void assignOnce(QString &field, const QString &value, const char *name)
{
    if (!field.isEmpty())
        throw std::logic_error(std::string(name) + " is assigned once");
    field = value;
}

// "<microseconds since the epoch>-<random integer from 0 to 2147483647>".
QString timedRandomId(qint64 micros)
{
    // The upper bound is exclusive, so 2147483648 gives at most 2147483647. The LL suffix picks
    // the 64-bit overload, as the bound itself does not fit an int.
    return QString::number(micros) + u'-' + QString::number(QRandomGenerator::global()->bounded(2147483648LL));
}

qint64 nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

// These numbers are what the settings row stores. toEnum must keep the same pairs, or saved
// choices change their meaning.
int ExitAppBtnClickEventType_c::toCode(ExitAppBtnClickEventType_e e)
{
    switch (e) {
    case ExitAppBtnClickEventType_e::AskForUser: return 1;
    case ExitAppBtnClickEventType_e::CloseApp: return 2;
    case ExitAppBtnClickEventType_e::HideApp: return 3;
    }
    return 1;
}

// No code, or an unknown one such as 7, gives nothing, and initDo then leaves the current choice
// alone.
std::optional<ExitAppBtnClickEventType_e> ExitAppBtnClickEventType_c::toEnum(std::optional<qint64> code)
{
    if (code == 1)
        return ExitAppBtnClickEventType_e::AskForUser;
    if (code == 2)
        return ExitAppBtnClickEventType_e::CloseApp;
    if (code == 3)
        return ExitAppBtnClickEventType_e::HideApp;
    return std::nullopt;
}

QString ExitAppBtnClickEventType_c::toName(ExitAppBtnClickEventType_e e)
{
    switch (e) {
    case ExitAppBtnClickEventType_e::AskForUser: return u"询问"_s;
    case ExitAppBtnClickEventType_e::CloseApp: return u"退出"_s;
    case ExitAppBtnClickEventType_e::HideApp: return u"后台播放"_s;
    }
    return {};
}

GlobalStore::GlobalStore(QObject *parent) : MyGlobalStoreBase(parent) {}

GlobalStore::~GlobalStore()
{
    // The pointer is emptied before the call. onClose does the same, so whichever comes second
    // finds nothing and the subscription is cancelled once.
    if (auto cancel = std::exchange(appLinkSubscription, nullptr))
        cancel();
}

GlobalStore *GlobalStore::buildInstance() { return new GlobalStore(); }

Loggerzq &GlobalStore::mylog()
{
    static Loggerzq log(u"GlobalStore"_s);
    return log;
}

// Looks up the stores it hands over, so they must be registered first. The theme is set for either
// kind of start; the global and setting stores only for the main program, where a global store
// already set is kept.
void GlobalStore::initStore(bool isMainApp)
{
    MyKit_c::setThemeStore(&theme_s());
    if (isMainApp) {
        if (!MyGlobalStoreBase::hasGlobal_s())
            MyGlobalStoreBase::setGlobal_s(&global_s());
        MyGlobalStoreBase::setSetting_s(&setting_s());
    }
}

void GlobalStore::initAppRuntime()
{
    // One clock reading serves both values, so the start time equals the first part of the runtime
    // id cut to milliseconds. A second call throws in assignOnce.
    const qint64 micros = nowMicros();
    appInitTime = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    assignOnce(g_runtimeId, timedRandomId(micros), "appRuntimeId");
}

const QString &GlobalStore::appRuntimeId() { return g_runtimeId; }
const QString &GlobalStore::appInstallId() { return g_installId; }
void GlobalStore::assignInstallId(const QString &id) { assignOnce(g_installId, id, "appInstallId"); }

// Built on first use and set to match drawerOpen, 1.0 for open and 0.0 for closed, so a late first
// use starts from the drawer's real state.
MyAnimController_c &GlobalStore::drawerAnimatedController()
{
    if (!m_drawerAnimated) {
        m_drawerAnimated = std::make_unique<MyAnimController_c>(this, drawerAnimationMs, -0.1, 1.1);
        m_drawerAnimated->setValue(drawerOpen.value() ? 1.0 : 0.0);
    }
    return *m_drawerAnimated;
}

void GlobalStore::onInit()
{
    try {
        appLinkSubscription = ShellAsks::listenAppLinks();
    } catch (...) {
        // Without the link service the program runs without deep links.
    }
}

void GlobalStore::onClose()
{
    if (auto cancel = std::exchange(appLinkSubscription, nullptr))
        cancel();
}

GlobalStore &GlobalStore::global_s() { return MyStore::find<GlobalStore>(); }
SrcStore &GlobalStore::src_s() { return MyStore::find<SrcStore>(); }
SettingStore &GlobalStore::setting_s() { return MyStore::find<SettingStore>(); }
ThemeStore &GlobalStore::theme_s() { return MyStore::find<ThemeStore>(); }
AudioStore &GlobalStore::audio_s() { return MyStore::find<AudioStore>(); }

MyMediaPlayer_c &GlobalStore::player()
{
    // Throws where there is no player, because a reference cannot stand for "none". Callers must
    // register the player first.
    if (!MyMediaPlayer_c::to())
        throw std::logic_error("player not registered");
    return *MyMediaPlayer_c::to();
}

QCoro::Task<> GlobalStore::initDo()
{
    co_await MyStore::initDo();
    // The callbacks are gathered first and awaited as one batch; the ready mark comes after it, so
    // the restored values are in place by then.
    SnvParseBatch batch;
    batch.append({installIdKey.key, SnvParseEntity_c(
                                        [](const SingletionEntityDB *row) {
                                            // A stored id is used as it is. Otherwise a new one is
                                            // made and kept, so that the next start finds the
                                            // same. Both ways go through assignOnce, which allows
                                            // one assignment in a run.
                                            if (auto text = rowValue(installIdKey, row)) {
                                                assignInstallId(*text);
                                                return;
                                            }
                                            assignInstallId(timedRandomId(nowMicros()));
                                            keepRow(installIdKey, g_installId);
                                        },
                                        false)});
    batch.append({exitBtnKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                      if (auto e = ExitAppBtnClickEventType_c::toEnum(rowValue(exitBtnKey, row)))
                          setExitAppBtnClickEventType(*e);
                  })});
    batch.append({alwaysTopKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                      // Only a stored true acts on the window. The tip is turned off, since
                      // restoring a setting is not a user's action.
                      if (rowValueOr(alwaysTopKey, row))
                          co_await setAlwaysTopWindow(true, false);
                  })});
    batch.append({registerVersionKey.key, SnvParseEntity_c(
                                              [](const SingletionEntityDB *row) {
                                                  ShellAsks::registerScheme(rowValue(registerVersionKey, row));
                                              },
                                              false)});
    batch.append({hapticKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                      const std::optional<bool> v = rowValue(hapticKey, row);
                      // A value equal to the current one is skipped, which saves a needless write
                      // and update.
                      if (v && *v != HapticFeedbackUtil_c::isEnabled())
                          setEnableHapticFeedback(*v);
                  })});
    co_await SnvParse_c::parseMultiSingletionEntityDB(std::move(batch));
    setReady(true);
    update();
}

QCoro::Task<> GlobalStore::initSomething()
{
    auto read = musicPageTypeKey.read();
    const int code = co_await std::move(read);
    // A code that matches no type is ignored, and the page keeps the type it has.
    if (const auto type = PlayListContentType_c::toEnum(code))
        ShellAsks::musicPageContentType(*type);
}

void GlobalStore::setExitAppBtnClickEventType(ExitAppBtnClickEventType_e type)
{
    exitAppBtnClickEventType = type;
    update();
    keepRow(exitBtnKey, qint64(ExitAppBtnClickEventType_c::toCode(type)));
}

QCoro::Task<> GlobalStore::setAlwaysTopWindow(std::optional<bool> always, bool doTip)
{
    // No value means toggle: with the window on top now, the request becomes false.
    const bool want = always.value_or(!alwaysTopWindow);
    if (auto &f = ShellServices_c::get().setAlwaysOnTop)
        f(want);
    // The state is read back from the window, so what is kept and announced is what the window
    // reports and not what was asked for. If it reports false after a request for true, no tip
    // appears.
    const bool now = co_await flushAlwaysTopWindow();
    if (doTip && now)
        MyPopup::showSnackBar(u"窗口已置顶"_s, QString(), std::chrono::milliseconds(1500));
}

QCoro::Task<bool> GlobalStore::flushAlwaysTopWindow()
{
    auto &f = ShellServices_c::get().isAlwaysOnTop;
    // Without the query function the window counts as not on top, and false is what gets kept.
    alwaysTopWindow = f ? f() : false;
    update();
    keepRow(alwaysTopKey, alwaysTopWindow);
    co_return alwaysTopWindow;
}

void GlobalStore::setEnableHapticFeedback(std::optional<bool> on)
{
    // No value means toggle, measured against the current state of the haptic utility, which holds
    // the flag itself.
    const bool v = on.value_or(!HapticFeedbackUtil_c::isEnabled());
    HapticFeedbackUtil_c::setEnabled(v);
    update();
    hapticKey.write(v);
}

QCoro::Task<> GlobalStore::desktopShowWindow()
{
    if (auto &f = ShellServices_c::get().showWindow)
        f();
    co_return;
}

QCoro::Task<> GlobalStore::desktopHideWindow()
{
    if (auto &f = ShellServices_c::get().hideWindow)
        f();
    // Hiding is followed by a fresh look at the window. Once it reports itself invisible the state
    // becomes inactive and the tickers stop.
    co_await updateAppLifeState();
}

QCoro::Task<> GlobalStore::appSwitchground()
{
    // Resumed goes to the background, inactive or paused comes to the front. Other states, such as
    // hidden, are left alone.
    switch (appLifeState) {
    case AppLifecycleState_e::resumed:
        co_await appBackground();
        break;
    case AppLifecycleState_e::inactive:
    case AppLifecycleState_e::paused:
        co_await appForeground();
        break;
    default:
        break;
    }
}

namespace {
// The desktop's life-cycle state: a minimised window is paused, a hidden one inactive (it has lost
// the focus and can be brought back), else the application's state.
std::optional<AppLifecycleState_e> currentQtState()
{
    // Being minimised is tested before visibility, so a window that is both counts as paused. A
    // missing service function passes on to the next test.
    auto &s = ShellServices_c::get();
    if (s.isWindowMinimized && s.isWindowMinimized())
        return AppLifecycleState_e::paused;
    if (s.isWindowVisible && !s.isWindowVisible())
        return AppLifecycleState_e::inactive;
    // Without an application object there is no state to read; updateAppLifeState then returns and
    // leaves the last one in place.
    if (!qGuiApp)
        return std::nullopt;
    switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationActive: return AppLifecycleState_e::resumed;
    case Qt::ApplicationInactive: return AppLifecycleState_e::inactive;
    case Qt::ApplicationHidden: return AppLifecycleState_e::hidden;
    case Qt::ApplicationSuspended: return AppLifecycleState_e::paused;
    }
    return std::nullopt;
}
} // namespace

// A given state is taken as it is; without one the desktop is asked. The static is set before the
// toolbar and the overlay are dealt with, so code they call reads the new state.
QCoro::Task<> GlobalStore::updateAppLifeState(std::optional<AppLifecycleState_e> state)
{
    if (!state)
        state = currentQtState();
    if (!state)
        co_return;
    appLifeState = *state;
    auto &s = ShellServices_c::get();
    ShellAsks::updateWindowsToolbarAvailable();
    // The lookup may find no store, and the state is still recorded then; only the ticker changes
    // are skipped.
    GlobalStore *g = MyStore::tryFind<GlobalStore>();
    const bool overlayShown = ShellAsks::lyricOverlayShown();
    switch (*state) {
    case AppLifecycleState_e::inactive: {
        const bool minimized = s.isWindowMinimized && s.isWindowMinimized();
        // Losing the focus alone also gives inactive, so the tickers stop only when the window is
        // really out of sight. Without a visibility function it counts as visible.
        const bool visible = !s.isWindowVisible || s.isWindowVisible();
        if (g && (minimized || !visible))
            g->setTickerEnable(false);
        break;
    }
    case AppLifecycleState_e::resumed:
        if (g)
            g->setTickerEnable(true);
        // Back on the "/musicWarp" page, a desktop overlay whose style hides there is sent false
        // for its lines; the paused case sends true. The registration test must come before
        // theme_s(), which looks the store up.
        if (overlayShown && MyStore::isRegistered<ThemeStore>() && MyRoute_c::currentRoute() == u"/musicWarp"_s) {
            const ThemeStore &t = theme_s();
            if (t.lyricOverlayType == MyLyricOverlayType_e::Desktop && t.lyricDesktopStyle.hideWhenInMusicWarp)
                ShellAsks::overlayOut(int(BarrageCmd_c::LinesAllowed), false);
        }
        break;
    case AppLifecycleState_e::paused:
        if (g)
            g->setTickerEnable(false);
        if (overlayShown)
            ShellAsks::overlayOut(int(BarrageCmd_c::LinesAllowed), true);
        break;
    default:
        break;
    }
    co_return;
}

// Success with 200 or " 200 " gives 200. A failed answer, the text "abc", a text number too large
// for int such as "3000000000", and a null, boolean, array or object all give 500.
int GlobalStore::availableOf(bool success, const QJsonValue &data)
{
    if (!success)
        return 500;
    if (data.isDouble()) {
        // The range is checked before the cast, since converting a double outside int's range is
        // undefined in C++.
        const auto n = SnvCheckedNumber_c::exactInt(data.toDouble(), INT_MIN, INT_MAX);
        return n ? int(*n) : 500;
    }
    if (data.isString()) {
        bool ok = false;
        const int v = data.toString().trimmed().toInt(&ok);
        return ok ? v : 500;
    }
    return 500;
}

QCoro::Task<int> GlobalStore::getServerAvailable(std::optional<QString> prefix, MyHttpHeaders header)
{
    MyGetArgs_c args;
    args.errTipObj = std::make_shared<const MyErrTipStr_c>();
    args.header = std::move(header);
    args.prefix = std::move(prefix);
    // A request that throws ends as 500 and does not reach the caller as an exception.
    // serverAvailable is written after the outcome is known, so it keeps the previous answer while
    // the request runs.
    int available = 500;
    try {
        auto get = SnvNetClient_c::to().myGet(u"/api/global/available"_s, true, std::move(args));
        auto resp = co_await std::move(get);
        const MyResponse_c env = MyResponse_c::fromResp(resp);
        available = availableOf(env.isSuccess(), env.data);
    } catch (...) {
        available = 500;
    }
    serverAvailable = available;
    co_return available;
}

QCoro::Task<std::optional<QString>> GlobalStore::pickDirectory()
{
    // Owned here until answered (no parent that could take it away while it is open).
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setObjectName(u"pickDirectory"_s);
    // open() returns at once, so the event loop goes on while this task waits for the finished
    // signal.
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
    std::optional<QString> chosen;
    // Cancelling, or accepting with nothing selected, answers no value.
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    // The task resumes from the dialog's own finished signal, so deleting it here directly could
    // destroy it while it is still emitting. Ownership is given up and the event loop deletes it
    // later.
    dialog.release()->deleteLater();
    co_return chosen;
}

QCoro::Task<> GlobalStore::openDirectory(QString path)
{
    co_await PlatformFileManager_c::showItem(std::move(path));
}

void GlobalStore::resetStaticsForTest()
{
    appArg.clear();
    appInitTime = QDateTime();
    // Emptying both ids lets assignOnce accept them again, so a test can run the start steps anew.
    g_runtimeId.clear();
    g_installId.clear();
    appLifeState = AppLifecycleState_e::resumed;
}
