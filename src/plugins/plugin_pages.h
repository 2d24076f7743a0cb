#pragma once
// The visual plugins' pages of the plugin registry: the app animation, clock, greeting, weather
// background and laboratory pages and the presentation view, with what they answer for the lower
// modules (the clock's tick, the lyric settings' animation rows, the scrolling lyric's animation)
// and the automation command "pluginpages".

void installPluginPages();
