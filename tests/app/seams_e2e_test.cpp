// The real program with a current list of a MyCos song on a loopback server and a WebDAV song on
// `rclone serve webdav`: each is fetched with the headers its kind's row gives, plays, and its
// cache file is named for the stored preferred quality.

#include "account_steps.h"
#include "app_process.h"
#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "playback/file_cache_manager.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

constexpr qint64 kConnectionId = 9;
const QString kDavUser = u"dav-user"_s;
const QString kDavPassword = u"dav-pass-7"_s;


// The player line's fields: state, position (ms) and source.
struct PlayerLine
{
    QString state;
    qint64 pos = -1;
    QString src;
};

PlayerLine parsePlayerLine(const QString &line)
{
    static const QRegularExpression re(u"^player state=(\\S*) pos=(-?\\d+) src=(.*)$"_s);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return {};
    return PlayerLine{m.captured(1), m.captured(2).toLongLong(), m.captured(3)};
}

// Asks for the player line until it names `src` playing past its start (or the time is up).
PlayerLine waitPlaying(UserHand &hand, const QString &src, int ms)
{
    PlayerLine last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        last = parsePlayerLine(hand.ask(u"player"_s, u"player "_s, 2000));
        if (last.src == src && last.state == u"Play"_s && last.pos > 0)
            break;
        QThread::msleep(200);
    }
    return last;
}

// Waits until `done` holds (or the time is up).
template<typename F>
bool waitFor(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

MySrc_c audioSrc(const QString &raw, MySrcType_e type, const QString &fileName)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(type);
    info->fileName = fileName;
    return MySrc_c(raw, info);
}

void putRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// The database of the temp home: first run done, the server at `serverPrefix`, autostart, quality
// SQ, the current list of the two songs with the first one current, and the WebDAV connection (its
// password stored as a legacy clear value, which the program reads as it is).
void prepareDatabase(const QString &home, const QString &serverPrefix, const SongEntity_c &cos, const SongEntity_c &dav,
                     quint16 davPort)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto first = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    };
    QCoro::waitFor(first());
    accountPutServerRow(serverPrefix);
    putRow(1200010, u"true"_s); // start playing the restored song
    putRow(1100004, u"30"_s);   // preferred quality: SQ

    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_Temp();
    list.setSongs(QList<SongEntity_c>{cos, dav});
    putRow(1100002, list.toJsonStr_noSong());
    putRow(1120001, cos.toJsonStr());
    SongEntityDB songs = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, list.song);
    SnvDataBase::song->setSync(songs);

    WebdavEntity_c w;
    w.id = kConnectionId;
    w.name = u"rclone"_s;
    w.link = u"http://127.0.0.1:%1/"_s.arg(davPort);
    w.username = kDavUser;
    w.passwd = kDavPassword;
    QList<SnvRawRow> raw{WebdavDBManager::toRaw(WebdavEntityDB::fromCreate(w, kConnectionId))};
    SnvDataBase::webdav->table().sets(raw);
    SnvDataBase::closeForTests();
}

// Names of the files in a source's folder of the audio cache.
QStringList cacheFiles(const QString &dataDir, const MySrc_c &src)
{
    const QString folder = appCacheFolder(dataDir, u"audio"_s) + u'/' + QString::number(SnvFileCacheManager_c::localCacheIdOf(src));
    return QDir(folder).entryList(QDir::Files);
}

class SeamsEndToEnd : public UserAppTest
{
};

