#pragma once
// Many songs for scan tests: hard links of one file above the scan's 500 KB floor, named
// "<word> <number>" (the files' names: no title tag), in folders of 40; and the local songs
// list's row count as the program reports it.

#include "support/media_files.h"
#include "user_hand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

namespace sonvia::test {

struct NamedRun
{
    QString word;
    int first; // numbers first … first + count - 1
    int count;
};

inline bool makeNamedTracks(const QString &root, const QList<NamedRun> &runs)
{
    const QString source = makeMedia(root + QStringLiteral("/../source"), scannableSong(QStringLiteral("source.mp3")));
    if (source.isEmpty())
        return false;
    for (const NamedRun &run : runs)
        for (int i = run.first; i < run.first + run.count; ++i) {
            const QString folder = root + QStringLiteral("/disc%1").arg((i - 1) / 40);
            QDir().mkpath(folder);
            const QString target = folder + QStringLiteral("/%1 %2.mp3").arg(run.word).arg(i, 4, 10, QChar(u'0'));
            if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0
                && !QFile::copy(source, target))
                return false;
        }
    return true;
}

// The rows the library page's list holds now, or -1.
inline int listedLocalSongs(UserHand &hand)
{
    static const QRegularExpression rows(QStringLiteral("list=PlaylistLocalSongs:(\\d+)"));
    const auto m = rows.match(hand.ask(QStringLiteral("localsongs"), QStringLiteral("localsongs ")));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Waits until the list holds `count` rows.
inline bool listsLocalSongs(UserHand &hand, int count, int ms = 120000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (listedLocalSongs(hand) == count)
            return true;
        QThread::msleep(200);
    }
    return false;
}

} // namespace sonvia::test
