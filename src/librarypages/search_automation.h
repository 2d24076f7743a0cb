#pragma once
// Automation commands of the search page (on only with SONVIA_AUTOMATION=1):
//   search open [<type word>]  opens "/search" (with the type for this visit)
//   search type <text>         types the text into the search field and presses Enter
//   search source <type word>  chooses a source in the source bar
//   search tap <row>           taps a row of the result list shown
//   search state               "search page=<0|1> type=<word> count=<searches> text=<field>
//                              result=<view>:<rows> history=<keywords newest first, comma-separated>"

void snvInstallSearchAutomation();
