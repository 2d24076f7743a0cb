#pragma once
// Automation commands of the keyboard shortcuts and the server address page:
//   hotkeys report          "hotkeys report available=<0|1> asked=<n> granted=<n> window=<n>"
//   srvaddr open            opens the server address page; "srvaddr page=<0|1>"
//   srvaddr base <text>     types the base address and applies it; "srvaddr fields ..." after
//   srvaddr fields          "srvaddr fields base=<..> referer=<..> origin=<..> host=<..> status=<..>"
//   srvaddr check           runs the server check; "srvaddr checking"
//   srvaddr save            confirms the page; "srvaddr saved=<0|1> route=<route>"
//   srvaddr current         "srvaddr current prefix=<..> host=<..>" (the values in force)
//   srvaddr available       asks the server in force for its state; "srvaddr available code=<n>"

void snvInstallHotKeysAutomation();
