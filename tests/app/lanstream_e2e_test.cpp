// Real programs on loopback addresses of their own, each on a desktop of its own: a peer asks the
// first for its song (/parseSrc, as a peer's search does), and the second, given the first's
// /getSrc address of it in a play link on its command line, plays it streamed through its real
// player; and the first casts its playing song to a loopback DLNA renderer from the now-playing
// menu's share sheet, and the renderer fetches it whole.

#include "app_process.h"
#include "lan_signed_in_home.h"
#include "player_steps.h"

#include "data/src_infos.h"
#include "lan/lan_peer_calls.h"
#include "lan/lan_src_urls.h"
#include "support/media_files.h"
#include "support/temp_dir.h"
#include "support/upnp_renderer_stub.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// A data folder whose program has done its first run and has the LAN sharing plugin installed.
void lanStreamPrepare(const QString &home)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    lanPluginRow();
    SnvDataBase::closeForTests();
}

QString lanStreamSong(const QString &folder, const QString &name)
{
    return makeMedia(folder, scannableSong(name));
}

// From the now-playing screen, its menu (the first of the five buttons its control bar paints)
// and the menu's share row: the share sheet.
bool lanStreamOpenShare(UserHand &hand)
{
    if (!userOpenNowPlaying(hand))
        return false;
    const QRect bar = userRoleRect(hand, u"_MusicWarpCtrlBar"_s);
    return bar.isValid() && hand.clickAt(QPoint(bar.left() + bar.width() / 10, bar.center().y()))
        && userReveal(hand, u"分享到其他设备"_s) && userClick(hand, u"分享到其他设备"_s);
}

// The "data" text of a GET to `url` as a peer sends it (empty without a successful answer).
QString lanStreamPeerGet(const QString &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *r = nam.get(QNetworkRequest(QUrl(url)));
    QSignalSpy done(r, &QNetworkReply::finished);
    if (!done.wait(10000))
        return {};
    const QJsonObject o = QJsonDocument::fromJson(r->readAll()).object();
    r->deleteLater();
    return o.value(u"code"_s).toInt() == 2000 ? o.value(u"data"_s).toString() : QString();
}

