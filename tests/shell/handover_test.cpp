#include "core/system/single_instance.h"
#include "support/process_end.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<bool> claim(QStringList *received)
{
    co_return co_await SingleInstancezq::signSingleInstance({}, u"sonvia"_s,
                                                            [received](const QStringList &l) { *received = l; });
}

TEST(SecondLaunchHandOver, ASecondProcessHandsItsArgumentsOverAndEnds)
{
    sonvia::test::TempDataDir dir;
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());

    QStringList received;
    bool first = false;
    // Released even when an assertion below ends the test early, before the folder goes.
    const auto release = qScopeGuard([&] {
        SingleInstancezq::releaseAll();
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    });
    auto wrapper = [&]() -> QCoro::Task<> { first = co_await claim(&received); };
    QCoro::waitFor(wrapper());
    ASSERT_TRUE(first);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    second.setProcessEnvironment(env);
    // Relative paths reach the running copy resolved against the launching process's folder.
    const QString song = dir.path() + u"/song.mp3"_s;
    QDir().mkpath(dir.path() + u"/sub"_s);
    second.setWorkingDirectory(dir.path() + u"/sub"_s);
    second.start(QString::fromUtf8(SONVIA_EXE), {u"/usr/bin/sonvia"_s, u"../song.mp3"_s, u"sonvia-mix.flac"_s});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (received.isEmpty() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, (QStringList{u"/usr/bin/sonvia"_s, song, dir.path() + u"/sub/sonvia-mix.flac"_s}));
    // The second process shows nothing and ends with 0 once the running copy has answered; it may
    // have ended already while the events above were processed.
    ASSERT_TRUE(sonvia::test::ended(second, 20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
}

} // namespace

#include "playlist_probe.h"
#include "shell/app_state.h"
#include "shell/shell_services.h"

namespace {

// The running copy's side of a hand-over: it comes to the front and plays the files handed over,
// all of them (the launching process never includes its program path, whatever a file is named).
TEST(SecondLaunchHandOver, RunningCopyPlaysEveryFileHandedOver)
{
    struct Case
    {
        QStringList handed;
        std::optional<QStringList> played;
    };
    const QList<Case> cases = {
        {{u"/m/sonvia-live.mp3"_s, u"/m/b.mp3"_s}, QStringList{u"/m/sonvia-live.mp3"_s, u"/m/b.mp3"_s}},
        {{u"/m/sonapp theme.flac"_s}, QStringList{u"/m/sonapp theme.flac"_s}},
        {{u"/m/a.mp3"_s, u"/m/b.mp3"_s}, QStringList{u"/m/a.mp3"_s, u"/m/b.mp3"_s}},
        {{}, std::nullopt},
    };
    MyAppState::resetForTest();
    MyAppState::openLaunchGate();
    for (const Case &c : cases) {
        ShellServices_c::clear();
        PlaylistProbe_c songs;
        const QStringList before = songs.listFiles();
        int shown = 0;
        ShellServices_c::get().showWindow = [&] { ++shown; };
        MyAppState::onSecondLaunch(c.handed);
        EXPECT_EQ(shown, 1);
        // The files play as the external list; nothing handed leaves the list as it was.
        const std::optional<QStringList> played =
            songs.listFiles() == before ? std::nullopt : std::optional<QStringList>(songs.listFiles());
        EXPECT_EQ(played, c.played) << c.handed.join(u' ').toStdString();
    }
    ShellServices_c::clear();
    MyAppState::resetForTest();
}

// Before the start has passed the first-run agreement, handed-over files wait; then they play
// together, once.
TEST(SecondLaunchHandOver, FilesWaitUntilTheStartPassesTheAgreement)
{
    MyAppState::resetForTest();
    ShellServices_c::clear();
    PlaylistProbe_c songs;
    const QStringList before = songs.listFiles();
    int shown = 0;
    ShellServices_c::get().showWindow = [&] { ++shown; };
    MyAppState::onSecondLaunch({u"/m/a.mp3"_s});
    MyAppState::onSecondLaunch({u"/m/b.mp3"_s});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(songs.listFiles(), before);
    MyAppState::openLaunchGate();
    EXPECT_EQ(songs.listFiles(), (QStringList{u"/m/a.mp3"_s, u"/m/b.mp3"_s}));
    MyAppState::onSecondLaunch({u"/m/c.mp3"_s});
    EXPECT_EQ(songs.listFiles(), QStringList{u"/m/c.mp3"_s});
    ShellServices_c::clear();
    MyAppState::resetForTest();
}

} // namespace
