// Refreshing song information in bulk: the server record in the cloud mode, a real tagged file in
// the source mode (its cover into the image cache, the record published), the run's overlay with
// its progress lines and stop button, and the menu entries that start it or edit bound sources.
#include "core/loop_clock.h"
#include "lists_fixture.h"

#include "core/net/snv_net_client.h"
#include "data/data_asks.h"
#include "data/src_infos.h"
#include "library/song_info_net_entity.h"
#include "lists/lists_asks.h"
#include "lists/song_info_load.h"
#include "lists/song_menu_rows.h"
#include "playback/file_cache_manager.h"
#include "playback/src_store.h"
#include "support/maker_stub_lists.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QStringList infoLoadTitles(const QList<MySettingListItemData_c> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.title;
    return out;
}

MySrc_c infoLoadSrc(const QString &raw, MySrcType_e type)
{
    return MySrc_c(raw, std::make_shared<SongAudioSrcInfo_c>(type));
}

} // namespace

class SongInfoLoadTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        installListRoutes(server, state);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        net->setAccessToken(state.token);
        store->serverClient = net.get();
        src = new SrcStore();
        src->cacheConfig.basePath = tmp.path() + u"/cache"_s;
        MyStore::put(src);
    }
    void TearDown() override
    {
        MyStore::forget<SrcStore>();
        delete src;
        store->serverClient = nullptr;
        ListsTest::TearDown();
    }
    void addRecord(const SongInfoNetEntity_c &rec) { state.songInfos << rec.toJson().toJsonText().toUtf8(); }
    // The uploaded records, once the detached upload reached the server.
    QList<QMap<QString, QString>> published(int expect)
    {
        for (int i = 0; i < 100 && state.songInfoAdded.size() < expect; ++i)
            QTest::qWait(20);
        return state.songInfoAdded;
    }

    StubHttpServer server;
    MakerListsState state;
    std::unique_ptr<SnvNetClient_c> net;
    std::optional<qint64> uid = 5;
    SnvProviderGuard_c<std::optional<qint64>()> signedIn{SnvDataAsks::currentUid, [this] { return uid; }};
    SrcStore *src = nullptr;
};

TEST(SongInfoLoadRules, WhichSourcesAndWhichFields)
{
    struct Case
    {
        MySrcType_e type;
        bool can;
    };
    const QList<Case> cases{{MySrcType_e::Local, true},        {MySrcType_e::LocalCache, true}, {MySrcType_e::LocalCacheId, true},
                            {MySrcType_e::LocalContentUrl, true}, {MySrcType_e::UrlLink, true},  {MySrcType_e::Webdav, true},
                            {MySrcType_e::AliDrive, true},     {MySrcType_e::BaiduPan, true},   {MySrcType_e::Drive115, true},
                            {MySrcType_e::MyLink, true},       {MySrcType_e::MyId, true},       {MySrcType_e::MyCos, true},
                            {MySrcType_e::Bili, false},        {MySrcType_e::Orvexzq, false},   {MySrcType_e::Asset, false},
                            {MySrcType_e::Disable, false},     {MySrcType_e::Undefined, false}};
    for (const Case &c : cases) {
        const MySrc_c s = infoLoadSrc(u"x"_s, c.type);
        EXPECT_EQ(PlaylistSongs::canLoadSongInfo(&s), c.can) << int(c.type);
    }
    const MySrc_c empty = infoLoadSrc(QString(), MySrcType_e::Local);
    EXPECT_FALSE(PlaylistSongs::canLoadSongInfo(&empty));
    EXPECT_FALSE(PlaylistSongs::canLoadSongInfo(nullptr));

    // Cloud mode fills empty fields only; source mode overwrites; nothing new changes nothing.
    const SongInfoLoadRun_c cloud(true), source(false);
    EXPECT_TRUE(cloud.setInfo(true, true));
    EXPECT_FALSE(cloud.setInfo(false, true));
    EXPECT_TRUE(source.setInfo(false, true));
    EXPECT_FALSE(source.setInfo(true, false));
    EXPECT_FALSE(cloud.setInfo(true, false));
}

