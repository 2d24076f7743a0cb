// DLNA casting against a loopback renderer: SSDP discovery and the device description, casting a
// local file (the renderer fetches it from /getSrc), links and refused sources, the position and
// transport actions, and the shared control point's uses.

#include "lan/dlna_control_point.h"
#include "lan/lan_src_urls.h"
#include "lan/lan_stream_env.h"
#include "lan/my_dlna_server.h"
#include "lan/my_event_life.h"

#include "lan_test_server.h"
#include "support/media_files.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "support/upnp_renderer_stub.h"

#include "data/src_infos.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

SnvDlnaOptions_c dlnaLoopback(const UpnpRendererStub &stub)
{
    SnvDlnaOptions_c o;
    o.bindAddress = QHostAddress(QHostAddress::LocalHost);
    o.target = QHostAddress(QHostAddress::LocalHost);
    o.targetPort = stub.ssdpPort();
    o.researchMs = 500;
    return o;
}

// Waits (looping) until `done` holds; false after `ms`.
bool dlnaWaitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns without waiting,
    // and it gets a last look after the final pause.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        // qWait keeps the event loop running, so sockets and timers living in this thread make
        // progress. A plain sleep here would stall the very work being waited for.
        QTest::qWait(20);
    }
    return true;
}

TEST(LanDlnaParse, DescriptionsAndAnswers)
{
    const QByteArray nested =
        R"(<root><URLBase>http://10.0.0.9:8080/</URLBase><device><deviceType>urn:schemas-upnp-org:device:MediaServer:1</deviceType>
           <friendlyName>NAS</friendlyName><UDN>uuid:root</UDN><deviceList><device>
           <deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType><friendlyName>TV &amp; Co</friendlyName>
           <UDN>uuid:tv</UDN><serviceList><service><serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>
           <controlURL>ctl/avt</controlURL></service></serviceList></device></deviceList></device></root>)";
    const auto tv = SnvDlnaControlPoint_c::parseDescription(nested, u"http://10.0.0.9:8080/desc.xml"_s);
    ASSERT_TRUE(tv);
    EXPECT_EQ(tv->udn, u"uuid:tv"_s);
    EXPECT_EQ(tv->friendlyName, u"TV & Co"_s);
    EXPECT_EQ(tv->avTransportControlUrl, u"http://10.0.0.9:8080/ctl/avt"_s);
    // Not a renderer, no transport, broken XML: nothing.
    EXPECT_FALSE(SnvDlnaControlPoint_c::parseDescription(
        "<root><device><deviceType>urn:schemas-upnp-org:device:MediaServer:1</deviceType><UDN>u</UDN></device></root>", u"http://a/"_s));
    EXPECT_FALSE(SnvDlnaControlPoint_c::parseDescription(
        "<root><device><deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType><UDN>u</UDN></device></root>", u"http://a/"_s));
    EXPECT_FALSE(SnvDlnaControlPoint_c::parseDescription("<root><device><deviceType>", u"http://a/"_s));

    const auto ok = SnvDlnaControlPoint_c::parseSsdpResponse("HTTP/1.1 200 OK\r\nLocation: http://1.2.3.4/d.xml\r\nST: x\r\n\r\n");
    ASSERT_TRUE(ok);
    // The answer writes Location but the lookup uses LOCATION: header names must be found whatever
    // case a device sends them in.
    EXPECT_EQ(ok->value(u"LOCATION"_s), u"http://1.2.3.4/d.xml"_s);
    // A NOTIFY carries a location too, but it is not an answer to a search. The next case is an
    // answer without a location, which leaves nothing to fetch a description from.
    EXPECT_FALSE(SnvDlnaControlPoint_c::parseSsdpResponse("NOTIFY * HTTP/1.1\r\nLOCATION: http://x/\r\n\r\n"));
    EXPECT_FALSE(SnvDlnaControlPoint_c::parseSsdpResponse("HTTP/1.1 200 OK\r\nST: x\r\n\r\n"));

    // 1 h + 2 min + 3.5 s = 3600000 + 120000 + 3500 = 3723500 ms. Seconds past 59 and text that is
    // no time both give 0, so a caller can't tell 0 from an unknown position.
    EXPECT_EQ(SnvDlnaControlPoint_c::parseDlnaTime(u"1:02:03.500"_s), 3723500);
    EXPECT_EQ(SnvDlnaControlPoint_c::parseDlnaTime(u"0:00:61"_s), 0);
    EXPECT_EQ(SnvDlnaControlPoint_c::parseDlnaTime(u"NOT_IMPLEMENTED"_s), 0);
    // The way back drops the half second: the text form has whole seconds only.
    EXPECT_EQ(SnvDlnaControlPoint_c::dlnaTime(3723500), u"1:02:03"_s);
    // Title and address are placed inside XML, so both need escaping. A bare & in a link's query
    // would make the metadata malformed.
    const QString didl = SnvDlnaControlPoint_c::didlLite(u"a<b&c"_s, u"http://h/x?a=1&b=2"_s);
    EXPECT_TRUE(didl.contains(u"<dc:title>a&lt;b&amp;c</dc:title>"_s));
    EXPECT_TRUE(didl.contains(u"http://h/x?a=1&amp;b=2"_s));
}

