// The real program scans a folder from its scan sheet: the files are read by the probe worker's
// own process, the program's process holds no media-reading library of its own, and the worker
// ends once it has been idle.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using ProbeWorkerEndToEnd = UserAppTest;

// The executables' names of the children of process `pid`.
QStringList probeWorkerChildren(qint64 pid)
{
    QStringList names;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid ...": the fields after the last ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            names << QFileInfo(QFile::symLinkTarget(u"/proc/"_s + entry + u"/exe"_s)).fileName();
    }
    return names;
}

bool probeWorkerMaps(qint64 pid, const QByteArray &library)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST_F(ProbeWorkerEndToEnd, AScanReadsTheFilesInTheWorkersOwnProcess)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    ASSERT_FALSE(makeMedia(music, scannableSong(u"river.mp3"_s, {{u"title"_s, u"河流之歌"_s}, {u"artist"_s, u"Ann"_s}}))
                     .isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"河流之歌"_s)) << hand.texts().toStdString();
    const QStringList children = probeWorkerChildren(app.processId());
    EXPECT_TRUE(children.contains(u"sonvia-probeworker"_s)) << children.join(u", "_s).toStdString();
    EXPECT_FALSE(probeWorkerMaps(app.processId(), "/libavformat.so"));
    EXPECT_FALSE(probeWorkerMaps(app.processId(), "/libavcodec.so"));
    // Idle after the scan, the worker ends and gives back what it held.
    QElapsedTimer idle;
    idle.start();
    while (probeWorkerChildren(app.processId()).contains(u"sonvia-probeworker"_s) && idle.elapsed() < 120000)
        QThread::msleep(500);
    EXPECT_FALSE(probeWorkerChildren(app.processId()).contains(u"sonvia-probeworker"_s));
    EXPECT_TRUE(hand.find(u"河流之歌"_s));
}

} // namespace
