// The keyboard shortcuts and the server address page in the real program: at start it grabs its
// hot keys on the root window of an X server of the test's own; xdotool presses the media
// play/pause key and a bound combination there, and the player's state follows. The server
// address page, reached by a long press on the about page's logo, saves a new loopback address
// typed into it, and after a restart the program's server client uses it.

#include "app_process.h"
#include "user_steps.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "support/process_end.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

void hotKeysE2ePutRow(qint64 key, const QString &text)
{
    SnvDataBase::setSingleSync(SnvSingleValue(text), key);
}

// The server address row for a loopback server.
QString hotKeysE2eServerRow(quint16 port)
{
    const QString base = u"http://127.0.0.1:%1"_s.arg(port);
    QJsonObject server;
    server.insert(u"prefix"_s, QString(base + u'/'));
    server.insert(u"referer"_s, QString(base + u'/'));
    server.insert(u"origin"_s, base);
    server.insert(u"host"_s, u"127.0.0.1:%1"_s.arg(port));
    return QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact));
}

// Asks `command` until its answer line (starting with `prefix`) matches, or the time is up; the
// last answer either way.
QString hotKeysE2ePoll(QProcess &app, const QByteArray &command, const QString &prefix, const QRegularExpression &want,
                       int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        line = waitLine(app, prefix, 10000);
        if (want.match(line).hasMatch())
            return line;
        QThread::msleep(150);
    }
    return line;
}

// Runs xdotool on `display`: a display shared with other tests would share its keyboard, and a
// modifier another test holds down turns a press into another combination.
void hotKeysE2eXdotool(const UserDisplay &display, const QStringList &args)
{
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display.name());
    x.setProcessEnvironment(env);
    x.start(u"xdotool"_s, args);
    ASSERT_TRUE(sonvia::test::ended(x, 20000));
    ASSERT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
}

void hotKeysE2ePress(const UserDisplay &display, const QString &combo) { hotKeysE2eXdotool(display, {u"key"_s, combo}); }

class HotKeysEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.on(u"/api/global/available"_s, StubResponse::json(R"({"code":2000,"data":200,"tip":""})", 200));
    }
    // The program's rows: past the first run, its server on the loopback stub, and `extra`.
    void prepareHome(const QList<std::pair<qint64, QString>> &extra)
    {
        SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
        hotKeysE2ePutRow(1200000, u"done"_s);
        hotKeysE2ePutRow(1200007, hotKeysE2eServerRow(server.port()));
        for (const auto &[key, text] : extra)
            hotKeysE2ePutRow(key, text);
        SnvDataBase::closeForTests();
    }
    // The program on `display` with a two-minute song from its command line, its hot keys
    // granted (six media keys and Pause bound to Control + Alt + Shift + O, usage 0x70012); the
    // player's first state once the song is loaded goes to `state`.
    void startWithASong(const UserDisplay &display, QProcess &app, QString &state)
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) << "xdotool is missing (scripts/deps.sh)";
        ASSERT_TRUE(haveFfmpeg());
        MediaSpec spec;
        spec.fileName = u"tone.mp3"_s;
        spec.seconds = 120;
        const QString tone = makeMedia(dir.path(), spec);
        ASSERT_FALSE(tone.isEmpty());
        const QString pause = u"{\"keyCode\":458770,\"alt\":true,\"shift\":true,\"control\":true,\"meta\":false}"_s;
        prepareHome({{12000034, QString::fromUtf8(QJsonDocument(QJsonObject{{u"2"_s, QJsonValue(pause)}}).toJson(QJsonDocument::Compact))}});
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {tone})) << app.readAllStandardError().toStdString();
        // The X server grants what its keyboard map holds (it has no key of its own for "play"
        // apart from play/pause).
        const QString report = hotKeysE2ePoll(app, "hotkeys report", u"hotkeys report "_s,
                                              QRegularExpression(u"available=1 asked=7 granted=[2-7] "_s));
        ASSERT_TRUE(report.contains(u"available=1 asked=7"_s)) << report.toStdString();
        state = hotKeysE2ePoll(app, "player", u"player "_s, QRegularExpression(u"state=(Play|Pause) pos=\\d+ src=\\S*tone"_s),
                               60000);
        ASSERT_TRUE(state.contains(u"state=Play "_s) || state.contains(u"state=Pause "_s)) << state.toStdString();
    }
    TempDataDir dir;
    StubHttpServer server;
};

