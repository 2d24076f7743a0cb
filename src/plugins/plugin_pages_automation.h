#pragma once
// The automation command "pluginpages" of the visual plugins' pages:
//   pluginpages tap <list name> <row>   taps a row of a visible setting list
//   pluginpages clock                   "pluginpages clock icon=<0|1> feedback=<0|1> tick=<0|1> page=<0|1>"
//   pluginpages weather [pick]          (pick: a new weather first) "pluginpages weather light=<codes>
//                                       night=<codes> theme=<light|night> current=<code>"

class PluginPagesAutomation_c
{
public:
    static void install();
};
