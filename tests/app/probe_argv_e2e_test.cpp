// The real program with ffprobe and ffmpeg behind wrappers that record their command lines: links
// dragged onto the window that carry a link token in their query or a password in their address
// play, and neither secret is ever on a child's command line (which any local user can read).

#include "app_process.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "user_app_test.h"
#include "user_steps.h"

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

QString probeArgvPoll(UserHand &hand, const QString &command, const QString &prefix, const QString &needle, int ms = 30000)
{
    return userAskUntil(hand, command, prefix, [&](const QString &line) { return line.contains(needle); }, ms, 300);
}

QString probeArgvRead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ProbeArgvEndToEnd : public UserAppTest
{
};

} // namespace

TEST_F(ProbeArgvEndToEnd, DroppedLinksKeepTheirSecretsOffTheCommandLines)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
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
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"PATH="_s + bin + u':' + qEnvironmentVariable("PATH")}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();

    const QString signedLink = server.url(u"/web/signed.mp3"_s).toString() + u"?sign=SECRETSIG1&x=1"_s;
    QUrl withUser = server.url(u"/web/userinfo.mp3"_s);
    withUser.setUserInfo(u"user:SECRETPW2"_s);
    for (const QString &link : {signedLink, withUser.toString()}) {
        const qsizetype before = probeArgvRead(log).size();
        ASSERT_EQ(hand.dropText(link, userWindowRect(hand).center()), u"copy"_s);
        const QString player = probeArgvPoll(hand, u"player"_s, u"player "_s, u"state=Play"_s);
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
}
