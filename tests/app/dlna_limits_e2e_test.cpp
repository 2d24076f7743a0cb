// The real program, signed in with a WebDAV connection and the LAN plugin, plays a song of the
// connection's folder and casts it to a DLNA renderer on loopback, from the now-playing page's
// menu and the share sheet's "DLNA" tab. Of the renderers one search finds, one describes itself
// in more than the program reads (it is never listed) and one answers the cast with more than the
// program reads (the cast fails and says so); the well-behaved one is listed and takes the song
// all the same. A location on the LAN (a preloaded address rewrite stands for the network) that
// redirects to a renderer on this machine is not followed.

#include "webdav_signed_in.h"

#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "support/upnp_renderer_stub.h"

#include <QFile>
#include <QRegularExpression>
#include <QUdpSocket>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// More than the 256 KiB the program reads of a description or a SOAP answer.
constexpr qint64 kOverTheCap = 300 * 1024;

quint16 dlnaFreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A folder holding one song (`song`'s bytes), answered to every listing.
StubResponse dlnaFolder(const StubRequest &r, const QByteArray &song)
{
    StubResponse out;
    if (r.method == "GET" && r.path == u"/dav/tune.mp3"_s) {
        out.headers << qMakePair(QByteArray("Content-Type"), QByteArray("audio/mpeg"));
        out.body = song;
        return out;
    }
    if (r.method == "OPTIONS") {
        out.headers << qMakePair(QByteArray("DAV"), QByteArray("1, 2"));
        return out;
    }
    if (r.method != "PROPFIND") {
        out.status = 405;
        return out;
    }
    out.status = 207;
    out.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/xml; charset=utf-8"));
    out.body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">"
               "<d:response><d:href>/dav/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype>"
               "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
               "<d:response><d:href>/dav/tune.mp3</d:href><d:propstat><d:prop><d:getcontentlength>"
               + QByteArray::number(song.size()) + "</d:getcontentlength><d:resourcetype/></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
               "</d:response></d:multistatus>";
    return out;
}

} // namespace