TEST_F(HotKeysEndToEnd, MediaKeyAndABoundCombinationDriveThePlayer)
{
    UserDisplay display;
    ASSERT_TRUE(display.start());
    QProcess app;
    QString state;
    ASSERT_NO_FATAL_FAILURE(startWithASong(display, app, state));
    // Whichever state it starts in, the play/pause key turns it over.
    const bool playing = state.contains(u"state=Play "_s);
    hotKeysE2ePress(display, u"XF86AudioPlay"_s);
    const QString flipped = playing ? u"state=Pause "_s : u"state=Play "_s;
    state = hotKeysE2ePoll(app, "player", u"player "_s, QRegularExpression(flipped));
    ASSERT_TRUE(state.contains(flipped)) << state.toStdString();
    if (!playing) {
        // Once it plays, the position moves on.
        state = hotKeysE2ePoll(app, "player", u"player "_s, QRegularExpression(u"state=Play pos=([1-9]\\d{3,}) "_s));
        ASSERT_TRUE(QRegularExpression(u"state=Play pos=([1-9]\\d{3,}) "_s).match(state).hasMatch()) << state.toStdString();
    } else {
        hotKeysE2ePress(display, u"XF86AudioPlay"_s);
        state = hotKeysE2ePoll(app, "player", u"player "_s, QRegularExpression(u"state=Play "_s));
        ASSERT_TRUE(state.contains(u"state=Play "_s)) << state.toStdString();
    }
    // The bound combination pauses.
    hotKeysE2ePress(display, u"ctrl+alt+shift+o"_s);
    state = hotKeysE2ePoll(app, "player", u"player "_s, QRegularExpression(u"state=Pause "_s));
    EXPECT_TRUE(state.contains(u"state=Pause "_s)) << state.toStdString();
    appQuit(app);
}

// A user who holds the play/pause key past the X server's repeat delay (660 ms) pressed it once:
// the player turns over once and stays so while the key repeats and after it is let go.
TEST_F(HotKeysEndToEnd, HoldingThePlayPauseKeyTurnsThePlayerOverOnce)
{
    UserDisplay display;
    ASSERT_TRUE(display.start());
    QProcess app;
    QString state;
    ASSERT_NO_FATAL_FAILURE(startWithASong(display, app, state));
    const QString flipped = state.contains(u"state=Play "_s) ? u"state=Pause "_s : u"state=Play "_s;

    hotKeysE2eXdotool(display, {u"keydown"_s, u"XF86AudioPlay"_s});
    state = hotKeysE2ePoll(app, "player", u"player "_s, QRegularExpression(flipped));
    ASSERT_TRUE(state.contains(flipped)) << state.toStdString();
    // Looks while the key stays down for 2 s, then for 1 s after it is let go.
    QStringList looks;
    auto lookFor = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            app.write("player\n");
            looks << waitLine(app, u"player "_s, 10000);
            QThread::msleep(100);
        }
    };
    lookFor(2000);
    hotKeysE2eXdotool(display, {u"keyup"_s, u"XF86AudioPlay"_s});
    lookFor(1000);
    const auto turnedBack = std::count_if(looks.cbegin(), looks.cend(), [&](const QString &l) { return !l.contains(flipped); });
    EXPECT_EQ(turnedBack, 0) << looks.join(u'\n').toStdString();
    appQuit(app);
}

