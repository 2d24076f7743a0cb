#include "overlaylink/screen_mask_store.h"

#include "core/detached_task.h"
#include "core/setting_key.h"
#include "kit/popup/my_popup.h"
#include "overlay/barrage_msg.h"
#include "overlay/barrage_out.h"
#include "overlaylink/barrage_overlay.h"
#include "platform/compositor.h"
#include "playback/playback_asks.h"

using namespace Qt::StringLiterals;

// (Outside the anonymous namespace: coroutine frames hold references to it.)
struct SnvScreenMaskState_c
{
    std::optional<ScreenMaskConfig_c> config;
    // The plugin was removed: the mask user's close callback must not load the row again.
    bool removed = false;
    // While the mask is on: without a compositor the translucent mask turns the screen black.
    std::unique_ptr<PlatformCompositorWatch_c> compositorWatch;
};

static SnvScreenMaskState_c &screenMaskState()
{
    static SnvScreenMaskState_c s;
    return s;
}

namespace {

void screenMaskSend(const ScreenMaskConfig_c &c)
{
    SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::ScreenMaskConfig, c.toJson()));
}

// The media controls' button: its state is the mask's, its press opens or closes the mask's user.
PlaybackScreenMaskButton_c screenMaskButton()
{
    PlaybackScreenMaskButton_c b;
    b.isEnabled = [] { return screenMaskState().config && screenMaskState().config->enable; };
    b.show = [] { SnvBarrageOverlay::show(SnvBarrageOverlayEvent::screenMask()); };
    b.close = [] { SnvBarrageOverlay::close(&SnvBarrageOverlayEvent::screenMask()); };
    return b;
}

// The compositor went while the mask was on: the mask goes before the screen stays black.
void screenMaskCompositorLost()
{
    MyPopup::showEasyToast(u"窗口合成器已停止，屏幕遮罩已关闭"_s);
    snvDetach(SnvScreenMask_c::setScreenMaskConfig([](ScreenMaskConfig_c &c) { c.enable = false; }),
              "SnvScreenMask.compositorLost");
}

} // namespace

const std::optional<ScreenMaskConfig_c> &SnvScreenMask_c::config() { return screenMaskState().config; }

Streamzq_c<int> &SnvScreenMask_c::changed()
{
    static Streamzq_c<int> s{0, true};
    return s;
}

QCoro::Task<> SnvScreenMask_c::initScreenMaskConfig()
{
    auto read = snv_setting_detail::read(rowKey);
    const std::optional<QString> text = co_await std::move(read);
    screenMaskState().removed = false;
    screenMaskState().config = (text && !text->isEmpty()) ? ScreenMaskConfig_c::fromJsonStr(*text) : ScreenMaskConfig_c();
    auto apply = setScreenMaskConfig([](ScreenMaskConfig_c &) {});
    co_await std::move(apply);
}

QCoro::Task<> SnvScreenMask_c::setScreenMaskConfig(std::function<void(ScreenMaskConfig_c &)> change, bool enableNotifyOverlay)
{
    auto &s = screenMaskState();
    if (!s.config && s.removed && !enableNotifyOverlay)
        co_return;
    if (!s.config) {
        auto init = initScreenMaskConfig();
        co_await std::move(init);
    }
    bool refused = false;
    if (s.config) {
        if (change)
            change(*s.config);
        // Without a compositor X draws the translucent full-screen window opaque: the whole
        // screen would go black. The mask stays off, also when a start finds it on.
        if (s.config->enable && !PlatformCompositor_c::isActive()) {
            s.config->enable = false;
            refused = true;
        }
        changed().setValue(changed().value() + 1);
        snv_setting_detail::startWrite(rowKey, s.config->toJsonStr());
    }
    const bool on = s.config && s.config->enable;
    if (!on)
        s.compositorWatch.reset();
    else if (!s.compositorWatch)
        s.compositorWatch = std::make_unique<PlatformCompositorWatch_c>(&screenMaskCompositorLost);
    PlaybackAsks::setScreenMaskButton(s.config && s.config->showNotifyButton ? std::optional(screenMaskButton())
                                                                           : std::nullopt);
    if (refused)
        MyPopup::showEasyToast(u"未检测到窗口合成器，屏幕遮罩会遮黑整个屏幕，无法开启"_s);
    if (on)
        screenMaskSend(*s.config);
    if (enableNotifyOverlay) {
        if (!on) {
            SnvBarrageOverlay::close(&SnvBarrageOverlayEvent::screenMask());
        } else {
            SnvBarrageOverlay::show(SnvBarrageOverlayEvent::screenMask());
            if (s.config)
                screenMaskSend(*s.config);
        }
    }
}

void SnvScreenMask_c::removeMask()
{
    screenMaskState().config.reset();
    screenMaskState().removed = true;
    screenMaskState().compositorWatch.reset();
    changed().setValue(changed().value() + 1);
    SnvBarrageOverlay::close(&SnvBarrageOverlayEvent::screenMask());
    PlaybackAsks::setScreenMaskButton(std::nullopt);
}

void SnvScreenMask_c::resetForTests()
{
    screenMaskState().config.reset();
    screenMaskState().removed = false;
    screenMaskState().compositorWatch.reset();
}
