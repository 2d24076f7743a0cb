// Two real programs on loopback addresses of their own: the second finds a song at the first
// (/parseSrc) and plays it streamed from the first's /getSrc through its real player; and the
// first casts a song to a loopback DLNA renderer, which fetches it, and reports its position.

#include "app_process.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"
#include "support/upnp_renderer_stub.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QCoro::Task<> lanStreamStorePlugin(JsonNode_c item)
{
    auto set = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 11));
    co_await std::move(set);
}

// A data folder whose program has done its first run and has the LAN sharing plugin installed.
void lanStreamPrepare(const QString &home)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    JsonNode_c item = JsonNode_c::object();
    item.insert(u"tag"_s, 11);
    item.insert(u"name"_s, u"共享与控制"_s);
    item.insert(u"version"_s, 10000);
    item.insert(u"isInstalled"_s, true);
    QCoro::waitFor(lanStreamStorePlugin(item));
    SnvDataBase::closeForTests();
}

// Starts a program bound to `address` (the LAN environment read at its start).
bool lanStreamStart(QProcess &app, const QString &dir, const QString &address, quint16 udpPort,
                    const QByteArray &ssdp = {})
{
    qputenv("SONVIA_LAN_BIND", address.toUtf8());
    qputenv("SONVIA_LAN_UDP_PORT", QByteArray::number(udpPort));
    qputenv("SONVIA_LAN_TARGETS", "127.0.0.1,127.0.0.2");
    qputenv("SONVIA_TESTING", "1");
    // Each program keeps to its own data folder (TempDataDir points HOME at the newest one).
    const QByteArray home = (dir + u"/home"_s).toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    if (!ssdp.isEmpty())
        qputenv("SONVIA_DLNA_SSDP", ssdp);
    const bool ok = appStart(app, dir);
    for (const char *name : {"SONVIA_LAN_BIND", "SONVIA_LAN_UDP_PORT", "SONVIA_LAN_TARGETS", "SONVIA_TESTING", "SONVIA_DLNA_SSDP"})
        qunsetenv(name);
    return ok;
}

// Asks `command` until the answer line (starting with `prefix`) matches `want`; the last line.
QString lanStreamAsk(QProcess &app, const QByteArray &command, const QString &prefix, const QRegularExpression &want, int ms)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        line = waitLine(app, prefix, 10000);
        if (want.match(line).hasMatch())
            return line;
        QProcess::execute(u"sleep"_s, {u"0.3"_s});
    }
    return u"(no match) "_s + line;
}

QString lanStreamSong(const QString &folder, const QString &name)
{
    return makeMedia(folder, scannableSong(name));
}

quint16 lanStreamFreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

