// The real program under a display server of the test's own, with a signed-in user on the maker's
// server stub that already holds a connection to a real WebDAV server (`rclone serve webdav` on
// loopback, Basic credentials): the user opens the connection from the home page with the mouse,
// opens a folder, picks a song of the local library in the upload sheet and confirms; the file
// arrives in the served folder and its row says it succeeded; Escape closes the task sheet. While a
// slow upload runs, the message panel's tab stays inside the smallest window, over no text.

#include "app_process.h"
#include "drive_steps.h"

#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "library/local_file_finder.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_lyrics.h"
#include "support/maker_stub_webdav.h"
#include "support/media_files.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kUploadAccountPassword = u"lovelace_1815"_s;
const QString kUploadDavUser = u"dav-user"_s;
const QString kUploadDavPassword = u"dav-pass-9"_s;

void webdavUploadPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// A home past its first run, on the stub's server, with the WebDAV plugin installed and `songs`
// as the local library, whose one folder is `musicDir` (with none chosen, a rescan walks the
// machine's whole disk).
void webdavUploadPrepare(const QString &home, const QString &serverPrefix, const QList<SongEntity_c> &songs,
                         const QString &musicDir)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    webdavUploadPutRow(1200000, u"done"_s);
    SnvLocalFileFinder_c library;
    library.paths = SnvPathMap{{musicDir, std::nullopt}};
    webdavUploadPutRow(1100005, library.toJson().toJsonText());
    const QJsonObject server{{u"prefix"_s, serverPrefix}, {u"referer"_s, QString(serverPrefix + u'/')},
                             {u"origin"_s, serverPrefix}, {u"host"_s, u"127.0.0.1"_s}};
    webdavUploadPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(u"tag"_s, 3);
    plugin.insert(u"name"_s, u"WebDAV"_s);
    plugin.insert(u"version"_s, 10000);
    plugin.insert(u"isInstalled"_s, true);
    auto store = [](JsonNode_c item) -> QCoro::Task<> {
        co_await SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 3));
    };
    QCoro::waitFor(store(plugin));
    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(songs));
    SnvDataBase::closeForTests();
}



// Waits until `path` exists with `size` bytes.
bool webdavUploadArrived(const QString &path, qint64 size, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QFileInfo(path).size() == size)
            return true;
        QThread::msleep(200);
    }
    return false;
}

} // namespace

