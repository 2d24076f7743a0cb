// Play reports and likes on the manual loop clock: the 10 s debounce, the like on the first play,
// the click report and the heartbeat 8 s later, and the run's limits.
#include "bili_fixture.h"

#include "core/loop_clock.h"
#include "data/src_infos.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

constexpr auto kReportLike = u"/x/web-interface/archive/like";
constexpr auto kReportClick = u"/x/click-interface/click/web/h5";
constexpr auto kReportBeat = u"/x/click-interface/web/heartbeat";

MySrc_c reportSrc(const QString &raw, MySrcType_e type = MySrcType_e::Bili)
{
    return MySrc_c(raw, std::make_shared<SongAudioSrcInfo_c>(type));
}

QUrlQuery reportForm(const StubRequest &r)
{
    return QUrlQuery(QString::fromUtf8(r.body));
}

class BiliReportTest : public BiliTest
{
protected:
    void SetUp() override
    {
        BiliTest::SetUp();
        bindLogin();
        BiliPlugin_c &bili = BiliPlugin_c::to();
        bili.currentAudioSrc = [this] { return playing; };
        bili.currentDurationMs = [] { return qint64(200000); };
    }
    void TearDown() override
    {
        pumpFor(100);
        BiliTest::TearDown();
    }

    int count(const char16_t *path) const { return int(requestsTo(QString::fromUtf16(path)).size()); }
    static void pumpFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        pumpUntil([&t, ms] { return t.elapsed() >= ms; }, ms + 1000);
    }
    // Moves the clock and lets the requests that follow run.
    void advance(qint64 ms, int settleMs = 300)
    {
        clock.clock.advance(ms);
        pumpFor(settleMs);
    }
    void play(const MySrc_c &src, qint64 plays)
    {
        playing = src;
        BiliPlugin_c::to().addPlayAndLikeEvent().notify({src, plays});
    }

    ManualLoopClockGuard_c clock;
    std::optional<MySrc_c> playing;
};

TEST_F(BiliReportTest, FirstPlayLikesThenClicksThenBeatsEightSecondsLater)
{
    play(reportSrc(u"BV1xx411c7mQ"_s), 1);
    advance(9999);
    EXPECT_EQ(site.http().requests().size(), 0);
    advance(1);
    EXPECT_EQ(count(kReportLike), 0) << "the like waits 3 s";
    advance(3000);
    ASSERT_TRUE(pumpUntil([&] { return count(kReportClick) == 1; }));
    EXPECT_EQ(count(kReportLike), 1);
    EXPECT_EQ(count(kReportBeat), 0);
    advance(7999);
    EXPECT_EQ(count(kReportBeat), 0);
    advance(1);
    ASSERT_TRUE(pumpUntil([&] { return count(kReportBeat) == 1; }));

    const StubRequest like = requestsTo(QString::fromUtf16(kReportLike)).first();
    EXPECT_EQ(like.headers.value("content-type"), "application/x-www-form-urlencoded");
    const QUrlQuery likeForm = reportForm(like);
    EXPECT_EQ(likeForm.queryItemValue(u"aid"_s), u"1"_s);
    EXPECT_EQ(likeForm.queryItemValue(u"csrf"_s), u"csrf-secret"_s);
    EXPECT_EQ(likeForm.queryItemValue(u"from_spmid"_s), u"333.337.search-card.all.click"_s);
    EXPECT_TRUE(like.headers.value("cookie").contains("buvid3=b3-device"));
    EXPECT_TRUE(like.headers.value("cookie").endsWith("SESSDATA=sess-secret; bili_jct=csrf-secret"));

    const StubRequest click = requestsTo(QString::fromUtf16(kReportClick)).first();
    EXPECT_EQ(click.query(u"w_aid"_s), u"1"_s);
    EXPECT_EQ(click.query(u"web_location"_s), u"1315873"_s);
    EXPECT_FALSE(click.query(u"w_rid"_s).isEmpty());
    EXPECT_EQ(reportForm(click).queryItemValue(u"mid"_s), u"7788"_s);

    const StubRequest beat = requestsTo(QString::fromUtf16(kReportBeat)).first();
    const QString played = reportForm(beat).queryItemValue(u"realtime"_s);
    EXPECT_TRUE(played.contains(u'.')) << played.toStdString();
    EXPECT_GE(played.toDouble(), 180.0);
    EXPECT_LT(played.toDouble(), 200.0);
    EXPECT_EQ(beat.query(u"w_realtime"_s), played);
    EXPECT_EQ(reportForm(beat).queryItemValue(u"video_duration"_s), u"200"_s);
    EXPECT_EQ(reportForm(beat).queryItemValue(u"bvid"_s), u"BV1xx411c7mQ"_s);
}

