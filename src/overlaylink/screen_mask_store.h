#pragma once
// The screen mask's configuration in the main process: loaded from its settings row, changed
// through one setter that stores it, forwards it to the overlay process and opens or closes the
// overlay's mask user.
//
//   co_await SnvScreenMask_c::setScreenMaskConfig([](ScreenMaskConfig_c &c) { c.enable = true; });

#include "core/stream.h"
#include "overlay/screen_mask_config.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class SnvScreenMask_c
{
public:
    static constexpr qint64 rowKey = 1230000;

    // The configuration held; none until it is loaded.
    static const std::optional<ScreenMaskConfig_c> &config();
    // Counts the changes (pages rebuild on it).
    static Streamzq_c<int> &changed();

    // Reads the row (missing or empty: the default) and applies it once without a change.
    static QCoro::Task<> initScreenMaskConfig();
    // Loads first when nothing is held; applies `change`, notifies, writes the row, offers the
    // media controls' button while the notify button is on (removes it otherwise), sends the
    // mask (1200) while it is on; with `enableNotifyOverlay` opens the overlay's mask user when on
    // (and sends the mask again) or closes it when off.
    static QCoro::Task<> setScreenMaskConfig(std::function<void(ScreenMaskConfig_c &)> change,
                                             bool enableNotifyOverlay = true);
    // The plugin's removal: forgets the configuration (the row stays), closes the overlay's mask
    // user and takes the media controls' button away.
    static void removeMask();
    // Tests: forgets the configuration.
    static void resetForTests();
};