TEST(LanDlnaLife, UsesShareOneResourceAndTheLastReleaseStopsIt)
{
    int released = 0;
    auto life = MyEventLife_c::create([&released] { ++released; });
    auto a = life->use();
    auto b = life->use();
    EXPECT_NE(a->id, b->id);
    a->dispose();
    EXPECT_EQ(released, 0);
    // If this second dispose counted, it would use up b's share and release the resource while b
    // still needs it.
    a->dispose(); // twice: nothing more
    EXPECT_EQ(released, 0);
    b->dispose();
    EXPECT_EQ(released, 1);
    // The life can be used again after its last release: a new use starts a new round, and its end
    // runs the callback a second time.
    auto c = life->use();
    c->dispose();
    EXPECT_EQ(released, 2);
}

// Gives each test a server and a real song file to cast. dir is declared before t, so it is
// destroyed after the server that serves the song from it.
class LanDlnaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stream environment and the source addresses are shared by the whole process, so they
        // are cleared before each test and again in TearDown. The reset has to come before
        // parseCrude is set below, or it would wipe it.
        SnvLanStreamEnv_c::resetForTest();
        SnvLanSrcUrls_c::resetForTest();
        t.server.routeEnv.isFileMedia = [](const QString &p) { return p.endsWith(u".mp3"_s); };
        // The player keeps a local file as it is.
        SnvLanStreamEnv_c::to().parseCrude = [](MySrc_c s) -> QCoro::Task<std::optional<MySrc_c>> { co_return s; };
        runTask(t.start());
        MediaSpec spec;
        spec.fileName = u"cast.mp3"_s;
        song = makeMedia(dir.path(), spec);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on song
        // being a readable file.
        ASSERT_FALSE(song.isEmpty());
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        songBytes = f.readAll();
    }
    void TearDown() override
    {
        SnvLanSrcUrls_c::resetForTest();
        SnvLanStreamEnv_c::resetForTest();
    }

    TempDataDir dir;
    LanTestServer t;
    QString song;
    QByteArray songBytes;
};