TEST(LanStreamEndToEnd, APeerPlaysASongStreamedFromAnotherProgram)
{
    TempDataDir dirA, dirB, music;
    const QString song = lanStreamSong(music.path(), u"peer song.mp3"_s);
    ASSERT_FALSE(song.isEmpty());
    lanStreamPrepare(dirA.path() + u"/home"_s);
    lanStreamPrepare(dirB.path() + u"/home"_s);
    const quint16 udp = lanFreeUdpPort();
    UserDisplay displayA, displayB;
    ASSERT_TRUE(displayA.start());
    ASSERT_TRUE(displayB.start());
    QProcess a, b;
    // The first plays the song from its command line: it is one of its songs.
    ASSERT_TRUE(appStartOn(a, dirA.path(), displayA, {song}, lanDeviceEnv(dirA.path(), u"127.0.0.1"_s, udp)))
        << a.readAllStandardError().toStdString();
    UserHand hand(a, displayA);
    const QRegularExpression startedA(u"^lan init=1 http=([1-9]\\d*)"_s);
    const auto portA = userAskMatch(hand, u"lan"_s, u"lan init="_s, startedA, 30000);
    ASSERT_TRUE(portA.hasMatch());

    // A peer's search: /parseSrc finds the song at the first, whose /getSrc address serves it.
    MyAvailableLanClient_c first;
    first.ip = u"127.0.0.1"_s;
    first.httpPort = portA.captured(1).toInt();
    const MySrc_c src(song, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    QString parsed;
    QElapsedTimer t;
    t.start();
    while (parsed.isEmpty() && t.elapsed() < 20000) {
        parsed = lanStreamPeerGet(first.getHttpUrl(u"/parseSrc"_s, u"src="_s + SnvLanSrcUrls_c::encodeSrcText(src.toString())));
        if (parsed.isEmpty())
            QThread::msleep(300);
    }
    ASSERT_FALSE(parsed.isEmpty());
    const QString url = MyAvailableLanClientzq::getHttpUrl_getSrc(
        first, MySrc_c::fromString(parsed, std::make_shared<SongAudioSrcInfo_c>()));
    ASSERT_TRUE(url.startsWith(u"http://127.0.0.1:"_s + portA.captured(1) + u"/getSrc?isMediaSrc=true&crudeSrc=null&parsedSrc="_s))
        << url.toStdString();

    // The second, given that address in its play link, plays the stream through its real player;
    // it has heard of the first, and its message panel counts the devices it knows.
    QUrl link(u"sonvia://play"_s);
    link.setQuery(u"url="_s + QString::fromUtf8(QUrl::toPercentEncoding(url)));
    ASSERT_TRUE(appStartOn(b, dirB.path(), displayB, {link.toString(QUrl::FullyEncoded)},
                           lanDeviceEnv(dirB.path(), u"127.0.0.2"_s, udp)))
        << b.readAllStandardError().toStdString();
    UserHand second(b, displayB);
    const QRegularExpression playing(u"^player state=Play pos=([1-9]\\d*) src=(\\S+)"_s);
    const auto state = userAskMatch(second, u"player"_s, u"player "_s, playing, 30000);
    ASSERT_TRUE(state.hasMatch()) << second.ask(u"player"_s, u"player "_s).toStdString();
    EXPECT_EQ(state.captured(2), url);
    const QRegularExpression heardA(u"^lanstream peers n=\\d+ .*127\\.0\\.0\\.1:"_s);
    EXPECT_TRUE(userAskMatch(second, u"lanstream peers"_s, u"lanstream peers"_s, heardA, 60000).hasMatch());
    const QRegularExpression counted(u"^lanstream notify 共享与控制『[1-9]』$"_s);
    EXPECT_TRUE(userAskMatch(second, u"lanstream notify"_s, u"lanstream notify"_s, counted, 20000).hasMatch());

    appQuit(b);
    appQuit(a);
}

TEST(LanStreamEndToEnd, CastsASongToALoopbackRenderer)
{
    TempDataDir dir, music;
    const QString song = lanStreamSong(music.path(), u"cast song.mp3"_s);
    ASSERT_FALSE(song.isEmpty());
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    lanStreamPrepare(dir.path() + u"/home"_s);
    UpnpRendererStub renderer(u"Loopback Renderer"_s, 16000);
    UserDisplay display;
    ASSERT_TRUE(display.start());
    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song},
                           lanDeviceEnv(dir.path(), u"127.0.0.1"_s, lanFreeUdpPort())
                               << u"SONVIA_DLNA_SSDP=127.0.0.1:"_s + QString::number(renderer.ssdpPort())))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const QRegularExpression started(u"^lan init=1 http=([1-9]\\d*)"_s);
    const auto portMatch = userAskMatch(hand, u"lan"_s, u"lan init="_s, started, 30000);
    ASSERT_TRUE(portMatch.hasMatch());

    // The share sheet's DLNA tab lists the renderer; a click casts the playing song to it.
    ASSERT_TRUE(lanStreamOpenShare(hand) && userClick(hand, u"DLNA"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Loopback Renderer"_s, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"共享成功"_s, 30000)) << hand.texts().toStdString();
    EXPECT_EQ(renderer.actions(), (QStringList{u"SetAVTransportURI"_s, u"Play"_s}));
    const QString uri = renderer.currentUri();
    EXPECT_TRUE(uri.startsWith(u"http://127.0.0.1:"_s + portMatch.captured(1) + u"/getSrc?isMediaSrc=true&crudeSrc="_s))
        << uri.toStdString();

    // The renderer fetched the whole song from the program.
    QElapsedTimer t;
    t.start();
    while (!renderer.fetchDone() && t.elapsed() < 30000)
        QThread::msleep(200);
    ASSERT_TRUE(renderer.fetchDone());
    EXPECT_EQ(renderer.fetchStatus(), 200);
    EXPECT_EQ(renderer.fetched().size(), bytes.size());
    EXPECT_TRUE(renderer.fetched() == bytes);
    appQuit(app);
}

} // namespace
