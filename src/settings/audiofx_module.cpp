/*
 * Connects the audio settings to the rest of the program at start-up. It installs callbacks
 * through which the shell, the now-playing screen and the progress bar ask about the music
 * animation, and then registers the factories that build the pages for their routes. The callbacks
 * look up the held AudioWaveController when they are called, so a controller that appears or
 * changes later is taken into account.
 */
#include "settings/audiofx_module.h"

#include "nowplaying/media_progress_asks.h"
#include "nowplaying/nowplaying_asks.h"
#include "settings/audio_effect_page.h"
#include "settings/audio_wave_controller.h"
#include "settings/audio_wave_page.h"
#include "settings/audio_wave_view.h"
#include "settings/audiofx_automation.h"
#include "settings/libmpv_console.h"
#include "settings/log_page.h"
#include "settings/music_eq_setting_page.h"
#include "shell/automation.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// Maps one enum to the other by name, so their numeric values need not agree. A new type needs a
// case here, or it ends at the final return and is shown as None.
WarpWaveType_e audioFxWaveType()
{
    const AudioWaveController *c = AudioWaveController::held();
    if (!c)
        return WarpWaveType_e::None;
    switch (c->type) {
    case AudioWaveType_e::IOS_Siri_7: return WarpWaveType_e::IOS_Siri_7;
    case AudioWaveType_e::IOS_Siri_9: return WarpWaveType_e::IOS_Siri_9;
    case AudioWaveType_e::IconScale: return WarpWaveType_e::IconScale;
    case AudioWaveType_e::None: return WarpWaveType_e::None;
    }
    return WarpWaveType_e::None;
}

} // namespace

void installAudioFx()
{
    ShellAsks::enableAudioWave.install([](bool on) { return AudioWaveController::setEnabled(on); });
    // With no controller held the reset does nothing.
    ShellAsks::resetAudioWave.install([] {
        if (AudioWaveController *c = AudioWaveController::held())
            c->setValue(0);
    });
    NowplayingAsks::audioWaveType.install(&audioFxWaveType);
    // A scale is given just for IconScale; for another type, or without a controller, the empty
    // optional tells the asker that there is none.
    NowplayingAsks::audioWaveScale.install([] {
        const AudioWaveController *c = AudioWaveController::held();
        return c && c->type == AudioWaveType_e::IconScale ? c->scaleValue() : std::optional<double>();
    });
    MediaProgressAsks::showProgressWave.install([] {
        const AudioWaveController *c = AudioWaveController::held();
        return c && c->showProgressWave;
    });

    using B = SnvRoutePage::Builder;
    // Each factory ignores its route argument and makes a new page per call, so no page state is
    // shared between visits through these objects.
    SnvRoute_c::registerPage(u"/setting/musicplay/eq"_s, B([](const QVariant &) { return new MusicEQSettingPage(); }));
    SnvRoute_c::registerPage(u"/plugins/audioEffect"_s, B([](const QVariant &) { return new AudioEffectPage(); }));
    SnvRoute_c::registerPage(u"/plugins/audioWave"_s, B([](const QVariant &) { return new AudioWavePage(); }));
    SnvRoute_c::registerPage(u"/plugins/audioWave/view"_s, B([](const QVariant &) { return new AudioWaveView(); }));
    SnvRoute_c::registerPage(u"/setting/hideSetting/libmpvConsole"_s, B([](const QVariant &) { return new LibmpvConsole(); }));
    SnvRoute_c::registerPage(u"/setting/hideSetting/log"_s, B([](const QVariant &) { return new LogPage(); }));
    // enabled() is read once, here, so it has to be settled before installAudioFx() runs.
    if (ShellAutomation_c::enabled())
        installAudioFxAutomation();
}
