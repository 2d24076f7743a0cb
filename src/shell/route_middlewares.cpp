#include "shell/route_middlewares.h"

#include "core/loop_clock.h"
#include "kit/layout_views.h"
#include "kit/route.h"
#include "playback/my_media_player.h"

#include <QUrl>

using namespace Qt::StringLiterals;

std::function<bool()> SnvRouteHooks_c::isLogin;
std::function<void()> SnvRouteHooks_c::clearQQLoginListener;
std::function<void()> SnvRouteHooks_c::cancelDeviceLogin;
std::function<void()> SnvRouteHooks_c::initSearchType;
std::function<void()> SnvRouteHooks_c::cancelClockTick;
std::function<void(bool)> SnvRouteHooks_c::musicWarpShown;
std::function<void(double)> SnvRouteHooks_c::setMusicWarpPosition;
std::function<void(bool)> SnvRouteHooks_c::showSimpleLyric;

void SnvRouteHooks_c::resetForTest()
{
    isLogin = {};
    clearQQLoginListener = {};
    cancelDeviceLogin = {};
    initSearchType = {};
    cancelClockTick = {};
    musicWarpShown = {};
    setMusicWarpPosition = {};
    showSimpleLyric = {};
}

std::optional<SnvRouteTarget_c> DebugMiddleware_c::redirectDelegate(const SnvRouteTarget_c &)
{
    if (MyRoute_c::currentRoute().isEmpty())
        return SnvRouteTarget_c{u"/"_s, {}};
    return std::nullopt;
}

std::optional<SnvRouteTarget_c> PreventInsertMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    const QUrl url(route.name);
    if (!url.scheme().isEmpty())
        return std::nullopt;
    return route;
}

bool MuiscWarpMiddleware_c::isOpen = false;
bool MuiscWarpMiddleware_c::isSettled = false;
double MuiscWarpMiddleware_c::entryStart = 0.0;
std::optional<bool> MuiscWarpMiddleware_c::videoAnimatedOverride;

void MuiscWarpMiddleware_c::resetForTest()
{
    isOpen = false;
    isSettled = false;
    entryStart = 0.0;
    videoAnimatedOverride.reset();
}

std::optional<SnvRouteTarget_c> MuiscWarpMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    isOpen = true;
    if (SnvRouteHooks_c::setMusicWarpPosition)
        SnvRouteHooks_c::setMusicWarpPosition(entryStart);
    if (entryStart == 1.0)
        videoAnimatedOverride = false;
    else
        videoAnimatedOverride.reset();
    entryStart = 0.0;
    if (SnvRouteHooks_c::showSimpleLyric)
        SnvRouteHooks_c::showSimpleLyric(false);
    m_hideTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(300), [] {
        if (SnvRouteHooks_c::musicWarpShown)
            SnvRouteHooks_c::musicWarpShown(true);
    });
    const auto settle = MyAdaptiveLayout::routeAnimatedDuration() + std::chrono::seconds(1);
    m_settleTimer = LoopClock_c::current().startTimer(settle, [] { isSettled = true; });
    return route;
}

void MuiscWarpMiddleware_c::onPageDispose()
{
    isOpen = false;
    isSettled = false;
    m_settleTimer.reset();
    m_showTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(300), [] {
        if (SnvRouteHooks_c::musicWarpShown)
            SnvRouteHooks_c::musicWarpShown(false);
    });
    if (SnvRouteHooks_c::showSimpleLyric)
        SnvRouteHooks_c::showSimpleLyric(true);
}

std::optional<SnvRouteTarget_c> SearchMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    // Callers pass a map {"type", "keyword"}; anything else restores the last search type.
    if (route.arguments.metaType().id() != QMetaType::Int && SnvRouteHooks_c::initSearchType)
        SnvRouteHooks_c::initSearchType();
    return route;
}

std::optional<SnvRouteTarget_c> UserInfoMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    if (SnvRouteHooks_c::isLogin && SnvRouteHooks_c::isLogin())
        return route;
    return SnvRouteTarget_c{u"/user/login"_s, {}};
}

void UserInfoMiddleware_c::onPageDispose()
{
    if (SnvRouteHooks_c::clearQQLoginListener)
        SnvRouteHooks_c::clearQQLoginListener();
}

void LoginMiddleware_c::onPageDispose()
{
    if (SnvRouteHooks_c::clearQQLoginListener)
        SnvRouteHooks_c::clearQQLoginListener();
    if (SnvRouteHooks_c::cancelDeviceLogin)
        SnvRouteHooks_c::cancelDeviceLogin();
}

bool LanServerCtrlMiddleware_c::isOpen = false;

std::optional<SnvRouteTarget_c> LanServerCtrlMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    isOpen = true;
    return route;
}

void LanServerCtrlMiddleware_c::onPageDispose() { isOpen = false; }

std::optional<double> LyricSrcEditListMiddleware::speedBefore;

void LyricSrcEditListMiddleware::redirect(const QString &)
{
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        speedBefore = p->speedEvent.value();
}

void LyricSrcEditListMiddleware::onPageDispose()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (speedBefore && p && *speedBefore != p->speedEvent.value())
        p->setSpeed(*speedBefore);
    speedBefore.reset();
}

void TavrelClockMiddleware::onPageDispose()
{
    if (SnvRouteHooks_c::cancelClockTick)
        SnvRouteHooks_c::cancelClockTick();
}
