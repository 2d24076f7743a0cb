#pragma once
// Automation commands of the assistant catalogue (only with SONVIA_AUTOMATION=1):
//   orvex page                 opens the catalogue; "orvex-page opened"
//   orvex list                 "orvex-list models=<n> names=<a,b> current=<i> songs=<n> songNames=<x,y>",
//                              or "orvex-list loading" / "orvex-list none"
//   orvex tap <i>              chooses the model at index i
//   orvex addmodel <name>      publishes a model of that name through the publishing page and its
//                              confirmation: "orvex-add ok" or "orvex-add fail"
class OrvexAutomation_c
{
public:
    static void install();
};
