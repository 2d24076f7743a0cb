#pragma once
// The folder tests: the song list tests' fixture (a playlist store over a real database, the kit
// on a 1080 x 1920 window, a manual loop clock) rendering to <build>/renders/folders/, and helpers
// that make real folders of media files.

#include "lists/lists_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

class FoldersTest : public ListsTest
{
protected:
    QString renderFolder() const override { return QStringLiteral("folders"); }

    // A file of `bytes` bytes (parents made) at `rel` below the test's folder; its path.
    QString file(const QString &rel, int bytes = 1)
    {
        const QString path = tmp.path() + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'x'));
        f.close();
        return path;
    }
    QString folder(const QString &rel)
    {
        const QString path = tmp.path() + QLatin1Char('/') + rel;
        QDir().mkpath(path);
        return path;
    }
    // Runs the loop for `ms` real milliseconds.
    static void pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    }
    template<typename F>
    static bool pumpUntil(F done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return true;
    }
};