TEST_F(SongInfoLoadTest, CloudModeTakesTheServerRecordAndPublishesNothing)
{
    SongInfoNetEntity_c rec;
    rec.title = u"Cloud Title"_s;
    rec.artist = u"Cloud Artist"_s;
    rec.album = u"Cloud Album"_s;
    rec.track = 3;
    rec.duration = 200000;
    rec.lrcid = 77;
    rec.icon_crude = MySrcImage_c(u"https://img.example/c.jpg"_s, MySrcType_e::UrlLink);
    rec.icon_96 = MySrcImage_c(u"https://img.example/c96.jpg"_s, MySrcType_e::UrlLink);
    addRecord(rec);
    SongEntity_c s(u"Kept Name"_s, QString(), {infoLoadSrc(tmp.path() + u"/absent.mp3"_s, MySrcType_e::Local)}, 1);
    s.info.album = u"old album"_s;
    SongInfoLoadRun_c run(true);
    EXPECT_TRUE(runTask(run.loadItem(s)));
    EXPECT_EQ(s.name, u"Kept Name"_s);
    EXPECT_EQ(s.artist, u"Cloud Artist"_s);
    EXPECT_EQ(s.info.album, u"Cloud Album"_s);
    EXPECT_EQ(s.info.track, 3);
    EXPECT_EQ(s.info.duration, 200000);
    EXPECT_EQ(s.info.name, u"Kept Name"_s);
    EXPECT_TRUE(s.isNetLyriczq());
    EXPECT_EQ(s.lyric.src, u"77"_s);
    EXPECT_EQ(s.icon.src, u"https://img.example/c.jpg"_s);
    ASSERT_TRUE(s.icon_96);
    EXPECT_EQ(s.icon_96->src, u"https://img.example/c96.jpg"_s);
    EXPECT_EQ(run.step.value(), u"已完成"_s);
    EXPECT_EQ(run.percent.value(), 100.0);
    QTest::qWait(100);
    EXPECT_TRUE(state.songInfoAdded.isEmpty());

    // A song already bound to a server lyric keeps its binding in the cloud mode.
    SongEntity_c bound(QString(), QString(), {infoLoadSrc(tmp.path() + u"/absent2.mp3"_s, MySrcType_e::Local)}, 2);
    bound.lyric = MySrc_c(u"12"_s, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    EXPECT_TRUE(runTask(run.loadItem(bound)));
    EXPECT_EQ(bound.lyric.src, u"12"_s);
    EXPECT_EQ(bound.name, u"Cloud Title"_s);
}

TEST_F(SongInfoLoadTest, SourceModeOverwritesFromTheFileAndPublishesTheRecord)
{
    ASSERT_TRUE(haveFfmpeg());
    QImage pic(200, 200, QImage::Format_RGB32);
    pic.fill(QColor(30, 160, 60));
    const QString picPath = tmp.path() + u"/pic.jpg"_s;
    ASSERT_TRUE(pic.save(picPath));
    MediaSpec spec;
    spec.fileName = u"tagged.mp3"_s;
    spec.seconds = 2;
    spec.coverImage = picPath;
    spec.tags = {{u"title"_s, u"File Title"_s}, {u"artist"_s, u"File Artist"_s}, {u"album"_s, u"File Album"_s}};
    const QString mp3 = makeMedia(tmp.path(), spec);
    ASSERT_FALSE(mp3.isEmpty());
    addRecord(SongInfoNetEntity_c()); // the source mode never asks the server
    startPlayer();                     // the source is read as the player resolves it

    SongEntity_c s(u"Old"_s, u"Old Artist"_s, {infoLoadSrc(mp3, MySrcType_e::Local)}, 1);
    SongInfoLoadRun_c run(false);
    EXPECT_TRUE(runTask(run.loadItem(s)));
    EXPECT_EQ(s.name, u"File Title"_s);
    EXPECT_EQ(s.artist, u"File Artist"_s);
    EXPECT_EQ(s.info.album, u"File Album"_s);
    const auto *info = s.audio.first().infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, QFileInfo(mp3).size());
    ASSERT_TRUE(info->duration);
    EXPECT_NEAR(double(*info->duration), 2000.0, 1000.0);
    // The embedded cover is the song's cover without an upload; its small copy is in the cache.
    EXPECT_EQ(s.icon.type(), MySrcType_e::LocalCacheId);
    EXPECT_FALSE(QImage(src->imageFileCache().getPathByLocalCacheId(s.icon.src)).isNull());
    ASSERT_TRUE(s.icon_96);
    EXPECT_EQ(QImage(src->imageFileCache().getPathByLocalCacheId(s.icon_96->src)).size(), QSize(96, 96));

    const auto sent = published(1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value(u"title"_s), u"File Title"_s);
    EXPECT_EQ(sent.first().value(u"album"_s), u"File Album"_s);
    EXPECT_EQ(sent.first().value(u"src_hash"_s), SongEntity_c::audioSrcToKey(s.audio.first()));
    EXPECT_EQ(sent.first().value(u"size"_s).toLongLong(), QFileInfo(mp3).size());

    // The cloud mode without a server record reads the file too but keeps the names it has.
    state.songInfos.clear();
    SongEntity_c named(u"Mine"_s, u"Me"_s, {infoLoadSrc(mp3, MySrcType_e::Local)}, 2);
    SongInfoLoadRun_c cloud(true);
    EXPECT_TRUE(runTask(cloud.loadItem(named)));
    EXPECT_EQ(named.name, u"Mine"_s);
    EXPECT_EQ(named.artist, u"Me"_s);
    EXPECT_EQ(named.info.album, u"File Album"_s);
}