class DlnaLimitsEndToEnd : public WebdavSignedInTest
{
protected:
    // Signed in, the song of the connection's folder playing, the now-playing page shown; each
    // search goes to `ssdpPort` on loopback; `env` is added to the program's environment.
    void startPlaying(quint16 ssdpPort, const QStringList &env = {})
    {
        if (!haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        MediaSpec spec;
        spec.fileName = u"tune.mp3"_s;
        spec.seconds = 30.0;
        const QString file = makeMedia(dir.path(), spec);
        ASSERT_FALSE(file.isEmpty());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        song = f.readAll();
        dav.otherwise([this](const StubRequest &r) { return dlnaFolder(r, song); });
        startSignedIn(dav.url(u"/dav/"_s).toString(),
                      QStringList{u"SONVIA_LAN_BIND=127.0.0.1"_s,
                                  u"SONVIA_LAN_UDP_PORT="_s + QString::number(dlnaFreeUdpPort()),
                                  u"SONVIA_LAN_TARGETS=127.0.0.1"_s, u"SONVIA_TESTING=1"_s,
                                  u"SONVIA_DLNA_SSDP=127.0.0.1:"_s + QString::number(ssdpPort)}
                          + env,
                      true);
        if (HasFatalFailure())
            return;
        hand = std::make_unique<UserHand>(app, display);
        UserHand &h = *hand;
        ASSERT_TRUE(userClick(h, u"主页"_s, 20000)) << h.texts().toStdString();
        ASSERT_TRUE(userClick(h, u"WebDAV"_s)) << h.texts().toStdString();
        ASSERT_TRUE(userClick(h, u"NAS"_s, 20000)) << h.texts().toStdString();
        ASSERT_TRUE(userClick(h, u"tune"_s, 20000)) << h.texts().toStdString();
        const QRegularExpression playing(u"^player state=Play pos=([1-9]\\d*) "_s);
        ASSERT_TRUE(browserUntil([&] { return playing.match(h.ask(u"player"_s, u"player "_s)).hasMatch(); }, 40000))
            << h.ask(u"player"_s, u"player "_s).toStdString();
        // Back to the main page, whose player icon opens the now-playing page.
        ASSERT_TRUE(userBackTo(h, u"/"_s)) << h.ask(u"route"_s, u"route "_s).toStdString();
        ASSERT_TRUE(userClickRole(h, u"circleMediaProgress"_s)) << h.texts().toStdString();
        ASSERT_EQ(userRoute(h, u"/musicWarp"_s), u"route /musicWarp"_s);
    }
    // The share sheet's renderer list, from the now-playing page's menu (the first of the five
    // buttons its control bar paints).
    bool openRenderers()
    {
        UserHand &h = *hand;
        const QStringList bar = h.ask(u"ui rect _MusicWarpCtrlBar"_s, u"ui "_s).split(u' ');
        if (bar.size() != 6 || bar[1] != u"rect"_s)
            return false;
        const QPoint menu(bar[2].toInt() + bar[4].toInt() / 10, bar[3].toInt() + bar[5].toInt() / 2);
        return h.clickAt(menu) && userReveal(h, u"分享到其他设备"_s) && userClick(h, u"分享到其他设备"_s)
               && userClick(h, u"DLNA"_s);
    }
    QByteArray song;
    StubHttpServer dav;
    std::unique_ptr<UserHand> hand;
};

TEST_F(DlnaLimitsEndToEnd, RenderersThatAnswerTooMuchAreSkippedAndTheRestStillCast)
{
    UpnpRendererStub good(u"Loopback Renderer"_s, 16000);
    UpnpRendererStub huge(u"Huge Renderer"_s, 16000, {.description = kOverTheCap});
    UpnpRendererStub greedy(u"Greedy Renderer"_s, 16000, {.answers = kOverTheCap});
    // One search reaches the well-behaved renderer, which names the other two as well.
    good.alsoAdvertise(huge.descriptionUrl());
    good.alsoAdvertise(greedy.descriptionUrl());
    startPlaying(good.ssdpPort());
    if (HasFatalFailure() || IsSkipped())
        return;
    UserHand &hand = *this->hand;

    ASSERT_TRUE(openRenderers()) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Loopback Renderer"_s, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Greedy Renderer"_s, 30000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"Huge Renderer"_s)) << hand.texts().toStdString();

    // The cast whose answers are too large fails, and the user is told.
    ASSERT_TRUE(userClick(hand, u"Greedy Renderer"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(browserUntil([&] { return hand.shows(u"共享失败"_s); }, 30000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"共享成功"_s));

    // The program still casts to the renderer that behaves.
    if (!hand.find(u"Loopback Renderer"_s, 3000)) {
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(openRenderers()) << hand.texts().toStdString();
    }
    ASSERT_TRUE(userClick(hand, u"Loopback Renderer"_s, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(browserUntil([&] { return hand.shows(u"共享成功"_s); }, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(browserUntil([&] { return good.actions().contains(u"Play"_s); }, 10000))
        << good.actions().join(u", "_s).toStdString();
    EXPECT_FALSE(hand.shows(u"Huge Renderer"_s)) << hand.texts().toStdString();
}

// A device on the LAN (192.168.77.77, really 127.0.0.77 behind the rewrite) answers the search
// with a location that redirects to a renderer on this machine's loopback address: the program
// does not follow it. The renderer it reaches directly is listed.
TEST_F(DlnaLimitsEndToEnd, ALocationOnTheLanIsNotFollowedIntoThisMachine)
{
    UpnpRendererStub good(u"Loopback Renderer"_s, 16000);
    UpnpRendererStub inner(u"Inner Renderer"_s, 16000);
    StubHttpServer lanDevice(u"127.0.0.77"_s);
    const QByteArray innerDescription = inner.descriptionUrl().toUtf8();
    lanDevice.otherwise([innerDescription](const StubRequest &) {
        StubResponse r;
        r.status = 302;
        r.headers << qMakePair(QByteArray("Location"), innerDescription);
        return r;
    });
    good.alsoAdvertise(u"http://192.168.77.77:%1/description.xml"_s.arg(lanDevice.port()));
    startPlaying(good.ssdpPort(), {u"LD_PRELOAD="_s + QString::fromUtf8(SONVIA_NETWORK_SHIM),
                                   u"SONVIA_TEST_PEER_AS=127.0.0.77=192.168.77.77"_s});
    if (HasFatalFailure() || IsSkipped())
        return;
    UserHand &hand = *this->hand;

    ASSERT_TRUE(openRenderers()) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Loopback Renderer"_s, 30000)) << hand.texts().toStdString();
    // The LAN location was asked (through the rewrite), and led nowhere.
    EXPECT_TRUE(browserUntil([&] { return lanDevice.requestCount() > 0; }, 20000));
    EXPECT_FALSE(hand.find(u"Inner Renderer"_s, 10000)) << hand.texts().toStdString();
}
