#pragma once
// The setting pages' reading commands (on only with SONVIA_AUTOMATION=1):
//   settings rows          prints "settings rows route=<top route> <title>|<title>|..." (the rows
//                          of the top page, in order)
//   settings licence       prints "settings licence loaded=<0|1> chars=<n>" of the top licence page

void snvInstallSettingsAutomation();