TEST_F(SongInfoLoadTest, ASongWithoutSourceIsNotRefreshed)
{
    SongEntity_c none(u"n"_s, QString(), {}, 1);
    SongInfoLoadRun_c run(true);
    EXPECT_FALSE(runTask(run.loadItem(none)));
    std::optional<QByteArray> bytes;
    SongInfoLoadRun_c::readCrudeIconData(MySrcImage_c(tmp.path() + u"/no.jpg"_s, MySrcType_e::Local), bytes);
    EXPECT_FALSE(bytes.has_value());
}

TEST_F(SongInfoLoadTest, TheRunShowsItsProgressAndOffersAStopFromTwoSongs)
{
    // Each song takes at least 700 ms on the loop's clock; a manual clock keeps the sheet up until
    // the test has read it, however slowly the machine runs.
    ManualLoopClockGuard_c manual;
    for (int n : {1, 2}) {
        auto songs = std::make_shared<QList<SongEntity_c>>();
        for (int i = 0; i < n; ++i)
            songs->append(SongEntity_c(u"Song %1"_s.arg(i + 1), QString(), {}, i + 1));
        auto done = std::make_shared<std::optional<int>>();
        snvDetach([](std::shared_ptr<QList<SongEntity_c>> songs, std::shared_ptr<std::optional<int>> done) -> QCoro::Task<> {
            auto run = PlaylistSongs::showLoadSongInfo(songs, true);
            *done = co_await std::move(run);
        }(songs, done), "test.run");
        drain();
        auto *head = root->findChild<MyText *>(u"songInfoHead"_s);
        ASSERT_TRUE(head) << n;
        EXPECT_EQ(head->text, u"0/%1:Song 1"_s.arg(n));
        EXPECT_EQ(root->findChild<QWidget *>(u"cancelLoading"_s) != nullptr, n >= 2);
        if (n == 2) {
            // A stop during the first song ends the run after it.
            click(root->findChild<QWidget *>(u"cancelLoading"_s));
        }
        for (int i = 0; i < 200 && !*done; ++i) {
            manual.clock.advance(100);
            QTest::qWait(20);
        }
        ASSERT_TRUE(*done);
        EXPECT_EQ(**done, 0);
    }
}

