// The real program: the automation's "overlay show" starts the overlay process, which connects
// back with its token and receives the initial messages; "overlay close" ends it with command 2.
// The overlay's trace lines come through the program's output.

#include "app_process.h"
#include "data/snv_database.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Reads lines until one starts with `prefix`, collecting the overlay's command codes on the way.
QString overlayE2eWait(QProcess &app, const QString &prefix, int ms, QList<int> &cmds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.waitForReadyRead(100);
        while (app.canReadLine()) {
            const QString line = QString::fromUtf8(app.readLine()).trimmed();
            if (line.startsWith(u"overlay cmd "_s))
                cmds << line.mid(12).toInt();
            if (line.startsWith(prefix))
                return line;
        }
    }
    return {};
}

// The programs of a process's children (their executables' file names).
QStringList overlayE2eChildPrograms(qint64 pid)
{
    QStringList out;
    QFile f(u"/proc/%1/task/%1/children"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &child : f.readAll().split(' '))
        if (!child.trimmed().isEmpty())
            out << QFileInfo(QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(QString::fromLatin1(child.trimmed())))).fileName();
    return out;
}

TEST(OverlayEndToEnd, ShowAndCloseTheLyricOverlayFromTheProgram)
{
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();

    QList<int> cmds;
    app.write("overlay show\n");
    ASSERT_FALSE(overlayE2eWait(app, u"overlay connected"_s, 20000, cmds).isEmpty());
    // The overlay is the small executable beside the program, not the program itself.
    EXPECT_TRUE(overlayE2eChildPrograms(app.processId()).contains(u"sonvia-overlay"_s))
        << overlayE2eChildPrograms(app.processId()).join(u' ').toStdString();
    // The initial messages: 10, 1000, 5, 104, 105 (the stored kind is Barrage: no 103).
    ASSERT_FALSE(overlayE2eWait(app, u"overlay cmd 105"_s, 10000, cmds).isEmpty());
    EXPECT_EQ(cmds, (QList<int>{10, 1000, 5, 104, 105}));
    app.write("overlay state\n");
    EXPECT_EQ(overlayE2eWait(app, u"overlay shown="_s, 5000, cmds), u"overlay shown=1 link=1"_s);

    cmds.clear();
    app.write("overlay close\n");
    ASSERT_FALSE(overlayE2eWait(app, u"overlay cmd 2"_s, 10000, cmds).isEmpty());
    EXPECT_EQ(cmds, (QList<int>{1000, 2}));
    // The stop sequence has run after 500 ms.
    QProcess::execute(u"sleep"_s, {u"1"_s});
    app.write("overlay state\n");
    EXPECT_EQ(overlayE2eWait(app, u"overlay shown="_s, 5000, cmds), u"overlay shown=0 link=0"_s);

    app.terminate();
    if (!app.waitForFinished(20000)) {
        app.kill();
        app.waitForFinished(5000);
    }
}

} // namespace
