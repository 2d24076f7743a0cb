#pragma once
// The automation command "tasks": the task sheet of a library song, the add page's lists and
// buttons, playing a library song, and the state of the bound task sets.

class ScriptAutomation_c
{
public:
    static void install();
};
