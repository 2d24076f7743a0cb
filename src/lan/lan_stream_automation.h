#pragma once
// Reading commands of the LAN peers (SONVIA_AUTOMATION=1), word "lanstream":
//   lanstream peers                  "lanstream peers n=<n> <ip:port>,..."
//   lanstream notify                 "lanstream notify <entry text>" or "lanstream notify none"

void installLanStreamAutomation();
