#pragma once
// The automation command "plugins":
//   "plugins state"        -> "plugins installed=<tags in start order> flags=<enabled flag names>"
//   "plugins rows"         -> "plugins rows <tag>:<state>|..." for the manager page's rows (or "plugins rows none")
//   "plugins tap <tag>"    -> taps the state button of that row on the manager page ("plugins tapped <tag>")

class PluginsAutomation_c
{
public:
    static void install();
};
