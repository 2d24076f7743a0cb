#pragma once
// The setting pages' automation commands (on only with SONVIA_AUTOMATION=1):
//   settings rows          prints "settings rows route=<top route> <title>|<title>|..." (the rows
//                          of the top page, in order)
//   settings tap <title>   taps the top page's row of that title ("settings tapped <title>", or
//                          "settings no-row <title>")
//   settings licence       prints "settings licence loaded=<0|1> chars=<n>" of the top licence page
//   settings back          closes the top page ("settings ok back")

void snvInstallSettingsAutomation();
