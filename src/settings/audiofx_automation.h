#pragma once
// The reading command "audiofx" (see shell/automation.h):
//   audiofx af            "audiofx af <the player's libmpv "af" property, without its length escapes>"
//   audiofx eq            "audiofx eq loaded=<0|1> index=<i> presets=<n> switch=<0|1> name=<preset>"
//                         of the equaliser page shown, or "audiofx eq none"

void installAudioFxAutomation();