TEST_F(LanDlnaTest, DiscoverCastAndFollowTheRenderer)
{
    UpnpRendererStub renderer(u"Loopback TV"_s, 2000);
    auto life = MyEventLife_c::create([] {});
    MyDLNAServer_c dlna(&t.server, std::make_shared<SnvDlnaControlPoint_c>(dlnaLoopback(renderer)), life);
    // The spy is attached before init() so that the first change can't slip past it.
    QSignalSpy changed(&dlna, &MyDLNAServer_c::deviceMapChanged);
    ASSERT_TRUE(runTask(dlna.init()));
    ASSERT_TRUE(dlnaWaitFor([&] { return !dlna.deviceMap.isEmpty(); }));
    const MyDlnaDevice_c tv = dlna.deviceMap.first();
    EXPECT_EQ(tv.friendlyName, u"Loopback TV"_s);
    EXPECT_EQ(tv.udn, renderer.udn());
    EXPECT_EQ(tv.descriptionUrl, renderer.descriptionUrl());
    EXPECT_EQ(changed.count(), 1) << "the renderer answers every search, and is described once";

    // A local file: the renderer is handed this device's /getSrc address facing it, and fetches it.
    const MySrc_c local(song, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    ASSERT_TRUE(runTask(dlna.shareSong(tv, u"Cast <one>"_s, local)));
    // The order matters: the renderer must know the address before it is told to play.
    EXPECT_EQ(renderer.actions(), (QStringList{u"SetAVTransportURI"_s, u"Play"_s}));
    const QString uri = renderer.currentUri();
    EXPECT_EQ(uri, t.server.getHttpUrl_getSrc(local, u"127.0.0.1"_s));
    EXPECT_TRUE(uri.startsWith(u"http://127.0.0.1:"_s + QString::number(t.server.httpPort()) + u"/getSrc?isMediaSrc=true&crudeSrc="_s));
    EXPECT_FALSE(uri.contains(u"token"_s));
    EXPECT_TRUE(renderer.currentMetaData().contains(u"<dc:title>Cast &lt;one&gt;</dc:title>"_s));
    // The renderer fetches on its own time after the cast has returned, so status and bytes are
    // read only once it is done.
    ASSERT_TRUE(dlnaWaitFor([&] { return renderer.fetchDone(); }));
    EXPECT_EQ(renderer.fetchStatus(), 200);
    EXPECT_EQ(renderer.fetched(), songBytes);

    const auto pos = runTask(dlna.controlPoint->getPositionInfo(tv));
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->trackDurationMs, 2000);
    EXPECT_EQ(pos->relTimeMs, 2000);
    EXPECT_EQ(pos->trackUri, uri);
    EXPECT_TRUE(runTask(dlna.controlPoint->pause(tv)));
    EXPECT_TRUE(runTask(dlna.controlPoint->seek(tv, 61000)));
    EXPECT_TRUE(runTask(dlna.controlPoint->stopPlaying(tv)));
    // mid(2) skips the two actions of the cast, leaving just the four calls made since.
    EXPECT_EQ(renderer.actions().mid(2), (QStringList{u"GetPositionInfo"_s, u"Pause"_s, u"Seek"_s, u"Stop"_s}));

    // A link goes unchanged; an asset is never cast and the renderer hears nothing.
    const MySrc_c link(u"https://cdn.example.org/a.mp3?x=1"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink));
    ASSERT_TRUE(runTask(dlna.shareSong(tv, u"Link"_s, link)));
    EXPECT_EQ(renderer.currentUri(), link.src);
    // Counted after the link was cast, so any action caused by the refused asset would show as a
    // difference.
    const int before = int(renderer.actions().size());
    const MySrc_c asset(u"images/a.mp3"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Asset));
    EXPECT_FALSE(runTask(dlna.shareSong(tv, u"Asset"_s, asset)));
    EXPECT_EQ(renderer.actions().size(), before);
}

// A hostile SSDP answerer on loopback: every search is answered with 100 distinct locations on a
// stub, whose descriptions are renderers; one of them is over the size cap. The control point
// fetches a bounded number of descriptions a wave and keeps no renderer whose description is
// too large.
TEST(LanDlnaLimits, DescriptionsAreBoundedInSizeAndNumber)
{
    sonvia::test::StubHttpServer http;
    // The padding sits in an XML comment, so the large document is still a well-formed renderer
    // description and only its size can get it dropped.
    auto description = [](const QString &udn, qsizetype padding) -> QByteArray {
        return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><!--" + QByteArray(padding, 'p')
               + "--><device><deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType><friendlyName>f</friendlyName><UDN>"
               + udn.toUtf8()
               + "</UDN><serviceList><service><serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>"
                 "<controlURL>/avt</controlURL></service></serviceList></device></root>";
    };
    http.otherwise([&](const sonvia::test::StubRequest &r) {
        sonvia::test::StubResponse a;
        const bool big = r.path == u"/desc/big.xml"_s;
        // The UDN is built from the path, so each location counts as a separate renderer. For the
        // big one the padding alone fills the cap and the markup around it pushes the body over.
        a.body = description(u"uuid:"_s + r.path, big ? SnvDlnaControlPoint_c::maxAnswerBytes : 10);
        return a;
    });
    QUdpSocket ssdp;
    ASSERT_TRUE(ssdp.bind(QHostAddress::LocalHost, 0));
    int searches = 0;
    QObject::connect(&ssdp, &QUdpSocket::readyRead, &ssdp, [&] {
        // One readyRead can stand for several datagrams, so the queue is emptied each time.
        while (ssdp.hasPendingDatagrams()) {
            const QNetworkDatagram d = ssdp.receiveDatagram();
            if (!d.data().startsWith("M-SEARCH"))
                continue;
            ++searches;
            // The big description is announced first so that it is among those fetched before the
            // limit is reached; the check that it was requested relies on this.
            QStringList paths{u"/desc/big.xml"_s};
            for (int i = 0; i < 99; ++i)
                paths << u"/desc/%1.xml"_s.arg(i);
            for (const QString &path : paths) {
                const QByteArray answer = "HTTP/1.1 200 OK\r\nLOCATION: " + http.url(path).toEncoded()
                                          + "\r\nST: urn:schemas-upnp-org:device:MediaRenderer:1\r\n\r\n";
                ssdp.writeDatagram(answer, d.senderAddress(), quint16(d.senderPort()));
            }
        }
    });
    SnvDlnaOptions_c o;
    o.bindAddress = QHostAddress(QHostAddress::LocalHost);
    o.target = QHostAddress(QHostAddress::LocalHost);
    o.targetPort = ssdp.localPort();
    o.researchMs = 3600000; // one search wave
    SnvDlnaControlPoint_c point(o);
    ASSERT_TRUE(point.start());
    ASSERT_TRUE(dlnaWaitFor([&] { return searches == 1 && point.devices().size() >= 20; }));
    // Gives surplus fetches time to arrive; upper bounds checked too early would prove little.
    QTest::qWait(1500);
    EXPECT_LE(http.requestCount(), SnvDlnaControlPoint_c::maxDescribedPerSearch);
    // Shows the big description really was asked for, so its absence below comes from the cap and
    // not from never being fetched.
    EXPECT_GE(http.requestCount(u"/desc/big.xml"_s), 1);
    EXPECT_FALSE(point.devices().contains(u"uuid:/desc/big.xml"_s)) << "a description over the cap is dropped";
    // One of the allowed fetches went to the big description, which yields no device, hence one
    // less.
    EXPECT_LE(point.devices().size(), SnvDlnaControlPoint_c::maxDescribedPerSearch - 1);
}

