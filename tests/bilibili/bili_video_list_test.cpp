// The video list and the part picker over a real playlist store and the loopback video-site stub:
// the songs they make, the info lines, the tap flow (play, look-up, picker), the menus, the search
// results with their load-more, and renders of the list and the picker sheet.
#include "lists_fixture.h"

#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "bilibili/bili_hosts.h"
#include "bilibili/bili_part_picker.h"
#include "bilibili/bili_plugin.h"
#include "bilibili/bili_resolve.h"
#include "bilibili/bili_video_list.h"
#include "bilibili/bili_video_list_search.h"
#include "core/parsezq.h"
#include "core/provider.h"
#include "kit/text_views.h"
#include "lists/lists_asks.h"
#include "data/src_type_table.h"
#include "support/media_files.h"
#include "support/temp_dir.h"
#include "support/video_site_stub.h"

#include <QFile>

#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using sonvia::test::VideoSiteStub;

namespace {

class BiliVideoListTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        BiliPlugin_c::resetForTest();
        ASSERT_TRUE(BiliHosts_c::setStubOriginForTest(site.origin()));
        users.reset(UserStore::buildInstance());
        MyStore::put(users.get());
        // The real player over the site's streams: a tap plays only when the part opens.
        site.setDeadline(QDateTime::currentSecsSinceEpoch() + 3600);
        for (qint64 cid : {101, 201, 202, 203})
            site.setStream(cid, streamBytes());
        savedRow = SnvSrcTypeTable_c::row(MySrcType_e::Bili);
        SnvSrcTypeRow_c row = savedRow;
        row.resolve = [](MySrc_c src) { return BiliResolve_c::resolve(std::move(src)); };
        SnvSrcTypeTable_c::setRow(MySrcType_e::Bili, std::move(row));
        startPlayer();
        site.addVideo({.bvid = u"BV1one41aaaa"_s, .aid = 11, .title = u"晴天 - 周杰伦"_s, .owner = u"up-one"_s, .pic = QString(),
                       .pages = {{1, 101, u"晴天"_s, 269}}});
        site.addVideo({.bvid = u"BV1tri41bbbb"_s, .aid = 12, .title = u"三首合集"_s, .owner = u"up-three"_s, .pic = QString(),
                       .pages = {{1, 201, u"第一首"_s, 60}, {2, 202, u"第二首"_s, 70}, {3, 203, u"第三首"_s, 80}}});
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        drain();
        BiliHosts_c::setStubOriginForTest(QString());
        SnvSrcTypeTable_c::setRow(MySrcType_e::Bili, savedRow);
        MyStore::forget<UserStore>();
        users.reset();
        ListsTest::TearDown();
    }

    QString renderFolder() const override { return u"bilibili"_s; }

    // A short tone as the site's audio stream (made once per run).
    static QByteArray streamBytes()
    {
        static QByteArray bytes;
        static sonvia::test::TempDataDir dir;
        if (bytes.isEmpty()) {
            QFile f(sonvia::test::makeMedia(dir.path(), {.fileName = u"part.m4a"_s, .seconds = 3,
                                               .extraArgs = {u"-c:a"_s, u"aac"_s, u"-movflags"_s,
                                                             u"frag_keyframe+empty_moov+default_base_moof"_s}}));
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        return bytes;
    }
    template<typename F>
    static bool pumpUntil(F done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThread::msleep(2);
        }
        return true;
    }

    // A search result (no parts known yet).
    static BiliVideoInfoEntity_c result(const QString &bvid, const QString &title, const QString &own = u"up"_s)
    {
        BiliVideoInfoEntity_c v(bvid, MySrcImage_c(u"http://127.0.0.1:1/c.jpg"_s, MySrcType_e::Bili));
        v.title = title;
        v.subtitle = title;
        v.own = own;
        v.duration = 125000;
        v.playNum = 4321;
        v.created_time = 1700000000000;
        return v;
    }
    static BiliVideoInfoPagesItem_c part(qint64 page, const QString &title, const QString &img = QString())
    {
        BiliVideoInfoPagesItem_c p;
        p.page = page;
        p.part = title;
        p.duration = page * 1000;
        p.img = img.isEmpty() ? MySrcImage_c() : MySrcImage_c(img, MySrcType_e::Bili);
        return p;
    }
    BiliVideoListWidget *placeList(QList<BiliVideoInfoEntity_c> videos)
    {
        ctrl = BiliVideoCtrl::make(std::move(videos), {}, BiliVideoListWidget::initControllerWorker());
        ctrl->initialize();
        auto *w = new BiliVideoListWidget(ctrl, MyListEvent_c<MyList::LoadMoreFun>(MyListEventState_e::Disable), root.get());
        w->setGeometry(0, 0, root->width(), root->height());
        w->show();
        w->ensureInit();
        drain();
        return w;
    }
    static QString currentBvid()
    {
        const MySrc_c *s = PlaylistStore::to()->currentSong.value().firstAudio();
        return s ? s->src : QString();
    }
    static QString currentPage()
    {
        const MySrc_c *s = PlaylistStore::to()->currentSong.value().firstAudio();
        const auto *info = s ? s->infoAs<SongAudioSrcInfo_c>() : nullptr;
        return info && info->appInfo1 ? *info->appInfo1 : QString();
    }
    static QStringList titles(const QList<MySettingListItemData_c> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.title;
        return out;
    }
    static QStringList texts(QWidget *w)
    {
        QStringList out;
        if (auto *t = qobject_cast<MyText *>(w))
            out << t->text;
        for (MyText *t : w->findChildren<MyText *>())
            out << t->text;
        for (MyTag *t : w->findChildren<MyTag *>())
            out << t->text;
        return out;
    }

    mutable VideoSiteStub site;
    std::unique_ptr<UserStore> users;
    BiliVideoCtrlPtr ctrl;
    SnvSrcTypeRow_c savedRow;
};

