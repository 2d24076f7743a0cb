#include "shell/global_store.h"

#include "core/logger.h"
#include "core/net/my_response.h"
#include "core/net/snv_net_client.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "kit/kit_env.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "overlay/barrage_msg.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "shell/setting_store.h"
#include "shell/shell_services.h"
#include "shell/theme_store.h"

#include <QGuiApplication>
#include <QJsonValue>

#include <cmath>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

QStringList GlobalStore::appArg;
QDateTime GlobalStore::appInitTime;
QString GlobalStore::appRuntimeId;
QString GlobalStore::appInstallId;
AppLifecycleState_e GlobalStore::appLifeState = AppLifecycleState_e::resumed;
std::function<void(int)> GlobalStore::onMusicPageContentType;

int ExitAppBtnClickEventType_c::toCode(ExitAppBtnClickEventType_e e)
{
    switch (e) {
    case ExitAppBtnClickEventType_e::AskForUser: return 1;
    case ExitAppBtnClickEventType_e::CloseApp: return 2;
    case ExitAppBtnClickEventType_e::HideApp: return 3;
    }
    return 1;
}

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

GlobalStore *GlobalStore::buildInstance() { return new GlobalStore(); }

Loggerzq &GlobalStore::mylog()
{
    static Loggerzq log(u"GlobalStore"_s);
    return log;
}

void GlobalStore::initStore(bool isMainApp)
{
    MyKit_c::setThemeStore(&theme_s());
    if (isMainApp) {
        MyGlobalStoreBase::setGlobal_s(&global_s());
        MyGlobalStoreBase::setSetting_s(&setting_s());
    }
}

void GlobalStore::initAppRuntime()
{
    appInitTime = QDateTime::currentDateTime();
    appRuntimeId = QString::number(appInitTime.toMSecsSinceEpoch() * 1000) + u'-'
                   + QString::number(QRandomGenerator::global()->bounded(2147483648LL));
}

GlobalStore &GlobalStore::global_s() { return MyStore::find<GlobalStore>(); }
SrcStore &GlobalStore::src_s() { return MyStore::find<SrcStore>(); }
SettingStore &GlobalStore::setting_s() { return MyStore::find<SettingStore>(); }
ThemeStore &GlobalStore::theme_s() { return MyStore::find<ThemeStore>(); }
AudioStore &GlobalStore::audio_s() { return MyStore::find<AudioStore>(); }

MyMediaPlayer_c &GlobalStore::player()
{
    if (!MyMediaPlayer_c::to())
        throw std::logic_error("player not registered");
    return *MyMediaPlayer_c::to();
}

QCoro::Task<> GlobalStore::initDo()
{
    co_await MyStore::initDo();
    SnvParseBatch batch;
    batch.append({installIdKey, SnvParseEntity_c(
                                    [](const SingletionEntityDB *row) {
                                        if (auto text = SnvParse_c::valueOf(row)) {
                                            appInstallId = *text;
                                            return;
                                        }
                                        appInstallId = QString::number(QDateTime::currentMSecsSinceEpoch() * 1000) + u'-'
                                                       + QString::number(QRandomGenerator::global()->bounded(2147483648LL));
                                        SnvDataBase::setSingle(SnvSingleValue(appInstallId), installIdKey);
                                    },
                                    false)});
    batch.append({exitBtnKey, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                      const auto text = SnvParse_c::valueOf(row);
                      const auto code = text ? SnvParse_c::parseInt(*text) : std::nullopt;
                      if (auto e = ExitAppBtnClickEventType_c::toEnum(code))
                          setExitAppBtnClickEventType(*e);
                  })});
    batch.append({alwaysTopKey, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                      if (SnvParse_c::valueOf(row) == u"true"_s)
                          co_await setAlwaysTopWindow(true, false);
                  })});
    batch.append({registerVersionKey, SnvParseEntity_c(
                                          [](const SingletionEntityDB *row) {
                                              const auto text = SnvParse_c::valueOf(row);
                                              const auto v = text ? SnvParse_c::parseInt(*text) : std::nullopt;
                                              if (auto &f = ShellServices_c::get().registerScheme)
                                                  f(v ? std::optional<int>(int(*v)) : std::nullopt);
                                          },
                                          false)});
    batch.append({hapticKey, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                      SnvParse_c::parseSingletionEntityDB_bool(row, [this](bool v) {
                          if (v != HapticFeedbackUtil_c::isEnabled())
                              setEnableHapticFeedback(v);
                      });
                  })});
    co_await SnvParse_c::parseMultiSingletionEntityDB(std::move(batch));
    setReady(true);
    update();
}

QCoro::Task<> GlobalStore::initSomething()
{
    const auto row = co_await SnvDataBase::singletion->get(musicPageTypeKey);
    const auto text = SnvParse_c::valueOf(row ? &*row : nullptr);
    const auto code = text ? SnvParse_c::parseInt(*text) : std::nullopt;
    // PlayListContentType_e: Mine 1, Star 2, Local 3.
    if (code && *code >= 1 && *code <= 3 && onMusicPageContentType)
        onMusicPageContentType(int(*code));
}

