// The real program with link songs from a loopback server, used through the screen: a song that
// fails online leaves the cache files of the other songs alone, and a downloaded song plays
// again from its file once the cache is gone and the server is down.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "library_steps.h"
#include "screen_colours.h"
#include "support/render_file.h"
#include "user_steps.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class OnlineCachesEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        appFirstRunDone(dir.path() + u"/home"_s);
        // The program's own server on a closed loopback port.
        SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
        auto put = []() -> QCoro::Task<> {
            co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(
                u"{\"prefix\":\"http://127.0.0.1:9\",\"referer\":\"http://127.0.0.1:9/\",\"origin\":\"http://127.0.0.1:9\",\"host\":\"127.0.0.1\"}"_s,
                1200007));
        };
        QCoro::waitFor(put());
        SnvDataBase::closeForTests();
        server = std::make_unique<StubHttpServer>();
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning)
            appQuit(app, 15000);
    }

    // A 20-second song served at /songs/<name>.mp3; answers its link.
    QString serveSong(const QString &name, int frequency)
    {
        MediaSpec spec;
        spec.fileName = name + u".mp3"_s;
        spec.seconds = 20;
        spec.frequency = frequency;
        const QString file = makeMedia(dir.path() + u"/made"_s, spec);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        songBytes[name] = bytes;
        server->on(u"/songs/"_s + name + u".mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });
        return link(name);
    }
    QString link(const QString &name) const { return server->url(u"/songs/"_s + name + u".mp3"_s).toString(); }
    int requests(const QString &name) const { return server->requestCount(u"/songs/"_s + name + u".mp3"_s); }

    void startAndDrop(const QStringList &links)
    {
        ASSERT_TRUE(display.start());
        ASSERT_TRUE(appStartOn(app, dir.path(), display));
        hand = std::make_unique<UserHand>(app, display);
        // The links dragged from a file manager onto the window become the current list; the
        // first plays.
        ASSERT_TRUE(userDropOnWindow(*hand, links)) << hand->texts().toStdString();
    }

    // Waits until the song of `src` plays at `minPos` ms or later.
    bool waitPlaying(const QString &src, qint64 minPos = 1, int ms = 30000)
    {
        UserPlayer last;
        if (app.state() == QProcess::Running && userPlaying(*hand, src, minPos, ms, &last))
            return true;
        std::fprintf(stderr, "not playing %s: state=%s pos=%lld src=%s\n", qPrintable(src), qPrintable(last.state),
                     last.pos, qPrintable(last.src));
        return false;
    }

    QString requestLog() const
    {
        QString out;
        for (const StubRequest &r : server ? server->requests() : QList<StubRequest>())
            out += u"\n"_s + QString::fromLatin1(r.method) + u' ' + r.path + u" range="_s + QString::fromLatin1(r.headers.value("range")) +
                   u" ua="_s + QString::fromLatin1(r.headers.value("user-agent"));
        QDirIterator it(dir.path(), {u"*.log"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                out += u"\n"_s + f.fileName() + u":\n"_s + QString::fromUtf8(f.readAll()).right(8000);
        }
        return out;
    }
    QString audioCacheDir() const { return appCacheFolder(dir.path(), u"audio"_s); }
    // The complete cache files of the audio cache (path -> size).
    QMap<QString, qint64> completeCacheFiles() const
    {
        QMap<QString, qint64> out;
        QDirIterator it(audioCacheDir(), {u"audio*"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.endsWith(u".part"_s) && !f.endsWith(u".metadata"_s))
                out.insert(f, it.fileInfo().size());
        }
        return out;
    }
    // Waits until `count` songs are cached whole; answers the files.
    QMap<QString, qint64> waitCached(int count, int ms = 30000)
    {
        QSet<qint64> sizes;
        for (const QByteArray &b : std::as_const(songBytes))
            sizes.insert(b.size());
        QElapsedTimer t;
        t.start();
        QMap<QString, qint64> files;
        while (t.elapsed() < ms) {
            files = completeCacheFiles();
            int whole = 0;
            for (const qint64 size : std::as_const(files))
                whole += sizes.contains(size) ? 1 : 0;
            if (whole >= count)
                break;
            QThread::msleep(200);
        }
        return files;
    }

    // The now-playing page's list of the current songs, opened from the home page's round cover;
    // done once the list has come to rest under `row`.
    void openCurrentList(const QString &row = u"alpha"_s)
    {
        ASSERT_TRUE(userClickRole(*hand, u"circleMediaProgress"_s)) << hand->texts().toStdString();
        ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
        ASSERT_TRUE(userClick(*hand, u"歌单"_s)) << hand->texts().toStdString();
        ASSERT_TRUE(userStill(*hand, row)) << hand->texts().toStdString();
    }
    // Scrolls the list (at `anchor`, down and then up) until `text` shows, then taps it once it
    // has come to rest.
    bool tapInList(const QString &text, const QString &anchor, int button = 1)
    {
        return userTapInList(*hand, text, anchor, button);
    }

    // From the now-playing list: beta's menu, "下载", then the snack bar's "查看" opens the download
    // page, and its queue has run out once it offers to clear it. Each tap waits until its target
    // has stopped moving (the menu and the snack bar slide in).
    void downloadBetaAndOpenTheDownloadPage()
    {
        ASSERT_TRUE(tapInList(u"beta"_s, u"alpha"_s, 3));
        // The menu has opened (its first entry at rest) before it is turned to its download entry.
        for (int i = 0; i < 6 && !hand->find(u"下载"_s, 500); ++i) {
            const auto at = userStill(*hand, u"添加到其他歌单"_s);
            ASSERT_TRUE(at) << hand->texts().toStdString();
            hand->wheel(*at, 2);
        }
        ASSERT_TRUE(userClick(*hand, u"下载"_s)) << hand->texts().toStdString();
        // The snack bar leaves 3 s after it was shown, sliding in included: its button is pressed as
        // soon as it stands, not once the closing menu has gone too.
        const auto view = userStanding(*hand, u"查看"_s);
        ASSERT_TRUE(view && hand->clickAt(*view)) << hand->texts().toStdString();
        ASSERT_EQ(userRoute(*hand, u"/DownloadSrc"_s), u"route /DownloadSrc"_s) << hand->texts().toStdString();
        ASSERT_TRUE(hand->find(u"取消并清空"_s, 30000)) << hand->texts().toStdString();
    }

    TempDataDir dir;
    std::unique_ptr<StubHttpServer> server;
    QMap<QString, QByteArray> songBytes;
    UserDisplay display;
    QProcess app;
    std::unique_ptr<UserHand> hand;
};

// Three songs played once are cached whole; a song whose link answers 404 fails, the player moves
// on, and the other songs' cache files stay: with the server gone they all play from them.
TEST_F(OnlineCachesEndToEnd, AFailingSongLeavesTheOtherSongsCachesAlone)
{
    const QStringList names{u"alpha"_s, u"beta"_s, u"gamma"_s};
    QStringList links;
    for (int i = 0; i < names.size(); ++i)
        links << serveSong(names[i], 440 + 110 * i);
    links << link(u"missing"_s); // no handler: 404
    startAndDrop(links);

    ASSERT_TRUE(waitPlaying(links[0])) << hand->texts().toStdString();
    ASSERT_EQ(waitCached(1).size(), 1);
    openCurrentList();
    ASSERT_TRUE(tapInList(u"beta"_s, u"alpha"_s));
    ASSERT_TRUE(waitPlaying(links[1])) << hand->texts().toStdString();
    ASSERT_EQ(waitCached(2).size(), 2);
    ASSERT_TRUE(tapInList(u"gamma"_s, u"beta"_s));
    ASSERT_TRUE(waitPlaying(links[2])) << hand->texts().toStdString();
    const QMap<QString, qint64> cached = waitCached(3);
    ASSERT_EQ(cached.size(), 3);

    ASSERT_TRUE(tapInList(u"missing"_s, u"gamma"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests(u"missing"_s) > 0; }, 15000));
    // The error moves on to the next song, the first of the list again.
    EXPECT_TRUE(waitPlaying(links[0], 1500)) << hand->texts().toStdString() << requestLog().toStdString();
    EXPECT_EQ(completeCacheFiles(), cached);

    server.reset();
    for (const int i : {1, 2, 0}) {
        ASSERT_TRUE(tapInList(names[i], u"missing"_s));
        EXPECT_TRUE(waitPlaying(links[i], 1000)) << names[i].toStdString() << hand->texts().toStdString();
    }
    EXPECT_EQ(completeCacheFiles(), cached);
}

