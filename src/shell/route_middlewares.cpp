/*
 * Decides what happens when a route is opened and undoes it when its page goes. redirectDelegate()
 * answers the same target to go on, another one to redirect, or nothing to cancel; redirect() only
 * does side work; onPageDispose() ends what the opening began. The now-playing screen has the
 * largest part: opening it starts timers and one watcher of the audio store's show type, which
 * leads to handleShowType() and from there opens or closes the full-screen video.
 */
#include "shell/route_middlewares.h"

#include "core/loop_clock.h"
#include "core/utilzq.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/theme_store_base.h"
#include "overlay/barrage_msg.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"

#include <QUrl>

using namespace Qt::StringLiterals;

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
// Used once: the next opening reads it and sets it back to 0, so a later opening without a drag
// starts from 0.
double MuiscWarpMiddleware_c::entryStart = 0.0;
std::optional<bool> MuiscWarpMiddleware_c::videoAnimatedOverride;

namespace {
const QString fullScreenVideoRoute = u"/musicWarp/fullScreenVideo"_s;

// Handles at most one show-type change per 400 ms: the first change of a window, with its value.
class ShowTypeWatcher_c
{
public:
    explicit ShowTypeWatcher_c(Streamzq_c<MyIconShowType_e> &stream)
        : m_subscription(stream.watch([this](const MyIconShowType_e &type) { arrive(type); }))
    {
    }

private:
    void arrive(MyIconShowType_e type)
    {
        // With changes at 0, 100 and 450 ms, the first is handled at 400, the second is dropped
        // and the third starts a new wait until 850.
        if (m_wait)
            return;
        m_wait = LoopClock_c::current().startTimer(std::chrono::milliseconds(400), [this, type] {
            m_wait.reset();
            MuiscWarpMiddleware_c::handleShowType(type);
        });
    }
    StreamzqSubscription_c m_subscription;
    std::unique_ptr<LoopTimer_c> m_wait;
};

std::unique_ptr<ShowTypeWatcher_c> &showTypeWatcher()
{
    static std::unique_ptr<ShowTypeWatcher_c> w;
    return w;
}

void sendLinesAllowed(bool allowed) { ShellAsks::overlayOut(int(BarrageCmd_c::LinesAllowed), allowed); }

// The window's view is up and wider than tall.
bool isLandscapeView()
{
    if (!MyRoute_c::navigator())
        return false;
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    const QSizeF size = t ? QSizeF(t->windowWidth(), t->windowHeight()) : QSizeF(MyScreen_c::windowSize());
    return size.width() > size.height();
}
} // namespace

bool MuiscWarpMiddleware_c::hasShowTypeWatcher() { return bool(showTypeWatcher()); }

void MuiscWarpMiddleware_c::resetForTest()
{
    isOpen = false;
    isSettled = false;
    entryStart = 0.0;
    videoAnimatedOverride.reset();
    showTypeWatcher().reset();
}

// On the video route only Photo acts, and closes it. Elsewhere only Video acts, and it needs a
// landscape view or page index 2: a portrait window on page 1 stays as it is.
void MuiscWarpMiddleware_c::handleShowType(MyIconShowType_e type)
{
    if (MyRoute_c::currentRoute() == fullScreenVideoRoute) {
        if (type == MyIconShowType_e::Photo)
            SnvRoute_c::back();
        return;
    }
    const bool onPage2 = ShellAsks::musicWarpPageIndex() == 2;
    if (!isLandscapeView() && !onPage2)
        return;
    if (type != MyIconShowType_e::Video)
        return;
    const AudioStore *audio = AudioStore::to();
    // Without an audio store the video opens only if the window is already full screen.
    const MyAutoFullScreen_e mode = audio ? audio->autoFullScreen : MyAutoFullScreen_e::WhenFullScreen;
    if (mode == MyAutoFullScreen_e::Awaly || (mode == MyAutoFullScreen_e::WhenFullScreen && SnvGlobalUtil_c::isFullScreen()))
        SnvRoute_c::open(fullScreenVideoRoute);
}

