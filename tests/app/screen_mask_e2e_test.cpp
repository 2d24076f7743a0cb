// The real program: the screen mask read from its row at start (its plugin installed), its page reachable by its route
// (and grabbed as drawn in the window), the mask switched on (the overlay process starts and gets
// the mask) and off again (the overlay ends), the same through the system media controls' mask
// button, and the row written back.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "installed_plugins.h"
#include "overlay/screen_mask_config.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

constexpr qint64 maskE2eRow = 1230000;

void maskE2ePrepare(const QString &home, const QString &maskRow)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto rows = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    };
    QCoro::waitFor(rows());
    SnvDataBase::setSingleSync(SnvSingleValue(maskRow), maskE2eRow);
    SnvDataBase::closeForTests();
    // The screen-mask plugin is installed: its start restores the mask.
    appInstallPlugins(home, {{4, u"屏幕遮罩"_s, 2}});
}

std::optional<QString> maskE2eStoredRow(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const auto r = SnvDataBase::singletion->getSync(maskE2eRow);
    std::optional<QString> out;
    if (r)
        out = r->info.data.value_or(QString());
    SnvDataBase::closeForTests();
    return out;
}

// The program's media-controls service on the session bus (empty when it does not appear).
QString maskE2eMediaService(qint64 pid)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return {};
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        for (const QString &name : bus.interface()->registeredServiceNames().value())
            if (name.startsWith(u"org.mpris.MediaPlayer2.sonvia"_s) && bus.interface()->servicePid(name).value() == pid)
                return name;
        QProcess::execute(u"sleep"_s, {u"0.2"_s});
    }
    return {};
}

// Sends `command` until the answer (the line starting with `prefix`) starts with `want`; the last
// answer either way.
QString maskE2ePoll(QProcess &app, const QByteArray &command, const QString &prefix, const QString &want, int ms)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        last = waitLine(app, prefix, 5000);
        if (last.startsWith(want))
            return last;
        QProcess::execute(u"sleep"_s, {u"0.2"_s});
    }
    return last;
}

// Asks "overlay mask state" until the answer starts with `want` (the mask is read in the ready
// phase, which may end after the program reports ready).
QString maskE2eState(QProcess &app, const QString &want, int ms)
{
    return maskE2ePoll(app, "overlay mask state", u"overlay mask "_s, want, ms);
}

TEST(ScreenMaskEndToEnd, ThePageAndTheMaskInTheRunningProgram)
{
    TempDataDir dir;
    const QString home = dir.path() + u"/home"_s;
    maskE2ePrepare(home, uR"({"enable":false,"color":"#ff336699","opacity":0.4,"showNotifyButton":true})"_s);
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

    EXPECT_EQ(maskE2eState(app, u"overlay mask enable="_s, 20000), u"overlay mask enable=0 opacity=0.4 color=#ff336699"_s);

    app.write("shell open /plugins/screenMask\n");
    ASSERT_FALSE(waitLine(app, u"shell ok open"_s, 10000).isEmpty());
    app.write("route\n");
    EXPECT_EQ(waitLine(app, u"route "_s, 10000), u"route /plugins/screenMask"_s);
    const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/overlaylink"_s;
    QDir().mkpath(renders);
    const QString grab = renders + u"/screen_mask_app.png"_s;
    QFile::remove(grab);
    // Once the page's entry transition has ended.
    EXPECT_EQ(maskE2ePoll(app, "ui still", u"ui still "_s, u"ui still 1"_s, 20000), u"ui still 1"_s);
    app.write("shell grab " + grab.toUtf8() + '\n');
    ASSERT_EQ(waitLine(app, u"shell grab"_s, 10000), u"shell grabbed "_s + grab);
    EXPECT_FALSE(QImage(grab).isNull());

    // On: the overlay process starts as the mask's user and gets the mask (6).
    app.write("overlay mask on\n");
    ASSERT_FALSE(waitLine(app, u"overlay cmd 6"_s, 20000).isEmpty());
    EXPECT_EQ(maskE2eState(app, u"overlay mask enable=1"_s, 10000), u"overlay mask enable=1 opacity=0.4 color=#ff336699"_s);
    // Off: the last user goes, the overlay is told to end (2).
    app.write("overlay mask off\n");
    ASSERT_FALSE(waitLine(app, u"overlay cmd 2"_s, 10000).isEmpty());
    EXPECT_EQ(maskE2eState(app, u"overlay mask enable=0"_s, 10000), u"overlay mask enable=0 opacity=0.4 color=#ff336699"_s);
    // The overlay ends on its own time: gone once it is neither shown nor linked.
    EXPECT_EQ(maskE2ePoll(app, "overlay state", u"overlay shown="_s, u"overlay shown=0 link=0"_s, 20000),
              u"overlay shown=0 link=0"_s);

    // The system media controls' mask button (MPRIS on the session bus) opens and closes it too.
    if (QDBusConnection::sessionBus().isConnected()) {
        const QString service = maskE2eMediaService(app.processId());
        ASSERT_FALSE(service.isEmpty());
        QDBusInterface extra(service, u"/org/mpris/MediaPlayer2"_s, u"org.sonvia.MediaControls"_s,
                             QDBusConnection::sessionBus());
        EXPECT_TRUE(extra.property("HasScreenMask").toBool());
        EXPECT_FALSE(extra.property("ScreenMaskShown").toBool());
        extra.call(u"ToggleScreenMask"_s);
        ASSERT_FALSE(waitLine(app, u"overlay cmd 6"_s, 20000).isEmpty());
        EXPECT_EQ(maskE2eState(app, u"overlay mask enable=1"_s, 10000).left(22), u"overlay mask enable=1 "_s);
        EXPECT_TRUE(extra.property("ScreenMaskShown").toBool());
        extra.call(u"ToggleScreenMask"_s);
        ASSERT_FALSE(waitLine(app, u"overlay cmd 2"_s, 10000).isEmpty());
        EXPECT_EQ(maskE2eState(app, u"overlay mask enable=0"_s, 10000).left(22), u"overlay mask enable=0 "_s);
        EXPECT_FALSE(extra.property("ScreenMaskShown").toBool());
    }

    app.terminate();
    if (!app.waitForFinished(20000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    const auto row = maskE2eStoredRow(home);
    ASSERT_TRUE(row);
    const ScreenMaskConfig_c stored = ScreenMaskConfig_c::fromJsonStr(*row);
    EXPECT_FALSE(stored.enable);
    EXPECT_EQ(stored.color, QColor::fromRgba(0xff336699));
    EXPECT_DOUBLE_EQ(stored.opacity, 0.4);
}

} // namespace
