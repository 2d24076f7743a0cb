#pragma once
// The equaliser, the audio effects, the music animation, the player console and the log viewer:
// their routes, the music animation's answers to the shell, the now-playing screen and the plugin
// store, and the automation command "audiofx".

void installAudioFx();
