// The real program with a signed-in user whose WebDAV connection points at a real WebDAV server
// on loopback with Basic credentials. With `rclone serve webdav`: on the connection's file page
// the user renames a file, reads its information, deletes it and creates a folder, each through
// the menus; the served folder on disk changes accordingly. With Apache (its access log
// names every request's user): a song played twice is never read without the credentials.
// With a loopback server whose listing is larger than any folder's: the user is told so. With
// rclone again: a song's side-car lyric shows when it plays and when it plays again from the
// audio cache.

#include "webdav_signed_in.h"

#include "support/media_files.h"
#include "rclone_dav.h"
#include "support/apache_dav.h"
#include "support/stub_http_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

class WebdavBrowserEndToEnd : public WebdavSignedInTest
{
};

TEST_F(WebdavBrowserEndToEnd, RenameCreateFolderInformationAndDeleteReachTheServer)
{
    SKIP_WITHOUT_RCLONE();
    const QString davRoot = dir.path() + u"/dav"_s;
    ASSERT_TRUE(QDir().mkpath(davRoot));
    {
        QFile f(davRoot + u"/readme.txt"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2560, 'r'));
    }
    RcloneDav dav(kBrowserDavUser, kBrowserDavPassword);
    ASSERT_TRUE(dav.start(davRoot)) << dav.p.readAll().toStdString();

    startSignedIn(dav.url());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);

    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"NAS"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"readme.txt"_s, false, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"webdav文件列表"_s)) << hand.texts().toStdString();

    // Rename from the file's menu.
    ASSERT_TRUE(browserItemMenu(hand, u"readme.txt"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"重命名"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(browserTypeAndConfirm(hand, u"readme.txt"_s, u"notes.txt"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(browserUntil([&] { return QFileInfo::exists(davRoot + u"/notes.txt"_s); }))
        << QDir(davRoot).entryList().join(u", "_s).toStdString();
    EXPECT_FALSE(QFileInfo::exists(davRoot + u"/readme.txt"_s));
    ASSERT_TRUE(userStill(hand, u"notes.txt"_s, false, 30000)) << hand.texts().toStdString();

    // The file's information, read from the server.
    ASSERT_TRUE(browserItemMenu(hand, u"notes.txt"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"详情"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"文件名"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"2.5 KB"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"/notes.txt"_s)) << hand.texts().toStdString();
    {
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/webdav_file_info.png"_s;
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
    }
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.gone(u"文件名"_s, 15000)) << hand.texts().toStdString();

    // Delete from the file's menu, after the confirmation; Escape there keeps the file.
    ASSERT_TRUE(browserItemMenu(hand, u"notes.txt"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"删除"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"确认删除?"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    EXPECT_TRUE(hand.staysGone(u"确认删除?"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(QFileInfo::exists(davRoot + u"/notes.txt"_s));
    ASSERT_TRUE(browserItemMenu(hand, u"notes.txt"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"删除"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"确认删除?"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(browserUntil([&] { return !QFileInfo::exists(davRoot + u"/notes.txt"_s); }))
        << QDir(davRoot).entryList().join(u", "_s).toStdString();
    EXPECT_TRUE(hand.gone(u"notes.txt"_s, 20000)) << hand.texts().toStdString();

    // Create a folder from the list menu (which offers the search too).
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"众里寻她千百度，蓦然回首"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"创建文件夹"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"创建文件夹"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s);
    // Typed once the page has settled and the field has the focus.
    ASSERT_TRUE(userClickRole(hand, u"QLineEdit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"专辑"_s));
    ASSERT_TRUE(hand.find(u"专辑"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"  确定  "_s)) << hand.texts().toStdString();
    EXPECT_TRUE(browserUntil([&] { return QFileInfo(davRoot + u"/专辑"_s).isDir(); }))
        << QDir(davRoot).entryList().join(u", "_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"专辑"_s, false, 30000)) << hand.texts().toStdString();
}

// Signing out through the account page forgets the account's connections: none of the copies
// kept when a connection was opened (nor the credentials they refer to) is left in the data
// folder.
TEST_F(WebdavBrowserEndToEnd, SigningOutRemovesTheStoredConnections)
{
    startSignedIn(u"http://127.0.0.1:9/"_s);
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
    // Opening the connection keeps a copy of it, with its credentials.
    ASSERT_TRUE(userClick(hand, u"NAS"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"webdav文件列表"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userBackTo(hand, u"/"_s, 3)) << hand.ask(u"route"_s, u"route "_s).toStdString();
    ASSERT_TRUE(hand.find(u"主页"_s)) << hand.texts().toStdString();

    ASSERT_TRUE(userClickDrawerRow(hand, u"UID: 12"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/user/info"_s), u"route /user/info"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"退出登录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"退出登录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"确定退出账号?"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(browserUntil([&] { return hand.ask(u"user"_s, u"user "_s).startsWith(u"user login=0"_s); }));
    appQuit(app);

    SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
    const qsizetype left = SnvDataBase::webdav->findAllSync().size();
    SnvDataBase::closeForTests();
    EXPECT_EQ(left, 0) << "stored connections after sign-out";
}

// A song on a connection with a password, played and played again (the second time from its
// cache file): every read of the file carries the credentials (the probe of its media
// information and the cover's too), so the server never answers a reader of the file "401".
TEST_F(WebdavBrowserEndToEnd, ASongPlayedTwiceIsNeverReadWithoutTheCredentials)
{
    if (!ApacheDav::available())
        GTEST_SKIP() << "apache2 is not installed (scripts/deps.sh installs it)";
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString davRoot = dir.path() + u"/apache"_s;
    ASSERT_TRUE(QDir().mkpath(davRoot));
    MediaSpec spec;
    spec.fileName = u"song.mp3"_s;
    spec.seconds = 6.0;
    spec.frequency = 440;
    spec.tags = {{u"title"_s, u"Replay Tune"_s}, {u"artist"_s, u"E2E Band"_s}};
    ASSERT_FALSE(makeMedia(davRoot, spec).isEmpty());
    ApacheDav dav(davRoot, kBrowserDavUser, kBrowserDavPassword);
    ASSERT_TRUE(dav.start());
    startSignedIn(dav.url());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);

    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"NAS"_s, 20000)) << hand.texts().toStdString();
    const QRegularExpression playing(u"^player state=Play pos=([1-9]\\d{3,}) src="_s);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(userClick(hand, u"song"_s, 30000)) << hand.texts().toStdString();
        EXPECT_TRUE(browserUntil([&] { return playing.match(hand.ask(u"player"_s, u"player "_s)).hasMatch(); }, 40000))
            << hand.ask(u"player"_s, u"player "_s).toStdString();
        // The song's information is read while it plays.
        QThread::msleep(3000);
    }
    QStringList refused;
    for (const QString &line : dav.log())
        if (line.startsWith(u"401 GET /song.mp3 - "_s))
            refused << line;
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString() << "\n" << dav.log().join(u'\n').toStdString();
    bool readWithCredentials = false;
    for (const QString &line : dav.log())
        readWithCredentials = readWithCredentials || (line.startsWith(u"20"_s) && line.contains(u" /song.mp3 "_s + kBrowserDavUser));
    EXPECT_TRUE(readWithCredentials) << dav.log().join(u'\n').toStdString();
}

// A song on a connection with a password, played once (so its information is read from the
// audio cache), whose information the user then has read again from its source: that read asks
// for no caching stream, yet it goes through one made for the credentials (they never go on a
// command line), so the server answers no reader "401" and the sheet shows the tags.
TEST_F(WebdavBrowserEndToEnd, InformationReadAgainFromTheServerCarriesTheCredentials)
{
    if (!ApacheDav::available())
        GTEST_SKIP() << "apache2 is not installed (scripts/deps.sh installs it)";
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString davRoot = dir.path() + u"/apache"_s;
    ASSERT_TRUE(QDir().mkpath(davRoot));
    MediaSpec spec;
    spec.fileName = u"song.mp3"_s;
    spec.seconds = 6.0;
    spec.frequency = 440;
    spec.tags = {{u"title"_s, u"Server Tune"_s}, {u"artist"_s, u"E2E Band"_s}};
    ASSERT_FALSE(makeMedia(davRoot, spec).isEmpty());
    ApacheDav dav(davRoot, kBrowserDavUser, kBrowserDavPassword);
    ASSERT_TRUE(dav.start());
    startSignedIn(dav.url());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);

    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"NAS"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"song"_s, 30000)) << hand.texts().toStdString();
    const QRegularExpression playing(u"^player state=Play pos=([1-9]\\d{3,}) src="_s);
    ASSERT_TRUE(browserUntil([&] { return playing.match(hand.ask(u"player"_s, u"player "_s)).hasMatch(); }, 40000))
        << hand.ask(u"player"_s, u"player "_s).toStdString();
    // Played to its end, the song is in the audio cache.
    QThread::msleep(6000);

    // The song's information from its menu in the now-playing queue: read from the cache file,
    // with a row that reads it again from the server. The main page's player icon opens the
    // now-playing page.
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();
    const auto row = userStill(hand, u"song"_s);
    ASSERT_TRUE(row) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*row, 3));
    ASSERT_TRUE(userClick(hand, u"详情"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"当前信息音源"_s, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"当前信息音源"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Server Tune"_s, 30000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.find(u"读取歌曲信息失败"_s, 1000)) << hand.texts().toStdString();

    const QStringList log = dav.log();
    QStringList refused;
    for (const QString &line : log)
        if (line.startsWith(u"401 GET /song.mp3 - "_s))
            refused << line;
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString() << "\n" << log.join(u'\n').toStdString();
}

// A server that answers the folder listing with more than 16 MB (sent chunked, so no length
// warns ahead): the program stops reading, says why, and its pages still answer.
TEST_F(WebdavBrowserEndToEnd, AListingOverTheCapIsRefusedWithItsOwnMessage)
{
    const QByteArray entry = "<d:response><d:href>/dav/%1.mp3</d:href><d:propstat><d:prop><d:getcontentlength>9"
                             "</d:getcontentlength></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                             "</d:response>";
    QByteArray huge = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">";
    for (int i = 0; huge.size() <= 17 * 1024 * 1024; ++i)
        huge += QByteArray(entry).replace("%1", QByteArray::number(i));
    huge += "</d:multistatus>";
    StubHttpServer dav;
    dav.otherwise([&huge](const StubRequest &r) {
        StubResponse out;
        if (r.method == "OPTIONS") {
            out.headers << qMakePair(QByteArray("DAV"), QByteArray("1, 2"))
                        << qMakePair(QByteArray("Allow"), QByteArray("OPTIONS, GET, HEAD, PROPFIND"));
            return out;
        }
        if (r.method != "PROPFIND") {
            out.status = 405;
            return out;
        }
        out.status = 207;
        out.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/xml; charset=utf-8"));
        out.body = huge;
        out.chunked = true;
        return out;
    });
    startSignedIn(dav.url(u"/dav/"_s).toString());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);

    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"NAS"_s, 20000)) << hand.texts().toStdString();
    const QString tooLarge = u"文件夹的列表过大（超过 16 MB），未能加载"_s;
    // A toast lets the pointer through, so it counts as shown where the page is under it.
    EXPECT_TRUE(browserUntil([&] { return hand.shows(tooLarge); }, 40000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"加载文件列表失败"_s)) << hand.texts().toStdString();
    EXPECT_GE(dav.requestCount(), 1);
    // The program still answers the user: back to the connection list.
    ASSERT_TRUE(userClickRole(hand, u"backBtn"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"NAS"_s, 20000)) << hand.texts().toStdString();
}

// Side-car lyrics of a song on the connection, "读取外置歌词" on. The user plays the song from its
// file page and watches the music tab's lyric; the song plays on a loop, and after its first play
// its audio comes from the cache. With the lyric beside it from
// the start, every play shows it (the first finds the file, the replays take it from the lyric
// cache); with the lyric put beside it only during the first play, the replay from the audio
// cache finds it (it has no lyric cache entry yet).
class WebdavSideCarLyricEndToEnd : public WebdavBrowserEndToEnd
{
protected:
    void playsShowTheLyric(bool lyricFromTheStart)
    {
        SKIP_WITHOUT_RCLONE();
        if (!haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        const QString davRoot = dir.path() + u"/dav"_s;
        ASSERT_TRUE(QDir().mkpath(davRoot));
        MediaSpec spec;
        spec.fileName = u"night.mp3"_s;
        spec.seconds = 8.0;
        spec.tags = {{u"title"_s, u"Night Tune"_s}, {u"artist"_s, u"E2E Band"_s}};
        ASSERT_FALSE(makeMedia(davRoot, spec).isEmpty());
        const auto putLyric = [&] {
            QFile lrc(davRoot + u"/night.lrc"_s);
            ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
            lrc.write(u"[00:00.50]夜色里的第一句\n[00:06.00]夜色里的第二句\n[00:07.00]夜色里的第三句\n"_s.toUtf8());
        };
        if (lyricFromTheStart)
            putLyric();
        RcloneDav dav(kBrowserDavUser, kBrowserDavPassword);
        ASSERT_TRUE(dav.start(davRoot)) << dav.p.readAll().toStdString();
        rows.append({1140003, u"true"_s});
        startSignedIn(dav.url());
        if (HasFatalFailure())
            return;
        UserHand hand(app, display);

        ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"NAS"_s, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"night"_s, 30000)) << hand.texts().toStdString();
        // Back on the music tab, where the lyric list shows.
        for (int i = 0; i < 4 && hand.ask(u"route"_s, u"route "_s) != u"route /"_s; ++i) {
            ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
            QThread::msleep(600);
        }
        ASSERT_EQ(userRoute(hand, u"/"_s), u"route /"_s);
        ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();

        static const QRegularExpression pos(u"^player state=Play pos=(\\d+) "_s);
        const auto position = [&] {
            const auto m = pos.match(hand.ask(u"player"_s, u"player "_s));
            return m.hasMatch() ? m.captured(1).toLongLong() : -1;
        };
        qint64 was = 0;
        for (int play = 0; play < 2; ++play) {
            SCOPED_TRACE(play);
            // This play's start (a replay starts again from the beginning).
            ASSERT_TRUE(browserUntil([&] { const qint64 p = position(); const bool started = p >= 0 && p < 3000 && (play == 0 || p < was); was = std::max(p, was); return started; }, 40000))
                << hand.ask(u"player"_s, u"player "_s).toStdString();
            was = 0;
            if (play == 0 && !lyricFromTheStart) {
                // Looked up without a lyric; the lyric is put beside the song meanwhile.
                EXPECT_TRUE(browserUntil([&] { return hand.ask(u"lyric"_s, u"lyric "_s).contains(u" lines=0 "_s) && position() > 2000; }, 20000));
                putLyric();
                continue;
            }
            QString lyric;
            EXPECT_TRUE(browserUntil([&] { return (lyric = hand.ask(u"lyric"_s, u"lyric "_s)).contains(u" lines=3 index=0 "_s); }, 15000))
                << lyric.toStdString();
            EXPECT_TRUE(hand.find(u"夜色里的第一句"_s, 10000)) << hand.texts().toStdString();
            was = position();
        }
    }
};

