// The library's install against a real store: the player's questions, the player's events and
// the listen reports they lead to.
#include "library_fixture.h"

#include "core/loop_clock.h"
#include "core/net/snv_net_client.h"
#include "core/provider.h"
#include "data/data_asks.h"
#include "data/src_type_table.h"
#include "library/playlist_events.h"
#include "playback/playback_asks.h"
#include "playback/playback_events.h"
#include "support/stub_http_server.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;
using sonvia::test::StubHttpServer;
using sonvia::test::StubResponse;

namespace {

// Runs each test with snvInstall_library() applied on top of the LibraryTest fixture. The tests
// put questions to PlaybackAsks and SnvDataAsks or notify SnvPlaybackEvents_c, then look at the
// store or at the stub server, so a connection left out of the install fails here even if the
// store itself works.
class LibraryWiringTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        snvInstall_library();
    }
    void TearDown() override
    {
        // The type table is static, so a row replaced by one test would otherwise still be there
        // for the next one.
        SnvSrcTypeTable_c::resetForTest();
        LibraryTest::TearDown();
    }
    static MySrc_c srcOf(MySrcType_e type, const QString &text)
    {
        return MySrc_c(text, std::make_shared<SongAudioSrcInfo_c>(type));
    }
    PlaybackUrlAnswer_c resolve(const MySrc_c &src) { return runTask(PlaybackAsks::mediaSrcToUrl(src)); }

    // The minute between listen reports is stepped over with clock.clock.advance(); the deadlines
    // of resolved sources are set from the system clock instead.
    ManualLoopClockGuard_c clock;
};

TEST_F(LibraryWiringTest, ThePlayersQuestionsAreAnsweredByTheRegisteredStore)
{
    const PlaylistEntity_c l = list(3);
    runTask(store->set_ssong(l, l.song[1], false));
    EXPECT_EQ(PlaybackAsks::currentSongId(), std::optional<qint64>(2));
    // The question is phrased the other way round from the setting: Disable makes the answer true.
    store->setSwitchNextWhenPlayFaild(MyAbilityState_e::Disable);
    EXPECT_TRUE(PlaybackAsks::switchNextWhenPlayFaildDisabled());
    store->setPlayModel(MyPlayMode_e::SimulateRandReflush);
    EXPECT_TRUE(SnvDataAsks::isSimulateRandPlayMode());
    EXPECT_TRUE(PlaybackAsks::isFileVideo(u"/music/clip.mkv"_s));
    EXPECT_FALSE(PlaybackAsks::isFileVideo(u"/music/song.flac"_s));

    // New cache files are named for the chosen quality, also after a restart (row 1100004 holds
    // its code).
    store->setUseAudioQuality(MyAudioQuality_e::SQ);
    EXPECT_EQ(PlaybackAsks::preferredAudioQuality(), u"sq"_s);
    // The row may be written after the setter has returned, so the wait must come before
    // newStore(); otherwise initDo() could find no quality to restore.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(1100004) == std::optional<QString>(u"30"_s); }, 2000));
    // A fresh store answers "upper", like the default without a store, until initDo() has read the
    // rows.
    newStore();
    EXPECT_EQ(PlaybackAsks::preferredAudioQuality(), u"upper"_s);
    runVoid(store->initDo());
    EXPECT_EQ(PlaybackAsks::preferredAudioQuality(), u"sq"_s);

    // Without a store the asking layer's defaults answer.
    dropStore();
    EXPECT_FALSE(PlaybackAsks::currentSongId().has_value());
    EXPECT_EQ(PlaybackAsks::preferredAudioQuality(), u"upper"_s);
    EXPECT_FALSE(PlaybackAsks::switchNextWhenPlayFaildDisabled());
    EXPECT_FALSE(SnvDataAsks::isSimulateRandPlayMode());
}

