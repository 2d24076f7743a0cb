// The real program as the desktop's media controls see it (playerctl on the session bus): before
// anything plays, the item's picture is the packaged music icon; a song given on the command line
// (no stored duration) is published with its length and its cover, whose address serves the picture;
// so is a song of the scanned library, whose cover was stored by the scan.

#include "support/media_files.h"
#include "data/snv_database.h"
#include "desktop_entry_steps.h"
#include "mpris_steps.h"
#include "support/process_lines.h"
#include "user_app_test.h"
#include "user_steps.h"
#include "support/process_end.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The environment of a program whose home is `home` (not the test's own).
QStringList mediaE2eHomeEnv(const QString &home)
{
    return {u"HOME="_s + home, u"XDG_DATA_HOME="_s + home + u"/.local/share"_s, u"XDG_CONFIG_HOME="_s + home + u"/.config"_s,
            u"XDG_CACHE_HOME="_s + home + u"/.cache"_s};
}

struct MediaE2eMeta
{
    QString title;
    QString artUrl;
    qint64 lengthUs = 0;
    QString album;
};

MediaE2eMeta mediaE2eMeta(const QString &player)
{
    QProcess p;
    p.start(u"playerctl"_s, {u"-p"_s, player, u"metadata"_s, u"--format"_s,
                             u"{{xesam:title}}\n{{mpris:artUrl}}\n{{mpris:length}}\n{{xesam:album}}"_s});
    MediaE2eMeta m;
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return m;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    m.title = lines.value(0);
    m.artUrl = lines.value(1);
    m.lengthUs = lines.value(2).toLongLong();
    m.album = lines.value(3);
    return m;
}

// Asks until `ok` holds for the metadata; the last answer.
template<typename Ok>
MediaE2eMeta mediaE2eWait(const QString &player, Ok ok, int ms = 40000)
{
    QElapsedTimer t;
    t.start();
    MediaE2eMeta m;
    while (t.elapsed() < ms) {
        m = mediaE2eMeta(player);
        if (ok(m))
            return m;
        QThread::msleep(250);
    }
    return m;
}

// Whether `ok` comes to hold for the metadata within `appearMs` and then holds at every look for
// `forMs`: the item the desktop keeps showing, not one replaced a moment later.
template<typename Ok>
bool mediaE2eStays(const QString &player, Ok ok, MediaE2eMeta *last, int forMs = 3000, int appearMs = 15000)
{
    QElapsedTimer t;
    t.start();
    QElapsedTimer held;
    bool since = false;
    while (true) {
        *last = mediaE2eMeta(player);
        if (!ok(*last))
            since = false;
        else if (!std::exchange(since, true))
            held.start();
        if (since && held.elapsed() >= forMs)
            return true;
        if (!since && t.elapsed() >= appearMs)
            return false;
        QThread::msleep(250);
    }
}

// What the art address answers: the picture and the type it is served as.
struct MediaE2eArt
{
    QImage image;
    QString type;
    QString sniffed; // the type the bytes are
};

MediaE2eArt mediaE2eFetchArt(const QString &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *r = nam.get(QNetworkRequest(QUrl(url)));
    QSignalSpy done(r, &QNetworkReply::finished);
    MediaE2eArt art;
    if (!done.wait(10000))
        return art;
    const QByteArray body = r->readAll();
    art.type = r->header(QNetworkRequest::ContentTypeHeader).toString();
    r->deleteLater();
    art.image = QImage::fromData(body);
    art.sniffed = QMimeDatabase().mimeTypeForData(body).name();
    return art;
}

// Fetches the art address until it serves a picture (one still being taken from the file is
// served once it is written); the last answer.
MediaE2eArt mediaE2eServedArt(const QString &url)
{
    MediaE2eArt art;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        art = mediaE2eFetchArt(url);
        if (!art.image.isNull())
            break;
        QThread::msleep(250);
    }
    return art;
}

