#pragma once
// Automation commands of this module (on only with SONVIA_AUTOMATION=1):
//   songs open <pid>     opens the playlist page of a local or server list
//   songs state          "songs page=<0|1> pid=<pid> count=<n> skeleton=<0|1> first=<name>"
//   textinput <text>     answers the open text input page with the text ("textinput none" without one)
//   snack press <title>  presses the button of the snack bar with that title

void snvInstallPagesAutomation();
