// The real program on a display of its own, a file on its command line: the embedded player plays
// it without running the scripts of a stand-alone player window it cannot show (statistics
// overlay, console, automatic profiles), each of which is a thread with its own interpreter and
// memory from the start on.

#include "app_process.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The names of the threads of process `pid`.
QStringList playerScriptsThreadNames(qint64 pid)
{
    QStringList names;
    const QString tasks = u"/proc/%1/task"_s.arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + u'/' + tid + u"/comm"_s);
        if (f.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(f.readAll()).trimmed();
    }
    return names;
}

class PlayerScriptsEndToEnd : public UserAppTest
{
};

TEST_F(PlayerScriptsEndToEnd, TheEmbeddedPlayerPlaysWithoutTheScriptsOfAPlayerWindow)
{
    MediaSpec spec;
    spec.fileName = u"tone.mp3"_s;
    spec.seconds = 30;
    const QString tone = makeMedia(dir.path(), spec);
    ASSERT_FALSE(tone.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {tone})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // Playing, its position moved: the player and its scripts have long started.
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(QRegularExpression::escape(tone)));
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < 30000 && !playing.match(last).hasMatch()) {
        last = hand.ask(u"player"_s, u"player "_s, 5000);
        QThread::msleep(250);
    }
    ASSERT_TRUE(playing.match(last).hasMatch()) << last.toStdString();
    const QStringList names = playerScriptsThreadNames(app.processId());
    ASSERT_TRUE(names.contains(u"mpv/mpv core"_s)) << names.join(u", "_s).toStdString();
    // At most the stream-link hook, which a link the player cannot open falls back to.
    EXPECT_LE(names.count(u"mpv/lua script"_s), 1) << names.join(u", "_s).toStdString();
    appQuit(app);
}

} // namespace