// ---- songs

TEST_F(BiliVideoListTest, WholeVideoSongPlaysPartOneWithTheAnalysedName)
{
    BiliVideoInfoEntity_c v = result(u"BV1one41aaaa"_s, u"晴天 - 周杰伦"_s, u"up-one"_s);
    const SongEntity_c s = BiliVideoListWidget::createSong(v);
    EXPECT_GE(s.sid, 100000000);
    EXPECT_LT(s.sid, 100000000 + (qint64(1) << 30));
    const auto na = BiliVideoInfoEntity_c::nameArtist(v.title, v.own);
    EXPECT_EQ(s.name, na.first);
    EXPECT_EQ(s.artist, SongEntity_c::formatArtists(na.second));
    EXPECT_EQ(s.icon.src, v.img.src);
    ASSERT_EQ(s.audio.size(), 1);
    EXPECT_EQ(s.audio[0].src, u"BV1one41aaaa"_s);
    EXPECT_EQ(s.audio[0].type(), MySrcType_e::Bili);
    const auto *info = s.audio[0].infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->appInfo1, u"1"_s);
    EXPECT_EQ(info->duration, 125000);
    EXPECT_EQ(info->quality, MyAudioQuality_e::Undefined);
    EXPECT_EQ(s.info.duration, 125000);
    EXPECT_EQ(s.info.created_time, 1700000000000);
    // Two songs of one video get their own ids.
    EXPECT_NE(BiliVideoListWidget::createSong(v).sid, BiliVideoListWidget::createSong(v).sid);
}

