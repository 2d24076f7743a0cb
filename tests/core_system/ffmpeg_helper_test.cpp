/*
 * Runs FFMpegHelper against the real ffmpeg programs, on media made in a temporary folder or
 * served by a stub HTTP server. The helper is reached through one shared accessor, so settings
 * last from test to test: the fixture initializes it and installs the text decoder before each
 * test, then restores the time limit and clears the decoder. Most tests build a source, run a
 * probe or command to its end and check the JSON or the files it leaves. The last test starts no
 * process and checks only how header text and command lines are put together.
 */
#include "core/system/ffmpeg_helper.h"
#include "core/text/gbk_text.h"

#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "support/run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStringEncoder>
#include <QTest>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class FFMpegHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs.
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg not available";
        runTask(helper().initialize(dir.path()));
        FFMpegHelper::setTextDecoder(SnvGbkText_c::decodeUtf8OrGbk);
    }
    void TearDown() override
    {
        // Tests shorten the limit to 700 or 800 ms; left like that, it could cut off a slower run
        // in a later test.
        helper().setTimeLimit(std::chrono::milliseconds(30000));
        FFMpegHelper::setTextDecoder({});
    }
    static FFMpegHelper &helper() { return FFMpegHelper::to(); }

    std::optional<QJsonObject> probe(const QString &source, std::optional<FFMpegHelper::Headers> h = std::nullopt)
    {
        return runTask(helper().runProbe(source, h));
    }
    // A failed probe, a missing object and a missing tag all end as an empty string, since Qt's
    // JSON lookups give empty values for absent keys. Tests that must tell these apart check the
    // optional first.
    static QString tag(const std::optional<QJsonObject> &info, const QString &key)
    {
        return info ? info->value(u"format"_s).toObject().value(u"tags"_s).toObject().value(key).toString() : QString();
    }

    // A WAV whose INFO tags hold GBK bytes: ffmpeg writes placeholders of the same byte length,
    // which are then replaced in place.
    QString gbkWav(const QString &name)
    {
        // Each of these characters takes two bytes in GBK, so the title becomes 6 bytes and its
        // placeholder XXXXXX, the artist 4 bytes and YYYY. With equal lengths the chunk sizes
        // stored in the WAV stay right.
        const QByteArray title = QStringEncoder("GBK").encode(u"周杰伦"_s);
        const QByteArray artist = QStringEncoder("GBK").encode(u"晴天"_s);
        const QString path = makeMedia(dir.path(), {u"gbk_src.wav"_s, 0.3, 440,
                                                    {{u"title"_s, QString(title.size(), u'X')},
                                                     {u"artist"_s, QString(artist.size(), u'Y')}}});
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        bytes.replace(QByteArray(title.size(), 'X'), title).replace(QByteArray(artist.size(), 'Y'), artist);
        return dir.writeFile(name, bytes);
    }

    TempDataDir dir;
};

} // namespace

TEST_F(FFMpegHelperTest, InitializeSetsTheAgentAndTheFolder)
{
    EXPECT_EQ(helper().userAgent(), FFMpegHelper::defaultUserAgent);
    EXPECT_EQ(helper().installationPath(), dir.path() + u"/sonvia/ffmpeg"_s);
    EXPECT_TRUE(runTask(helper().isFFMpegPresent()));
    EXPECT_TRUE(runTask(helper().setupFFMpegOnWindows()));
}

