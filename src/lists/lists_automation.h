#pragma once
// Automation commands of the song lists (see shell/automation.h):
//   lists-scan <folder>   opens the scan sheet, sets the folder and scans it; prints
//                         "lists-scanned count=<n>"
//   lists-library         opens the local library list; prints "lists-library count=<n> bar=<0|1>"
//   lists-tap <index>     taps row <index> of the open library list; prints "lists-tapped <name>"
//   lists-search <text>   searches the open library list; prints "lists-search count=<n>"

class ListsAutomation_c
{
public:
    static void install();
};
