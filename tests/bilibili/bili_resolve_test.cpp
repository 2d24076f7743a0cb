// Resolution of video-site sources to stream URLs against the stub, and the playlist store's
// cache of resolved sources.
#include "bili_fixture.h"

#include "bilibili/bili_resolve.h"
#include "core/logger.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

MySrc_c resolveSrc(const QString &raw, std::optional<QString> page = std::nullopt)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    info->appInfo1 = page;
    return MySrc_c(raw, info);
}

class BiliResolveTest : public BiliTest
{
protected:
    void SetUp() override
    {
        BiliTest::SetUp();
        site.addVideo({.bvid = u"BV1xx411c7mQ"_s, .aid = 1, .title = u"Parts"_s, .owner = u"up"_s,
                       .pages = {{1, 101, u"one"_s, 200}, {2, 102, u"two"_s, 100}}});
        site.setDeadline(1900000000);
    }
    std::optional<SongSrcCacheValue_c> resolve(const MySrc_c &src) { return runTask(BiliResolve_c::resolve(src)); }
};

TEST_F(BiliResolveTest, DashAnswerGivesEveryAudioStreamInReverseWithItsQualityAndTheVideoStreams)
{
    const auto v = resolve(resolveSrc(u"BV1xx411c7mQ"_s, u"1"_s));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->deadline, 1900000000);
    ASSERT_EQ(v->audio.size(), 3);
    const MyAudioQuality_e want[] = {MyAudioQuality_e::Lower, MyAudioQuality_e::Standard, MyAudioQuality_e::HQ};
    for (int i = 0; i < 3; ++i) {
        const auto *info = v->audio[i].infoAs<SongAudioSrcInfo_c>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->quality, want[i]);
        EXPECT_EQ(info->duration, 200000);
        EXPECT_EQ(v->audio[i].type(), MySrcType_e::Bili);
    }
    EXPECT_EQ(v->audio[2].infoAs<SongAudioSrcInfo_c>()->size, 128000LL * 200 / 8);
    ASSERT_EQ(v->video.size(), 1);
    EXPECT_DOUBLE_EQ(*v->video[0].infoAs<SongVideoSrcInfo_c>()->fps, 29.97);
    const auto play = requestsTo(u"/x/player/playurl"_s);
    ASSERT_EQ(play.size(), 1);
    EXPECT_EQ(play[0].query(u"cid"_s), u"101"_s);
    EXPECT_EQ(play[0].query(u"fnval"_s), u"80"_s);
}

TEST_F(BiliResolveTest, PartNumberChoosesTheCid)
{
    const QPair<std::optional<QString>, QString> cases[] = {
        {u"2"_s, u"102"_s}, {u"0"_s, u"101"_s}, {u"abc"_s, u"101"_s}, {std::nullopt, u"101"_s}};
    for (const auto &[page, cid] : cases) {
        site.http().clearRequests();
        ASSERT_TRUE(resolve(resolveSrc(u"BV1xx411c7mQ"_s, page)));
        EXPECT_EQ(requestsTo(u"/x/player/playurl"_s).value(0).query(u"cid"_s), cid);
    }
    EXPECT_FALSE(resolve(resolveSrc(u"BV1xx411c7mQ"_s, u"9"_s)));
    EXPECT_EQ(hooks.toasts.last(), u"指定的第9首歌曲不存在"_s);
}

TEST_F(BiliResolveTest, WholeFileAnswerAndAudioTracks)
{
    site.setPlayMode(VideoSitePlayMode::Durl);
    site.setStream(101, QByteArray(200 * 40000, 'x')); // 40000 bytes/s: 320 kbit/s
    const auto v = resolve(resolveSrc(u"av1"_s));
    ASSERT_TRUE(v);
    ASSERT_EQ(v->audio.size(), 1);
    EXPECT_EQ(v->audio[0].infoAs<SongAudioSrcInfo_c>()->quality, MyAudioQuality_e::HQ);
    EXPECT_TRUE(v->video.isEmpty());
    EXPECT_EQ(BiliResolve_c::qualityOfRate(1411), MyAudioQuality_e::Hifi);
    EXPECT_EQ(BiliResolve_c::qualityOfRate(320.5), MyAudioQuality_e::SQ);
    EXPECT_EQ(BiliResolve_c::qualityOfRate(128), MyAudioQuality_e::Standard);

    site.addAudioTrack(3321, QByteArray(1000, 'a'), 600);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto au = resolve(resolveSrc(u"AU3321"_s));
    ASSERT_TRUE(au);
    ASSERT_EQ(au->audio.size(), 1);
    EXPECT_EQ(au->audio[0].infoAs<SongAudioSrcInfo_c>()->size, 1000);
    EXPECT_GE(au->deadline, before + 600);
    EXPECT_LE(au->deadline, QDateTime::currentSecsSinceEpoch() + 600);
}

