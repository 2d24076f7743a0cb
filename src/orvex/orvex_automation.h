#pragma once
// Automation commands of the assistant catalogue (only with SONVIA_AUTOMATION=1):
//   orvex list   "orvex-list models=<n> names=<a,b> current=<i> songs=<n>
//                songNames=<x,y>" of the open catalogue,
//                or "orvex-list loading" / "orvex-list none"
class OrvexAutomation_c
{
public:
    static void install();
};
