#pragma once
// Which program the desktop opens media files with: the user's mimeapps.list
// ($XDG_CONFIG_HOME/mimeapps.list, section "Default Applications"). The program lists itself
// there first only when the user asks; turning it off takes it out again, so the programs listed
// after it are the defaults once more.

#include <QString>
#include <QStringList>

class SnvMediaDefaults_c
{
public:
    // $XDG_CONFIG_HOME/mimeapps.list (default ~/.config/mimeapps.list).
    static QString listFile();
    // The audio and video types of the media extensions: the only ones the program becomes the
    // default for.
    static QStringList mediaTypes();
    // `text` (a mimeapps.list) with `desktop` first or taken out for each of `types` in its
    // "Default Applications" section; every other line is kept as it is.
    static QString withDefault(const QString &text, const QStringList &types, const QString &desktop, bool on);
    // Whether `desktop` is listed first for every one of `types` in `text`.
    static bool isDefaultIn(const QString &text, const QStringList &types, const QString &desktop);

    // The program's entry is the default for every media type now.
    static bool isMediaDefault();
    // Makes the program's entry the default for the media types or takes it out; false when the
    // list cannot be written.
    static bool setMediaDefault(bool on);
    // Makes the program's entry the handler of its own link scheme.
    static bool setSchemeDefault();

private:
    static bool write(const QStringList &types, bool on);
};
