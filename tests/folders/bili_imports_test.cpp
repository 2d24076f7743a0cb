// The video site's imports against the loopback stub: favourites read page by page at the
// client's pace and stopped by the overlay's abort button; the many-videos list parsed from lines,
// fetched one by one, paused and continued, and imported once per part.
#include "folders_fixture.h"

#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "folders/bili_multi_import.h"
#include "folders/song_imports.h"
#include "support/video_site_stub.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using sonvia::test::VideoSiteStub;

class BiliImportsTest : public FoldersTest
{
protected:
    void SetUp() override
    {
        FoldersTest::SetUp();
        BiliPlugin_c::resetForTest();
        ASSERT_TRUE(BiliHosts_c::setStubOriginForTest(site.origin()));
    }
    void TearDown() override
    {
        BiliHosts_c::setStubOriginForTest(QString());
        FoldersTest::TearDown();
    }
    int requests(const QString &path)
    {
        int n = 0;
        for (const auto &r : site.http().requests())
            n += r.path == path ? 1 : 0;
        return n;
    }
    VideoSiteStub site;
};

TEST_F(BiliImportsTest, AFavouritesFolderIsReadAtTheClientsPaceAndTheAbortStopsAfterThePageBeingRead)
{
    site.addFavFolder(55, 45);
    BiliStarFolderEntity_c folder{55, 45, u"fav"_s, QString()};
    QElapsedTimer t;
    t.start();
    const QList<BiliVideoInfoEntity_c> all = runTask(SongBottomSheetImport_c::readBiliStarVideos(folder));
    EXPECT_EQ(all.size(), 45);
    EXPECT_EQ(requests(u"/x/v3/fav/resource/list"_s), 3);
    EXPECT_GE(t.elapsed(), 1400); // 500 ms per request at least

    // Abort while the second page is read: it still arrives, no third is asked for.
    site.http().clearRequests();
    std::optional<QList<BiliVideoInfoEntity_c>> got;
    auto run = [](BiliStarFolderEntity_c f, std::optional<QList<BiliVideoInfoEntity_c>> *out) -> QCoro::Task<> {
        auto r = SongBottomSheetImport_c::readBiliStarVideos(f);
        *out = co_await std::move(r);
    };
    snvDetach(run(folder, &got), "test.fav");
    ASSERT_TRUE(pumpUntil([&] { return requests(u"/x/v3/fav/resource/list"_s) >= 2; }));
    auto *abort = MyPopup::currentToast() ? MyPopup::currentToast()->findChild<MyBtn *>(u"dirLoadingAbort"_s) : nullptr;
    ASSERT_TRUE(abort);
    abort->painter.params.onTap();
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->size(), 40);
    EXPECT_EQ(requests(u"/x/v3/fav/resource/list"_s), 2);
    // The overlay showed the running count.
    EXPECT_EQ(got->first().bvid, u"BV1fav000000"_s);
}

TEST_F(BiliImportsTest, FavouriteVideosBecomeSongsWithoutTheInvalidOnes)
{
    site.addFavFolder(56, 3);
    QList<BiliVideoInfoEntity_c> videos = runTask(SongBottomSheetImport_c::readBiliStarVideos({56, 3, u"f"_s, QString()}));
    ASSERT_EQ(videos.size(), 3);
    videos[1].attr = 9; // no longer available
    QList<SongEntity_c> songs;
    for (const auto &v : videos)
        if (auto s = v.toSong())
            songs << *s;
    EXPECT_EQ(songs.size(), 2);
    QList<SongEntity_c> list;
    EXPECT_EQ(PlaylistEntity_c::cPrevSongs(list, songs), 2);
    EXPECT_EQ(PlaylistEntity_c::cPrevSongs(list, songs), 0);
}

TEST_F(BiliImportsTest, LinesGiveOneIdEachAndRepeatsStay)
{
    const QStringList ids = SongBottomSheetImport_c::biliLineIds(
        u"https://www.example/video/BV1xx411c7mQ?p=2\nBV1xx411c7mQ and BV1yy411c7mQ\r\nav170001\nAV0\nnothing"_s);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], u"BV1xx411c7mQ"_s);
    EXPECT_EQ(ids[1], u"BV1xx411c7mQ"_s);
    EXPECT_TRUE(ids[2].startsWith(u"BV"_s));
    EXPECT_EQ(BiliMultiImport_c::stateText(LeadMultiBiliSongState_e::ShouldToStop), u"_LeadMultiBiliSongState_e.ShouldToStop"_s);
}

TEST_F(BiliImportsTest, ManyVideosAreFetchedOneByOnePausedContinuedAndImportedOncePerPart)
{
    site.addVideo({.bvid = u"BV1xx411c7mQ"_s, .aid = 1, .title = u"Two Parts"_s, .owner = u"Up"_s, .pages = {{1, 501, u"P1"_s, 6}, {2, 502, u"P2"_s, 7}}});
    site.addVideo({.bvid = u"BV1yy411c7mQ"_s, .aid = 2, .title = u"One"_s, .owner = u"Up2"_s, .pages = {{1, 601, u"Only"_s, 5}}});
    site.addVideo({.bvid = u"BV1zz411c7mQ"_s, .aid = 3, .title = u"Three"_s, .owner = u"Up3"_s, .pages = {{1, 701, u"T"_s, 5}}});
    auto m = BiliMultiImport_c::make();
    // Pause after the first video: the loop stops before the next one.
    bool paused = false;
    auto sub = m->ctrl->addWatcher([&] {
        if (!paused && !m->selection.isEmpty() && !m->selection[0].isEmpty()) {
            paused = true;
            m->pauseOrContinue();
        }
    });
    runTask(m->parse({u"BV1xx411c7mQ"_s, u"BV1xx411c7mQ"_s, u"BV1yy411c7mQ"_s, u"BV1zz411c7mQ"_s}));
    EXPECT_EQ(m->state, LeadMultiBiliSongState_e::Stop);
    EXPECT_FALSE(m->busy->value().value_or(true));
    EXPECT_EQ(m->selection[0], QList<qint64>{1});
    EXPECT_TRUE(m->selection[1].isEmpty());
    const int fetched = requests(u"/x/web-interface/view"_s) + requests(u"/x/web-interface/wbi/view"_s);
    // Continue: only the rows not loaded are fetched.
    runTask(m->fetchLoop());
    EXPECT_EQ(requests(u"/x/web-interface/view"_s) + requests(u"/x/web-interface/wbi/view"_s), fetched + 3);
    EXPECT_EQ(m->selection[3], QList<qint64>{1});
    // Both parts of the first row; the repeated row adds nothing.
    m->setSelection(0, {2, 1});
    m->setSelection(1, {});
    EXPECT_EQ(m->selection[1], QList<qint64>{1}); // nothing checked: the first part
    QList<SongEntity_c> target;
    const auto [offered, added] = m->importInto(target);
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(added, 4);
    ASSERT_EQ(target.size(), 4);
    // Row order, and within a row the selection's order.
    EXPECT_EQ(target[0].name, u"P2"_s);
    EXPECT_EQ(target[1].name, u"P1"_s);
    EXPECT_EQ(target[0].artist, u"Up"_s);
    const auto *info = target[0].audio.first().infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, MySrcType_e::Bili);
    EXPECT_EQ(info->appInfo1, u"2"_s);
    EXPECT_EQ(target[0].audio.first().src, u"BV1xx411c7mQ"_s);
    m->ctrl->deleteCtrl();
}