TEST_F(BiliVideoListTest, PartSongKeepsThePartTitleAndFallsBackToTheCover)
{
    BiliVideoInfoEntity_c v = result(u"BV1tri41bbbb"_s, u"合集"_s, u"up-three"_s);
    v.created_time = 1600000000;
    struct Case
    {
        BiliVideoInfoPagesItem_c part;
        QString icon;
    };
    const QList<Case> cases{{part(2, u"晴天 - 周杰伦"_s), v.img.src},
                            {part(3, u"第三首"_s, u"http://127.0.0.1:1/p3.jpg"_s), u"http://127.0.0.1:1/p3.jpg"_s}};
    for (const Case &c : cases) {
        const SongEntity_c s = BiliSonglist::createPartSong(v, c.part);
        EXPECT_EQ(s.sid, -1);
        EXPECT_EQ(s.name, c.part.part);
        EXPECT_EQ(s.artist, u"up-three"_s);
        EXPECT_EQ(s.icon.src, c.icon);
        ASSERT_EQ(s.audio.size(), 1);
        EXPECT_EQ(s.audio[0].src, v.bvid);
        const auto *info = s.audio[0].infoAs<SongAudioSrcInfo_c>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->appInfo1, QString::number(c.part.page));
        EXPECT_EQ(info->duration, c.part.duration);
        EXPECT_EQ(s.info.created_time, 1600000000);
        EXPECT_EQ(s.info.lasted_time, 1600000000);
    }
}

TEST_F(BiliVideoListTest, PlayingPartComesFromTheCurrentSongOfThisVideo)
{
    BiliVideoInfoEntity_c v = result(u"BV1tri41bbbb"_s, u"合集"_s);
    auto songOf = [](const QString &bvid, std::optional<QString> page, MySrcType_e type = MySrcType_e::Bili) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(type);
        info->appInfo1 = page;
        return SongEntity_c(u"x"_s, QString(), {MySrc_c(bvid, info)});
    };
    EXPECT_EQ(BiliSonglist::playingPage(v, songOf(v.bvid, u"2"_s)), 2);
    EXPECT_EQ(BiliSonglist::playingPage(v, songOf(v.bvid, u"two"_s)), std::nullopt);
    EXPECT_EQ(BiliSonglist::playingPage(v, songOf(v.bvid, std::nullopt)), std::nullopt);
    EXPECT_EQ(BiliSonglist::playingPage(v, songOf(u"BV1other1ccc"_s, u"2"_s)), std::nullopt);
    EXPECT_EQ(BiliSonglist::playingPage(v, songOf(v.bvid, u"2"_s, MySrcType_e::UrlLink)), std::nullopt);
    EXPECT_EQ(BiliSonglist::playingPage(v, SongEntity_c()), std::nullopt);
}

// ---- rows

TEST_F(BiliVideoListTest, InfoShowsTheSubtitleOnlyWhenItDiffers)
{
    BiliVideoInfoEntity_c same = result(u"BV1one41aaaa"_s, u"一样的标题"_s);
    BiliVideoInfoEntity_c other = result(u"BV1tri41bbbb"_s, u"原标题 【MV】"_s);
    other.subtitle = u"原标题 歌手"_s;
    auto *w = placeList({same, other});
    std::unique_ptr<QWidget> first(w->buildItemInfo(0));
    std::unique_ptr<QWidget> second(w->buildItemInfo(1));
    auto *line0 = first->findChild<MyText *>(u"biliVideoFirstLine"_s);
    ASSERT_TRUE(line0);
    EXPECT_EQ(line0->text, u"一样的标题"_s);
    EXPECT_EQ(line0->maxLines, 2);
    EXPECT_FALSE(first->findChild<MyText *>(u"biliVideoTitleLine"_s));
    auto *line1 = second->findChild<MyText *>(u"biliVideoFirstLine"_s);
    ASSERT_TRUE(line1);
    EXPECT_EQ(line1->text, u"原标题 歌手"_s);
    EXPECT_EQ(line1->maxLines, 1);
    auto *title = second->findChild<MyText *>(u"biliVideoTitleLine"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, u"原标题 【MV】"_s);
    EXPECT_EQ(second->findChild<MyText *>(u"biliVideoDateLine"_s)->text, BiliVideoListWidget::dateLine(other));
}

TEST_F(BiliVideoListTest, DateLineIsTheLocalDateOfTheMilliseconds)
{
    BiliVideoInfoEntity_c v = result(u"BV1one41aaaa"_s, u"t"_s, u"某UP"_s);
    v.created_time = 1700000000000; // 2023-11-14 22:13:20 UTC
    const QString want = QDateTime::fromMSecsSinceEpoch(v.created_time).toLocalTime().date().toString(u"yyyy-MM-dd"_s);
    EXPECT_EQ(BiliVideoListWidget::dateLine(v), want + u" 某UP"_s);
    v.created_time = 0;
    EXPECT_EQ(BiliVideoListWidget::dateLine(v).size(), 10 + 1 + 3);
}

