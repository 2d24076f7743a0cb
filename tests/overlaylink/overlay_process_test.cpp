// Two real processes: this test is the main process (the launcher in it), the program started as
// "overlayzq <port>" is the overlay. The overlay reports what it handles on its output.

#include "core/net/my_socket_packge.h"
#include "core/provider.h"
#include "kit/kit_env.h"
#include "kit/setting_rows.h"
#include "lyrics/lyric_src_entity.h"
#include "overlay/barrage_msg.h"
#include "overlay/barrage_out.h"
#include "overlay/barrage_process.h"
#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlaylink/barrage_overlay.h"
#include "overlaylink/screen_mask_page.h"
#include "overlaylink/screen_mask_store.h"
#include "playback/playback_asks.h"
#include "support/memory_row_hooks.h"
#include "support/private_display.h"
#include "support/run_task.h"
#include "support/temp_dir.h"
#include "support/process_end.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

void olPump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

template<typename F>
bool olUntil(int ms, F done)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// The overlay's environment: its own runtime folder (single-instance key), the automation trace,
// the X display when there is one.
QProcessEnvironment olEnv(const QString &runtime, const QProcessEnvironment &base = QProcessEnvironment::systemEnvironment())
{
    QProcessEnvironment env = base;
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, qEnvironmentVariableIsEmpty("DISPLAY") ? u"offscreen"_s : u"xcb"_s);
    return env;
}

// The lines a child printed, collected as they come.
struct OlLines_c
{
    QStringList lines;
    QByteArray partial;
    void attach(QProcess &p)
    {
        QObject::connect(&p, &QProcess::readyReadStandardOutput, &p, [this, &p] {
            partial += p.readAllStandardOutput();
            qsizetype nl;
            while ((nl = partial.indexOf('\n')) >= 0) {
                lines << QString::fromUtf8(partial.left(nl)).trimmed();
                partial.remove(0, nl + 1);
            }
        });
    }
    QList<int> cmds() const
    {
        QList<int> out;
        for (const QString &l : lines)
            if (l.startsWith(u"overlay cmd "_s))
                out << l.mid(12).toInt();
        return out;
    }
    bool has(const QString &prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(prefix); });
    }
};

class OverlayTwoProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtime = dir.path() + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SnvBarrageOverlay::resetForTests();
        SnvBarrageOverlay::setProgram(QString::fromUtf8(SONVIA_OVERLAY_EXE));
        SnvBarrageOverlay::setChildSetup([this](QProcess &p) {
            QProcessEnvironment env = olEnv(runtime, p.processEnvironment());
            if (!display.isEmpty()) {
                env.insert(u"DISPLAY"_s, display);
                env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
            }
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::SeparateChannels);
            out = std::make_unique<OlLines_c>();
            out->attach(p);
            QObject::connect(&p, &QProcess::finished, &p, [this](int code, QProcess::ExitStatus st) {
                exitCode = st == QProcess::NormalExit ? code : -1;
            });
        });
    }
    void TearDown() override
    {
        SnvBarrageOverlay::resetForTests();
        SnvBarrageOverlay::setChildSetup(nullptr);
    }

    // Shows the lyric overlay and waits for its initial messages.
    bool showAndConnect()
    {
        SnvBarrageOverlay::show(SnvBarrageOverlayEvent::lyricOverlay());
        return olUntil(20000, [this] { return out && out->cmds().contains(105); });
    }

    // An X server of this test's own (":<n>"): nothing else draws on it, so a screen grab shows
    // only the overlay window. Empty when Xvfb cannot start.
    QString startPrivateDisplay() { return xserver.start() ? xserver.name() : QString(); }

    TempDataDir dir;
    QString runtime;
    QString display;
    PrivateDisplay xserver;
    std::unique_ptr<OlLines_c> out;
    std::optional<int> exitCode;
};