TEST_F(WebdavSideCarLyricEndToEnd, LyricBesideTheSongShowsOnEveryPlay) { playsShowTheLyric(true); }

TEST_F(WebdavSideCarLyricEndToEnd, LyricPutBesideTheSongShowsWhenItIsReplayedFromTheAudioCache) { playsShowTheLyric(false); }

// The list menu's search on a connection's folder: a keyword lists the folder's matching files
// only, an empty search lists the whole folder again.
TEST_F(WebdavBrowserEndToEnd, SearchListsTheOpenFoldersMatchingFiles)
{
    SKIP_WITHOUT_RCLONE();
    const QString davRoot = dir.path() + u"/dav"_s;
    ASSERT_TRUE(QDir().mkpath(davRoot + u"/music/sub"_s));
    for (const QString &name : {u"晴天.mp3"_s, u"夜曲.mp3"_s, u"Morning 2.mp3"_s}) {
        QFile f(davRoot + u"/music/"_s + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024, 'm'));
    }
    RcloneDav dav(kBrowserDavUser, kBrowserDavPassword);
    ASSERT_TRUE(dav.start(davRoot)) << dav.p.readAll().toStdString();
    startSignedIn(dav.url());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);

    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(driveTapPath(hand, {u"NAS"_s, u"music"_s})) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"夜曲"_s, false, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"众里寻她千百度，蓦然回首"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"搜索歌曲"_s, 20000)) << hand.texts().toStdString();

    struct Case
    {
        QString typed;
        QStringList shown;
        QStringList away;
    };
    // The rows of the folder stay on the page under the sheet: a row left out of the result is
    // one not shown uncovered.
    const auto staysHidden = [&hand](const QString &name) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            if (hand.find(name, 0))
                return false;
        return true;
    };
    const QList<Case> cases{{u"晴"_s, {u"晴天"_s}, {u"夜曲"_s, u"Morning 2"_s, u"sub"_s}},
                            {u"morning"_s, {u"Morning 2"_s}, {u"晴天"_s, u"夜曲"_s}},
                            {QString(), {u"Morning 2"_s, u"sub"_s}, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_TRUE(userClickRole(hand, u"dirSearchInput"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"ctrl+a"_s) && hand.key(u"BackSpace"_s));
        if (!c.typed.isEmpty()) {
            ASSERT_TRUE(hand.type(c.typed));
        }
        ASSERT_TRUE(hand.key(u"Return"_s));
        for (const QString &name : c.shown)
            EXPECT_TRUE(userStill(hand, name)) << name.toStdString() << "\n" << hand.texts().toStdString();
        for (const QString &name : c.away)
            EXPECT_TRUE(staysHidden(name)) << name.toStdString() << "\n" << hand.texts().toStdString();
        EXPECT_FALSE(hand.find(u"『空空如也』"_s, 0)) << hand.texts().toStdString();
    }
}