// The caches are the user's own: a streamed song is cached under the user's cache folder, made
// 0700. A link planted before the start where the caches once were (the temporary folder every
// user shares) leads nowhere: nothing is cached through it, and a cache id of a file behind it is
// served to no one.
TEST_F(OnlineCachesEndToEnd, TheCachesAreTheUsersOwnAndAPlantedLinkLeadsNowhere)
{
    const QString home = dir.path() + u"/home"_s;
    const QByteArray secret = "the user's own words 4711";
    dir.writeFile(u"home/private/secret.txt"_s, secret);
    ASSERT_TRUE(QDir().mkpath(dir.path() + u"/tmp/sonapp"_s));
    ASSERT_TRUE(QFile::link(home, dir.path() + u"/tmp/sonapp/audio"_s));

    const QString song = serveSong(u"delta"_s, 660);
    startAndDrop({song});
    ASSERT_TRUE(waitPlaying(song)) << hand->texts().toStdString() << requestLog().toStdString();
    ASSERT_EQ(waitCached(1).size(), 1) << requestLog().toStdString();
    const QString base = home + u"/.cache/sonvia"_s;
    for (const QString &folder : QStringList{base, base + u"/sonapp"_s, audioCacheDir()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    }
    // A cache entry is a folder named by its number.
    const QStringList inHome = QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(inHome.filter(QRegularExpression(u"^\\d+$"_s)).isEmpty()) << "cached through the planted link: "
                                                                         << inHome.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo(dir.path() + u"/tmp/sonapp/audio"_s).isSymLink());

    // A local process asks the program's server for the file by a cache id.
    const auto lan = userAskMatch(*hand, u"lan"_s, u"lan init="_s, QRegularExpression(u"^lan init=1 http=(\\d+)"_s), 30000);
    ASSERT_TRUE(lan.hasMatch());
    const QUrl ask(u"http://127.0.0.1:%1/getSrc?isMediaSrc=true&crudeSrc=null&parsedSrc="_s.arg(lan.captured(1))
                   + QString::fromLatin1(QUrl::toPercentEncoding(u"{\"type\":\"LocalCacheId\"}private/secret.txt"_s)));
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(ask)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 20000));
    EXPECT_FALSE(reply->readAll().contains(secret));
}

