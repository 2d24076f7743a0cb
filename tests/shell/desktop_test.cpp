/*
 * Starts the built program as a child process on the X display and reads its standard output until
 * a line beginning with "ready " reports the window and tray counts. One tray command then goes in
 * over standard input, and the program has to end normally with code 0. The temporary folder is
 * declared before the process object and so outlives it.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// The real program on the X display: it shows its window and tray icon and ends cleanly from
// the tray menu's exit entry.
TEST(DesktopProgram, StartsShowsWindowAndTrayAndExitsFromTheTray)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display";
    sonvia::test::TempDataDir dir;
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    // The XDG runtime folder must belong to its owner alone (mode 0700), which mkpath does not
    // ensure.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QString ready;
    QElapsedTimer t;
    t.start();
    // A program that ends during its start leaves the loop at once instead of using up the 60 s.
    while (ready.isEmpty() && t.elapsed() < 60000 && app.state() == QProcess::Running) {
        app.waitForReadyRead(200);
        // A line that has arrived only in part stays buffered until its newline comes.
        while (app.canReadLine()) {
            const QString line = QString::fromUtf8(app.readLine()).trimmed();
            if (line.startsWith(u"ready "_s))
                ready = line;
        }
    }
    ASSERT_FALSE(ready.isEmpty()) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(ready.contains(u"window=1"_s)) << ready.toStdString();
    EXPECT_TRUE(ready.contains(u"tray-entries=7"_s)) << ready.toStdString();
    // The tray icon shows where the display has a tray host.
    if (ready.contains(u"tray=0"_s))
        std::cout << "note: no system tray host on this display\n";

    app.write(QStringLiteral("tray 退出Sonvia\n").toUtf8());
    app.closeWriteChannel();
    ASSERT_TRUE(app.waitForFinished(15000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

} // namespace
