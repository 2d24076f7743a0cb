#pragma once
// The current song's cover, name and artist as the shell's page frames show them (header, side
// bar, footer player): installed into the shell's asks by the now-playing module, and by tests
// that render page frames as the program shows them.

void nowplayingInstallPageSongViews();