TEST_F(OverlayTwoProcess, InitialMessagesInOrderThenPositionsAStyleAndClose)
{
    ASSERT_TRUE(showAndConnect()) << (out ? out->lines.join(u'\n').toStdString() : std::string());
    EXPECT_TRUE(SnvBarrageOverlay::isShowOverlay().value());
    EXPECT_TRUE(SnvBarrageOverlay::hasLink());
    // The lyric-overlay user's initial messages, in their fixed order (Barrage kind: no 103).
    EXPECT_EQ(out->cmds(), (QList<int>{10, 1000, 5, 104, 105}));

    SnvBarrageOut::send(BarrageMsg_c::position(1000));
    SnvBarrageOut::send(BarrageMsg_c::position(2000));
    MyLyricBarrageStyle_c style;
    style.hBarrageHight = 0.3;
    SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::BarrageStyle, style.toJson()));
    ASSERT_TRUE(olUntil(10000, [this] { return out->cmds().contains(1110); }));
    EXPECT_EQ(out->cmds().mid(5), (QList<int>{105, 105, 1110}));
    // The style re-placed the window at once: full width, 0.3 of the display high.
    ASSERT_TRUE(out->has(u"overlay placed"_s));

    SnvBarrageOverlay::close(&SnvBarrageOverlayEvent::lyricOverlay());
    // The overlay ends on 2; a slow one is killed 500 ms after it.
    ASSERT_TRUE(olUntil(10000, [this] { return exitCode.has_value(); }));
    EXPECT_EQ(out->cmds().mid(8), (QList<int>{1000, 2}));
    olPump(700);
    EXPECT_FALSE(SnvBarrageOverlay::isShowOverlay().value());
    EXPECT_EQ(SnvBarrageOverlay::child(), nullptr);
}