TEST_F(LibraryWiringTest, SourcesResolveThroughTheRowOfTheirKind)
{
    // Both are captured by reference below, so the test can change the deadline and restart the
    // count without setting the row again.
    int calls = 0;
    qint64 deadline = 0;
    SnvSrcTypeRow_c ali = SnvSrcTypeTable_c::row(MySrcType_e::AliDrive);
    ali.resolve = [&calls, &deadline](MySrc_c src) -> QCoro::Task<std::optional<SongSrcCacheValue_c>> {
        ++calls;
        SongSrcCacheValue_c v;
        v.deadline = deadline;
        v.audio << srcOf(MySrcType_e::UrlLink, u"http://127.0.0.1:9/"_s + src.src);
        co_return v;
    };
    SnvSrcTypeTable_c::setRow(MySrcType_e::AliDrive, ali);

    struct Case
    {
        MySrcType_e type;
        bool success;
        // With success true and hasValue false there is no resolved answer and the caller plays
        // the source it asked about; false in both means it cannot be played.
        bool hasValue;
    };
    const Case cases[] = {
        {MySrcType_e::AliDrive, true, true},  // its row resolves
        {MySrcType_e::Bili, false, false},    // its row cannot resolve it now
        {MySrcType_e::Webdav, true, false},   // no resolution: the source itself plays
        {MySrcType_e::Local, true, false},
        {MySrcType_e::Disable, false, false}, // never plays
    };
    for (const Case &c : cases) {
        const PlaybackUrlAnswer_c answer = resolve(srcOf(c.type, u"f"_s));
        EXPECT_EQ(answer.success, c.success) << int(c.type);
        EXPECT_EQ(answer.hasValue, c.hasValue) << int(c.type);
    }
    const PlaybackUrlAnswer_c resolved = resolve(srcOf(MySrcType_e::AliDrive, u"g"_s));
    ASSERT_EQ(resolved.audioList.size(), 1);
    EXPECT_EQ(resolved.audioList.first().src, u"http://127.0.0.1:9/g"_s);

    // An answer is reused until 60 s before its deadline.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The loop and the "g" source have already called the resolver twice.
    calls = 0;
    deadline = now + 3600;
    resolve(srcOf(MySrcType_e::AliDrive, u"lasting"_s));
    resolve(srcOf(MySrcType_e::AliDrive, u"lasting"_s));
    EXPECT_EQ(calls, 1);
    // 30 s left is inside the 60 s margin, so both calls for the new text resolve again: 1 + 2 =
    // 3. With 3600 s left the second call was answered from the kept value.
    deadline = now + 30;
    resolve(srcOf(MySrcType_e::AliDrive, u"closing"_s));
    resolve(srcOf(MySrcType_e::AliDrive, u"closing"_s));
    EXPECT_EQ(calls, 3);
}

TEST_F(LibraryWiringTest, ThePlayersEventsReachTheStore)
{
    const PlaylistEntity_c l = list(3);
    runTask(store->set_ssong(l, l.song[0], false));

    // A failure of the current song's source is counted for it.
    SnvPlaybackEvents_c::srcAvailableShift().notify(PlaybackSrcShift_c{0, 1}, true);
    const auto counts = store->songSrcAvailable.get(PlaylistStore::songSrcAvailableKey(l.song[0]));
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->faildNum, 1);
    EXPECT_EQ(counts->succNum, 0);

    // The player's request for the next song switches it.
    SnvPlaybackEvents_c::mustToNextSong().notify(false, true);
    // The switch may run after notify() has returned, hence the wait; sid goes from 1 to 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentSong.value().sid == 2; }, 2000));

    // With stop-after-this-song on, the request ends the sleep timer and the song stays.
    int finished = 0;
    StreamzqSubscription_c sub =
        SnvPlaylistEvents_c::sleepTimerFinish().watch([&finished](const std::monostate &) { ++finished; }, false);
    store->stopAfterSongComplete = true;
    SnvPlaybackEvents_c::mustToNextSong().notify(false, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 2000));
    // The flag works once: the request that ends the timer also clears it, so a later request
    // would switch songs again.
    EXPECT_FALSE(store->stopAfterSongComplete);
    EXPECT_EQ(store->currentSong.value().sid, 2);
}

