#pragma once
// Automation commands of the song lists (see shell/automation.h); this one acts:
//   lists-scan <folder>   opens the scan sheet, sets the folder and scans it; prints
//                         "lists-scanned count=<n>"

class ListsAutomation_c
{
public:
    static void install();
};