TEST_F(BiliVideoListTest, TagsShowLengthAndPlaysAndAddButtonsHideInEditMode)
{
    BiliVideoInfoEntity_c v = result(u"BV1one41aaaa"_s, u"t"_s);
    BiliVideoInfoEntity_c unknownPlays = v;
    unknownPlays.playNum = -1;
    auto *w = placeList({v, unknownPlays});
    std::unique_ptr<QWidget> tags(w->buildItemTag(0));
    const QStringList shown = texts(tags.get());
    EXPECT_TRUE(shown.contains(Parsezq_c::formatDurationToStr(std::chrono::milliseconds(125000)))) << shown.join(u'|').toStdString();
    std::unique_ptr<QWidget> noPlays(w->buildItemTag(1));
    EXPECT_FALSE(texts(noPlays.get()).contains(Parsezq_c::formatNumStr(-1)));
    std::unique_ptr<QWidget> add(w->buildItemActions(0));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->objectName(), u"biliVideoAdd"_s);
    ctrl->editOpen();
    EXPECT_EQ(w->buildItemActions(0), nullptr);
}

TEST_F(BiliVideoListTest, PlayingVideoIsMarkedAndFollowsTheCurrentSong)
{
    auto *w = placeList({result(u"BV1one41aaaa"_s, u"a"_s), result(u"BV1tri41bbbb"_s, u"b"_s)});
    auto marked = [w](int i) { return w->selectedFun()(i); };
    EXPECT_FALSE(marked(0));
    runTask(PlaylistStore::to()->play_ssong(PlaylistStore::to()->currentList.value(),
                                            BiliVideoListWidget::createSong(ctrl->list[1]), false));
    EXPECT_EQ(ctrl->getCtxVal<QString>(u"bvid"_s), u"BV1tri41bbbb"_s);
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    runTask(PlaylistStore::to()->play_ssong(PlaylistStore::to()->currentList.value(), LibraryTest::song(5), false));
    EXPECT_EQ(ctrl->getCtxVal<QString>(u"bvid"_s), std::nullopt);
    EXPECT_FALSE(marked(1));
}

// ---- tapping a video

TEST_F(BiliVideoListTest, SearchResultOfOnePartPlaysAndOpensNoPicker)
{
    placeList({result(u"BV1one41aaaa"_s, u"晴天 - 周杰伦"_s)});
    runTask(BiliVideoListWidget::onItemTapDo(ctrl, ctrl->list[0], 0));
    EXPECT_EQ(currentBvid(), u"BV1one41aaaa"_s);
    EXPECT_EQ(currentPage(), u"1"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0);
    ASSERT_EQ(ctrl->list[0].pages.size(), 1);
    // The parts stay with the listed video: the next tap plays without a look-up.
    const int views = int(site.http().requests().size());
    runTask(BiliVideoListWidget::onItemTapDo(ctrl, ctrl->list[0], 0));
    int lookups = 0;
    const auto reqs = site.http().requests();
    for (int i = views; i < reqs.size(); ++i)
        lookups += reqs[i].path == u"/x/web-interface/view"_s;
    EXPECT_EQ(lookups, 0);
}