TEST_F(FFMpegHelperTest, ProbeReadsTagsStreamsAndFormat)
{
    const QString path = makeMedia(dir.path(), {u"song.mp3"_s, 1.0, 440, {{u"title"_s, u"七里香"_s}, {u"artist"_s, u"周杰伦"_s}}});
    const auto info = probe(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(tag(info, u"title"_s), u"七里香"_s);
    EXPECT_EQ(tag(info, u"artist"_s), u"周杰伦"_s);
    EXPECT_EQ(info->value(u"streams"_s).toArray().size(), 1);
    EXPECT_TRUE(info->contains(u"chapters"_s));
    EXPECT_GT(info->value(u"format"_s).toObject().value(u"duration"_s).toString().toDouble(), 0.5);
}

TEST_F(FFMpegHelperTest, GbkTagBytesOfEveryContainerGoThroughTheDecoder)
{
    const QString wav = gbkWav(u"gbk.wav"_s);
    const QString bare = gbkWav(u"gbk_no_extension"_s);
    // The same bytes under another extension.
    const QString other = dir.filePath(u"gbk.mka"_s);
    QFile::copy(wav, other);
    // The counterpart to the GBK files: a title already in UTF-8 must pass the same decoder
    // unchanged, also when the name gives no hint of the container.
    const QString utf8Bare = makeMedia(dir.path(), {u"utf8.wav"_s, 0.3, 440, {{u"title"_s, u"稻香"_s}}});
    QFile::rename(utf8Bare, dir.filePath(u"utf8_no_extension"_s));
    for (const QString &path : {wav, bare, other}) {
        const auto info = probe(path);
        EXPECT_EQ(tag(info, u"title"_s), u"周杰伦"_s) << path.toStdString();
        EXPECT_EQ(tag(info, u"artist"_s), u"晴天"_s) << path.toStdString();
    }
    EXPECT_EQ(tag(probe(dir.filePath(u"utf8_no_extension"_s)), u"title"_s), u"稻香"_s);

    // Without a decoder the bytes fall back to UTF-8 with replacement.
    FFMpegHelper::setTextDecoder({});
    const auto plain = probe(wav);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(tag(plain, u"title"_s).contains(QChar(0xFFFD)));
}

TEST_F(FFMpegHelperTest, ProbeOfMissingOrBrokenInputAnswersNothing)
{
    EXPECT_FALSE(probe(dir.filePath(u"missing.mp3"_s)));
    EXPECT_FALSE(probe(dir.writeFile(u"junk.mp3"_s, "not a media file at all")));
    // The file probed next is a good one, so the empty answer comes from the program that cannot
    // be started. One missing program is also enough for isFFMpegPresent() to answer false.
    helper().setProgramPaths({}, dir.filePath(u"no-such-ffprobe"_s));
    EXPECT_FALSE(probe(makeMedia(dir.path(), {u"ok.mp3"_s, 0.3})));
    EXPECT_FALSE(runTask(helper().isFFMpegPresent()));
    // TearDown does not reset the program paths, so they are put back here. The checks above are
    // EXPECTs, which let the test reach this line even when they fail.
    helper().setProgramPaths({}, {});
}

TEST_F(FFMpegHelperTest, NetworkProbeSendsOneAgentAndNoCredentials)
{
    QFile f(makeMedia(dir.path(), {u"net.mp3"_s, 0.5}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer server;
    // The handler holds the bytes by reference; they are declared before the server and so outlive
    // it.
    server.on(u"/a.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });

    struct Case
    {
        std::optional<FFMpegHelper::Headers> headers;
        QByteArray wantAgent;
    };
    // The first case expects the default agent. The second spells the name in lower case and must
    // still replace the default, while its Authorization and Cookie entries must not reach the
    // server.
    const Case cases[] = {
        {std::nullopt, FFMpegHelper::defaultUserAgent.toUtf8()},
        {FFMpegHelper::Headers{{u"user-agent"_s, u"MyAgent/1"_s}, {u"Authorization"_s, u"Bearer s3cret"_s},
                               {u"Cookie"_s, u"sid=s3cret"_s}, {u"Referer"_s, u"https://r.example/"_s}},
         "MyAgent/1"},
    };
    for (const Case &c : cases) {
        // Drops the requests of the case before, whose agent differs. A probe may send several
        // requests, so the loop below checks each one.
        server.clearRequests();
        ASSERT_TRUE(probe(server.url(u"/a.mp3"_s).toString(), c.headers));
        const auto reqs = server.requests();
        ASSERT_FALSE(reqs.isEmpty());
        for (const StubRequest &r : reqs) {
            EXPECT_EQ(r.headers.value("user-agent"), c.wantAgent);
            EXPECT_FALSE(r.headers.contains("authorization"));
            EXPECT_FALSE(r.headers.contains("cookie"));
        }
    }
}

TEST_F(FFMpegHelperTest, StalledProbeIsKilledAtTheLimit)
{
    StubHttpServer server;
    StubResponse stall = StubResponse::text(QByteArray(4096, 'x'));
    stall.headers = {{"Content-Type", "audio/mpeg"}};
    // The body stops after 16 of its 4096 bytes, which leaves the probe waiting for data until the
    // 700 ms limit ends it.
    stall.stallAfter = 16;
    server.on(u"/stall.mp3"_s, stall);
    helper().setTimeLimit(std::chrono::milliseconds(700));
    EXPECT_FALSE(probe(server.url(u"/stall.mp3"_s).toString()));
}

TEST_F(FFMpegHelperTest, RunSyncAnswersByExitCodeAndKillsAStalledChild)
{
    const QString src = makeMedia(dir.path(), {u"v.mp4"_s, 1.0, 440, {}, {}, true});
    const QString png = dir.filePath(u"cover.png"_s);
    // Inputs come before arguments on the command line, so -ss follows -i and applies to the
    // output: one frame, half a second into a source of one second.
    FFMpegCommand cover{{FFMpegInput{{u"-hide_banner"_s, u"-i"_s, src, u"-y"_s}}},
                        {std::make_shared<CustomArgument>(QStringList{u"-ss"_s, u"00:00:00.500"_s, u"-frames:v"_s,
                                                                      u"1"_s, u"-f"_s, u"image2"_s, png})}};
    const auto ok = runTask(helper().runSync(cover));
    ASSERT_TRUE(ok);
    // Success is an optional holding an empty value, failure an empty optional, so the two checks
    // are not the same.
    EXPECT_TRUE(ok->isEmpty());
    EXPECT_GT(QFileInfo(png).size(), 0);

    FFMpegCommand failing{{FFMpegInput{{u"-i"_s, dir.filePath(u"missing.wav"_s)}}}, {}};
    EXPECT_FALSE(runTask(helper().runSync(failing)));

    // A child writing in real time for a minute is killed at the limit: its output stops growing.
    const QString out = dir.filePath(u"long.wav"_s);
    // -re reads the source at playing speed; without it the 60 seconds of tone could be finished
    // before the limit. -flush_packets makes the file grow as packets are written, so a child
    // still alive would show in its size.
    FFMpegCommand stalled{{FFMpegInput{{u"-re"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=duration=60"_s, u"-y"_s}}},
                          {std::make_shared<CustomArgument>(QStringList{u"-flush_packets"_s, u"1"_s, out})}};
    helper().setTimeLimit(std::chrono::milliseconds(800));
    EXPECT_FALSE(runTask(helper().runSync(stalled)));
    const qint64 size = QFileInfo(out).size();
    // Time in which a surviving child would write more; the size must equal the one taken right
    // after the run.
    QTest::qWait(400);
    EXPECT_EQ(QFileInfo(out).size(), size);
}

TEST(FFMpegHeaders, HeaderTextAndAgent)
{
    using H = FFMpegHelper::Headers;
    EXPECT_EQ(FFMpegHelper::getHeaderStr(std::nullopt), std::nullopt);
    // An empty list counts as no headers. Otherwise lines are joined with CRLF, with none after
    // the last.
    EXPECT_EQ(FFMpegHelper::getHeaderStr(H{}), std::nullopt);
    EXPECT_EQ(FFMpegHelper::getHeaderStr(H{{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}}), u"A: 1\r\nB: 2"_s);
    // With no name given, the search is for the user agent in any letter case; here it passes over
    // the first entry.
    EXPECT_EQ(FFMpegHelper::findHeader(H{{u"x"_s, u"1"_s}, {u"USER-agent"_s, u"ua"_s}}), u"ua"_s);
    EXPECT_FALSE(FFMpegHelper::hasHeader(H{{u"Referer"_s, u"r"_s}}));

    FFMpegCommand c{{FFMpegInput{{u"-i"_s, u"a"_s}}, FFMpegInput{{u"-i"_s, u"b"_s}}},
                    {std::make_shared<CustomArgument>(QStringList{u"-y"_s}),
                     std::make_shared<CustomArgument>(QStringList{u"out.png"_s})}};
    EXPECT_EQ(c.toCli(), (QStringList{u"-i"_s, u"a"_s, u"-i"_s, u"b"_s, u"-y"_s, u"out.png"_s}));
}
