/*
 * Reads and rewrites the user's mimeapps.list so that the program's desktop entry comes first, or
 * no longer appears, for a set of types. withDefault() and isDefaultIn() work on text alone, while
 * write() and isMediaDefault() feed them the list's current content. A change covers the whole
 * text: read it, edit the lines of the wanted types, and replace the file only if the result
 * differs.
 */
#include "shell/media_defaults.h"

#include "shell/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QString defaultsSection = u"[Default Applications]"_s;

// Entries come back trimmed and without empty ones, so "a.desktop; ;b.desktop;" gives two and a
// value of only semicolons gives none.
QStringList mediaDefaultsEntries(const QString &value)
{
    QStringList out;
    for (const QString &part : value.split(u';', Qt::SkipEmptyParts)) {
        const QString e = part.trimmed();
        if (!e.isEmpty())
            out << e;
    }
    return out;
}

QString mediaDefaultsRead()
{
    QFile f(SnvMediaDefaults_c::listFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString SnvMediaDefaults_c::listFile()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + u"/.config"_s;
    return base + u"/mimeapps.list"_s;
}

QStringList SnvMediaDefaults_c::mediaTypes()
{
    QStringList out;
    for (const QString &t : SnvDesktopEntry_c::mimeTypes()) {
        if (t.startsWith(u"audio/"_s) || t.startsWith(u"video/"_s))
            out << t;
    }
    return out;
}

// Goes through the lines once, editing those of wanted types in the first matching section, then
// adds the types it did not meet. With x.desktop turned on, "video/mp4=a.desktop;" becomes
// "video/mp4=x.desktop;a.desktop;", and turning it off gives the first form back.
QString SnvMediaDefaults_c::withDefault(const QString &text, const QStringList &types, const QString &desktop, bool on)
{
    QStringList lines = text.split(u'\n');
    // A final newline leaves an empty last element; it goes here, and the join at the end puts the
    // newline back.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList pending = types;
    int section = -1;
    int sectionEnd = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[')) {
            if (section >= 0 && sectionEnd < 0)
                sectionEnd = i;
            if (line == defaultsSection && section < 0)
                section = i;
            continue;
        }
        if (section < 0 || sectionEnd >= 0)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString type = line.left(eq).trimmed();
        if (!types.contains(type))
            continue;
        QStringList entries = mediaDefaultsEntries(line.mid(eq + 1));
        entries.removeAll(desktop);
        if (on)
            entries.prepend(desktop);
        pending.removeAll(type);
        if (entries.isEmpty()) {
            // A type left without entries loses its line; i steps back because the next line has
            // moved into this index.
            lines.removeAt(i--);
            continue;
        }
        lines[i] = type + u'=' + entries.join(u';') + u';';
    }
    if (on && !pending.isEmpty()) {
        QStringList added;
        for (const QString &type : pending)
            added << type + u'=' + desktop + u';';
        if (section < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << defaultsSection << added;
        } else {
            // After the section's last entry, before any blank lines that end it.
            int at = sectionEnd < 0 ? int(lines.size()) : sectionEnd;
            // With the header at 2, one entry at 3, a blank at 4 and the next header at 5, this
            // goes from 5 to 4, so the new line lands before the blank.
            while (at > section + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            for (int k = 0; k < added.size(); ++k)
                lines.insert(at + k, added[k]);
        }
    }
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

// A type counts once however many lines name it, so the size comparison relies on types holding no
// repeats. An empty types gives false.
bool SnvMediaDefaults_c::isDefaultIn(const QString &text, const QStringList &types, const QString &desktop)
{
    QStringList found;
    bool inSection = false;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inSection = line == defaultsSection;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq <= 0)
            continue;
        const QString type = line.left(eq).trimmed();
        const QStringList entries = mediaDefaultsEntries(line.mid(eq + 1));
        if (types.contains(type) && !entries.isEmpty() && entries.first() == desktop && !found.contains(type))
            found << type;
    }
    return !types.isEmpty() && found.size() == types.size();
}

bool SnvMediaDefaults_c::isMediaDefault()
{
    return isDefaultIn(mediaDefaultsRead(), mediaTypes(), SnvDesktopEntry_c::fileName());
}

bool SnvMediaDefaults_c::setMediaDefault(bool on) { return write(mediaTypes(), on); }

bool SnvMediaDefaults_c::setSchemeDefault() { return write({u"x-scheme-handler/sonvia"_s}, true); }

bool SnvMediaDefaults_c::write(const QStringList &types, bool on)
{
    const QString path = listFile();
    const QString before = mediaDefaultsRead();
    const QString after = withDefault(before, types, SnvDesktopEntry_c::fileName(), on);
    if (after == before)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes to a temporary file and remembers a failed write, so commit() reports it
    // and leaves the old list in place.
    file.write(after.toUtf8());
    return file.commit();
}
