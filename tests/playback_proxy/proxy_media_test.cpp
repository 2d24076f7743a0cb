// Real readers through the proxy: ffprobe and libmpv, and a replay from the cache alone.

#include "proxy_fixture.h"

#include "support/media_files.h"
#include "support/stub_http_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <mpv/client.h>

#include <clocale>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Result of one playback. If nothing was played, the values stay at false and 0, so the checks on
// loading and position fail.
struct MpvRun
{
    bool loaded = false;
    bool endedWithError = false;
    double position = 0;
    double duration = 0;
};

// Plays `url` with libmpv (no audio or video output) until it has played `seconds` or failed.
MpvRun playWithMpv(const QUrl &url, double seconds)
{
    // libmpv refuses to create a player unless numbers use the C locale, and a Qt application may
    // have set another one from the environment.
    std::setlocale(LC_NUMERIC, "C");
    MpvRun run;
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return run;
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "audio-display", "no");
    mpv_set_option_string(mpv, "terminal", "no");
    mpv_initialize(mpv);
    // The ids 1 and 2 come back as reply_userdata and tell the two properties apart in the event
    // loop below.
    mpv_observe_property(mpv, 1, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, 2, "duration", MPV_FORMAT_DOUBLE);
    const QByteArray u = url.toEncoded();
    // mpv expects a null-terminated list. `u` is a named variable because the pointer from
    // constData must still be valid at the call.
    const char *cmd[] = {"loadfile", u.constData(), nullptr};
    mpv_command(mpv, cmd);
    bool finished = false;
    waitUntil([&] {
        // A timeout of 0 makes this a poll: it drains the queued events and stops at
        // MPV_EVENT_NONE. Blocking here would stop the Qt loop, and with it the proxy that feeds
        // the player.
        while (mpv_event *e = mpv_wait_event(mpv, 0)) {
            if (e->event_id == MPV_EVENT_NONE)
                break;
            if (e->event_id == MPV_EVENT_FILE_LOADED)
                run.loaded = true;
            if (e->event_id == MPV_EVENT_END_FILE) {
                const auto *end = static_cast<mpv_event_end_file *>(e->data);
                run.endedWithError = end->reason == MPV_END_FILE_REASON_ERROR;
                finished = true;
            }
            if (e->event_id == MPV_EVENT_PROPERTY_CHANGE) {
                const auto *p = static_cast<mpv_event_property *>(e->data);
                // A property without a value yet arrives with another format and no double to
                // read.
                if (p->format == MPV_FORMAT_DOUBLE && p->data) {
                    if (e->reply_userdata == 1)
                        run.position = *static_cast<double *>(p->data);
                    else
                        run.duration = *static_cast<double *>(p->data);
                }
            }
        }
        // The end of the file also stops the wait, so a failed load doesn't use up the 30 seconds.
        return finished || run.position >= seconds;
    }, 30000);
    mpv_terminate_destroy(mpv);
    return run;
}

// Gives -1 when ffprobe fails and 0 when it reports no duration; both miss the expected 3.0 by
// more than the tolerance of 0.2.
double probeDuration(const QUrl &url)
{
    int code = -1;
    const QByteArray out = runProgram(u"ffprobe"_s, {u"-v"_s, u"quiet"_s, u"-print_format"_s, u"json"_s, u"-show_format"_s,
                                                     url.toString()}, &code);
    if (code != 0)
        return -1;
    return QJsonDocument::fromJson(out).object().value(u"format"_s).toObject().value(u"duration"_s).toString().toDouble();
}

} // namespace

TEST_F(ProxyTest, FfprobeAndLibmpvReadThroughTheProxyAndReplayFromTheCache)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    MediaSpec spec;
    spec.fileName = u"tone.mp3"_s;
    spec.seconds = 3.0;
    const QString media = makeMedia(dir.path(), spec);
    ASSERT_FALSE(media.isEmpty());
    QFile file(media);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    // Declared outside the block because the replay needs the same URL after the server has been
    // destroyed.
    QUrl source;
    {
        StubHttpServer up;
        up.on(u"/music/tone.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data, "audio/mpeg"); });
        source = up.url(u"/music/tone.mp3?auth_key=abc"_s);
        auto stream = manager->createStream(source, cacheFile());

        EXPECT_NEAR(probeDuration(stream->cacheUrl()), 3.0, 0.2);

        const MpvRun run = playWithMpv(stream->cacheUrl(), 0.5);
        EXPECT_TRUE(run.loaded);
        EXPECT_FALSE(run.endedWithError);
        EXPECT_GE(run.position, 0.5);
        EXPECT_NEAR(run.duration, 3.0, 0.2);
        // The complete file must exist before the block ends and takes the server with it; a
        // partial one would leave the replay with nowhere to fetch the rest.
        ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }));
        disposeStream(stream);
    }
    // The source is gone; the cache alone serves a new play.
    auto replay = manager->createStream(source, cacheFile());
    // No upstream is listening now, so reaching 0.3 seconds without an error shows that playback
    // ran on the kept file.
    const MpvRun again = playWithMpv(replay->cacheUrl(), 0.3);
    EXPECT_TRUE(again.loaded);
    EXPECT_FALSE(again.endedWithError);
    EXPECT_GE(again.position, 0.3);
    EXPECT_NEAR(probeDuration(replay->cacheUrl()), 3.0, 0.2);
}