TEST_F(HotKeysEndToEnd, ServerAddressPageSavesANewAddressUsedAfterARestart)
{
    StubHttpServer next;
    next.on(u"/api/global/available"_s, StubResponse::json(R"({"code":2000,"data":200,"tip":""})", 200));
    prepareHome({});
    const QString nextBase = u"http://127.0.0.1:%1/"_s.arg(next.port());
    UserDisplay display;
    ASSERT_TRUE(display.start());

    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    EXPECT_EQ(hand.ask(u"srvaddr current"_s, u"srvaddr current "_s),
              u"srvaddr current prefix=http://127.0.0.1:%1/ host=127.0.0.1:%1"_s.arg(server.port()));
    // Settings, about, a long press on the logo: the hidden settings, and their server row.
    ASSERT_TRUE(userOpenSettings(hand) && userReveal(hand, u"关于"_s) && userClick(hand, u"关于"_s))
        << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/about"_s), u"route /setting/about"_s);
    const auto logo = userStill(hand, u"aboutLogo"_s, true);
    ASSERT_TRUE(logo);
    hotKeysE2eXdotool(display, {u"mousemove"_s, QString::number(logo->x()), QString::number(logo->y()), u"mousedown"_s,
                                u"1"_s, u"sleep"_s, u"1.2"_s, u"mouseup"_s, u"1"_s});
    ASSERT_EQ(userRoute(hand, u"/setting/hideSetting"_s), u"route /setting/hideSetting"_s);
    ASSERT_TRUE(userClick(hand, u"自定义服务器"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/hideSetting/serverNetworkSetting"_s),
              u"route /setting/hideSetting/serverNetworkSetting"_s);
    const auto typeBase = [&](const QString &text) {
        return userClickRole(hand, u"serverBaseUrl"_s) && hand.key(u"ctrl+a"_s) && hand.type(text)
            && userClickRole(hand, u"serverApply"_s);
    };
    // A bad address is refused and changes nothing.
    ASSERT_TRUE(typeBase(u"ftp://127.0.0.1/"_s));
    EXPECT_TRUE(hand.find(u"BaseUrl不符合要求"_s)) << hand.texts().toStdString();
    QString fields = hand.ask(u"srvaddr fields"_s, u"srvaddr fields "_s);
    EXPECT_TRUE(fields.contains(u" host=127.0.0.1:%1 "_s.arg(server.port()))) << fields.toStdString();
    // The new address with blanks and without its final "/" is applied and checked.
    ASSERT_TRUE(typeBase(u"  http://127.0.0.1:%1 "_s.arg(next.port())));
    const QString applied = u"srvaddr fields base=%1 referer=%1 origin=http://127.0.0.1:%2 host=127.0.0.1:%2 status="_s.arg(
        nextBase, QString::number(next.port()));
    fields = hotKeysE2ePoll(app, "srvaddr fields", u"srvaddr fields "_s, QRegularExpression(QRegularExpression::escape(applied)));
    EXPECT_EQ(fields, applied);
    ASSERT_TRUE(userReveal(hand, u"检查服务器状态"_s) && userClick(hand, u"检查服务器状态"_s)) << hand.texts().toStdString();
    fields = hotKeysE2ePoll(app, "srvaddr fields", u"srvaddr fields "_s, QRegularExpression(u"status=服务器正常可用$"_s));
    ASSERT_TRUE(fields.endsWith(u"status=服务器正常可用"_s)) << fields.toStdString();
    EXPECT_EQ(next.requestCount(u"/api/global/available"_s), 1);
    // 确定 saves and leaves the page.
    ASSERT_TRUE(userReveal(hand, u"确定"_s) && userClickRole(hand, u"serverSave"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting/hideSetting"_s), u"route /setting/hideSetting"_s);
    EXPECT_EQ(hand.ask(u"srvaddr current"_s, u"srvaddr current "_s),
              u"srvaddr current prefix=%1 host=127.0.0.1:%2"_s.arg(nextBase, QString::number(next.port())));
    appQuit(app);

    // After a restart the server client sends to the new address: the start's own ask whether
    // the server is available goes there.
    const int before = next.requestCount(u"/api/global/available"_s);
    QProcess again;
    ASSERT_TRUE(appStartOn(again, dir.path(), display)) << again.readAllStandardError().toStdString();
    UserHand againHand(again, display);
    EXPECT_EQ(againHand.ask(u"srvaddr current"_s, u"srvaddr current "_s),
              u"srvaddr current prefix=%1 host=127.0.0.1:%2"_s.arg(nextBase, QString::number(next.port())));
    QElapsedTimer t;
    t.start();
    while (next.requestCount(u"/api/global/available"_s) == before && t.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_EQ(next.requestCount(u"/api/global/available"_s), before + 1);
    appQuit(again);
}

} // namespace