TEST_F(LibraryWiringTest, APlayedSongIsReportedOncePerMinute)
{
    const QString path = u"/api/playlist/add/listen/list"_s;
    StubHttpServer server;
    server.on(path, StubResponse::json(R"({"code":2000,"data":null,"tip":""})"));
    SnvNetClient_c net(u"zh_Hans"_s, {}, u"127.0.0.1"_s, {}, u"http://127.0.0.1:%1"_s.arg(server.port()), {});
    store->serverClient = &net;
    // Read at each question through the reference in the provider, so resetting it later signs the
    // user out at once.
    std::optional<qint64> uid = 5;
    SnvProviderGuard_c<std::optional<qint64>()> signedIn(SnvDataAsks::currentUid, [&uid] { return uid; });

    PlaylistEntity_c l = list(2);
    // Starts above zero to show that a report adds one to the count: 4 becomes 5, then 6.
    l.listen = 4;
    runTask(store->set_ssong(l, l.song[1], false));
    SnvPlaybackEvents_c::played().notify({}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(path) == 1; }, 5000));
    const auto req = server.requests().first();
    EXPECT_EQ(req.method, QByteArray("POST"));
    EXPECT_EQ(req.query(u"pid"_s), u"200"_s);
    EXPECT_EQ(req.query(u"name"_s), u"s2"_s);
    EXPECT_EQ(QString::fromUtf8(req.body), l.song[1].toJsonStr());
    // Raised after the server's answer, so seeing the request is not enough and this needs its own
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentList.value().listen == 5; }, 2000));

    // Within the minute a play goes unreported; after it the next one goes out.
    SnvPlaybackEvents_c::played().notify({}, true);
    // Real time, to give an unwanted request the chance to arrive; the manual clock stands still
    // meanwhile.
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount(path), 1);
    // Done before the refused calls so that their false cannot come from the minute limit.
    clock.clock.advance(60000);

    // Nobody signed in, or a list the server does not know (pid below 1): nothing is sent.
    uid.reset();
    EXPECT_FALSE(runTask(store->post_playlist_addListen(l, l.song[0])));
    uid = 5;
    PlaylistEntity_c unknown = list(1, 0);
    EXPECT_FALSE(runTask(store->post_playlist_addListen(unknown, unknown.song[0])));
    EXPECT_EQ(server.requestCount(path), 1);

    // No further advance is needed: the two refused attempts did not start a new minute.
    SnvPlaybackEvents_c::played().notify({}, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestCount(path) == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentList.value().listen == 6; }, 2000));
}

TEST_F(LibraryWiringTest, AFailedReportLeavesTheListensAlone)
{
    const QString path = u"/api/playlist/add/listen/list"_s;
    StubHttpServer server;
    server.on(path, StubResponse::json(R"({"code":5001,"data":null,"tip":"no"})"));
    SnvNetClient_c net(u"zh_Hans"_s, {}, u"127.0.0.1"_s, {}, u"http://127.0.0.1:%1"_s.arg(server.port()), {});
    store->serverClient = &net;
    SnvProviderGuard_c<std::optional<qint64>()> signedIn(SnvDataAsks::currentUid, [] { return std::optional<qint64>(5); });
    const PlaylistEntity_c l = list(1);
    runTask(store->set_ssong(l, l.song[0], false));
    EXPECT_FALSE(runTask(store->post_playlist_addListen(l, l.song[0])));
    // The request did go out, so the false above comes from the answer and not from an earlier
    // check.
    EXPECT_EQ(server.requestCount(path), 1);
    EXPECT_EQ(store->currentList.value().listen, 0);
}

} // namespace
