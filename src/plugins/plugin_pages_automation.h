#pragma once
// The reading automation command "pluginpages" of the visual plugins' pages:
//   pluginpages clock                   "pluginpages clock icon=<0|1> feedback=<0|1> tick=<0|1> page=<0|1>"
//   pluginpages weather                 "pluginpages weather light=<codes>
//                                       night=<codes> theme=<light|night> current=<code>"

class PluginPagesAutomation_c
{
public:
    static void install();
};
