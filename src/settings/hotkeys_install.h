#pragma once
// Installs the keyboard shortcuts (the hot key registration the shell asks for, the shortcuts
// page) and the hidden settings pages (the hidden settings page, the server address page).

void installHotKeysAndHiddenSettings();