void GlobalStore::setExitAppBtnClickEventType(ExitAppBtnClickEventType_e type)
{
    exitAppBtnClickEventType = type;
    update();
    SnvDataBase::setSingle(SnvSingleValue(qint64(ExitAppBtnClickEventType_c::toCode(type))), exitBtnKey);
}

QCoro::Task<> GlobalStore::setAlwaysTopWindow(std::optional<bool> always, bool doTip)
{
    const bool want = always.value_or(!alwaysTopWindow);
    if (auto &f = ShellServices_c::get().setAlwaysOnTop)
        f(want);
    const bool now = co_await flushAlwaysTopWindow();
    if (doTip && now)
        MyPopup::showSnackBar(u"窗口已置顶"_s, QString(), std::chrono::milliseconds(1500));
}

QCoro::Task<bool> GlobalStore::flushAlwaysTopWindow()
{
    auto &f = ShellServices_c::get().isAlwaysOnTop;
    alwaysTopWindow = f ? f() : false;
    update();
    SnvDataBase::setSingle(SnvSingleValue(alwaysTopWindow ? u"true"_s : u"false"_s), alwaysTopKey);
    co_return alwaysTopWindow;
}

void GlobalStore::setEnableHapticFeedback(std::optional<bool> on)
{
    const bool v = on.value_or(!HapticFeedbackUtil_c::isEnabled());
    HapticFeedbackUtil_c::setEnabled(v);
    update();
    SnvDataBase::setSingle(SnvSingleValue(v), hapticKey, {.removeData = SnvSingleValue(true)});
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
    co_await updateAppLifeState();
}

QCoro::Task<> GlobalStore::appSwitchground()
{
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
std::optional<AppLifecycleState_e> currentQtState()
{
    auto &s = ShellServices_c::get();
    if (s.isWindowVisible && !s.isWindowVisible())
        return AppLifecycleState_e::hidden;
    if (s.isWindowMinimized && s.isWindowMinimized())
        return AppLifecycleState_e::paused;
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

QCoro::Task<> GlobalStore::updateAppLifeState(std::optional<AppLifecycleState_e> state)
{
    if (!state)
        state = currentQtState();
    if (!state)
        co_return;
    appLifeState = *state;
    auto &s = ShellServices_c::get();
    GlobalStore *g = MyStore::isRegistered<GlobalStore>() ? &global_s() : nullptr;
    const bool overlayShown = s.lyricOverlayShown && s.lyricOverlayShown();
    switch (*state) {
    case AppLifecycleState_e::inactive: {
        const bool minimized = s.isWindowMinimized && s.isWindowMinimized();
        const bool visible = !s.isWindowVisible || s.isWindowVisible();
        if (g && (minimized || !visible))
            g->setTickerEnable(false);
        break;
    }
    case AppLifecycleState_e::resumed:
        if (g)
            g->setTickerEnable(true);
        if (overlayShown && s.overlayOut && MyStore::isRegistered<ThemeStore>() && MyRoute_c::currentRoute() == u"/musicWarp"_s) {
            const ThemeStore &t = theme_s();
            if (t.lyricOverlayType == MyLyricOverlayType_e::Desktop && t.lyricDesktopStyle.hideWhenInMusicWarp)
                s.overlayOut(int(BarrageCmd_c::LinesAllowed), false);
        }
        break;
    case AppLifecycleState_e::paused:
        if (g)
            g->setTickerEnable(false);
        if (overlayShown && s.overlayOut)
            s.overlayOut(int(BarrageCmd_c::LinesAllowed), true);
        break;
    default:
        break;
    }
    co_return;
}

int GlobalStore::availableOf(bool success, const QJsonValue &data)
{
    if (!success)
        return 500;
    if (data.isDouble()) {
        const double d = data.toDouble();
        return d == std::trunc(d) ? int(d) : 500;
    }
    if (data.isString()) {
        bool ok = false;
        const int v = data.toString().trimmed().toInt(&ok);
        return ok ? v : 500;
    }
    return 500;
}

QCoro::Task<int> GlobalStore::getServerAvailable(std::optional<QString> prefix)
{
    Q_UNUSED(prefix);
    auto resp = co_await SnvNetClient_c::to().myGet(u"/api/global/available"_s, true);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    serverAvailable = availableOf(env.isSuccess(), env.data);
    co_return serverAvailable;
}

void GlobalStore::resetStaticsForTest()
{
    appArg.clear();
    appInitTime = QDateTime();
    appRuntimeId.clear();
    appInstallId.clear();
    appLifeState = AppLifecycleState_e::resumed;
    onMusicPageContentType = {};
}
