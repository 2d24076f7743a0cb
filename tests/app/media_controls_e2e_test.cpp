// The real program as the desktop's media controls see it (playerctl on the session bus): before
// anything plays, the item's picture is the packaged music icon; a song given on the command line
// (no stored duration) is published with its length and its cover, whose address serves the picture;
// so is a song of the scanned library, whose cover was stored by the scan.

#include "support/media_files.h"
#include "support/process_lines.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The playerctl name of the program's media-controls service (empty when it does not appear).
QString mediaE2ePlayer(qint64 pid)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return {};
    QElapsedTimer t;
    t.start();
    const QString prefix = u"org.mpris.MediaPlayer2."_s;
    while (t.elapsed() < 20000) {
        for (const QString &name : bus.interface()->registeredServiceNames().value())
            if (name.startsWith(prefix + u"sonvia"_s) && bus.interface()->servicePid(name).value() == pid)
                return name.mid(prefix.size());
        QThread::msleep(200);
    }
    return {};
}

struct MediaE2eMeta
{
    QString title;
    QString artUrl;
    qint64 lengthUs = 0;
};

MediaE2eMeta mediaE2eMeta(const QString &player)
{
    QProcess p;
    p.start(u"playerctl"_s, {u"-p"_s, player, u"metadata"_s, u"--format"_s,
                             u"{{xesam:title}}\n{{mpris:artUrl}}\n{{mpris:length}}"_s});
    MediaE2eMeta m;
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return m;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    m.title = lines.value(0);
    m.artUrl = lines.value(1);
    m.lengthUs = lines.value(2).toLongLong();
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

QImage mediaE2eFetchImage(const QString &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *r = nam.get(QNetworkRequest(QUrl(url)));
    QSignalSpy done(r, &QNetworkReply::finished);
    if (!done.wait(10000))
        return {};
    const QByteArray body = r->readAll();
    r->deleteLater();
    return QImage::fromData(body);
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
    // A picture still being taken from the file is served once it is written.
    QImage served;
    QElapsedTimer t;
    t.start();
    while (served.isNull() && t.elapsed() < 20000) {
        served = mediaE2eFetchImage(m.artUrl);
        if (served.isNull())
            QThread::msleep(250);
    }
    ASSERT_FALSE(served.isNull()) << m.artUrl.toStdString();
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
    MediaSpec spec = scannableSong(title + u".mp3"_s, {{u"title"_s, title}, {u"artist"_s, u"Painter"_s}});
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
    const QString player = mediaE2ePlayer(app.processId());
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
    const QString player = mediaE2ePlayer(app.processId());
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

TEST_F(MediaControlsEndToEnd, AScannedLibrarySongHasItsStoredCover)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    ASSERT_FALSE(mediaE2eSong(music, u"Blue Song"_s, QColor(0, 0, 220), 30.0).isEmpty());

    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    const QString player = mediaE2ePlayer(app.processId());
    ASSERT_FALSE(player.isEmpty());
    UserHand hand(app, display);
    // The library page's scan, the folder typed by hand.
    ASSERT_TRUE(userClick(hand, u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加目录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"手动输入路径"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"请输入文件夹路径"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(music));
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(music)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
    // The scan stored the cover (files under 500 KB are not scanned); the song's row plays it.
    ASSERT_TRUE(hand.find(u"后台读取歌曲封面...(1)"_s, 60000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"后台读取歌曲封面...(1)"_s, 60000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Blue Song"_s, 30000)) << hand.texts().toStdString();
    mediaE2eExpectCover(player, u"Blue Song"_s, QColor(0, 0, 220));
}

} // namespace