// The embedded picture of `song` as the media controls serve it: its address is the program's own
// loopback server, and the picture has `want`'s colour.
void mediaE2eExpectCover(const QString &player, const QString &title, const QColor &want)
{
    const MediaE2eMeta m = mediaE2eWait(player, [&](const MediaE2eMeta &m) {
        return m.title == title && m.artUrl.startsWith(u"http://127.0.0.1"_s);
    });
    ASSERT_EQ(m.title, title);
    ASSERT_TRUE(m.artUrl.startsWith(u"http://127.0.0.1"_s)) << m.artUrl.toStdString();
    const MediaE2eArt art = mediaE2eServedArt(m.artUrl);
    const QImage &served = art.image;
    ASSERT_FALSE(served.isNull()) << m.artUrl.toStdString();
    // Served as the picture it is.
    EXPECT_EQ(art.type.toStdString(), art.sniffed.toStdString()) << m.artUrl.toStdString();
    const QColor centre = served.pixelColor(served.width() / 2, served.height() / 2);
    EXPECT_LT(std::abs(centre.red() - want.red()), 40) << m.artUrl.toStdString();
    EXPECT_LT(std::abs(centre.green() - want.green()), 40);
    EXPECT_LT(std::abs(centre.blue() - want.blue()), 40);
}

QString mediaE2eSong(const QString &folder, const QString &title, const QColor &colour, double seconds)
{
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = folder + u"/"_s + title + u".png"_s;
    if (!picture.save(path))
        return {};
    MediaSpec spec = scannableSong(title + u".mp3"_s, {{u"title"_s, title}, {u"artist"_s, u"Painter"_s}, {u"album"_s, u"Colours"_s}});
    spec.seconds = seconds;
    spec.coverImage = path;
    const QString song = makeMedia(folder, spec);
    QFile::remove(path);
    return song;
}

class MediaControlsEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"playerctl"_s).isEmpty())
            GTEST_SKIP() << "needs playerctl (scripts/deps.sh)";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (dbus-run-session)";
        UserAppTest::SetUp();
    }
};

TEST_F(MediaControlsEndToEnd, BeforeAnySongThePictureIsTheMusicIcon)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    const QString player = mprisPlayerName(app.processId());
    ASSERT_FALSE(player.isEmpty());
    const MediaE2eMeta m = mediaE2eWait(player, [](const MediaE2eMeta &m) { return !m.artUrl.isEmpty(); });
    const QUrl art(m.artUrl);
    ASSERT_TRUE(art.isLocalFile()) << m.artUrl.toStdString();
    EXPECT_TRUE(art.toLocalFile().endsWith(u"/sonvia/assets/images/music_icon.png"_s)) << m.artUrl.toStdString();
    EXPECT_TRUE(QFileInfo(art.toLocalFile()).isFile()) << m.artUrl.toStdString();
}

TEST_F(MediaControlsEndToEnd, ACommandLineSongHasItsLengthAndCover)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString song = mediaE2eSong(dir.path(), u"Red Song"_s, QColor(220, 0, 0), 24.0);
    ASSERT_FALSE(song.isEmpty());

    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    const QString player = mprisPlayerName(app.processId());
    ASSERT_FALSE(player.isEmpty());

    // Once the tags are read: the title tag, the length (from the player once the file is open)
    // and the cover's address, kept while the song plays.
    MediaE2eMeta settled;
    EXPECT_TRUE(mediaE2eStays(
        player,
        [](const MediaE2eMeta &m) {
            return m.title == u"Red Song"_s && m.lengthUs > 20000000 && m.lengthUs < 28000000
                && m.artUrl.startsWith(u"http://127.0.0.1"_s);
        },
        &settled))
        << settled.title.toStdString() << " length=" << settled.lengthUs << " art=" << settled.artUrl.toStdString();
    mediaE2eExpectCover(player, u"Red Song"_s, QColor(220, 0, 0));
}