TEST_F(BiliVideoListTest, SearchResultOfThreePartsPlaysPartOneAndOpensThePicker)
{
    placeList({result(u"BV1tri41bbbb"_s, u"三首合集"_s)});
    snvDetach(BiliVideoListWidget::onItemTapDo(ctrl, ctrl->list[0], 0), "test.tap");
    BiliSonglist *picker = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        picker = root->findChild<BiliSonglist *>();
        return picker != nullptr;
    }));
    EXPECT_EQ(currentBvid(), u"BV1tri41bbbb"_s);
    EXPECT_EQ(currentPage(), u"1"_s);
    ASSERT_EQ(picker->getItemCount(), 3);
    EXPECT_EQ(ctrl->list[0].pages.size(), 3);
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<QWidget> lead(picker->buildItemLeading(i));
        numbers << static_cast<MyText *>(lead.get())->text;
    }
    EXPECT_EQ(numbers, (QStringList{u"P1"_s, u"P2"_s, u"P3"_s}));
    EXPECT_TRUE(picker->selectedFun()(0));
    // Picking P2 plays it, and the mark follows.
    picker->ensureInit();
    picker->use_onItemTap(1);
    ASSERT_TRUE(pumpUntil([] { return currentPage() == u"2"_s; }));
    // The part opens and plays before the test ends (no play left running into the tear-down).
    ASSERT_TRUE(pumpUntil([this] { return player->state.value() == SnvPlayState_e::Play; }));
    EXPECT_EQ(picker->partCtrl()->getCtxVal<qint64>(u"biliPage"_s), 2);
    EXPECT_TRUE(picker->selectedFun()(1));
    EXPECT_FALSE(picker->selectedFun()(0));
}

TEST_F(BiliVideoListTest, KnownPartsOpenThePickerWithoutPlaying)
{
    BiliVideoInfoEntity_c v = result(u"BV1tri41bbbb"_s, u"三首合集"_s);
    v.pages = {part(1, u"a"_s), part(2, u"b"_s)};
    placeList({v});
    snvDetach(BiliVideoListWidget::onItemTapDo(ctrl, ctrl->list[0], 0), "test.tap");
    ASSERT_TRUE(pumpUntil([this] { return root->findChild<BiliSonglist *>() != nullptr; }));
    EXPECT_EQ(currentBvid(), QString());
    EXPECT_TRUE(site.http().requests().isEmpty());
}

TEST_F(BiliVideoListTest, FailedLookUpKeepsPlayingPartOneWithoutPicker)
{
    placeList({result(u"BV1tri41bbbb"_s, u"三首合集"_s)});
    site.failNext(u"/x/web-interface/view"_s, 500);
    runTask(BiliVideoListWidget::onItemTapDo(ctrl, ctrl->list[0], 0));
    EXPECT_EQ(currentBvid(), u"BV1tri41bbbb"_s);
    EXPECT_TRUE(ctrl->list[0].pages.isEmpty());
    EXPECT_EQ(MyPopup::modalCount(), 0);
}

// ---- menus

TEST_F(BiliVideoListTest, VideoMenuRowsFollowTheLanPluginAndTheAdministrator)
{
    const BiliVideoInfoEntity_c v = result(u"BV1one41aaaa"_s, u"t"_s);
    placeList({v});
    const QStringList base{SnvLangs::btn_play(), SnvLangs::btn_addToOtherSonglist(), SnvLangs::btn_addToPlaylist()};
    EXPECT_EQ(titles(BiliVideoListWidget::itemMenuRows(ctrl, v, 0)), base);
    {
        SnvProviderGuard_c lan(ListsAsks::enableLanServer, [] { return true; });
        EXPECT_EQ(titles(BiliVideoListWidget::itemMenuRows(ctrl, v, 0)),
                  base + QStringList{SnvLangs::plugin_lanServer_shareToOtherDevice()});
    }
    struct Case
    {
        qint64 uid;
        bool signedIn;
        bool download;
    };
    for (const Case &c : {Case{1000000, true, true}, Case{1000001, true, false}, Case{1000000, false, false}}) {
        users->user.notify(UserDataEntity_c(c.uid, u"admin"_s));
        users->isLogin.notify(c.signedIn);
        EXPECT_EQ(titles(BiliVideoListWidget::itemMenuRows(ctrl, v, 0)).contains(SnvLangs::btn_download()), c.download)
            << c.uid << " " << c.signedIn;
    }
    // The menu's header is the video's title.
    auto *w = root->findChild<BiliVideoListWidget *>();
    w->ensureInit();
    const MyItemMenuAnswer_c answer = runTask(w->use_onItemMenu.fun(0, {}));
    EXPECT_EQ(answer.title, u"t"_s);
    ASSERT_TRUE(answer.rows);
    EXPECT_EQ(answer.rows->first().title, SnvLangs::btn_play());
}

