#pragma once
// The reading automation command "plugins":
//   "plugins state"        -> "plugins installed=<tags in start order> flags=<enabled flag names>"
//   "plugins rows"         -> "plugins rows <tag>:<state>|..." for the manager page's rows (or "plugins rows none")

class PluginsAutomation_c
{
public:
    static void install();
};