TEST_F(SongInfoLoadTest, MenuEntriesStartTheRefreshAndEditBoundSources)
{
    PlaylistEntity_c local = list(2, 240);
    local.setSongs(QList<SongEntity_c>{SongEntity_c(u"a"_s, QString(), {infoLoadSrc(u"/m/a.mp3"_s, MySrcType_e::Local)}, 1),
                                       SongEntity_c(u"b"_s, QString(), {infoLoadSrc(u"BV1xx"_s, MySrcType_e::Bili)}, 2)});
    ASSERT_TRUE(runTask(store->localDB_createList(local)));
    local.pid = store->lists_local.last().pid;
    PlaylistEntity_c others = local;
    others.pid = 1000123;
    others.type = 200;
    others.uid = 99;
    PlaylistSongsOptions_c o;
    o.enableSync = true;
    auto *mine = place(makeCtrl(local.song), [local] { return local; }, o);
    mine->ensureInit();
    auto *theirs = place(makeCtrl(others.song), [others] { return others; }, o);
    theirs->ensureInit();
    struct Case
    {
        PlaylistSongs *list;
        int index;
        bool offered;
    };
    for (const Case &c : QList<Case>{{mine, 0, true}, {mine, 1, false}, {theirs, 0, false}})
        EXPECT_EQ(infoLoadTitles(SongMenuRows_c::itemMenu(c.list, c.list->songCtrl()->list[c.index], c.index)).contains(u"同步源歌曲信息"_s),
                  c.offered);

    // The list menu: the checked songs' refresh always; the bound sources only with their sheet.
    EXPECT_TRUE(infoLoadTitles(SongMenuRows_c::listMenu(mine, false)).contains(u"同步源歌曲信息"_s));
    EXPECT_FALSE(infoLoadTitles(SongMenuRows_c::listMenu(mine, false)).contains(u"同步歌单音源"_s));
    QList<JsonNode_c> bound{JsonNode_c::parseObjectOrThrow(uR"({"id":1})"_s)};
    SnvProviderGuard_c<ListsAsks::ListenerManageFn> sheet{
        ListsAsks::showSongListenerManage,
        [bound](std::shared_ptr<PlaylistEntity_c> p, std::shared_ptr<MyListController<SongEntity_c>>)
            -> QCoro::Task<std::optional<QList<JsonNode_c>>> {
            EXPECT_EQ(p->song.size(), 2);
            co_return bound;
        }};
    EXPECT_TRUE(infoLoadTitles(SongMenuRows_c::listMenu(mine, false)).contains(u"同步歌单音源"_s));
    EXPECT_FALSE(infoLoadTitles(SongMenuRows_c::listMenu(theirs, false)).contains(u"同步歌单音源"_s));
    PlaylistSongsOptions_c noSync;
    auto *plain = place(makeCtrl(local.song), [local] { return local; }, noSync);
    plain->ensureInit();
    EXPECT_FALSE(infoLoadTitles(SongMenuRows_c::listMenu(plain, false)).contains(u"同步歌单音源"_s));

    // Editing the bound sources saves them with the local list.
    EXPECT_TRUE(runTask(SongMenuRows_c::syncListSources(mine)));
    const auto lists = runTask(store->localDB_getList());
    auto it = std::find_if(lists.begin(), lists.end(), [&local](const PlaylistEntity_c &l) { return l.pid == local.pid; });
    ASSERT_NE(it, lists.end());
    ASSERT_TRUE(it->song_listener);
    EXPECT_EQ(it->song_listener->size(), 1);
    EXPECT_EQ(mine->menuListenerCount, 1);
}

TEST_F(SongInfoLoadTest, RefreshedCopiesGoBackOverTheirSongs)
{
    auto ctrl = makeCtrl(list(3).song);
    QList<SongEntity_c> copies{ctrl->list[2]};
    copies[0].name = u"renamed"_s;
    PlaylistSongs::writeBackSongs(ctrl, copies);
    EXPECT_EQ(ctrl->list[2].name, u"renamed"_s);
    EXPECT_EQ(ctrl->list[0].name, u"s1"_s);
}

TEST_F(SongInfoLoadTest, RendersOfTheModeSheetAndTheProgress)
{
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        const QString sfx = size.width() > size.height() ? u"_wide"_s : u"_narrow"_s;
        renderRoot(u"song_info_mode_sheet"_s + sfx, [&] {
            auto songs = std::make_shared<QList<SongEntity_c>>(list(3).song);
            snvDetach([](std::shared_ptr<QList<SongEntity_c>> songs) -> QCoro::Task<> {
                auto tip = PlaylistSongs::showLoadSongInfoTip(songs);
                co_await std::move(tip);
            }(songs), "test.tip");
            drain();
        }, size);
        renderRoot(u"song_info_progress"_s + sfx, [&] {
            auto songs = std::make_shared<QList<SongEntity_c>>(
                QList<SongEntity_c>{SongEntity_c(u"晴天"_s, u"周"_s, {}, 1), SongEntity_c(u"Blue"_s, QString(), {}, 2),
                                    SongEntity_c(u"Cherry"_s, QString(), {}, 3)});
            snvDetach([](std::shared_ptr<QList<SongEntity_c>> songs) -> QCoro::Task<> {
                auto run = PlaylistSongs::showLoadSongInfo(songs, true);
                co_await std::move(run);
            }(songs), "test.progress");
            drain();
        }, size);
        runTask(MyPopup::closeEasy(false));
        QTest::qWait(2500);
        drain();
    }
}
