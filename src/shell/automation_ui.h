#pragma once
// The automation's "ui" verbs: where texts and widgets are on screen, what is shown or cut, whether
// anything moves (listed with the other reading verbs in shell/automation.h). "ui find" takes the
// texts drawn by the kit, Qt's labels, buttons, line and text edits and open menus' entries, an
// exact match before one that contains it, an uncovered one before one under another widget.

class ShellAutomationUi_c
{
public:
    // Turns on the kit's record of drawn texts and adds the commands.
    static void install();
};
