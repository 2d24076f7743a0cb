#pragma once
// Reading commands of the keyboard shortcuts and the server address page:
//   hotkeys report          "hotkeys report available=<0|1> asked=<n> granted=<n> window=<n>"
//   hotkeys bindings        "hotkeys bindings <the bound keys as the settings row holds them>"
//   srvaddr fields          "srvaddr fields base=<..> referer=<..> origin=<..> host=<..> status=<..>" of
//                           the server address page shown
//   srvaddr current         "srvaddr current prefix=<..> host=<..>" (the values in force)

void snvInstallHotKeysAutomation();
