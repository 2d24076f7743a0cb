#pragma once
// The program's desktop entry as a file manager uses it: its Exec value, and the command it runs
// to open a file with it.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

namespace sonvia::test {

// The words of a desktop entry's Exec value (double quotes with backslash escapes).
inline QStringList desktopExecWords(const QString &exec)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == u' ' && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// What a launcher runs to open `file` with the entry's Exec value: the field codes %f/%F give
// the path, %u/%U its file URL.
inline QStringList desktopExecFor(const QString &exec, const QString &file)
{
    QStringList out;
    for (const QString &w : desktopExecWords(exec)) {
        if (w == QStringLiteral("%f") || w == QStringLiteral("%F"))
            out << file;
        else if (w == QStringLiteral("%u") || w == QStringLiteral("%U"))
            out << QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
        else if (!(w.size() == 2 && w.startsWith(u'%')))
            out << w;
    }
    return out;
}

// The Exec value of the entry the running program wrote under `home` (empty when none came).
inline QString desktopEntryExec(const QString &home, int ms = 30000)
{
    const QString entryPath = home + QStringLiteral("/.local/share/applications/sonvia.desktop");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QFile entry(entryPath);
        if (entry.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(entry.readAll()).split(u'\n'))
                if (line.startsWith(QStringLiteral("Exec=")))
                    return line.mid(5);
        QThread::msleep(200);
    }
    return {};
}

} // namespace sonvia::test
