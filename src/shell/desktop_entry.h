#pragma once
// The program's XDG desktop entry: the media types of the local file finder's extensions and the
// "sonvia" URL scheme, written under $XDG_DATA_HOME/applications and registered as the default
// with xdg-mime and update-desktop-database when they are installed.

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class SnvDesktopEntry_c
{
public:
    static QString fileName() { return QStringLiteral("sonvia.desktop"); }
    // $XDG_DATA_HOME/applications (default ~/.local/share/applications).
    static QString applicationsDir();
    // The MIME types of the audio and video extensions (in their order, without repeats), then
    // "x-scheme-handler/sonvia".
    static QStringList mimeTypes();
    // The entry's text for the executable `exe`.
    static QString entryText(const QString &exe);
    // Writes the entry and registers it; true when the file is written and every installed tool
    // succeeded. A tool that is not installed is skipped.
    static QCoro::Task<bool> install(QString exe);
};
