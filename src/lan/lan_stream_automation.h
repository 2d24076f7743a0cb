#pragma once
// Automation commands of streaming and casting (SONVIA_AUTOMATION=1), word "lanstream":
//   lanstream peers                  "lanstream peers n=<n> <ip:port>,..."
//   lanstream find <source text>     asks the peers: "lanstream found <url>" or "lanstream found none"
//   lanstream playurl <url>          plays a link song: "lanstream playing <url>" or "... fail"
//   lanstream dlna-open              takes a use of the DLNA control point: "lanstream dlna open=<0|1>"
//   lanstream renderers              "lanstream renderers n=<n> <name>|..."
//   lanstream cast <name>|<source>   casts: "lanstream cast ok" or "lanstream cast fail"
//   lanstream position <name>        "lanstream position rel=<ms> dur=<ms> uri=<uri>" or "... none"
//   lanstream dlna-close             gives the use back: "lanstream dlna closed"
//   lanstream notify                 "lanstream notify <entry text>" or "lanstream notify none"

void installLanStreamAutomation();