// However a song from outside the library comes in, the desktop keeps its title, album, length
// and cover while it plays: started with it, opened through the desktop entry, dropped on the
// window, handed over by a second launch, or given as a play link.
TEST_F(MediaControlsEndToEnd, ASongFromOutsideKeepsItsLengthAlbumAndCoverHoweverItCame)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString song = mediaE2eSong(dir.path(), u"Green Song"_s, QColor(0, 200, 0), 24.0);
    ASSERT_FALSE(song.isEmpty());
    enum class Way { CommandLine, DesktopEntry, Drop, HandOver, Link };
    const struct
    {
        const char *name;
        Way way;
    } ways[] = {
        {"command line", Way::CommandLine}, {"desktop entry", Way::DesktopEntry}, {"drop", Way::Drop},
        {"hand-over", Way::HandOver},       {"link", Way::Link},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        // Each way on a home of its own: nothing restored from the way before.
        const QString data = dir.path() + u"/"_s + QString::number(int(w.way));
        const QString home = data + u"/home"_s;
        appFirstRunDone(home);
        const QStringList env = mediaE2eHomeEnv(home);
        ASSERT_TRUE(appStartOn(app, data, display, w.way == Way::CommandLine ? QStringList{song} : QStringList{}, env))
            << app.readAllStandardError().toStdString();
        const QString player = mprisPlayerName(app.processId());
        ASSERT_FALSE(player.isEmpty());
        UserHand hand(app, display);
        QStringList second;
        switch (w.way) {
        case Way::CommandLine:
            break;
        case Way::DesktopEntry: {
            const QString exec = desktopEntryExec(home);
            ASSERT_FALSE(exec.isEmpty());
            second = desktopExecFor(exec, song).mid(1);
            break;
        }
        case Way::Drop:
            ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
            ASSERT_EQ(hand.dropUris({song}, userWindowRect(hand).center()), u"copy"_s);
            break;
        case Way::HandOver:
            second = {song};
            break;
        case Way::Link:
            second = {u"sonvia://play/?filename="_s + QString::fromUtf8(QUrl::toPercentEncoding(song))};
            break;
        }
        if (!second.isEmpty()) {
            QProcess launch;
            ASSERT_TRUE(appLaunchOn(launch, data, display, second, env));
            ASSERT_TRUE(sonvia::test::ended(launch, 20000));
        }
        MediaE2eMeta settled;
        EXPECT_TRUE(mediaE2eStays(
            player,
            [](const MediaE2eMeta &m) {
                return m.title == u"Green Song"_s && m.album == u"Colours"_s && m.lengthUs > 20000000
                    && m.lengthUs < 28000000 && m.artUrl.startsWith(u"http://127.0.0.1"_s);
            },
            &settled))
            << settled.title.toStdString() << " album=" << settled.album.toStdString()
            << " length=" << settled.lengthUs << " art=" << settled.artUrl.toStdString();
        mediaE2eExpectCover(player, u"Green Song"_s, QColor(0, 200, 0));
        appQuit(app);
    }
}

