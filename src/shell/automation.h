#pragma once
// A line protocol on standard input and output for driving the program from tests and scripts,
// on only when SONVIA_AUTOMATION=1: the program prints "ready window=<0|1> tray=<0|1>
// tray-entries=<n>" once its ready step has run and "painted" at the window's first paint, and
// reads commands:
//   tray <label>   runs the tray menu entry of that label (prints "no-entry <label>" otherwise)
//   player         prints "player state=<Play|Pause|Stop|Completed> pos=<position in ms>
//                  src=<the current audio source's text>"
// Modules above the shell add their own commands (addCommand) in their install().

#include <QApplication>
#include <QString>
#include <QWidget>

#include <functional>

class MyAppState;

class ShellAutomation_c
{
public:
    static bool enabled();
    // Starts reading commands (once).
    static void start();
    // Reports the state after the ready step.
    static void reportReady(MyAppState &state);
    // Prints "painted" once, at the main window's first paint.
    static void reportPainted();
    // Prints "error <step>" when the fatal error screen replaces the application.
    static void reportError(const QString &step);

    // A command whose first word is `word`; the handler gets the rest of the line.
    static void addCommand(const QString &word, std::function<void(const QString &rest)> handler);
    // The next input line goes to `take` instead of being run as a command (for a secret that must
    // not travel in a command line or in the program's arguments); it is never echoed.
    static void takeNextLine(std::function<void(const QString &line)> take);
    // Prints one line.
    static void say(const QString &line);
    // The largest visible top-level window (the main window), or null.
    static QWidget *mainWindow();
};

// The newest visible widget of type W (named `name` when it is given) in any top-level window.
template<typename W>
W *snvAutoFindVisible(const QString &name = QString())
{
    W *found = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (W *w : top->findChildren<W *>(name))
            if (w->isVisible())
                found = w;
    return found;
}