// A signed-in user on the stub's server with a connection to `rclone serve webdav`, one song of
// `seconds` in the local library.
class WebdavUploadEndToEnd : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning)
            appQuit(app);
        dav.terminate();
        if (!dav.waitForFinished(10000))
            dav.kill();
    }

    // The user signs in, opens the connection's "upload" folder from the home page, picks the
    // song in the upload sheet and confirms. `davArgs` go to the server's command line.
    void uploadTheSong(double seconds, const QStringList &davArgs = {})
    {
        if (!haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        const QString rclone = QStandardPaths::findExecutable(u"rclone"_s);
        if (rclone.isEmpty())
            GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";

        davRoot = dir.path() + u"/dav"_s;
        ASSERT_TRUE(QDir().mkpath(davRoot + u"/upload"_s));
        MediaSpec spec;
        spec.fileName = u"晨光.mp3"_s;
        spec.seconds = seconds;
        spec.frequency = 660;
        spec.tags = {{u"title"_s, u"Morning Light"_s}, {u"artist"_s, u"E2E Band"_s}};
        local = makeMedia(dir.path() + u"/music"_s, spec);
        ASSERT_FALSE(local.isEmpty());
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = qint64(seconds * 1000);
        info->size = QFileInfo(local).size();
        const SongEntity_c song(u"Morning Light"_s, u"E2E Band"_s, {MySrc_c(local, info)}, 1);

        const quint16 davPort = appFreeTcpPort();
        ASSERT_NE(davPort, 0);
        dav.setProcessChannelMode(QProcess::MergedChannels);
        dav.start(rclone, QStringList{u"serve"_s, u"webdav"_s, davRoot, u"--addr"_s, u"127.0.0.1:%1"_s.arg(davPort), u"--user"_s,
                                      kUploadDavUser, u"--pass"_s, kUploadDavPassword}
                              + davArgs);
        ASSERT_TRUE(dav.waitForStarted(10000));
        ASSERT_TRUE(appTcpListening(davPort, 20000)) << dav.readAll().toStdString();

        // The user's connection is already on the maker's server.
        MakerStubAccount ada;
        ada.uid = 12;
        ada.name = u"ada"_s;
        ada.email = u"ada@example.org"_s;
        ada.password = kUploadAccountPassword;
        maker.addAccount(ada);
        connections.uidOf = [this](const StubRequest &r) { return maker.signedInUid(r); };
        connections.records.append({.id = 1, .uid = 12, .access = 0, .name = u"NAS"_s, .depict = QString(),
                                    .link = u"http://127.0.0.1:%1/"_s.arg(davPort), .username = kUploadDavUser,
                                    .passwd = kUploadDavPassword, .pem = QString()});
        connections.nextId = 2;
        installWebdavRoutes(maker.http(), connections);
        // The upload queue reads the user's created lyrics first.
        installLyricRoutes(maker.http(), lyrics);
        WebdavTestKey::install(qEnvironmentVariable("XDG_CONFIG_HOME"));
        webdavUploadPrepare(dir.path() + u"/home"_s, maker.prefix(), {song}, dir.path() + u"/music"_s);

        ASSERT_TRUE(display.start());
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        // Signing in on the login page is where this test starts from, not what it tests.
        ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kUploadAccountPassword)) << hand.texts().toStdString();

        // Home page → WebDAV → the connection → its "upload" folder.
        ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"NAS"_s, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"upload"_s, 30000)) << hand.texts().toStdString();

        // The upload sheet: the library song, picked and confirmed.
        ASSERT_TRUE(userClickRole(hand, u"upload"_s)) << hand.texts().toStdString();
        // The picker's rescan (⟳ → 扫描) rebuilds the list inside the sheet; the program lives on.
        ASSERT_TRUE(userClickRole(hand, u"rescan"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.gone(u"增量扫描"_s, 60000)) << hand.texts().toStdString();
        QThread::msleep(4000);
        ASSERT_EQ(app.state(), QProcess::Running) << "exit " << app.exitCode();
        ASSERT_TRUE(userClick(hand, u"Morning Light"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"已选『1』"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    }

    TempDataDir dir;
    QString davRoot;
    QString local;
    QProcess dav;
    MakerServerStub maker;
    MakerWebdavState connections;
    MakerLyricsState lyrics;
    UserDisplay display;
    QProcess app;
};

TEST_F(WebdavUploadEndToEnd, ALocalSongPickedInTheUploadSheetArrivesOnTheServer)
{
    uploadTheSong(6.0);
    if (HasFatalFailure() || IsSkipped())
        return;
    UserHand hand(app, display);

    // The file is on the server with every byte, and its row says so.
    EXPECT_TRUE(webdavUploadArrived(davRoot + u"/upload/晨光.mp3"_s, QFileInfo(local).size(), 60000))
        << QDir(davRoot + u"/upload"_s).entryList(QDir::Files).join(u", "_s).toStdString() << "\n"
        << appErrorLog(dir.path()).toStdString();
    EXPECT_TRUE(hand.find(u"成功"_s, 30000)) << hand.texts().toStdString();
    {
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/webdav_upload_done.png"_s;
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
    }
    EXPECT_FALSE(hand.shows(u"失败"_s)) << hand.texts().toStdString();

    // The task sheet closes with Escape, as with its ×.
    ASSERT_TRUE(hand.key(u"Escape"_s));
    EXPECT_TRUE(hand.staysGone(u"歌曲上传任务"_s)) << hand.texts().toStdString();
}

// A server that takes the file slowly keeps the upload running: its message keeps the panel's tab
// on screen. In the smallest window the tab lies inside the window and over no text, on the
// folder's page and on the home page.
TEST_F(WebdavUploadEndToEnd, WhileAnUploadRunsThePanelsTabStaysInsideTheSmallestWindow)
{
    // About four minutes for the file: it outlasts the steps below on a busy machine.
    uploadTheSong(30.0, {u"--bwlimit"_s, u"2K"_s});
    if (HasFatalFailure() || IsSkipped())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(hand.find(u"正在上传"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.staysGone(u"歌曲上传任务"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, QString(), 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    for (const QString &page : {u"folder"_s, u"home"_s}) {
        if (page == u"home"_s) {
            ASSERT_TRUE(userBackTo(hand, u"/"_s) && userClick(hand, u"主页"_s)) << hand.texts().toStdString();
        }
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/webdav_upload_tab_"_s + page + u".png"_s;
        EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
        ASSERT_TRUE(userStill(hand, u"msgTab"_s, true)) << page.toStdString() << ": " << hand.texts().toStdString();
        const QRect window = userWindowRect(hand);
        const QRect tab = userRoleRect(hand, u"msgTab"_s);
        EXPECT_TRUE(window.contains(tab)) << page.toStdString() << " tab " << tab.x() << "," << tab.y() << " " << tab.width()
                                          << "x" << tab.height();
        EXPECT_EQ(hand.ask(u"ui over msgPanel"_s, u"ui "_s).toStdString(), "ui over 0") << page.toStdString();
    }
}
