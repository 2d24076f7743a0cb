#pragma once
// Automation commands that show where things are on screen, so that a test can act as a user
// does (move the pointer there and click through the window system):
//   ui find <text>  prints "ui at <x> <y> covered=<0|1> widget=<class>": the screen position of
//                   the centre of a visible text (drawn by the kit, or a label's, button's or
//                   line edit's text), an exact match before one that contains it, an uncovered
//                   one before one under another widget; "ui none <text>" when none is shown
//   ui role <name>  the same for the newest visible widget of that class (or object name)
//   ui rect <name>  prints "ui rect <x> <y> <w> <h>": that widget's place on screen (for
//                   controls it paints itself)
//   ui paints <name> prints "ui paints <name> <n>": the paint events that widget received since
//                   the first ask about it (which answers 0 and starts counting)
//   ui texts        prints "ui texts <text> | <text> | …": every visible text
//   ui window       prints "ui window <x> <y> <w> <h> active=<0|1>": the main window on screen
//   ui focus        prints "ui focus <class> <object name>": the widget with keyboard focus
//   ui still        prints "ui still 1" when nothing on screen moves, else "ui still 0 <what> |
//                   <what> | …" (see SnvScreenMotion_c), once the events posted before have run

class ShellAutomationUi_c
{
public:
    // Turns on the kit's record of drawn texts and adds the commands.
    static void install();
};
