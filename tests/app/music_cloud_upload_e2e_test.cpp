// The real program signed in to the maker's server stub uploads a local song into its music cloud
// through the music-cloud list's upload (the song handed over as if picked): the queue the module
// installed hashes the file, creates its side-car lyric, sends it, saves the folder and the list
// shows the new song.
#include "app_process.h"

#include "core/utilzq.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_cloud_pages.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

void cloudUpE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

QString cloudUpE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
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

QByteArray cloudUpE2eBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MusicCloudUploadEndToEnd, ALocalSongGoesIntoTheCloudWithItsLyric)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QByteArray held = cloudUpE2eBytes(makeMedia(dir.path() + u"/media"_s, {.fileName = u"a.mp3"_s, .seconds = 2, .frequency = 440}));
    const QString local = makeMedia(dir.path() + u"/local"_s, {.fileName = u"gamma.mp3"_s, .seconds = 2, .frequency = 520,
                                                                .tags = {{u"title"_s, u"Gamma"_s}, {u"artist"_s, u"Gus"_s}}});
    ASSERT_FALSE(held.isEmpty());
    ASSERT_FALSE(local.isEmpty());
    QFile lrc(dir.path() + u"/local/gamma.lrc"_s);
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write("[00:00.50]gamma line\n");
    lrc.close();
    const QByteArray bytes = cloudUpE2eBytes(local);

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = u"lovelace_1815"_s});
    MakerCloudState cloud;
    cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    installCloudRoutes(maker.http(), cloud);
    MakerLyricsState lyrics;
    installLyricRoutes(maker.http(), lyrics);
    cloudStubSetSongs(cloud, {{held, u"Alpha"_s, u"Ada"_s, u"a.mp3"_s}});

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    cloudUpE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    cloudUpE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    const bool wasTesting = qEnvironmentVariableIsSet("SONVIA_TESTING");
    qputenv("SONVIA_TESTING", "1");
    QProcess app;
    const bool started = appStart(app, dir.path());
    if (!wasTesting)
        qunsetenv("SONVIA_TESTING");
    ASSERT_TRUE(started) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(cloudUpE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    app.write("user signin ada\n");
    app.write("lovelace_1815\n");
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();

    app.write("musiccloud open\n");
    EXPECT_EQ(waitLine(app, u"musiccloud-list "_s, 30000), u"musiccloud-list n=1 names=Alpha"_s);
    app.write(u"musiccloud upload %1\n"_s.arg(local).toUtf8());
    // One item, Success (5).
    EXPECT_EQ(waitLine(app, u"musiccloud-uploaded "_s, 90000), u"musiccloud-uploaded states=5"_s)
        << app.readAllStandardError().toStdString();
    const QString id = MyGlobalUtil_c::md5(bytes) + u'_' + MyGlobalUtil_c::sha1(bytes);
    {
        QMutexLocker l(&cloud.mutex);
        EXPECT_EQ(cloud.files.value(id), bytes);
    }
    const auto created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].query.value(u"name"_s), u"Gamma"_s);
    const QJsonArray saved = cloudStubLastSavedFiles(cloud);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].toObject().value(u"fileNameId"_s).toString(), id);
    EXPECT_EQ(saved[0].toObject().value(u"lrcid"_s).toInteger(), created[0].lrcid);
    const QString line = cloudUpE2ePoll(app, u"musiccloud list"_s, u"musiccloud-list "_s,
                                        QRegularExpression(u"^musiccloud-list n=2 names=Gamma\\|Alpha$"_s), 20000);
    EXPECT_EQ(line, u"musiccloud-list n=2 names=Gamma|Alpha"_s);
    appQuit(app);
}
