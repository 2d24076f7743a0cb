#pragma once
// The route middlewares of the shell and the process-wide values they keep. What they ask of the
// pages built by other modules goes through ShellAsks (shell_asks.h).

#include "core/loop_clock.h"
#include "playback/audio_settings.h"
#include "shell/snv_route.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Unknown routes: redirect to "/" before anything is shown, else cancel.
class DebugMiddleware_c : public SnvRouteMiddleware_c
{
public:
    std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) override;
};

// "/": a location carrying a URI scheme (an app link) is not pushed.
class PreventInsertMiddleware_c : public SnvRouteMiddleware_c
{
public:
    std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) override;
};

// The now-playing screen ("/musicWarp", "/musicWarp/showTime"): hides the message panel and
// the desktop lyric lines while it is up, and watches the cover's show type to open and close
// the full-screen video.
class MuiscWarpMiddleware_c : public SnvRouteMiddleware_c
{
public:
    static bool isOpen;
    static bool isSettled;
    // Where a footer drag started the screen (0.0 open .. 1.0 closed).
    static double entryStart;
    static std::optional<bool> videoAnimatedOverride;

    std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) override;
    void onPageDispose() override;
    // Whether the show-type watcher exists (exactly while the screen is open).
    static bool hasShowTypeWatcher();
    // What a show-type change does once its 400 ms wait is over.
    static void handleShowType(MyIconShowType_e type);
    static void resetForTest();

private:
    std::unique_ptr<LoopTimer_c> m_hideTimer;
    std::unique_ptr<LoopTimer_c> m_settleTimer;
    std::unique_ptr<LoopTimer_c> m_showTimer;
};

class SearchMiddleware_c : public SnvRouteMiddleware_c
{
public:
    std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) override;
};

class UserInfoMiddleware_c : public SnvRouteMiddleware_c
{
public:
    std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) override;
    void onPageDispose() override;
};

class LoginMiddleware_c : public SnvRouteMiddleware_c
{
public:
    void onPageDispose() override;
};

class LanServerCtrlMiddleware_c : public SnvRouteMiddleware_c
{
public:
    static bool isOpen;
    std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) override;
    void onPageDispose() override;
};

class LyricSrcEditListMiddleware : public SnvRouteMiddleware_c
{
public:
    static std::optional<double> speedBefore;
    void redirect(const QString &name) override;
    void onPageDispose() override;
};

class TavrelClockMiddleware : public SnvRouteMiddleware_c
{
public:
    void onPageDispose() override;
};

// "/plugins/cloud/info": starts a refresh of the music-cloud account information when the page's
// route is created (not awaited).
class MusicCloudInfoMiddleware_c : public SnvRouteMiddleware_c
{
public:
    void redirect(const QString &name) override;
};

// The three overlay style pages: while one is open the lyric overlay shows its range mask.
class LyricBarrageStyleMiddleware_c : public SnvRouteMiddleware_c
{
public:
    std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) override;
    void onPageDispose() override;
};
