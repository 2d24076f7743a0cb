#pragma once
// A line protocol on standard input and output that lets tests and scripts read the program, on
// only when SONVIA_AUTOMATION=1. It only reads: what is shown and where, the route, the player's
// and the lists' state, what was drawn; every change comes from a user's hand (pointer, keys,
// drops, links, the desktop's D-Bus calls). The program prints "ready window=<0|1> tray=<0|1>
// tray-entries=<n>" once its ready step has run, "painted" at the window's first paint and
// "error <step>" when the fatal error screen replaces it.
//
// The reading verbs (each module registers its own with addCommand in its install()):
//   ui find <text>     where a text is shown: "ui at <x> <y> covered=<0|1> widget=<class> cut=<0|1>"
//   ui role <name>     the same for the newest visible widget of that class or object name
//   ui rect <name>     that widget's place on screen: "ui rect <x> <y> <w> <h>"
//   ui over <name>     the texts that widget lies over: "ui over <n>[ <text> | ...]"
//   ui paints <name>   the paint events that widget received since the first ask about it
//   ui texts           every visible text; "ui cut": those shown cut with "…" or clipped
//   ui window          the main window on screen: "ui window <x> <y> <w> <h> active=<0|1>"
//   ui tray            the tray icon on screen: "ui tray <x> <y> <w> <h> shown=<0|1>"
//   ui layout          the main window's layout faults as shown now
//   ui still           "ui still 1" when nothing on screen moves, else what moves
//   ui focus           the widget with keyboard focus
//   ui focusin <name>  "ui focusin 1" when the keyboard focus is that widget or inside it
//   route [stack]      the current route, or every route of the stack bottom first
//   player             "player state=<Play|Pause|Stop|Completed> pos=<ms> src=<source>"
//   current-list       the current list's length and its first and last songs' sources
//   shell icons        the icon and picture files drawn so far that were missing or unreadable
//   shell grab <file>  the main window as drawn now, saved as a PNG
//   localsongs         the local library page's state, the rows drawn as playing ("marked"), the song
//                      list's items against the library ("rows")
//   songs              the list of songs on screen: its class and its rows
//   search             the search page's source and typed words
//   user, userinfo     the account's state, the shown user's details
//   lan                the LAN server's ports and peers
//   lanpages           the devices page's rows, the remote page, the player a peer sees
//   lanstream          the peers known for streaming, the casting notices
//   hotkeys            the hot key bindings as the settings row holds them and the platform's report
//   srvaddr            the server address page's fields and the address in force
//   settings           the rows of the settings page shown and the licence page's state
//   audiofx            the equaliser and audio filters as the player has them
//   overlay            the desktop lyric and screen mask windows' state
//   nowplaying         the now-playing screen's state, page, player, cover, song, background, a shot
//   lyricmaker         the open lyric maker's state and its current line
//   lyric, lyrics      the shown song's lyric, the page of the user's lyrics and its search sheet
//   lyric-popup        the lyric upload's alert as shown
//   bindings           the song listener loader's bindings and sync state
//   webdav list        the user's WebDAV connections
//   bilipages          the video site's pages: their rows
//   plugins, pluginpages, tasks  the plugins' rows and state, their pages, the script tasks' rows
//   orvex list         the catalogue's models as listed
//   folders-where      the folder page's current folder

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
