#pragma once
// The program's XDG desktop entry: the media types of the local file finder's extensions and the
// "sonvia" URL scheme, written under $XDG_DATA_HOME/applications and registered with
// update-desktop-database when it is installed. The entry offers the program for those types
// ("Open with"); it becomes their default only through SnvMediaDefaults_c, when the user asks.

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class SnvDesktopEntry_c
{
public:
    static QString fileName() { return QStringLiteral("sonvia.desktop"); }
    // $XDG_DATA_HOME/applications (default ~/.local/share/applications).
    static QString applicationsDir();
    // The media MIME types of the audio and video extensions (in their order, without repeats;
    // never a text type), then "x-scheme-handler/sonvia".
    static QStringList mimeTypes();
    // The program's icon written beside the entries, in the user's icon theme folder
    // ($XDG_DATA_HOME/icons/hicolor/scalable/apps/sonvia.svg); the entry names it by this path.
    static QString iconPath();
    static bool writeIcon();
    // The entry's text for the executable `exe`.
    static QString entryText(const QString &exe);
    // Writes the entry, registers it and makes it the handler of the "sonvia" scheme; true when
    // the files are written and every installed tool succeeded. A tool that is not installed is
    // skipped.
    static QCoro::Task<bool> install(QString exe);
    // The executable `exe` is an installed one: its prefix holds the entry
    // (<prefix>/bin/sonvia beside <prefix>/share/applications/sonvia.desktop). An installed
    // program writes no entry of its own.
    static bool isInstalled(const QString &exe);
};
