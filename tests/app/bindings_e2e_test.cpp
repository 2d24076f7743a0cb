// The real program, signed in on the maker's server stub with a WebDAV connection to a real
// server (`rclone serve webdav` on loopback) and the WebDAV plugin installed: a local playlist is
// made and opened, its list menu's sync sheet offers WebDAV folders, a folder picked on the
// connection becomes the playlist's binding, "开始同步音源" adds the folder's songs (and its
// sub-folder's) to the playlist, and closing the sheet stores the playlist with its binding.
#include "app_process.h"
#include "installed_plugins.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_webdav.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBindingsE2ePassword = u"lovelace_1815"_s;

void bindingsE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString bindingsE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 5000);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(300);
    }
    return line;
}

void bindingsE2eSay(QProcess &app, const QString &command)
{
    app.write((command + u'\n').toUtf8());
}


} // namespace

TEST(BindingsEndToEnd, APlaylistBoundToAWebdavFolderSyncsItsSongs)
{
    const QString rclone = QStandardPaths::findExecutable(u"rclone"_s);
    if (rclone.isEmpty())
        GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";

    TempDataDir dir;
    const QString davRoot = dir.path() + u"/dav"_s;
    for (const QString &f : {u"music/晨曲.mp3"_s, u"music/夜曲.flac"_s, u"music/readme.txt"_s, u"music/live/现场.mp3"_s,
                             u"other/别处.mp3"_s}) {
        QDir().mkpath(QFileInfo(davRoot + u'/' + f).path());
        QFile out(davRoot + u'/' + f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(2048, 'x'));
    }
    const quint16 davPort = appFreeTcpPort();
    ASSERT_NE(davPort, 0);
    QProcess dav;
    dav.setProcessChannelMode(QProcess::MergedChannels);
    dav.start(rclone, {u"serve"_s, u"webdav"_s, davRoot, u"--addr"_s, u"127.0.0.1:%1"_s.arg(davPort), u"--user"_s, u"dav-user"_s,
                       u"--pass"_s, u"dav-pass-9"_s});
    ASSERT_TRUE(dav.waitForStarted(10000));
    ASSERT_TRUE(appTcpListening(davPort, 20000)) << dav.readAll().toStdString();

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kBindingsE2ePassword});
    MakerWebdavState connections;
    connections.uidOf = [&maker](const StubRequest &r) { return maker.signedInUid(r); };
    {
        MakerWebdavState::Record r;
        r.id = connections.nextId++;
        r.uid = 12;
        r.access = 0;
        r.name = u"NAS"_s;
        r.link = u"http://127.0.0.1:%1/"_s.arg(davPort);
        r.username = u"dav-user"_s;
        r.passwd = u"dav-pass-9"_s;
        connections.records << r;
    }
    installWebdavRoutes(maker.http(), connections);
    WebdavTestKey::install(qEnvironmentVariable("XDG_CONFIG_HOME"));

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    bindingsE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    bindingsE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();
    // The WebDAV plugin is installed: the sync sheet offers WebDAV folders.
    appInstallPlugins(home, {{3, u"WebDAV"_s}});

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(bindingsE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    app.write("user signin ada\n");
    app.write(kBindingsE2ePassword.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
    EXPECT_EQ(bindingsE2ePoll(app, u"webdav list"_s, u"webdav-list "_s, QRegularExpression(u"n=1 "_s)), u"webdav-list n=1 names=NAS"_s);

    // A local playlist, opened on its song list page.
    bindingsE2eSay(app, u"bindings make 云端同步"_s);
    ASSERT_TRUE(waitLine(app, u"bindings made"_s, 15000).startsWith(u"bindings made pid="_s));
    bindingsE2eSay(app, u"bindings open 云端同步"_s);
    ASSERT_EQ(waitLine(app, u"bindings opened"_s, 15000), u"bindings opened 云端同步"_s);

    // Its list menu's sync sheet: no binding yet, WebDAV folders offered.
    bindingsE2eSay(app, u"bindings menu-sync"_s);
    ASSERT_EQ(waitLine(app, u"bindings sheet"_s, 15000), u"bindings sheet n=0 kinds=1,2,3,4,20"_s);

    // The WebDAV folder picker opens on the only connection; "music" is picked.
    bindingsE2eSay(app, u"bindings add 20"_s);
    bindingsE2eSay(app, u"bindings pick music"_s);
    const QString picked = waitLine(app, u"bindings picked"_s, 60000);
    ASSERT_EQ(picked, u"bindings picked music"_s) << picked.toStdString();
    ASSERT_EQ(waitLine(app, u"bindings added"_s, 15000), u"bindings added n=1 WebDAV-文件夹 『1』music"_s);

    // "开始同步音源": the folder's two songs and its sub-folder's one join the playlist.
    bindingsE2eSay(app, u"bindings sync"_s);
    ASSERT_EQ(waitLine(app, u"bindings sync"_s, 10000), u"bindings syncing"_s);
    const QString synced = bindingsE2ePoll(app, u"bindings state"_s, u"bindings state"_s, QRegularExpression(u"syncing=0 .*同步完成"_s), 60000);
    EXPECT_EQ(synced, u"bindings state syncing=0 tips=新增3首/共3首 summary=•『去重』同步完成，共新增导入3首"_s);

    // Closing the sheet stores the playlist with its binding; the songs are stored with it.
    bindingsE2eSay(app, u"bindings done"_s);
    ASSERT_EQ(waitLine(app, u"bindings done"_s, 10000), u"bindings done"_s);
    const QString stored = bindingsE2ePoll(app, u"bindings songs 云端同步"_s, u"bindings songs"_s, QRegularExpression(u"n=3 .*listeners=1$"_s), 30000);
    const QRegularExpression storedRe(u"^bindings songs n=3 names=(.+) listeners=1$"_s);
    const auto m = storedRe.match(stored);
    ASSERT_TRUE(m.hasMatch()) << stored.toStdString();
    QStringList names = m.captured(1).split(u',');
    // The bound folder's songs before its sub-folder's.
    EXPECT_EQ(names.last(), u"现场"_s);
    names.sort();
    EXPECT_EQ(names, (QStringList{u"夜曲"_s, u"晨曲"_s, u"现场"_s}));

    // The sheet opened again on the same page shows the stored binding.
    bindingsE2eSay(app, u"bindings menu-sync"_s);
    EXPECT_EQ(waitLine(app, u"bindings sheet"_s, 15000), u"bindings sheet n=1 kinds=1,2,3,4,20"_s);
    bindingsE2eSay(app, u"bindings done"_s);
    ASSERT_EQ(waitLine(app, u"bindings done"_s, 10000), u"bindings done"_s);
    EXPECT_EQ(bindingsE2ePoll(app, u"bindings songs 云端同步"_s, u"bindings songs"_s, QRegularExpression(u"listeners=1$"_s), 20000),
              stored);

    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    EXPECT_FALSE(stderrText.contains(u"dav-pass-9"_s));
    appQuit(app);
    dav.terminate();
    if (!dav.waitForFinished(10000))
        dav.kill();
}