std::optional<SnvRouteTarget_c> MuiscWarpMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    isOpen = true;
    // The position and the override both read entryStart, so it is cleared only after them.
    // Exactly 1.0 sets the override to false; any other value empties it.
    ShellAsks::setMusicWarpPosition(entryStart);
    if (entryStart == 1.0)
        videoAnimatedOverride = false;
    else
        videoAnimatedOverride.reset();
    entryStart = 0.0;

    const bool column = MyRoute_c::navigator() && MyAdaptiveLayout::isColumn();
    ShellAsks::showSimpleLyric(false);
    ShellAsks::setMusicWarpHideMax(column);

    // The message panel hides in any case once a theme store or overlay is not needed for it; the
    // lyric lines hide only when the overlay is shown, is of the desktop type and its style asks
    // for it.
    m_hideTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(300), [] {
        ShellAsks::showMsgPanel(false);
        if (!ShellAsks::lyricOverlayShown() || !MyStore::isRegistered<ThemeStore>())
            return;
        const ThemeStore &t = ThemeStore::to();
        if (t.lyricOverlayType == MyLyricOverlayType_e::Desktop && t.lyricDesktopStyle.hideWhenInMusicWarp)
            sendLinesAllowed(false);
    });

    // A second opening keeps the existing watcher, so one change is not handled twice.
    if (!showTypeWatcher()) {
        if (AudioStore *audio = AudioStore::to())
            showTypeWatcher() = std::make_unique<ShowTypeWatcher_c>(audio->iconShowType);
    }
    ShellAsks::resetAudioWave();

    // With a route animation of 300 ms this is 1300 ms.
    const auto settle = MyAdaptiveLayout::routeAnimatedDuration() + std::chrono::seconds(1);
    m_settleTimer = LoopClock_c::current().startTimer(settle, [] { isSettled = true; });
    return route;
}

void MuiscWarpMiddleware_c::onPageDispose()
{
    isOpen = false;
    isSettled = false;
    // A settle timer still waiting would set isSettled on a closed screen.
    m_settleTimer.reset();
    // The lines are allowed again without asking for type or style, so a setting changed meanwhile
    // cannot leave them hidden.
    m_showTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(300), [] {
        ShellAsks::showMsgPanel(true);
        if (ShellAsks::lyricOverlayShown())
            sendLinesAllowed(true);
    });
    showTypeWatcher().reset();
    ShellAsks::disposeMusicWarpInner();
    ShellAsks::showSimpleLyric(true);
}

// A route without arguments also counts as not an int, and so restores the type.
std::optional<SnvRouteTarget_c> SearchMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    // Callers pass a map {"type", "keyword"}; anything else restores the last search type.
    if (route.arguments.metaType().id() != QMetaType::Int)
        ShellAsks::initSearchType();
    return route;
}

// The login target carries no arguments, so the route first asked for is not passed along in it.
std::optional<SnvRouteTarget_c> UserInfoMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    if (ShellAsks::isLogin())
        return route;
    return SnvRouteTarget_c{u"/user/login"_s, {}};
}

void UserInfoMiddleware_c::onPageDispose() { ShellAsks::clearQQLoginListener(); }

void LoginMiddleware_c::onPageDispose()
{
    ShellAsks::clearQQLoginListener();
    ShellAsks::cancelDeviceLogin();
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

// Opened at speed 1.0 and left at 0.5, the page sets the player back to 1.0; an unchanged speed
// causes no call. The stored value is cleared either way, so it cannot reach a later page.
void LyricSrcEditListMiddleware::onPageDispose()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (speedBefore && p && *speedBefore != p->speedEvent.value())
        p->setSpeed(*speedBefore);
    speedBefore.reset();
}

void TavrelClockMiddleware::onPageDispose() { ShellAsks::cancelClockTick(); }

void MusicCloudInfoMiddleware_c::redirect(const QString &) { ShellAsks::cloudGetVipInfo(); }

// The mask switched on here is switched off in onPageDispose(), so the two messages must stay
// paired.
std::optional<SnvRouteTarget_c> LyricBarrageStyleMiddleware_c::redirectDelegate(const SnvRouteTarget_c &route)
{
    ShellAsks::overlayOut(int(BarrageCmd_c::RangePreview), true);
    MyPopup::showEasyToast(u"在当前页面会显示悬浮歌词范围遮罩"_s);
    return route;
}

void LyricBarrageStyleMiddleware_c::onPageDispose() { ShellAsks::overlayOut(int(BarrageCmd_c::RangePreview), false); }
