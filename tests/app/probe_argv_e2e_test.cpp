// The real program with ffprobe and ffmpeg behind wrappers that record their command lines: links
// dropped on the window that carry a link token in their query or a password in their address
// play, and neither secret is ever on a child's command line (which any local user can read).

#include "app_process.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// A wrapper named `name` in `folder` that appends its arguments (one line a call) to `log`, then
// runs the real program.
bool probeArgvWrapper(const QString &folder, const QString &name, const QString &log)
{
    const QString real = QStandardPaths::findExecutable(name);
    if (real.isEmpty())
        return false;
    QFile f(folder + u"/"_s + name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\nprintf '%s ' \"$0\" \"$@\" >> '" + log.toUtf8() + "'\necho >> '" + log.toUtf8() + "'\nexec '"
            + real.toUtf8() + "' \"$@\"\n");
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString probeArgvPoll(QProcess &app, const QString &command, const QString &prefix, const QString &needle, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 5000);
        if (line.contains(needle))
            return line;
        QThread::msleep(300);
    }
    return line;
}

QString probeArgvRead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(ProbeArgvEndToEnd, DroppedLinksKeepTheirSecretsOffTheCommandLines)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    MediaSpec spec;
    spec.fileName = u"tune.mp3"_s;
    spec.seconds = 20;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer server;
    server.on(u"/web/signed.mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });
    server.on(u"/web/userinfo.mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });

    const QString bin = dir.path() + u"/bin"_s;
    const QString log = dir.path() + u"/argv.log"_s;
    QDir().mkpath(bin);
    ASSERT_TRUE(probeArgvWrapper(bin, u"ffprobe"_s, log));
    ASSERT_TRUE(probeArgvWrapper(bin, u"ffmpeg"_s, log));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + path);
    QProcess app;
    const bool started = appStart(app, dir.path());
    qputenv("PATH", path);
    ASSERT_TRUE(started) << app.readAllStandardError().toStdString();

    const QString signedLink = server.url(u"/web/signed.mp3"_s).toString() + u"?sign=SECRETSIG1&x=1"_s;
    QUrl withUser = server.url(u"/web/userinfo.mp3"_s);
    withUser.setUserInfo(u"user:SECRETPW2"_s);
    for (const QString &link : {signedLink, withUser.toString()}) {
        const qsizetype before = probeArgvRead(log).size();
        app.write((u"droptext "_s + link + u'\n').toUtf8());
        ASSERT_EQ(waitLine(app, u"drop "_s, 10000), u"drop done"_s);
        const QString player = probeArgvPoll(app, u"player"_s, u"player "_s, u"state=Play"_s);
        EXPECT_TRUE(player.contains(u"state=Play"_s)) << player.toStdString();
        // The song's information is read by ffprobe (through the wrapper) while it plays.
        QElapsedTimer t;
        t.start();
        while (probeArgvRead(log).size() == before && t.elapsed() < 30000)
            QThread::msleep(200);
        QThread::msleep(1000);
        const QString argv = probeArgvRead(log).mid(before);
        EXPECT_FALSE(argv.isEmpty()) << "no ffprobe or ffmpeg run for " << link.toStdString();
        EXPECT_FALSE(argv.contains(u"SECRETSIG1"_s)) << argv.toStdString();
        EXPECT_FALSE(argv.contains(u"SECRETPW2"_s)) << argv.toStdString();
    }
    appQuit(app);
}