TEST(LanStreamEndToEnd, APeerPlaysASongStreamedFromAnotherProgram)
{
    TempDataDir dirA, dirB, music;
    const QString song = lanStreamSong(music.path(), u"peer song.mp3"_s);
    ASSERT_FALSE(song.isEmpty());
    lanStreamPrepare(dirA.path() + u"/home"_s);
    lanStreamPrepare(dirB.path() + u"/home"_s);
    const quint16 udp = lanStreamFreeUdpPort();

    QProcess a, b;
    ASSERT_TRUE(lanStreamStart(a, dirA.path(), u"127.0.0.1"_s, udp)) << a.readAllStandardError().toStdString();
    ASSERT_TRUE(lanStreamStart(b, dirB.path(), u"127.0.0.2"_s, udp)) << b.readAllStandardError().toStdString();
    const QRegularExpression started(u"^lan init=1 http=[1-9]"_s);
    ASSERT_TRUE(started.match(lanStreamAsk(a, "lan", u"lan init="_s, started, 30000)).hasMatch());
    ASSERT_TRUE(started.match(lanStreamAsk(b, "lan", u"lan init="_s, started, 30000)).hasMatch());

    // The first program holds the song in its library.
    a.write("lists-scan " + music.path().toUtf8() + '\n');
    ASSERT_EQ(waitLine(a, u"lists-scanned"_s, 60000), u"lists-scanned count=1"_s);

    // The second has heard of the first.
    const QRegularExpression heardA(u"^lanstream peers n=\\d+ .*127\\.0\\.0\\.1:"_s);
    const QString peers = lanStreamAsk(b, "lanstream peers", u"lanstream peers"_s, heardA, 60000);
    ASSERT_TRUE(heardA.match(peers).hasMatch()) << peers.toStdString();
    // Its message panel counts the devices it knows (the setting shows it while one was heard).
    const QRegularExpression counted(u"^lanstream notify 共享与控制『[1-9]』$"_s);
    const QString notify = lanStreamAsk(b, "lanstream notify", u"lanstream notify"_s, counted, 20000);
    EXPECT_TRUE(counted.match(notify).hasMatch()) << notify.toStdString();

    // It asks the peers for the song and gets the first program's /getSrc address.
    const MySrc_c src(song, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    b.write("lanstream find " + src.toString().toUtf8() + '\n');
    const QString found = waitLine(b, u"lanstream found"_s, 20000);
    const auto m = QRegularExpression(u"^lanstream found (http://127\\.0\\.0\\.1:\\d+/getSrc\\?isMediaSrc=true&crudeSrc=null&parsedSrc=\\S+)$"_s).match(found);
    ASSERT_TRUE(m.hasMatch()) << found.toStdString();
    const QString url = m.captured(1);

    // Its real player plays the stream.
    b.write("lanstream playurl " + url.toUtf8() + '\n');
    ASSERT_EQ(waitLine(b, u"lanstream playing"_s, 30000), u"lanstream playing "_s + url);
    const QRegularExpression playing(u"^player state=Play pos=([1-9]\\d*) "_s);
    const QString state = lanStreamAsk(b, "player", u"player "_s, playing, 30000);
    EXPECT_TRUE(playing.match(state).hasMatch()) << state.toStdString();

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

    QProcess app;
    ASSERT_TRUE(lanStreamStart(app, dir.path(), u"127.0.0.1"_s, lanStreamFreeUdpPort(),
                               "127.0.0.1:" + QByteArray::number(renderer.ssdpPort())))
        << app.readAllStandardError().toStdString();
    const QRegularExpression started(u"^lan init=1 http=([1-9]\\d*)"_s);
    const QString lan = lanStreamAsk(app, "lan", u"lan init="_s, started, 30000);
    const auto portMatch = started.match(lan);
    ASSERT_TRUE(portMatch.hasMatch()) << lan.toStdString();
    app.write("lists-scan " + music.path().toUtf8() + '\n');
    ASSERT_EQ(waitLine(app, u"lists-scanned"_s, 60000), u"lists-scanned count=1"_s);

    app.write("lanstream dlna-open\n");
    ASSERT_EQ(waitLine(app, u"lanstream dlna"_s, 20000), u"lanstream dlna open=1"_s);
    const QRegularExpression one(u"^lanstream renderers n=1 Loopback Renderer$"_s);
    const QString renderers = lanStreamAsk(app, "lanstream renderers", u"lanstream renderers"_s, one, 30000);
    ASSERT_TRUE(one.match(renderers).hasMatch()) << renderers.toStdString();

    const MySrc_c src(song, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    app.write("lanstream cast Loopback Renderer|" + src.toString().toUtf8() + '\n');
    ASSERT_EQ(waitLine(app, u"lanstream cast"_s, 30000), u"lanstream cast ok"_s);
    EXPECT_EQ(renderer.actions(), (QStringList{u"SetAVTransportURI"_s, u"Play"_s}));
    const QString uri = renderer.currentUri();
    EXPECT_TRUE(uri.startsWith(u"http://127.0.0.1:"_s + portMatch.captured(1) + u"/getSrc?isMediaSrc=true&crudeSrc="_s))
        << uri.toStdString();

    // The renderer fetched the whole song from the program; the program reports its position.
    QElapsedTimer t;
    t.start();
    while (!renderer.fetchDone() && t.elapsed() < 30000)
        QProcess::execute(u"sleep"_s, {u"0.2"_s});
    ASSERT_TRUE(renderer.fetchDone());
    EXPECT_EQ(renderer.fetchStatus(), 200);
    EXPECT_EQ(renderer.fetched().size(), bytes.size()) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(renderer.fetched() == bytes);
    app.write("lanstream position Loopback Renderer\n");
    EXPECT_EQ(waitLine(app, u"lanstream position"_s, 20000), u"lanstream position rel=16000 dur=16000 uri="_s + uri)
        << "program " << (app.state() == QProcess::Running ? "running" : "ended") << ": "
        << app.readAllStandardError().toStdString();

    app.write("lanstream dlna-close\n");
    EXPECT_EQ(waitLine(app, u"lanstream dlna"_s, 10000), u"lanstream dlna closed"_s);
    appQuit(app);
}

} // namespace