TEST_F(LanDlnaTest, AFailingRendererIsReportedAsAFailure)
{
    // The device is filled in by hand and init() is not called, so the cast is reached without
    // discovery.
    MyDlnaDevice_c gone;
    gone.udn = u"uuid:gone"_s;
    gone.friendlyName = u"Gone"_s;
    gone.descriptionUrl = u"http://127.0.0.1:9/d.xml"_s;
    gone.avTransportControlUrl = u"http://127.0.0.1:9/ctl"_s;
    auto life = MyEventLife_c::create([] {});
    MyDLNAServer_c dlna(&t.server, std::make_shared<SnvDlnaControlPoint_c>(SnvDlnaOptions_c()), life);
    const MySrc_c local(song, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    EXPECT_FALSE(runTask(dlna.shareSong(gone, u"x"_s, local)));
}

TEST_F(LanDlnaTest, TheProgramsControlPointStartsOnceAndStopsWithTheLastUse)
{
    UpnpRendererStub renderer(u"Shared"_s);
    // Points the program's own control point at the stub, as host:port. It must be set before the
    // first dlnaServer() call.
    qputenv("SONVIA_DLNA_SSDP", "127.0.0.1:" + QByteArray::number(renderer.ssdpPort()));
    const MyDlnaHandle_c first = runTask(t.server.dlnaServer());
    const MyDlnaHandle_c second = runTask(t.server.dlnaServer());
    // Removed before the first assertion, so a failing one can't leave the variable behind for
    // later tests.
    qunsetenv("SONVIA_DLNA_SSDP");
    ASSERT_TRUE(first.server);
    EXPECT_EQ(first.server, second.server);
    EXPECT_TRUE(first.server->controlPoint->isStarted());
    ASSERT_TRUE(dlnaWaitFor([&] { return first.server && !first.server->deviceMap.isEmpty(); }));
    const int searches = renderer.searchCount();
    EXPECT_GE(searches, 1);
    first.use->dispose();
    EXPECT_TRUE(t.server.dlnaWrapper) << "one screen still shows renderers";
    second.use->dispose();
    EXPECT_FALSE(t.server.dlnaWrapper);
    // The server's member is empty as soon as the last use ends, but the object itself may live
    // until the event loop has run. first.server then turns null by itself, which is why the wait
    // above rechecks it.
    QTest::qWait(50);
    EXPECT_FALSE(first.server) << "the wrapper is gone";
    // Asking after the last use has ended must give a working server again, and this use is
    // disposed as well so that it does not outlast the test.
    const MyDlnaHandle_c again = runTask(t.server.dlnaServer());
    ASSERT_TRUE(again.server);
    again.use->dispose();
}

} // namespace