TEST_F(BiliReportTest, LaterPlaysClickAtOnceAndOnlyTheLastNotificationCounts)
{
    play(reportSrc(u"BV17x411w7KC"_s), 5);
    advance(5000);
    play(reportSrc(u"BV1xx411c7mQ"_s), 2); // skipped on within 10 s
    advance(10000);
    ASSERT_TRUE(pumpUntil([&] { return count(kReportClick) == 1; }));
    EXPECT_EQ(count(kReportLike), 0);
    EXPECT_EQ(requestsTo(QString::fromUtf16(kReportClick)).first().query(u"w_aid"_s), u"1"_s);
}

TEST_F(BiliReportTest, NothingIsSentPastTheLimitsOrWhenTheSongOrLoginIsGone)
{
    // 31st play of a video; an assistant song's 181st.
    play(reportSrc(u"BV1xx411c7mQ"_s), 31);
    advance(10000);
    play(reportSrc(reportSrc(u"BV1xx411c7mQ"_s).toString(), MySrcType_e::Orvexzq), 181);
    advance(10000);
    // The song changed before the handler ran.
    play(reportSrc(u"BV1xx411c7mQ"_s), 2);
    playing = reportSrc(u"BV17x411w7KC"_s);
    advance(10000);
    // No login.
    users->isLogin.notify(false);
    play(reportSrc(u"BV1xx411c7mQ"_s), 2);
    advance(10000);
    EXPECT_EQ(site.http().requests().size(), 0);
    EXPECT_EQ(BiliPlugin_c::to().reportFailNum, 0);
    EXPECT_EQ(BiliPlugin_c::to().reportStarted, 0);
}

TEST_F(BiliReportTest, SixVideoReportsARunAndAnAudioIdUsesOneUp)
{
    BiliPlugin_c::to().reportStarted = 5;
    play(reportSrc(u"AU3321"_s), 2); // no BV id: nothing sent, one start used
    advance(10000);
    EXPECT_EQ(BiliPlugin_c::to().reportStarted, 6);
    play(reportSrc(u"BV1xx411c7mQ"_s), 2);
    advance(10000);
    EXPECT_EQ(site.http().requests().size(), 0);
    // An assistant song is not limited by the count.
    play(reportSrc(reportSrc(u"BV1xx411c7mQ"_s).toString(), MySrcType_e::Orvexzq), 100);
    advance(10000);
    ASSERT_TRUE(pumpUntil([&] { return count(kReportClick) == 1; }));
}

TEST_F(BiliReportTest, AFailedLikeStopsTheFlowAndFiveFailuresStopTheRun)
{
    site.failAlways(QString::fromUtf16(kReportLike), 500);
    play(reportSrc(u"BV1xx411c7mQ"_s), 1);
    advance(10000);
    advance(3000);
    ASSERT_TRUE(pumpUntil([&] { return BiliPlugin_c::to().reportFailNum == 1; }));
    advance(8000);
    EXPECT_EQ(count(kReportClick), 0);
    BiliPlugin_c::to().reportFailNum = 5;
    site.http().clearRequests();
    play(reportSrc(u"BV1xx411c7mQ"_s), 2);
    advance(10000);
    EXPECT_EQ(site.http().requests().size(), 0);
}

} // namespace