TEST_F(OverlayTwoProcess, AConnectionWithoutTheTokenIsRefused)
{
    ASSERT_TRUE(showAndConnect());
    const quint16 port = SnvBarrageOverlay::port();
    ASSERT_NE(port, 0);
    // One presents a wrong token, one says nothing: both are closed, neither gets messages.
    QTcpSocket wrong, silent;
    wrong.connectToHost(QHostAddress::LocalHost, port);
    silent.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(olUntil(5000, [&] {
        return wrong.state() == QAbstractSocket::ConnectedState && silent.state() == QAbstractSocket::ConnectedState;
    }));
    QByteArray frame = "nope";
    QByteArray len(4, 0);
    len[3] = char(frame.size());
    wrong.write(len + frame);
    ASSERT_TRUE(olUntil(3000, [&] { return wrong.state() == QAbstractSocket::UnconnectedState; }));
    SnvBarrageOut::send(BarrageMsg_c::position(42));
    ASSERT_TRUE(olUntil(SnvBarrageOverlay::tokenWaitMs + 3000,
                        [&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(silent.readAll().isEmpty());
    // The real overlay still holds the link.
    EXPECT_TRUE(SnvBarrageOverlay::hasLink());
    ASSERT_TRUE(olUntil(5000, [this] { return out->cmds().count(105) >= 2; }));
}

TEST_F(OverlayTwoProcess, ANewerOverlayReplacesTheRunningOne)
{
    ASSERT_TRUE(showAndConnect());
    // A second overlay process with a link of its own.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QProcess second;
    QProcessEnvironment env = olEnv(runtime);
    env.insert(BarrageProcess_c::tokenEnvName(), u"t2"_s);
    second.setProcessEnvironment(env);
    second.start(QString::fromUtf8(SONVIA_OVERLAY_EXE), {u"overlayzq"_s, QString::number(server.serverPort())});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(olUntil(15000, [this] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 0);
    // The newcomer goes on and connects.
    ASSERT_TRUE(olUntil(15000, [&] { return server.hasPendingConnections(); }));
    QTcpSocket *s = server.nextPendingConnection();
    ASSERT_TRUE(olUntil(5000, [&] { return s->bytesAvailable() >= 6; }));
    EXPECT_EQ(s->readAll().mid(4), QByteArray("t2"));
    EXPECT_EQ(second.state(), QProcess::Running);
    // Its link ends: it exits 0.
    s->close();
    ASSERT_TRUE(sonvia::test::ended(second, 10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
}

// Both programs run the overlay for the same arguments: its own small executable (what the
// launcher starts) and the main program (the fallback when the small one is missing).
TEST_F(OverlayTwoProcess, CommandTwoEndsTheOverlayWithZero)
{
    for (const char *exe : {SONVIA_OVERLAY_EXE, SONVIA_EXE}) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QProcess p;
        QProcessEnvironment env = olEnv(runtime);
        env.insert(BarrageProcess_c::tokenEnvName(), u"t3"_s);
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(exe), {u"overlayzq"_s, QString::number(server.serverPort())});
        ASSERT_TRUE(p.waitForStarted(10000)) << exe;
        ASSERT_TRUE(olUntil(15000, [&] { return server.hasPendingConnections(); })) << exe;
        QTcpSocket *s = server.nextPendingConnection();
        ASSERT_TRUE(olUntil(5000, [&] { return s->bytesAvailable() >= 6; })) << exe;
        EXPECT_EQ(s->readAll().mid(4), QByteArray("t3")) << exe;
        const QByteArray body = BarrageMsg_c::close().toJsonStr().toUtf8();
        QByteArray len(4, 0);
        len[3] = char(body.size());
        s->write(len + body);
        ASSERT_TRUE(olUntil(15000, [&] { return p.state() == QProcess::NotRunning; })) << exe;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << exe;
        EXPECT_EQ(p.exitCode(), 0) << exe;
    }
}

// The launcher finds the overlay's own executable beside the program.
TEST(OverlayProgram, TheLauncherStartsTheSmallExecutableBesideTheProgram)
{
    const QFileInfo overlay(QString::fromUtf8(SONVIA_OVERLAY_EXE));
    EXPECT_EQ(overlay.absolutePath(), QFileInfo(QString::fromUtf8(SONVIA_EXE)).absolutePath());
    EXPECT_EQ(overlay.fileName(), u"sonvia-overlay"_s);
    // This test program has no such file beside it: the program itself is the fallback.
    EXPECT_EQ(SnvBarrageOverlay::defaultProgram(), QCoreApplication::applicationFilePath());
}

struct OlStartCase_c
{
    const char *name;
    QStringList args;
    QString fault;
    int code;
};

TEST_F(OverlayTwoProcess, StartErrorsEndWithTheirCodes)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(server.serverPort());
    const QList<OlStartCase_c> cases{
        {"setup fault", {u"overlayzq"_s, port}, u"setup"_s, BarrageProcess_c::exitSetupError},
        {"start fault", {u"overlayzq"_s, port}, u"init"_s, BarrageProcess_c::exitInitError},
        {"arguments too short", {u"overlayzq"_s}, QString(), 0},
        {"nobody listening", {u"overlayzq"_s, u"1"_s}, QString(), 0},
    };
    for (const auto &c : cases) {
        QProcess p;
        QProcessEnvironment env = olEnv(runtime);
        if (!c.fault.isEmpty())
            env.insert(u"SONVIA_OVERLAY_FAULT"_s, c.fault);
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(SONVIA_OVERLAY_EXE), c.args);
        ASSERT_TRUE(p.waitForStarted(10000)) << c.name;
        ASSERT_TRUE(sonvia::test::ended(p, 20000)) << c.name;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(p.exitCode(), c.code) << c.name;
    }
}

TEST_F(OverlayTwoProcess, KillingTheOverlayRunsTheStopSequence)
{
    ASSERT_TRUE(showAndConnect());
    QProcess *child = SnvBarrageOverlay::child();
    ASSERT_NE(child, nullptr);
    child->kill();
    ASSERT_TRUE(olUntil(10000, [] { return !SnvBarrageOverlay::isShowOverlay().value(); }));
    EXPECT_EQ(SnvBarrageOverlay::child(), nullptr);
    EXPECT_FALSE(SnvBarrageOverlay::hasLink());
    // The next show starts a new one.
    out.reset();
    exitCode.reset();
    ASSERT_TRUE(showAndConnect());
}

// The screen mask: switching it on stores it, starts the overlay (its user's first message is 6
// with the mask) and sends it as 1200; switching it off sends 6 with null and, as the last user,
// ends the overlay with 2.
TEST_F(OverlayTwoProcess, TheScreenMaskOpensAndClosesTheOverlay)
{
    MemoryRowHooks rows;
    AppHooksGuard_c guard(&rows);
    SnvScreenMask_c::resetForTests();
    rows.rows.insert(int(SnvScreenMask_c::rowKey), u"{\"enable\":false,\"color\":\"#ff102030\",\"opacity\":0.9}"_s);
    runTask(SnvScreenMask_c::setScreenMaskConfig([](ScreenMaskConfig_c &c) { c.enable = true; }));
    ASSERT_TRUE(SnvScreenMask_c::config());
    EXPECT_TRUE(SnvScreenMask_c::config()->enable);
    EXPECT_DOUBLE_EQ(SnvScreenMask_c::config()->opacity, 0.7);
    EXPECT_EQ(SnvScreenMask_c::config()->color, QColor::fromRgba(0xff102030));
    EXPECT_EQ(rows.rows.value(int(SnvScreenMask_c::rowKey)),
              u"{\"enable\":true,\"color\":\"#ff102030\",\"opacity\":0.7,\"showNotifyButton\":true}"_s);
    EXPECT_TRUE(SnvBarrageOverlay::isShowOverlay().value());
    ASSERT_TRUE(olUntil(20000, [this] { return out && out->cmds().contains(6); }))
        << (out ? out->lines.join(u'\n').toStdString() : std::string());
    // Only the mask user's message: no lyric is shown.
    EXPECT_EQ(out->cmds(), QList<int>{6});
    runTask(SnvScreenMask_c::setScreenMaskConfig([](ScreenMaskConfig_c &c) { c.opacity = 0.3; }));
    ASSERT_TRUE(olUntil(10000, [this] { return out->cmds().contains(1200); }));
    runTask(SnvScreenMask_c::setScreenMaskConfig([](ScreenMaskConfig_c &c) { c.enable = false; }));
    ASSERT_TRUE(olUntil(10000, [this] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(out->cmds().mid(out->cmds().size() - 2), (QList<int>{6, 2}));
    EXPECT_FALSE(SnvScreenMask_c::config()->enable);
    EXPECT_TRUE(rows.rows.value(int(SnvScreenMask_c::rowKey)).startsWith(u"{\"enable\":false,"_s));
    SnvScreenMask_c::resetForTests();
}

// The mask page's switch and the media controls' button drive the real overlay: the switch opens
// the mask's user (the overlay gets 6), the button's close ends it (6 with null, then 2) and the
// stored mask is off again; the button opens it again.
TEST_F(OverlayTwoProcess, TheMaskPageSwitchAndTheMediaButtonDriveTheOverlay)
{
    MyKit_c::init();
    MemoryRowHooks rows;
    AppHooksGuard_c guard(&rows);
    SnvScreenMask_c::resetForTests();
    std::optional<PlaybackScreenMaskButton_c> button;
    SnvProviderGuard_c<void(std::optional<PlaybackScreenMaskButton_c>)> offered(
        PlaybackAsks::setScreenMaskButton, [&button](std::optional<PlaybackScreenMaskButton_c> b) { button = b; });
    rows.rows.insert(int(SnvScreenMask_c::rowKey), u"{\"enable\":false}"_s);
    runTask(SnvScreenMask_c::initScreenMaskConfig());
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(SnvBarrageOverlay::isShowOverlay().value());

    std::unique_ptr<QWidget> page(ScreenMaskPage::build());
    auto *list = page->findChild<MySettingList *>();
    ASSERT_NE(list, nullptr);
    list->rows[0].onItemTap(list, list->rows[0], 0);
    ASSERT_TRUE(olUntil(20000, [this] { return out && out->cmds().contains(6); }))
        << (out ? out->lines.join(u'\n').toStdString() : std::string());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(rows.rows.value(int(SnvScreenMask_c::rowKey)).startsWith(u"{\"enable\":true,"_s));

    button->close();
    ASSERT_TRUE(olUntil(10000, [this] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(out->cmds().mid(out->cmds().size() - 2), (QList<int>{6, 2}));
    ASSERT_TRUE(olUntil(5000, [&rows] {
        return rows.rows.value(int(SnvScreenMask_c::rowKey)).startsWith(u"{\"enable\":false,"_s);
    }));
    EXPECT_FALSE(button->isEnabled());

    out.reset();
    exitCode.reset();
    ASSERT_TRUE(olUntil(5000, [] { return !SnvBarrageOverlay::isShowOverlay().value(); }));
    button->show();
    ASSERT_TRUE(olUntil(20000, [this] { return out && out->cmds().contains(6); }));
    ASSERT_TRUE(olUntil(5000, [&button] { return button->isEnabled(); }));
    button->close();
    ASSERT_TRUE(olUntil(10000, [this] { return exitCode.has_value(); }));
    page.reset();
    SnvScreenMask_c::resetForTests();
}

// A screen grab of the overlay window under X for each kind shows the lyric drawn. The overlay
// runs on an X server of this test's own: on the shared display of a parallel run another test's
// window (another overlay stays on top too) could cover it in the grab.
TEST_F(OverlayTwoProcess, ScreenshotsOfEachKindShowTheLyric)
{
    display = startPrivateDisplay();
    if (display.isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_TRUE(showAndConnect());
    const QString dirPath = QStringLiteral(SONVIA_BINARY_DIR "/renders/overlay");
    QDir().mkpath(dirPath);
    LyricSrcEntity_c lyric;
    for (int i = 0; i < 8; ++i)
        lyric.lrc.append(LyricSrcItemEntity_c(u"第%1行歌词 Sonvia lyric line %1"_s.arg(i + 1), i * 3.0));
    SnvBarrageOut::send(BarrageMsg_c::lyricSrc(&lyric, std::nullopt));
    MyLyricDesktopStyle_c desktop;
    desktop.showAppendInfo = true;
    desktop.hWidth = 0.5;
    desktop.hHeight = 0.4;
    SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::DesktopStyle, desktop.toJson()));
    QProcess *child = SnvBarrageOverlay::child();
    ASSERT_NE(child, nullptr);
    int shots = 0;
    // Under load the window may still show its placeholder: a grab without lyric pixels is taken
    // again a little later (a few times at most).
    auto litPixels = [](const QImage &img) {
        int lit = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                const QColor c = img.pixelColor(x, y);
                if (c.blue() > 120 && c.green() > 90 && c.red() < 140 && c.blue() > c.red() + 60)
                    ++lit;
            }
        return lit;
    };
    auto shoot = [&](const QString &name) {
        const QString path = dirPath + u"/overlay_"_s + name + u".png"_s;
        ++shots;
        int lit = 0;
        for (int attempt = 0; attempt < 5 && lit <= 20; ++attempt) {
            if (attempt > 0)
                olPump(1000);
            QFile::remove(path);
            const int before = int(out->lines.count(u"overlay shot "_s + path));
            child->write((u"shot "_s + path + u'\n').toUtf8());
            ASSERT_TRUE(olUntil(15000, [&] { return out->lines.count(u"overlay shot "_s + path) > before; })) << name.toStdString();
            const QImage img(path);
            ASSERT_FALSE(img.isNull()) << name.toStdString();
            lit = litPixels(img);
        }
        EXPECT_GT(lit, 20) << name.toStdString();
    };
    auto kind = [&](MyLyricOverlayType_e t) {
        SnvBarrageOut::send(BarrageMsg_c::overlayType(t));
        olPump(1500); // the placeholder shows for 1 s after a kind change
    };
    auto lines = [&](int from, int n) {
        for (int i = from; i < from + n; ++i) {
            SnvBarrageOut::send(BarrageMsg_c::lyricLine({BarrageLineId_c::make(i, -1), i, std::nullopt}));
            SnvBarrageOut::send(BarrageMsg_c::selectLine(BarrageLineId_c::make(i, -1)));
            olPump(400);
        }
    };
    kind(MyLyricOverlayType_e::Barrage);
    lines(0, 6);
    olPump(1500);
    shoot(u"barrage"_s);

    kind(MyLyricOverlayType_e::StatuBar);
    lines(2, 1);
    shoot(u"statusbar"_s);

    kind(MyLyricOverlayType_e::Desktop);
    SnvBarrageOut::send(BarrageMsg_c::desktopAppendInfo(BarrageMsg_c::appendInfoText(u"夜曲"_s, u"歌手"_s)));
    SnvBarrageOut::send(BarrageMsg_c::selectLine(BarrageLineId_c::make(3, -1)));
    olPump(300);
    shoot(u"desktop"_s);

    SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::ScreenMask,
                                     JsonNode_c::object({{u"enable"_s, true}, {u"color"_s, u"#ff203040"_s}, {u"opacity"_s, 0.5}})));
    olPump(1500);
    shoot(u"mask_desktop"_s);
    EXPECT_EQ(shots, 4);
}

} // namespace