// Deleting files chosen together from the list menu ("删除", "全选", " 删除 ", then the
// confirmation): they go from the server and the list; a file the server no longer has fails,
// the confirmation closes all the same and an alert lists the failed file. Escape closes the
// confirmation (nothing is deleted) and the failure alert as their buttons do.
TEST_F(WebdavBrowserEndToEnd, DeletingChosenFilesReachesTheServerAndListsWhatFailed)
{
    SKIP_WITHOUT_RCLONE();
    const QString davRoot = dir.path() + u"/dav"_s;
    const QStringList files{u"x1.txt"_s, u"x2.txt"_s, u"x3.txt"_s};
    for (const QString &folder : {u"ok"_s, u"gone"_s, u"esc"_s}) {
        ASSERT_TRUE(QDir().mkpath(davRoot + u'/' + folder));
        for (const QString &name : files) {
            QFile f(davRoot + u'/' + folder + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    RcloneDav dav(kBrowserDavUser, kBrowserDavPassword);
    ASSERT_TRUE(dav.start(davRoot)) << dav.p.readAll().toStdString();
    startSignedIn(dav.url());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();

    struct Case
    {
        QString folder;
        // Removed on the server after the list showed it: its delete fails.
        QString goneFirst;
        // The confirmation is first refused and the failure alert closed with Escape.
        bool escape = false;
    };
    for (const Case &c : {Case{u"ok"_s, QString()}, Case{u"gone"_s, u"x2.txt"_s}, Case{u"esc"_s, u"x2.txt"_s, true}}) {
        SCOPED_TRACE(c.folder.toStdString());
        ASSERT_TRUE(driveTapPath(hand, {u"NAS"_s, c.folder})) << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, u"x3.txt"_s, false, 30000)) << hand.texts().toStdString();
        if (!c.goneFirst.isEmpty()) {
            ASSERT_TRUE(QFile::remove(davRoot + u'/' + c.folder + u'/' + c.goneFirst));
        }
        ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userReveal(hand, u"旧的不去，新的不来"_s) && userClick(hand, u"旧的不去，新的不来"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClickRole(hand, u"checkAll"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClickRole(hand, u"remove"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"确认删除?（3）"_s)) << hand.texts().toStdString();
        if (c.escape) {
            ASSERT_TRUE(hand.key(u"Escape"_s));
            EXPECT_TRUE(hand.staysGone(u"确认删除?（3）"_s)) << hand.texts().toStdString();
            EXPECT_TRUE(QFileInfo::exists(davRoot + u'/' + c.folder + u"/x1.txt"_s));
            ASSERT_TRUE(userClickRole(hand, u"remove"_s)) << hand.texts().toStdString();
            ASSERT_TRUE(hand.find(u"确认删除?（3）"_s)) << hand.texts().toStdString();
        }
        ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(browserUntil([&] { return QDir(davRoot + u'/' + c.folder).isEmpty(); }))
            << QDir(davRoot + u'/' + c.folder).entryList().join(u", "_s).toStdString();
        // The confirmation closes once the program has read the server's answers, which can come
        // after the files went; then it stays closed.
        EXPECT_TRUE(hand.gone(u"确认删除?（3）"_s, 30000) && hand.staysGone(u"确认删除?（3）"_s)) << hand.texts().toStdString();
        if (c.goneFirst.isEmpty()) {
            EXPECT_TRUE(hand.staysGone(u"文件删除失败"_s)) << hand.texts().toStdString();
        } else {
            EXPECT_TRUE(hand.staysShown(u"文件删除失败"_s)) << hand.texts().toStdString();
            EXPECT_TRUE(hand.find(u"1./"_s + c.folder + u'/' + c.goneFirst)) << hand.texts().toStdString();
            ASSERT_TRUE(c.escape ? hand.key(u"Escape"_s) : userClick(hand, u"关闭"_s)) << hand.texts().toStdString();
            EXPECT_TRUE(hand.gone(u"文件删除失败"_s)) << hand.texts().toStdString();
        }
        for (const QString &name : files)
            EXPECT_TRUE(hand.staysGone(name, 300)) << name.toStdString() << "\n" << hand.texts().toStdString();
        ASSERT_TRUE(userBackTo(hand, u"/webdav"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
    }
}