TEST_F(BiliResolveTest, UnusableIdsAndFailedRequestsToast)
{
    struct FailCase
    {
        QString raw;
        QString toast;
    };
    const FailCase cases[] = {{QString(), u"该歌曲的 AV/BV/AU 号为空"_s},
                              {u"nothing here"_s, u"该歌曲的 AV/BV/AU 号错误"_s},
                              {u"BV1y7411Q7Eq"_s, u"歌曲加载失败"_s}, // the site knows no such video
                              {u"AU77"_s, u"歌曲加载失败"_s}};
    for (const FailCase &c : cases) {
        hooks.toasts.clear();
        EXPECT_FALSE(resolve(resolveSrc(c.raw))) << c.raw.toStdString();
        EXPECT_TRUE(hooks.toasts.contains(c.toast)) << c.raw.toStdString() << " " << hooks.toasts.join(u'|').toStdString();
    }
    site.failNext(u"/x/player/playurl"_s, 502);
    hooks.toasts.clear();
    EXPECT_FALSE(resolve(resolveSrc(u"BV1xx411c7mQ"_s)));
    EXPECT_TRUE(hooks.toasts.contains(u"歌曲加载失败"_s));
}

TEST_F(BiliResolveTest, AnUnexpectedAnswerShapeIsLoggedWithoutAToast)
{
    QStringList lines;
    const int id = LogzqRoot_c::listen([&lines](const LogzqPlatformRecord_c &r) { lines << r.message; });
    site.setFrameRate(u"fast"_s);
    EXPECT_FALSE(resolve(resolveSrc(u"BV1xx411c7mQ"_s)));
    LogzqRoot_c::unlisten(id);
    EXPECT_TRUE(lines.join(u'\n').contains(u"mediaSrcToUrl error"_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(hooks.toasts.isEmpty()) << hooks.toasts.join(u'|').toStdString();
}

TEST_F(BiliResolveTest, ThePlaylistStoreReusesAnEntryWhileMoreThanAMinuteRemains)
{
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::Bili);
    row.resolve = [](MySrc_c src) { return BiliResolve_c::resolve(std::move(src)); };
    SnvSrcTypeTable_c::setRow(MySrcType_e::Bili, std::move(row));
    PlaylistStore store;
    const MySrc_c src = resolveSrc(u"BV1xx411c7mQ"_s, u"1"_s);

    site.setDeadline(QDateTime::currentSecsSinceEpoch() + 62);
    EXPECT_TRUE(runTask(store.mediaSrcToUrl(src)).second);
    EXPECT_TRUE(runTask(store.mediaSrcToUrl(src)).second);
    EXPECT_EQ(requestsTo(u"/x/player/playurl"_s).size(), 1);

    // 60 s left (or less): renewed.
    site.setDeadline(QDateTime::currentSecsSinceEpoch() + 60);
    const MySrc_c page2 = resolveSrc(u"BV1xx411c7mQ"_s, u"2"_s);
    EXPECT_TRUE(runTask(store.mediaSrcToUrl(page2)).second);
    EXPECT_TRUE(runTask(store.mediaSrcToUrl(page2)).second);
    EXPECT_EQ(requestsTo(u"/x/player/playurl"_s).size(), 3);

    // A failure stores nothing and answers (none, false).
    const auto failed = runTask(store.mediaSrcToUrl(resolveSrc(u"BV1y7411Q7Eq"_s)));
    EXPECT_FALSE(failed.first);
    EXPECT_FALSE(failed.second);
    SnvSrcTypeTable_c::resetForTest();
}

} // namespace