TEST_F(BiliVideoListTest, AddingSelectedWithNothingCheckedToastsAndOpensEditMode)
{
    auto *w = placeList({result(u"BV1one41aaaa"_s, u"a"_s), result(u"BV1tri41bbbb"_s, u"b"_s)});
    w->ensureInit();
    const auto rows = runTask(w->use_onMenuTap({}, false));
    ASSERT_TRUE(rows && !rows->isEmpty());
    EXPECT_EQ(rows->first().title, SnvLangs::btn_addToSonglist());
    rows->first().onItemTap(nullptr, rows->first(), 0);
    EXPECT_TRUE(ctrl->isEdit());
    EXPECT_TRUE(toastHooks.toasts.contains(SnvLangs::tip_needSelectSongsForAdd()));
    // With videos checked the playlist picker opens instead.
    toastHooks.toasts.clear();
    ctrl->checkIndexList = {1, 0};
    rows->first().onItemTap(nullptr, rows->first(), 0);
    EXPECT_FALSE(toastHooks.toasts.contains(SnvLangs::tip_needSelectSongsForAdd()));
}

TEST_F(BiliVideoListTest, PickerListMenuAddsSelectedPartsOrToasts)
{
    BiliVideoInfoEntity_c v = result(u"BV1tri41bbbb"_s, u"三首合集"_s);
    v.pages = {part(1, u"a"_s), part(2, u"b"_s)};
    BiliPartCtrlPtr pc = BiliSonglist::createController(v);
    pc->initialize();
    auto *picker = new BiliSonglist(pc, v, root.get());
    picker->ensureInit();
    const auto rows = runTask(picker->use_onMenuTap({}, false));
    ASSERT_TRUE(rows && !rows->isEmpty());
    EXPECT_EQ(rows->first().title, SnvLangs::btn_addToSonglist());
    EXPECT_EQ(rows->first().leaderSvgName, u"addSix"_s);
    rows->first().onItemTap(nullptr, rows->first(), 0);
    EXPECT_TRUE(pc->isEdit());
    EXPECT_TRUE(toastHooks.toasts.contains(SnvLangs::tip_needSelectSongsForAdd()));
    std::unique_ptr<QWidget> add(picker->buildItemActions(0));
    ASSERT_TRUE(add);
    pc->deleteCtrl();
}

// ---- search results

TEST_F(BiliVideoListTest, SearchTextOfALinkIsItsVideoId)
{
    BiliSearchResults_c r({});
    EXPECT_EQ(r.searchText(u"https://www.bilibili.com/video/BV1xx411c7mQ?p=2"_s), u"BV1xx411c7mQ"_s);
    EXPECT_EQ(r.searchText(u"http://b23.example/av1"_s), u"BV1xx411c7mQ"_s);
    EXPECT_EQ(r.searchText(u"https://example.org/nothing"_s), u"https://example.org/nothing"_s);
    EXPECT_EQ(r.searchText(u"BV1xx411c7mQ 晴天"_s), u"BV1xx411c7mQ 晴天"_s);
}

TEST_F(BiliVideoListTest, SearchShowsResultsAndLoadMoreStopsAtTheEnd)
{
    site.setSearchVideos({u"BV1one41aaaa"_s, u"BV1tri41bbbb"_s});
    QString text = u"晴天"_s;
    auto results = std::make_shared<BiliSearchResults_c>([&text] { return text; });
    QWidget *view = results->view();
    view->setParent(root.get());
    view->show();
    EXPECT_FALSE(results->resultBiliVideos);
    runTask(results->search(text, [] { return true; }));
    ASSERT_TRUE(results->resultBiliVideos);
    ASSERT_EQ(results->controller()->list.size(), 2);
    EXPECT_EQ(results->controller()->list[1].bvid, u"BV1tri41bbbb"_s);
    EXPECT_FALSE(results->controller()->isAllShimmer);
    EXPECT_EQ(runTask(results->loadMore()), MyRefreshResult_e::noMore);
    // An answer that is no longer current leaves the list as it is.
    runTask(results->search(u"other"_s, [] { return false; }));
    EXPECT_TRUE(results->controller()->list.isEmpty());
    EXPECT_TRUE(results->resultBiliVideos->isEmpty());
    // A failed search shows an empty list.
    site.failNext(u"/x/web-interface/wbi/search/type"_s, 500);
    runTask(results->search(text, [] { return true; }));
    ASSERT_TRUE(results->resultBiliVideos);
    EXPECT_TRUE(results->resultBiliVideos->isEmpty());
}

