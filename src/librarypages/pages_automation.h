#pragma once
// Automation commands of this module (on only with SONVIA_AUTOMATION=1), reading only:
//   songs state          "songs page=<0|1> pid=<pid> count=<n> skeleton=<0|1> first=<name>" of the top
//                        playlist page
//   localsongs [marked]  the local library page: "localsongs page=<0|1> view=<1..4> library=<songs>
//                        groups=<name:n,...> list=<class>:<rows>", or with "marked" the rows of the
//                        shown list drawn as playing ("localsongs marked=<i,j|none>")

void snvInstallPagesAutomation();
