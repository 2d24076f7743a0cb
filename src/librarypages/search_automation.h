#pragma once
// Automation commands of the search page (on only with SONVIA_AUTOMATION=1), reading only:
//   search state   "search page=<0|1> type=<word> count=<searches> text=<field>
//                  result=<view>:<rows> history=<keywords newest first, comma-separated>"

void snvInstallSearchAutomation();
