// The real program with a user signed in on the login page of the maker's server stub and a real
// WebDAV server (`rclone serve webdav` on loopback, Basic credentials), the WebDAV plugin
// installed: the user adds a connection
// by typing it into the add page, it is saved on the server and listed; the user taps through its
// folders and a song on it plays through the player (libmpv, null audio output).
#include "drive_steps.h"
#include "installed_plugins.h"
#include "rclone_dav.h"
#include "user_app_test.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_webdav.h"
#include "support/media_files.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kWebdavE2eAccountPassword = u"lovelace_1815"_s;
const QString kWebdavE2eDavUser = u"dav-user"_s;
const QString kWebdavE2eDavPassword = u"dav-pass-9"_s;

void webdavE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

using WebdavEndToEnd = UserAppTest;

TEST_F(WebdavEndToEnd, AddsAConnectionBrowsesItAndPlaysASongFromIt)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    SKIP_WITHOUT_RCLONE();

    const QString davRoot = dir.path() + u"/dav"_s;
    ASSERT_FALSE(makeMedia(davRoot + u"/music"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 550}).isEmpty());
    RcloneDav dav(kWebdavE2eDavUser, kWebdavE2eDavPassword);
    ASSERT_TRUE(dav.start(davRoot)) << dav.p.readAll().toStdString();

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kWebdavE2eAccountPassword});
    MakerWebdavState connections;
    connections.uidOf = [&maker](const StubRequest &r) { return maker.signedInUid(r); };
    installWebdavRoutes(maker.http(), connections);
    // The installation's key, where the program reads it.
    WebdavTestKey::install(qEnvironmentVariable("XDG_CONFIG_HOME"));

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    webdavE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    webdavE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();
    appInstallPlugins(home, {{3, u"WebDAV"_s, 10000}});

    // The program keeps the connection's secrets in memory (SONVIA_TESTING), away from any
    // keyring of the machine.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kWebdavE2eAccountPassword)) << hand.texts().toStdString();

    // The page of the connections, empty at first; its button opens the add page.
    ASSERT_TRUE(driveOpenFromHome(hand, u"WebDAV"_s, u"/webdav"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"空空如也~"_s, 1000, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加连接"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/webdav/addwebdav"_s), u"route /webdav/addwebdav"_s) << hand.texts().toStdString();

    // The user types the connection and adds it: saved on the server, listed on the page.
    const QString link = dav.url();
    ASSERT_TRUE(driveFill(hand, u"webdavNameInput"_s, u"NAS"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(driveFill(hand, u"webdavLinkInput"_s, link)) << hand.texts().toStdString();
    ASSERT_TRUE(driveFill(hand, u"webdavUserInput"_s, kWebdavE2eDavUser)) << hand.texts().toStdString();
    ASSERT_TRUE(driveFill(hand, u"webdavPasswdInput"_s, kWebdavE2eDavPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(driveRoleWhole(hand, u"webdavSaveBtn"_s) && userClickRole(hand, u"webdavSaveBtn"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/webdav"_s, 30000), u"route /webdav"_s) << hand.texts().toStdString();
    {
        QMutexLocker l(&connections.mutex);
        ASSERT_EQ(connections.records.size(), 1);
        EXPECT_EQ(connections.records[0].name, u"NAS"_s);
        EXPECT_EQ(connections.records[0].link, link);
        EXPECT_EQ(connections.records[0].username, kWebdavE2eDavUser);
        EXPECT_EQ(connections.records[0].passwd, kWebdavE2eDavPassword);
        EXPECT_EQ(connections.records[0].uid, 12);
    }
    EXPECT_TRUE(hand.staysShown(u"NAS"_s, 1000, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"空空如也~"_s, 500)) << hand.texts().toStdString();

    // Its file list: the root with the music folder, the folder with the song; a tap on the song
    // plays it from the server.
    // The path bar names the folders from the root "根目录" down.
    ASSERT_TRUE(userClick(hand, u"NAS"_s, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"根目录/"_s, 1000, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"music"_s, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"根目录/music/"_s, 1000, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"夜曲"_s, 30000)) << hand.texts().toStdString();
    // The source is the connection's file: {"type":"myid","path":...}<connection id>.
    const QRegularExpression playingSong(u"^player state=Play pos=[1-9]\\d* src=\\{\"type\":\"myid\",\"path\":\"/music/夜曲\\.mp3\"\\}\\d+$"_s);
    const QString playing = drivePlayerUntil(hand, playingSong);
    EXPECT_TRUE(playingSong.match(playing).hasMatch()) << playing.toStdString();

    // No secret of the connection went to the program's logs.
    appQuit(app);
    EXPECT_FALSE(QString::fromUtf8(app.readAllStandardError()).contains(kWebdavE2eDavPassword));
}

} // namespace