// A cache folder that is a link is refused and never used: the program says so in its log, the
// song still plays (streamed without a cache), and nothing lands where the link leads.
TEST_F(OnlineCachesEndToEnd, ACacheFolderThatIsALinkIsRefusedAndTheSongStillPlays)
{
    const QString elsewhere = dir.path() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(audioCacheDir()).path()));
    ASSERT_TRUE(QFile::link(elsewhere, audioCacheDir()));

    const QString song = serveSong(u"delta"_s, 660);
    startAndDrop({song});
    EXPECT_TRUE(waitPlaying(song, 3000)) << hand->texts().toStdString() << requestLog().toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << QDir(elsewhere).entryList().join(u' ').toStdString();
    EXPECT_TRUE(requestLog().contains(u"缓存目录不可用"_s)) << requestLog().toStdString();
    EXPECT_TRUE(QFileInfo(audioCacheDir()).isSymLink());
}

// A song whose link answers 404 fails until the player stops on it; from then on nothing plays it
// and its source is left alone (not fetched again every few seconds with an error logged each
// time).
TEST_F(OnlineCachesEndToEnd, ASourceThatAnswers404IsLeftAloneOnceThePlayerStopped)
{
    startAndDrop({link(u"missing"_s)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests(u"missing"_s) > 0; }, 15000));
    // The count comes to rest: no request for 20 s (the caching stream's retry delay is 5 s).
    QElapsedTimer t;
    t.start();
    int seen = requests(u"missing"_s);
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < 20000 && t.elapsed() < 150000) {
        QTest::qWait(500);
        if (const int now = requests(u"missing"_s); now != seen) {
            seen = now;
            still.restart();
        }
    }
    EXPECT_GE(still.elapsed(), 20000) << seen << " requests, still coming" << requestLog().toStdString();
    EXPECT_NE(userPlayer(*hand).state, u"Play"_s);
}

