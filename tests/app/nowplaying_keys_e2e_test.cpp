// The keys of the now-playing screen and of the full-screen video page against the real player
// (libmpv, null audio output) in the real program: Space pauses and plays, the arrows seek by the
// step, F11 toggles the window's full screen.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct NpkPlayer
{
    QString state;
    qint64 position = -1;
    qint64 duration = 0;
    bool full = false;
    QString route;
};

NpkPlayer npkAsk(QProcess &app)
{
    app.write("nowplaying player\n");
    const QString line = waitLine(app, u"nowplaying player "_s, 10000);
    static const QRegularExpression re(u"state=(\\w+) position=(-?\\d+) duration=(\\d+) full=(\\d) route=(\\S*)"_s);
    const auto m = re.match(line);
    NpkPlayer p;
    if (!m.hasMatch())
        return p;
    p.state = m.captured(1);
    p.position = m.captured(2).toLongLong();
    p.duration = m.captured(3).toLongLong();
    p.full = m.captured(4) == u"1"_s;
    p.route = m.captured(5);
    return p;
}

// Asks until `done` holds (or the time is up) and answers the last state.
NpkPlayer npkWait(QProcess &app, const std::function<bool(const NpkPlayer &)> &done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    NpkPlayer p;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        p = npkAsk(app);
        if (done(p))
            return p;
        QThread::msleep(150);
    }
    return p;
}

void npkKey(QProcess &app, const char *name)
{
    app.write(QByteArray("nowplaying key ") + name + '\n');
    const QString reply = waitLine(app, u"key "_s, 10000);
    ASSERT_FALSE(reply.isEmpty());
    std::fprintf(stderr, "%s\n", qPrintable(reply));
}

TEST(NowplayingKeysEndToEnd, SpaceArrowsAndF11OnTheScreenAndTheVideoPage)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the test suite runs under Xvfb)";
    ASSERT_TRUE(haveFfmpeg());
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    MediaSpec spec;
    spec.fileName = u"tone.mp3"_s;
    spec.seconds = 60;
    const QString tone = makeMedia(dir.path(), spec);
    ASSERT_FALSE(tone.isEmpty());
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"LIBGL_ALWAYS_SOFTWARE"_s, u"1"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.start(QString::fromUtf8(SONVIA_EXE), {tone});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();

    app.write("nowplaying open\n");
    NpkPlayer p = npkWait(app, [](const NpkPlayer &s) { return s.route == u"/musicWarp"_s && s.duration > 50000; });
    ASSERT_GT(p.duration, 50000) << app.readAllStandardError().toStdString();
    ASSERT_EQ(p.route, u"/musicWarp"_s);

    // Space plays (the program may start paused), Space pauses, Space plays again.
    if (p.state != u"Play"_s) {
        npkKey(app, "Space");
        p = npkWait(app, [](const NpkPlayer &s) { return s.state == u"Play"_s; });
    }
    ASSERT_EQ(p.state, u"Play"_s);
    p = npkWait(app, [](const NpkPlayer &s) { return s.position > 500; });
    EXPECT_GT(p.position, 500);
    npkKey(app, "Space");
    p = npkWait(app, [](const NpkPlayer &s) { return s.state == u"Pause"_s; });
    EXPECT_EQ(p.state, u"Pause"_s);
    npkKey(app, "Space");
    p = npkWait(app, [](const NpkPlayer &s) { return s.state == u"Play"_s; });
    EXPECT_EQ(p.state, u"Play"_s);

    // Right seeks forward by the 5 s step, Left back by it.
    npkKey(app, "Space");
    p = npkWait(app, [](const NpkPlayer &s) { return s.state == u"Pause"_s; });
    const qint64 before = p.position;
    npkKey(app, "Right");
    p = npkWait(app, [before](const NpkPlayer &s) { return s.position >= before + 4500; });
    EXPECT_NEAR(double(p.position), double(before + 5000), 600.0);
    const qint64 ahead = p.position;
    npkKey(app, "Left");
    p = npkWait(app, [ahead](const NpkPlayer &s) { return s.position <= ahead - 4500; });
    EXPECT_NEAR(double(p.position), double(ahead - 5000), 600.0);

    // F11 toggles the window's full screen, and again back.
    npkKey(app, "F11");
    p = npkWait(app, [](const NpkPlayer &s) { return s.full; });
    EXPECT_TRUE(p.full);
    npkKey(app, "F11");
    p = npkWait(app, [](const NpkPlayer &s) { return !s.full; });
    EXPECT_FALSE(p.full);

    // The full-screen video page answers the same keys.
    app.write("nowplaying video\n");
    p = npkWait(app, [](const NpkPlayer &s) { return s.route == u"/musicWarp/fullScreenVideo"_s; });
    ASSERT_EQ(p.route, u"/musicWarp/fullScreenVideo"_s);
    npkKey(app, "Space");
    p = npkWait(app, [](const NpkPlayer &s) { return s.state == u"Play"_s; });
    EXPECT_EQ(p.state, u"Play"_s);
    npkKey(app, "Space");
    p = npkWait(app, [](const NpkPlayer &s) { return s.state == u"Pause"_s; });
    const qint64 at = p.position;
    npkKey(app, "Right");
    p = npkWait(app, [at](const NpkPlayer &s) { return s.position >= at + 4500; });
    EXPECT_NEAR(double(p.position), double(at + 5000), 600.0);
    npkKey(app, "F11");
    p = npkWait(app, [](const NpkPlayer &s) { return s.full; });
    EXPECT_TRUE(p.full);
    npkKey(app, "Escape");
    p = npkWait(app, [](const NpkPlayer &s) { return s.route == u"/musicWarp"_s; });
    EXPECT_EQ(p.route, u"/musicWarp"_s);

    app.kill();
    app.waitForFinished(5000);
}

} // namespace
