#include "core/system/single_instance.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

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
    auto wrapper = [&]() -> QCoro::Task<> { first = co_await claim(&received); };
    QCoro::waitFor(wrapper());
    ASSERT_TRUE(first);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    second.setProcessEnvironment(env);
    const QString song = dir.path() + u"/song.mp3"_s;
    second.start(QString::fromUtf8(SONVIA_EXE), {u"/usr/bin/sonvia"_s, song});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (received.isEmpty() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, (QStringList{u"/usr/bin/sonvia"_s, song}));
    // The second process shows nothing and ends with 0 after its 3 seconds.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    SingleInstancezq::releaseAll();
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

} // namespace

#include "playlist_probe.h"
#include "shell/app_state.h"
#include "shell/shell_services.h"

namespace {

// The running copy's side of a hand-over: it comes to the front and plays the files, without a
// first element that names the program itself.
TEST(SecondLaunchHandOver, RunningCopyDropsTheProgramAndPlaysTheRest)
{
    struct Case
    {
        QStringList handed;
        std::optional<QStringList> played;
    };
    const QList<Case> cases = {
        {{u"C:\\Program Files\\Sonvia\\sonvia.exe"_s, u"D:\\music\\a.flac"_s}, QStringList{u"D:\\music\\a.flac"_s}},
        {{u"/opt/sonapp/sonapp"_s, u"/m/a.mp3"_s, u"/m/b.mp3"_s}, QStringList{u"/m/a.mp3"_s, u"/m/b.mp3"_s}},
        {{u"/m/a.mp3"_s}, QStringList{u"/m/a.mp3"_s}},
        {{u"/usr/bin/sonvia"_s}, std::nullopt},
        {{}, std::nullopt},
    };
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
}

} // namespace