TEST_F(SeamsEndToEnd, MyCosAndWebdavSongsOpenWithTheirHeadersAndCacheForTheirQuality)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString rclone = QStandardPaths::findExecutable(u"rclone"_s);
    if (rclone.isEmpty())
        GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";

    const QString davRoot = dir.path() + u"/dav"_s;
    QDir().mkpath(davRoot + u"/music"_s);
    const QString cosFile = makeMedia(dir.path(), {.fileName = u"cos.mp3"_s, .seconds = 6, .frequency = 440});
    const QString davFile = makeMedia(davRoot + u"/music"_s, {.fileName = u"dav.mp3"_s, .seconds = 6, .frequency = 660});
    ASSERT_FALSE(cosFile.isEmpty());
    ASSERT_FALSE(davFile.isEmpty());
    QFile f(cosFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray cosBytes = f.readAll();

    StubHttpServer cosServer;
    cosServer.on(u"/cos/song.mp3"_s, [cosBytes](const StubRequest &r) { return serveBytes(r, cosBytes, "audio/mpeg"); });

    const quint16 davPort = appFreeTcpPort();
    ASSERT_NE(davPort, 0);
    QProcess dav;
    dav.setProcessChannelMode(QProcess::MergedChannels);
    dav.start(rclone, {u"serve"_s, u"webdav"_s, davRoot, u"--addr"_s, u"127.0.0.1:%1"_s.arg(davPort), u"--user"_s,
                       kDavUser, u"--pass"_s, kDavPassword});
    ASSERT_TRUE(dav.waitForStarted(10000));
    ASSERT_TRUE(appTcpListening(davPort, 20000)) << dav.readAll().toStdString();

    const MySrc_c cosSrc = audioSrc(cosServer.url(u"/cos/song.mp3"_s).toString(), MySrcType_e::MyCos, u"cos.mp3"_s);
    const MySrc_c davSrc = audioSrc(WebdavSrcInfo_c::create(u"/music/dav.mp3"_s, kConnectionId).toString(),
                                    MySrcType_e::Webdav, u"dav.mp3"_s);
    const SongEntity_c cos(u"对象存储歌"_s, u"歌手"_s, {cosSrc}, 1);
    const SongEntity_c davSong(u"网盘歌"_s, u"歌手"_s, {davSrc}, 2);
    MakerServerStub maker;
    prepareDatabase(dir.path() + u"/home"_s, maker.prefix(), cos, davSong, davPort);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The MyCos song plays through the caching proxy, which fetches it with the object-storage
    // headers of its row: the configured server names the site.
    const PlayerLine cosLine = waitPlaying(hand, cosSrc.src, 30000);
    EXPECT_EQ(cosLine.src, cosSrc.src);
    EXPECT_EQ(cosLine.state, u"Play"_s);
    EXPECT_GT(cosLine.pos, 0);
    const QList<StubRequest> fetched = cosServer.requests();
    ASSERT_FALSE(fetched.isEmpty());
    for (const StubRequest &r : fetched) {
        EXPECT_EQ(r.path, u"/cos/song.mp3"_s);
        EXPECT_EQ(r.headers.value("host"), u"127.0.0.1:%1"_s.arg(cosServer.port()).toUtf8());
        EXPECT_EQ(r.headers.value("referer"), (maker.prefix() + u'/').toUtf8());
        EXPECT_EQ(r.headers.value("origin"), (maker.prefix() + u'/').toUtf8());
    }
    // Its cache file is named for SQ, the stored preferred quality.
    const QString dataDir = dir.path();
    EXPECT_TRUE(waitFor([&] { return cacheFiles(dataDir, cosSrc).contains(u"audio_sq"_s); }, 20000))
        << cacheFiles(dataDir, cosSrc).join(u' ').toStdString();
    for (const QString &name : cacheFiles(dataDir, cosSrc))
        EXPECT_TRUE(name.startsWith(u"audio_sq"_s)) << name.toStdString();

    // The next song is the WebDAV one: its connection's Basic credentials open it (rclone refuses
    // requests without them).
    ASSERT_TRUE(userTrayEntry(hand, u"下一曲"_s));
    const PlayerLine davLine = waitPlaying(hand, davSrc.src, 30000);
    EXPECT_EQ(davLine.src, davSrc.src);
    EXPECT_EQ(davLine.state, u"Play"_s);
    EXPECT_GT(davLine.pos, 0);
    EXPECT_TRUE(waitFor([&] { return cacheFiles(dataDir, davSrc).contains(u"audio_sq"_s); }, 20000))
        << cacheFiles(dataDir, davSrc).join(u' ').toStdString();
    for (const QString &name : cacheFiles(dataDir, davSrc))
        EXPECT_TRUE(name.startsWith(u"audio_sq"_s)) << name.toStdString();

    appQuit(app);
    dav.terminate();
    if (!dav.waitForFinished(10000))
        dav.kill();
}

} // namespace