// A streamed song dropped on the window plays through the caching proxy, and its cache file is
// the song byte for byte.
TEST_F(OnlineCachesEndToEnd, AStreamedSongIsCachedByteForByte)
{
    const QString song = serveSong(u"delta"_s, 660);
    startAndDrop({song});
    ASSERT_TRUE(waitPlaying(song)) << hand->texts().toStdString() << requestLog().toStdString();
    const QMap<QString, qint64> cached = waitCached(1);
    ASSERT_EQ(cached.size(), 1) << requestLog().toStdString();
    QFile file(cached.firstKey());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == songBytes[u"delta"_s]) << "the cache file differs from the song";
}

// A link song downloaded from its menu is fetched once; with the cache folder removed and the
// server gone it plays from the downloaded file.
TEST_F(OnlineCachesEndToEnd, ADownloadedSongPlaysWithoutCacheOrNetwork)
{
    const QStringList links{serveSong(u"alpha"_s, 440), serveSong(u"beta"_s, 660)};
    startAndDrop(links);
    ASSERT_TRUE(waitPlaying(links[0])) << hand->texts().toStdString();
    openCurrentList();

    downloadBetaAndOpenTheDownloadPage();
    if (HasFatalFailure())
        return;

    const QString saved = dir.path() + u"/home/Downloads/sonvia/music/beta-.mp3"_s;
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << saved.toStdString();
    EXPECT_EQ(file.readAll(), songBytes[u"beta"_s]);
    EXPECT_EQ(requests(u"beta"_s), 1);

    ASSERT_TRUE(QDir(audioCacheDir()).removeRecursively());
    server.reset();
    // Back from the download page to the now-playing list (the pointer leaves the snack bar, which
    // then goes).
    const auto clearAt = hand->find(u"取消并清空"_s);
    ASSERT_TRUE(clearAt);
    hand->moveTo(*clearAt);
    ASSERT_TRUE(userClickRole(*hand, u"backBtn"_s, 20000)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(tapInList(u"beta"_s, u"alpha"_s));
    EXPECT_TRUE(waitPlaying(links[1], 1000)) << hand->texts().toStdString();
    EXPECT_TRUE(QFileInfo::exists(saved));
}

// A home without a downloads folder yet: the download goes to the platform's downloads folder
// (made for it), not to a folder at the file system's root.
TEST_F(OnlineCachesEndToEnd, ADownloadGoesToTheDownloadsFolderBeforeItExists)
{
    ASSERT_TRUE(QDir(dir.path() + u"/home/Downloads"_s).removeRecursively());
    const QStringList links{serveSong(u"alpha"_s, 440), serveSong(u"beta"_s, 660)};
    startAndDrop(links);
    ASSERT_TRUE(waitPlaying(links[0])) << hand->texts().toStdString();
    openCurrentList();
    downloadBetaAndOpenTheDownloadPage();
    if (HasFatalFailure())
        return;
    const QString saved = dir.path() + u"/home/Downloads/sonvia/music/beta-.mp3"_s;
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << saved.toStdString();
    EXPECT_EQ(file.readAll(), songBytes[u"beta"_s]);
}

// Once saved, the download page's row still names the song and tags its source as a link (not the
// raw type word); the list menu starts with the download folder.
TEST_F(OnlineCachesEndToEnd, TheDownloadPageShowsTheSongAndItsFolder)
{
    const QStringList links{serveSong(u"alpha"_s, 440), serveSong(u"beta"_s, 660)};
    startAndDrop(links);
    ASSERT_TRUE(waitPlaying(links[0])) << hand->texts().toStdString();
    openCurrentList();
    downloadBetaAndOpenTheDownloadPage();
    if (HasFatalFailure())
        return;

    EXPECT_TRUE(hand->find(u"beta"_s)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->find(u"链接"_s)) << hand->texts().toStdString();
    EXPECT_FALSE(hand->shows(u"link"_s)) << hand->texts().toStdString();

    ASSERT_TRUE(userClickRole(*hand, u"menu"_s)) << hand->texts().toStdString();
    const auto entry = userStill(*hand, u"下载位置"_s);
    ASSERT_TRUE(entry) << hand->texts().toStdString();
    EXPECT_TRUE(hand->find(dir.path() + u"/home/Downloads/sonvia/music"_s)) << hand->texts().toStdString();
    // The entry's icon, on its line left of the title (whose box fills the row), is the yellow folder.
    const QImage icon = hand->look(QRect(entry->x() - 900, entry->y() - 40, 900, 80)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(icon.isNull());
    int folderYellow = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            folderYellow += c.red() > 220 && c.green() > 170 && c.blue() < 130;
        }
    EXPECT_GT(folderYellow, 100) << "no folder icon beside the download location";
}

// A saved song's row on the download page is marked done with a tick, not an arrow: across the
// mark's middle line only the tick's two strokes are drawn (an arrow's shaft runs along it).
TEST_F(OnlineCachesEndToEnd, ASavedSongIsMarkedWithATick)
{
    const QStringList links{serveSong(u"alpha"_s, 440), serveSong(u"beta"_s, 660)};
    startAndDrop(links);
    ASSERT_TRUE(waitPlaying(links[0])) << hand->texts().toStdString();
    openCurrentList();
    downloadBetaAndOpenTheDownloadPage();
    if (HasFatalFailure())
        return;
    const QString saved = dir.path() + u"/home/Downloads/sonvia/music/beta-.mp3"_s;
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(saved) && t.elapsed() < 30000)
        QThread::msleep(200);
    ASSERT_TRUE(QFileInfo::exists(saved));
    ASSERT_TRUE(hand->roleStaysShown(u"downloadState"_s)) << hand->texts().toStdString();
    const QRect mark = userRoleRect(*hand, u"downloadState"_s);
    ASSERT_TRUE(mark.isValid());
    const QImage look = hand->look(mark).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(look.isNull());
    sonvia::test::saveRender(look, QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/download_done_mark.png"_s);
    const QColor back = look.pixelColor(0, 0);
    auto inkOnRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < look.width(); ++x)
            n += channelGap(look.pixelColor(x, y), back) > 60;
        return n;
    };
    int ink = 0;
    for (int y = 0; y < look.height(); ++y)
        ink += inkOnRow(y);
    EXPECT_GT(ink, 0) << "no mark drawn";
    const int middle = inkOnRow(look.height() / 2);
    EXPECT_LT(middle * 100, look.width() * 35) << middle << " of " << look.width() << " pixels of the middle line inked";
}

