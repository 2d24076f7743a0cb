#pragma once
// The reading automation command "tasks":
//   tasks state        "tasks state song=<n|none> playlist=<n|none> init=<0|1> volume=<percent> snacks=<a|b>"
//   tasks library      "tasks library count=<songs> scripts=<tasks per song, a,b>"
//   tasks sheet-rows   the shown task sheet's rows: "tasks sheet-rows n=<n> <conditions> => <works>|..."

class ScriptAutomation_c
{
public:
    static void install();
};