TEST_F(BiliVideoListTest, LoadMoreDropsAPageWhenTheTextChangedMeanwhile)
{
    int calls = 0;
    auto results = std::make_shared<BiliSearchResults_c>([&calls] { return ++calls == 1 ? u"a"_s : u"b"_s; });
    results->view();
    results->controller()->update_list({result(u"BV1one41aaaa"_s, u"a"_s)});
    EXPECT_EQ(runTask(results->loadMore()), MyRefreshResult_e::none);
    EXPECT_EQ(results->controller()->list.size(), 1);
    EXPECT_EQ(results->controller()->getCtxVal<int>(u"page"_s), std::nullopt);
}

TEST_F(BiliVideoListTest, PromptOffersBindingOnlyWithoutABoundAccount)
{
    std::unique_ptr<QWidget> prompt(BiliSearchResults_c::buildPrompt());
    auto *bind = prompt->findChild<MySettingList *>(u"biliSearchBind"_s);
    ASSERT_TRUE(bind);
    ASSERT_EQ(bind->rows.size(), 1);
    EXPECT_EQ(bind->rows[0].title, u"绑定Bili账号"_s);
    // Not signed in to the app: a toast instead of the settings page.
    bind->rows[0].onItemTap(bind, bind->rows[0], 0);
    EXPECT_TRUE(toastHooks.toasts.contains(SnvLangs::tip_user_needLogin()));
    UserDataEntity_c u(12, u"ada"_s);
    BiliToken_c token;
    token.token = u"rt"_s;
    token.cookies = {u"SESSDATA=s; Path=/"_s};
    u.token_bili = token;
    users->user.notify(u);
    users->isLogin.notify(true);
    drain();
    EXPECT_FALSE(prompt->findChild<MySettingList *>(u"biliSearchBind"_s));
}

// ---- renders

TEST_F(BiliVideoListTest, RendersOfTheListAndThePicker)
{
    BiliVideoInfoEntity_c a = result(u"BV1one41aaaa"_s, u"晴天 - 周杰伦 官方MV 超长的标题用来看看两行会不会被截断以及省略号"_s, u"周杰伦官方"_s);
    a.subtitle = a.title;
    BiliVideoInfoEntity_c b = result(u"BV1tri41bbbb"_s, u"三首合集【现场】"_s, u"up-three"_s);
    b.subtitle = u"三首合集 歌手甲、歌手乙"_s;
    b.playNum = 123456;
    BiliVideoInfoEntity_c c = result(u"BV1cc441cccc"_s, u"未知播放"_s);
    c.playNum = -1;
    BiliVideoInfoEntity_c three = b;
    three.pages = {part(1, u"第一首 很长很长很长很长很长很长很长很长很长很长的分P标题"_s), part(2, u"第二首"_s), part(3, u"第三首"_s)};
    for (const QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        const QString form = size.width() < size.height() ? u"narrow"_s : u"wide"_s;
        renderRoot(u"bili_video_list_"_s + form, [&] { placeList({a, b, c}); }, size);
        renderRoot(u"bili_search_prompt_"_s + form, [&] {
            QWidget *prompt = BiliSearchResults_c::buildPrompt();
            prompt->setParent(root.get());
            prompt->setGeometry(0, 0, size.width(), size.height());
            prompt->show();
        }, size);
        renderRoot(u"bili_part_picker_"_s + form,
                   [&] { snvDetach(BiliSonglist::showPartPicker(three), "test.picker"); }, size);
    }
}

} // namespace
