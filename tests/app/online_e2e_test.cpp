// The real program plays a video-site song from the stub: a restored song whose video is gone fails
// its resolution and the player moves on; the next song is resolved through the site's page list
// and DASH play URL, its audio stream (a fragmented MP4 made by
// ffmpeg) is fetched through the caching proxy and libmpv plays it.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "playback/file_cache_manager.h"
#include "support/media_files.h"
#include "support/video_site_stub.h"
#include "user_app_test.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kOnlineBvid = u"BV1xx411c7mQ"_s;

void onlinePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// First run done, the restored song (the first of the list) starts playing, the maker's server on a closed loopback port,
// the current list holding the video-site song.
void onlinePrepareDatabase(const QString &home, const SongEntity_c &restored, const SongEntity_c &song)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto first = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    };
    QCoro::waitFor(first());
    onlinePutRow(1200010, u"true"_s);
    onlinePutRow(1200007, u"{\"prefix\":\"http://127.0.0.1:9\",\"referer\":\"http://127.0.0.1:9/\",\"origin\":\"http://127.0.0.1:9\",\"host\":\"127.0.0.1\"}"_s);
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_Temp();
    list.setSongs(QList<SongEntity_c>{restored, song});
    onlinePutRow(1100002, list.toJsonStr_noSong());
    onlinePutRow(1120001, restored.toJsonStr());
    SongEntityDB songs = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, list.song);
    SnvDataBase::song->setSync(songs);
    SnvDataBase::closeForTests();
}

QString onlineErrorLog(const QString &dir)
{
    QString out;
    QDirIterator it(dir, {u"*.log"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            out += f.fileName() + u":\n"_s + QString::fromUtf8(f.readAll()).right(6000);
    }
    return out;
}

struct OnlinePlayerLine
{
    QString state;
    qint64 pos = -1;
    QString src;
};

OnlinePlayerLine onlineWaitPlaying(UserHand &hand, const QString &src, int ms)
{
    static const QRegularExpression re(u"^player state=(\\S*) pos=(-?\\d+) src=(.*)$"_s);
    OnlinePlayerLine last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const QRegularExpressionMatch m = re.match(hand.ask(u"player"_s, u"player "_s, 2000));
        if (m.hasMatch())
            last = {m.captured(1), m.captured(2).toLongLong(), m.captured(3)};
        if (last.src == src && last.state == u"Play"_s && last.pos > 0)
            break;
        QThread::msleep(200);
    }
    return last;
}

class OnlineEndToEnd : public UserAppTest
{
};

TEST_F(OnlineEndToEnd, AVideoSiteSongResolvesThroughTheStubAndPlaysThroughTheCachingProxy)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    // A DASH audio stream: AAC in fragmented MP4.
    const QString streamFile = makeMedia(dir.path(), {.fileName = u"dash_audio.m4a"_s, .seconds = 8, .frequency = 550,
                                                      .extraArgs = {u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"96k"_s, u"-movflags"_s,
                                                                    u"frag_keyframe+empty_moov+default_base_moof"_s}});
    ASSERT_FALSE(streamFile.isEmpty());
    QFile f(streamFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));

    VideoSiteStub site;
    site.addVideo({.bvid = kOnlineBvid, .aid = 1, .title = u"Online song"_s, .owner = u"up"_s,
                   .pages = {{1, 501, u"first"_s, 8}, {2, 502, u"second"_s, 8}}});
    site.setStream(502, f.readAll());
    site.setDeadline(QDateTime::currentSecsSinceEpoch() + 3600);

    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    info->appInfo1 = u"2"_s;
    const MySrc_c src(kOnlineBvid, info);
    const SongEntity_c song(u"在线歌"_s, u"up"_s, {src}, 100000001);
    // The restored song is a video the site does not know: its resolution fails and the audio
    // store's error policy moves on to the next song.
    const SongEntity_c missing(u"失效歌"_s, u"up"_s, {MySrc_c(u"BV1y7411Q7Eq"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili))},
                               100000002);
    onlinePrepareDatabase(dir.path() + u"/home"_s, missing, song);

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_BILI_STUB_ORIGIN="_s + site.origin()}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    const OnlinePlayerLine line = onlineWaitPlaying(hand, src.src, 40000);
    EXPECT_EQ(line.src, src.src);
    EXPECT_EQ(line.state, u"Play"_s);
    EXPECT_GT(line.pos, 0) << app.readAllStandardError().toStdString() << onlineErrorLog(dir.path()).toStdString();

    // Resolved through the page list (part 2: cid 502) and the DASH play URL; the stream came
    // from the stub through the proxy with the site's header set.
    bool pagelist = false;
    bool playurl = false;
    bool stream = false;
    bool missingTried = false;
    for (const StubRequest &r : site.http().requests()) {
        if (r.path == u"/x/player/pagelist"_s && r.query(u"bvid"_s) == u"BV1y7411Q7Eq"_s)
            missingTried = true;
        if (r.path == u"/x/player/pagelist"_s && r.query(u"bvid"_s) == kOnlineBvid)
            pagelist = true;
        if (r.path == u"/x/player/playurl"_s)
            playurl = r.query(u"cid"_s) == u"502"_s;
        if (r.path == u"/stream/502.m4a"_s) {
            stream = true;
            EXPECT_EQ(r.headers.value("referer"), "https://www.bilibili.com/");
        }
    }
    EXPECT_TRUE(missingTried);
    EXPECT_TRUE(pagelist);
    EXPECT_TRUE(playurl);
    EXPECT_TRUE(stream);
    // The caching proxy keeps the stream's files under the song source's cache folder.
    const QString cacheFolder =
        appCacheFolder(dir.path(), u"audio"_s) + u'/' + QString::number(SnvFileCacheManager_c::localCacheIdOf(src));
    QElapsedTimer t;
    t.start();
    while (QDir(cacheFolder).entryList(QDir::Files).isEmpty() && t.elapsed() < 15000)
        QThread::msleep(100);
    EXPECT_FALSE(QDir(cacheFolder).entryList(QDir::Files).isEmpty()) << cacheFolder.toStdString();

}

} // namespace