// The download page opened from the now-playing screen: a tap on the footer's title brings the
// now-playing screen back (it is never stacked twice, so the pages above it close).
TEST_F(OnlineCachesEndToEnd, TheFooterTitleOnTheDownloadPageReturnsToNowPlaying)
{
    const QStringList links{serveSong(u"alpha"_s, 440), serveSong(u"beta"_s, 660)};
    startAndDrop(links);
    ASSERT_TRUE(waitPlaying(links[0])) << hand->texts().toStdString();
    openCurrentList();
    downloadBetaAndOpenTheDownloadPage();
    if (HasFatalFailure())
        return;
    // The snack bar has gone before the footer is tapped.
    const auto clearAt = hand->find(u"取消并清空"_s);
    ASSERT_TRUE(clearAt);
    hand->moveTo(*clearAt);
    ASSERT_TRUE(hand->gone(u"已添加下载1首"_s, 20000)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"alpha"_s)) << hand->texts().toStdString();
    EXPECT_EQ(userRoute(*hand, u"/musicWarp"_s).toStdString(), "route /musicWarp") << hand->texts().toStdString();
}

// "清理所有缓存" on the cache page drops the lyric-cache rows and the cached songs, but not the row
// of a downloaded song: with the server gone it still plays from its saved file.
TEST_F(OnlineCachesEndToEnd, ClearingAllCachesKeepsDownloadsAndDropsLyricCaches)
{
    SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
    LyricCacheEntityDB cached;
    cached.audioSrc = u"http://127.0.0.1:9/old.mp3"_s;
    cached.audioSrcKey = u"oldkey"_s;
    cached.lyricSrcType = 1;
    SnvDataBase::lyricCache->setSync(cached);
    SnvDataBase::closeForTests();

    const QStringList links{serveSong(u"alpha"_s, 440), serveSong(u"beta"_s, 660)};
    startAndDrop(links);
    ASSERT_TRUE(waitPlaying(links[0])) << hand->texts().toStdString();
    openCurrentList();
    downloadBetaAndOpenTheDownloadPage();
    if (HasFatalFailure())
        return;
    const QString saved = dir.path() + u"/home/Downloads/sonvia/music/beta-.mp3"_s;
    ASSERT_TRUE(QFileInfo::exists(saved));

    // Back to the main page, then the settings' cache page.
    const auto clearAt = hand->find(u"取消并清空"_s);
    ASSERT_TRUE(clearAt);
    hand->moveTo(*clearAt);
    ASSERT_TRUE(userClickRole(*hand, u"backBtn"_s, 20000)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(hand->key(u"Escape"_s));
    ASSERT_EQ(userRoute(*hand, u"/"_s), u"route /"_s);
    ASSERT_TRUE(userOpenSettings(*hand)) << hand->texts().toStdString();
    ASSERT_TRUE(userReveal(*hand, u"缓存 & 下载"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"缓存 & 下载"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userReveal(*hand, u"清理所有缓存"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"清理所有缓存"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(hand->find(u"清除所有缓存"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"确定"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(hand->find(u"请手动重启"_s, 20000)) << hand->texts().toStdString();
    EXPECT_TRUE(completeCacheFiles().isEmpty());

    server.reset();
    ASSERT_TRUE(userClickRole(*hand, u"backBtn"_s, 20000)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/setting"_s), u"route /setting"_s);
    ASSERT_TRUE(userClickRole(*hand, u"backBtn"_s, 20000)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/"_s), u"route /"_s);
    openCurrentList();
    ASSERT_TRUE(tapInList(u"beta"_s, u"alpha"_s));
    EXPECT_TRUE(waitPlaying(links[1], 1000)) << hand->texts().toStdString();

    appQuit(app, 15000);
    SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
    EXPECT_TRUE(SnvDataBase::lyricCache->selectSync(u"1 = 1"_s, {}).isEmpty());
    SnvDataBase::closeForTests();
}

} // namespace
