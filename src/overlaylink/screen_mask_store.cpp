#include "overlaylink/screen_mask_store.h"

#include "core/setting_key.h"
#include "overlay/barrage_msg.h"
#include "overlay/barrage_out.h"
#include "overlaylink/barrage_overlay.h"

namespace {

struct ScreenMaskState_c
{
    std::optional<ScreenMaskConfig_c> config;
    std::function<void(bool, bool)> mediaButton;
};

ScreenMaskState_c &screenMaskState()
{
    static ScreenMaskState_c s;
    return s;
}

void screenMaskSend(const ScreenMaskConfig_c &c)
{
    SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::ScreenMaskConfig, c.toJson()));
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
    screenMaskState().config = (text && !text->isEmpty()) ? ScreenMaskConfig_c::fromJsonStr(*text) : ScreenMaskConfig_c();
    auto apply = setScreenMaskConfig([](ScreenMaskConfig_c &) {});
    co_await std::move(apply);
}

QCoro::Task<> SnvScreenMask_c::setScreenMaskConfig(std::function<void(ScreenMaskConfig_c &)> change, bool enableNotifyOverlay)
{
    auto &s = screenMaskState();
    if (!s.config) {
        auto init = initScreenMaskConfig();
        co_await std::move(init);
    }
    if (s.config) {
        if (change)
            change(*s.config);
        changed().setValue(changed().value() + 1);
        snv_setting_detail::startWrite(rowKey, s.config->toJsonStr());
    }
    const bool on = s.config && s.config->enable;
    if (s.mediaButton)
        s.mediaButton(s.config && s.config->showNotifyButton, on);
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

void SnvScreenMask_c::setMediaButtonHook(std::function<void(bool, bool)> hook) { screenMaskState().mediaButton = std::move(hook); }

void SnvScreenMask_c::resetForTests() { screenMaskState().config.reset(); }