TEST_F(MediaControlsEndToEnd, AScannedLibrarySongHasItsStoredCover)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    ASSERT_FALSE(mediaE2eSong(music, u"Blue Song"_s, QColor(0, 0, 220), 30.0).isEmpty());
    ASSERT_FALSE(makeMedia(music, scannableSong(u"bare.mp3"_s, {{u"title"_s, u"Bare Song"_s}})).isEmpty());

    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    const QString player = mprisPlayerName(app.processId());
    ASSERT_FALSE(player.isEmpty());
    UserHand hand(app, display);
    // The library page's scan, the folder typed by hand.
    ASSERT_TRUE(userClick(hand, u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加目录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userTypeFolder(hand, music)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
    // The scan stored the cover (files under 500 KB are not scanned); the song's row plays it.
    ASSERT_TRUE(hand.find(u"后台读取歌曲封面...(2)"_s, 60000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"后台读取歌曲封面...(2)"_s, 60000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Blue Song"_s, 30000)) << hand.texts().toStdString();
    mediaE2eExpectCover(player, u"Blue Song"_s, QColor(0, 0, 220));

    // A song without a picture: its address serves the default picture, as the program shows it.
    ASSERT_TRUE(userClick(hand, u"Bare Song"_s, 30000)) << hand.texts().toStdString();
    const MediaE2eMeta bare = mediaE2eWait(player, [](const MediaE2eMeta &m) { return m.title == u"Bare Song"_s; });
    ASSERT_EQ(bare.title, u"Bare Song"_s);
    const MediaE2eArt art = mediaE2eServedArt(bare.artUrl);
    EXPECT_FALSE(art.image.isNull()) << bare.artUrl.toStdString();
    EXPECT_TRUE(art.type.startsWith(u"image/"_s)) << art.type.toStdString();
    EXPECT_EQ(art.type.toStdString(), art.sniffed.toStdString());
}

// The player's own line: state, position and source.
struct MediaE2ePlayerLine
{
    QString state;
    qint64 pos = -1;
    QString src;
};

MediaE2ePlayerLine mediaE2eWaitPlayer(UserHand &hand, const std::function<bool(const MediaE2ePlayerLine &)> &ok,
                                      int ms = 20000)
{
    static const QRegularExpression re(u"^player state=(\\S*) pos=(-?\\d+) src=(.*)$"_s);
    QElapsedTimer t;
    t.start();
    MediaE2ePlayerLine line;
    while (t.elapsed() < ms) {
        const auto m = re.match(hand.ask(u"player"_s, u"player "_s));
        if (m.hasMatch())
            line = {m.captured(1), m.captured(2).toLongLong(), m.captured(3)};
        if (ok(line))
            return line;
        QThread::msleep(200);
    }
    return line;
}

bool mediaE2eCtl(const QString &player, const QStringList &args)
{
    QProcess p;
    p.start(u"playerctl"_s, QStringList{u"-p"_s, player} + args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// The media key "play" (or play/pause) on a song paused at its very end goes on as the play mode says: the next
// song in order, the same song again when it repeats one song.
TEST_F(MediaControlsEndToEnd, PlayOnASongPausedAtItsEndGoesOnAsThePlayModeSays)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString first = makeMedia(dir.path(), MediaSpec{u"first.mp3"_s, 10.0, 440});
    const QString second = makeMedia(dir.path(), MediaSpec{u"second.mp3"_s, 10.0, 660});
    ASSERT_FALSE(second.isEmpty());
    const struct
    {
        const char *name;
        int mode; // the play mode's stored code
        QString key;
        QString next;
    } cases[] = {
        {"in order", 1, u"play"_s, second},
        {"one song again", 3, u"play"_s, first},
        {"in order, the play/pause key", 1, u"play-pause"_s, second},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = dir.path() + u"/"_s + QString::number(++n);
        const QString home = data + u"/home"_s;
        appFirstRunDone(home);
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        SnvDataBase::setSingleSync(SnvSingleValue(QString::number(c.mode)), 1120000);
        SnvDataBase::closeForTests();
        const QStringList env = mediaE2eHomeEnv(home);
        ASSERT_TRUE(appStartOn(app, data, display, {first, second}, env)) << app.readAllStandardError().toStdString();
        const QString player = mprisPlayerName(app.processId());
        ASSERT_FALSE(player.isEmpty());
        UserHand hand(app, display);
        ASSERT_EQ(mediaE2eWaitPlayer(hand, [&](const MediaE2ePlayerLine &l) {
                      return l.state == u"Play"_s && l.pos > 500 && l.src == first;
                  }).src,
                  first);
        // Paused, then moved to the very end.
        ASSERT_TRUE(mediaE2eCtl(player, {u"pause"_s}));
        ASSERT_TRUE(mediaE2eCtl(player, {u"position"_s, u"10"_s}));
        const MediaE2ePlayerLine atEnd = mediaE2eWaitPlayer(hand, [&](const MediaE2ePlayerLine &l) {
            return l.state != u"Play"_s && l.pos >= 9500 && l.src == first;
        });
        ASSERT_GE(atEnd.pos, 9500) << atEnd.state.toStdString();
        ASSERT_TRUE(mediaE2eCtl(player, {c.key}));
        const MediaE2ePlayerLine after = mediaE2eWaitPlayer(hand, [&](const MediaE2ePlayerLine &l) {
            return l.state == u"Play"_s && l.pos > 0 && l.pos < 5000 && l.src == c.next;
        });
        EXPECT_EQ(after.src.toStdString(), c.next.toStdString()) << after.state.toStdString() << " pos=" << after.pos;
        EXPECT_EQ(after.state, u"Play"_s);
        appQuit(app);
    }
}

} // namespace
