// The queue page over the song list component, the now-playing menu's rows and remove dialog, a
// chosen lyric bound to a stored list, and the more page's song links, with a playlist store over
// a real database; renders of the queue, the menu, the more page and its volume sheet.

#include "lists_fixture.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "lists/lists_asks.h"
#include "shell/theme_store.h"
#include "lists/song_menu_rows.h"
#include "nowplaying/full_screen_more.h"
#include "nowplaying/more_page.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/warp_menu.h"
#include "nowplaying/warp_pages.h"
#include "data/lyric_entity.h"

#include "lyricstore/lyric_source_type.h"
#include "lyricstore/lyric_store.h"
#include "support/render_file.h"
#include "support/ui_events.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using sonvia::test::click;

namespace {

class NowplayingQueueTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        MusicWarp::resetForTest();
        // The drawer's overlay switch reads the theme store.
        themeStore = ThemeStore::buildInstance(false);
        MyStore::put(themeStore);
        lyrics = std::make_unique<LyricStore>();
        MyStore::put(lyrics.get());
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        drain();
        MyStore::forget<LyricStore>();
        lyrics.reset();
        LyricStore::songLrcMap().clear();
        MyStore::forget<ThemeStore>();
        delete themeStore;
        ListsTest::TearDown();
    }
    ThemeStore *themeStore = nullptr;
    std::unique_ptr<LyricStore> lyrics;
    // The store plays `l` (its songs as the queue) with the song of sid `sid` current.
    void playing(const PlaylistEntity_c &l, qint64 sid)
    {
        store->currentList.notify(l, true);
        const auto at = l.findSongBySid(sid);
        store->currentSong.notify(at ? l.song.at(*at) : SongEntity_c(), true);
        drain();
    }
    static QList<qint64> sids(const QList<SongEntity_c> &songs)
    {
        QList<qint64> out;
        for (const SongEntity_c &s : songs)
            out << s.sid;
        return out;
    }
    // Renders the root in both themes to renders/nowplaying/<name>_<theme>.png.
    void renderNp(const QString &name, const std::function<void()> &make, QSize size)
    {
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/nowplaying");
        QDir().mkpath(dir);
        theme->setEnableAnimatedLevel(MyAnimatedLevel_e::Disable, false);
        for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
            useTheme(idx);
            MyPopup::setStyle();
            root->resize(size);
            MyScreen_c::setWindowSize(size);
            make();
            drain();
            QTest::qWait(50);
            drain();
            settle();
            QImage img(root->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
            root->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            const QString file = dir + u'/' + name + (idx == MyThemeIndex_e::tavrelLight ? u"_light.png"_s : u"_night.png"_s);
            EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            while (MyPopup::closeTop()) {
            }
            for (QWidget *c : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (c->objectName() != u"overlayLayer"_s)
                    c->deleteLater();
            drain();
        }
        root->resize(1080, 1920);
        MyScreen_c::setWindowSize({1080, 1920});
    }
    QStringList rowTitles()
    {
        QStringList t;
        for (const MySettingListItemData_c &r : _BuildMusicWarpCtrlBarContent::menuRows())
            t << r.title;
        return t;
    }
};

TEST_F(NowplayingQueueTest, TheQueueIsTheSongListOverTheCurrentListsSongs)
{
    playing(list(4), 2);
    auto *page = new ListWarp(root.get());
    page->setGeometry(root->rect());
    page->show();
    drain();
    ASSERT_NE(page->songs(), nullptr);
    EXPECT_EQ(page->songs()->songCtrl(), ListWarp::controller());
    EXPECT_EQ(sids(ListWarp::controller()->list), (QList<qint64>{1, 2, 3, 4}));
    // A new current list becomes the queue's items.
    playing(list(2), 1);
    EXPECT_EQ(sids(ListWarp::controller()->list), (QList<qint64>{1, 2}));
    // Without a list (pid below 1) the page shows its hint instead.
    playing(PlaylistEntity_c(), -1);
    EXPECT_EQ(page->songs(), nullptr);
    delete page;
}

TEST_F(NowplayingQueueTest, RemovingFromTheQueueChangesTheCurrentList)
{
    playing(list(5), 1);
    auto queue = ListWarp::controller();
    // The checked rows, from the end backwards.
    ListWarp::removeIndexes({3, 0});
    EXPECT_EQ(sids(store->currentList.value().song), (QList<qint64>{2, 3, 5}));
    // The item menu's delete with the queue's own controller: removed at its index; no second item.
    EXPECT_FALSE(ListWarp::removeItem(queue, queue->list.at(1), 1));
    EXPECT_EQ(sids(store->currentList.value().song), (QList<qint64>{2, 5}));
    // From another controller (a search over the queue): the queue loses the song too.
    auto search = makeCtrl({queue->list.at(1)});
    EXPECT_TRUE(ListWarp::removeItem(search, search->list.at(0), 0));
    EXPECT_TRUE(search->list.isEmpty());
    EXPECT_EQ(sids(store->currentList.value().song), (QList<qint64>{2}));
}

TEST_F(NowplayingQueueTest, MenuRowsFollowTheSong)
{
    playing(list(3), 2);
    const QStringList rows = rowTitles();
    EXPECT_EQ(rows.value(0), SnvLangs::labelText_currentlyricFrom());
    EXPECT_EQ(rows.value(1), SnvLangs::btn_lyricOverlay());
    EXPECT_EQ(rows.value(2), SnvLangs::labelText_selectLyric());
    EXPECT_TRUE(rows.contains(SnvLangs::btn_addToSonglist()));
    EXPECT_TRUE(rows.contains(SnvLangs::btn_remove()));
    // No LAN server plugin: no share row.
    EXPECT_FALSE(rows.contains(SnvLangs::plugin_lanServer_shareToOtherDevice()));
    {
        SnvProviderGuard_c<bool()> lan(ListsAsks::enableLanServer, [] { return true; });
        EXPECT_TRUE(rowTitles().contains(SnvLangs::plugin_lanServer_shareToOtherDevice()));
    }
    // A song without a sid in a list: neither add nor remove.
    store->currentSong.notify(SongEntity_c(u"x"_s, u"y"_s, {}, -1), true);
    EXPECT_FALSE(rowTitles().contains(SnvLangs::btn_remove()));
    EXPECT_FALSE(rowTitles().contains(SnvLangs::btn_addToSonglist()));
}

TEST(NowplayingMenuRules, ReloadRowByLyricAndSourceKind)
{
    struct Row
    {
        bool lyric;
        std::optional<MySrcType_e> type;
        bool want;
    };
    const Row rows[] = {{false, std::nullopt, false},           {false, MySrcType_e::Bili, false},
                        {true, MySrcType_e::Bili, true},         {false, MySrcType_e::Orvexzq, false},
                        {false, MySrcType_e::Disable, false},    {false, MySrcType_e::Local, true},
                        {false, MySrcType_e::Webdav, true},      {false, MySrcType_e::Undefined, true},
                        {false, MySrcType_e::LocalCacheId, true}, {true, std::nullopt, true}};
    for (const Row &r : rows)
        EXPECT_EQ(_BuildMusicWarpCtrlBarContent::canReloadLyric(r.lyric, r.type), r.want)
            << r.lyric << " " << (r.type ? int(*r.type) : -1);
}

TEST(NowplayingMenuRules, RemoveDialogSwitchesAreCoupled)
{
    WarpRemoveFlags_c f;
    EXPECT_TRUE(f.fromPlaylist);
    EXPECT_FALSE(f.deleteFile);
    f.toggleFromPlaylist();
    EXPECT_FALSE(f.fromPlaylist);
    // Deleting the file removes from the playlist as well.
    f.toggleDeleteFile();
    EXPECT_TRUE(f.deleteFile);
    EXPECT_TRUE(f.fromPlaylist);
    // Turning the playlist removal off keeps the file deletion.
    f.toggleFromPlaylist();
    EXPECT_FALSE(f.fromPlaylist);
    EXPECT_TRUE(f.deleteFile);
}

TEST_F(NowplayingQueueTest, RemoveDialogTakesTheSongFromTheQueueAndTheStoredList)
{
    PlaylistEntity_c local = list(3);
    ASSERT_TRUE(runTask(store->localDB_createList(local)));
    local.songAvailable = true;
    playing(local, 2);
    snvDetach(_BuildMusicWarpCtrlBarContent::removeCurrent(), "test.remove");
    drain();
    settle();
    QWidget *content = root->findChild<QWidget *>(u"warpRemoveContent"_s);
    ASSERT_NE(content, nullptr);
    EXPECT_NE(content->findChild<QWidget *>(u"warpRemoveFromList"_s), nullptr);
    auto *confirm = root->findChild<QWidget *>(u"alertConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    for (int i = 0; i < 20; ++i)
        drain();
    settle();
    EXPECT_EQ(sids(store->currentList.value().song), (QList<qint64>{1, 3}));
    PlaylistEntity_c stored = local;
    const auto songs = runTask(store->load_playList_song(stored, false));
    ASSERT_TRUE(songs.has_value());
    EXPECT_EQ(sids(*songs), (QList<qint64>{1, 3}));
}

TEST_F(NowplayingQueueTest, AChosenLyricIsBoundInTheStoredListAndTheKeyMap)
{
    PlaylistEntity_c local = list(3);
    ASSERT_TRUE(runTask(store->localDB_createList(local)));
    playing(local, 1);
    const SongEntity_c other = local.song.at(2);
    LyricEntity_c lyric;
    lyric.lrcid = -1;
    const MySrc_c binding(u"/lyrics/x.lrc"_s, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Local));
    runVoid(MusicWarp::onReSelectLyric(lyric, binding, other, local));
    // A record without a server id keeps no binding: an empty source of no kind.
    const MySrc_c kept = LyricStore::songLrcMap().value(SongEntity_c::audioSrcToKey(other.audio.first()));
    EXPECT_EQ(kept.type(), MySrcType_e::Undefined);
    EXPECT_TRUE(kept.src.isEmpty());
    // A server lyric keeps its binding, in the map and in the stored list; the current song and
    // the shown lyric's binding stay.
    LyricEntity_c server;
    server.lrcid = 42;
    const MySrc_c byId(u"42"_s, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    runVoid(MusicWarp::onReSelectLyric(server, byId, other, local));
    EXPECT_EQ(LyricStore::songLrcMap().value(SongEntity_c::audioSrcToKey(other.audio.first())).src, u"42"_s);
    PlaylistEntity_c stored = local;
    const auto songs = runTask(store->load_playList_song(stored, false));
    ASSERT_TRUE(songs.has_value());
    EXPECT_EQ(songs->at(2).lyric.src, u"42"_s);
    EXPECT_EQ(songs->at(2).lyric.type(), MySrcType_e::MyId);
    EXPECT_EQ(store->currentSong.value().sid, 1);
    EXPECT_FALSE(lyrics->slyricSrc.value().has_value());
}

TEST_F(NowplayingQueueTest, ALyricChosenForTheCurrentSongBecomesTheShownBinding)
{
    PlaylistEntity_c local = list(2);
    ASSERT_TRUE(runTask(store->localDB_createList(local)));
    playing(local, 2);
    LyricEntity_c chosen;
    chosen.lrcid = 7;
    const MySrc_c byId(u"7"_s, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    runVoid(MusicWarp::onReSelectLyric(chosen, byId, store->currentSong.value(), local));
    ASSERT_TRUE(lyrics->slyricSrc.value().has_value());
    EXPECT_EQ(lyrics->slyricSrc.value()->src, u"7"_s);
    EXPECT_EQ(lyrics->slyricType, LyricSourceType_e::MyId);
    EXPECT_EQ(store->currentSong.value().lyric.src, u"7"_s);
    PlaylistEntity_c stored = local;
    const auto songs = runTask(store->load_playList_song(stored, false));
    ASSERT_TRUE(songs.has_value());
    EXPECT_EQ(songs->at(1).lyric.src, u"7"_s);
}

TEST_F(NowplayingQueueTest, AReloadThatEndsWithNoLyricSaysItFailed)
{
    // A local song whose file has no lyric beside it and no lyric held by the store.
    PlaylistEntity_c local = list(2);
    ASSERT_TRUE(runTask(store->localDB_createList(local)));
    playing(local, 1);
    ASSERT_EQ(lyrics->slyric.value(), nullptr);
    bool done = true;
    bool finished = false;
    snvDetach([](bool &done, bool &finished) -> QCoro::Task<> {
        auto reload = _BuildMusicWarpCtrlBarContent::reloadLyric();
        done = co_await std::move(reload);
        finished = true;
    }(done, finished),
              "test.reload");
    for (int i = 0; i < 50 && !finished; ++i) {
        drain();
        QTest::qWait(10);
    }
    ASSERT_TRUE(finished);
    EXPECT_FALSE(done);
    EXPECT_EQ(lyrics->slyric.value(), nullptr);
    EXPECT_EQ(MyPopup::currentToastText(), SnvLangs::tip_reflushFaild());
}

TEST(MoreBtnWarpLinks, ArtistsAndAlbum)
{
    const auto two = MoreBtnWarp::artistLinks(u"甲/乙"_s);
    ASSERT_EQ(two.size(), 3);
    EXPECT_TRUE(two.at(0).text.startsWith(u"『2』"_s));
    EXPECT_EQ(two.at(0).argument.toStringList(), (QStringList{u"甲"_s, u"乙"_s}));
    EXPECT_EQ(two.at(1).text, u"甲"_s);
    EXPECT_EQ(two.at(2).argument.toStringList(), QStringList{u"乙"_s});
    EXPECT_EQ(two.at(1).route, u"/song/history/artist/item"_s);
    EXPECT_EQ(MoreBtnWarp::artistLinks(u"丙"_s).size(), 1);
    EXPECT_TRUE(MoreBtnWarp::artistLinks(QString()).isEmpty());
    EXPECT_FALSE(MoreBtnWarp::albumLink(std::nullopt).has_value());
    EXPECT_FALSE(MoreBtnWarp::albumLink(QString()).has_value());
    const auto album = MoreBtnWarp::albumLink(u"专辑一"_s);
    ASSERT_TRUE(album.has_value());
    EXPECT_EQ(album->route, u"/song/history/alumb/item"_s);
    EXPECT_EQ(album->argument.toString(), u"专辑一"_s);
}

TEST_F(NowplayingQueueTest, Renders)
{
    PlaylistEntity_c l = list(6);
    for (int i = 0; i < l.song.size(); ++i) {
        l.song[i].name = u"第%1首歌"_s.arg(i + 1);
        l.song[i].artist = i % 2 ? u"歌手甲/歌手乙"_s : u"歌手丙"_s;
        l.song[i].info.album = u"专辑"_s;
    }
    playing(l, 2);
    for (const QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        const QString wide = size.width() > size.height() ? u"_wide"_s : u"_narrow"_s;
        renderNp(u"nowplaying_queue"_s + wide, [this] {
            auto *page = new ListWarp(root.get());
            page->setGeometry(root->rect());
            page->show();
            // Past the placeholders of a new page.
            QTest::qWait(800);
            drain();
        }, size);
        renderNp(u"nowplaying_menu"_s + wide, [] { snvDetach(_BuildMusicWarpCtrlBarContent::onMenuTap(), "test.menu"); }, size);
        renderNp(u"nowplaying_more"_s + wide, [this] {
            auto *page = new MoreBtnWarp(root.get());
            page->setGeometry(root->rect());
            page->show();
        }, size);
        renderNp(u"nowplaying_volume_sheet"_s + wide, [] {
            MoreBtnWarp::VolumeOptions_c vo;
            vo.showPopupSystemVolume = true;
            MoreBtnWarp::showVolumeSheet(vo);
        }, size);
        renderNp(u"fullscreen_more_sheet"_s + wide, [] { snvDetach(FullScreenVideoMore::showMoreList(), "test.fsvMore"); }, size);
        renderNp(u"nowplaying_remove"_s + wide, [] { snvDetach(_BuildMusicWarpCtrlBarContent::removeCurrent(), "test.remove"); },
                   size);
    }
    // The volume sheet where its halves cannot hold their stepping rows: one block over the other.
    for (const QSize size : {QSize(960, 540), QSize(400, 400)})
        renderNp(u"nowplaying_volume_sheet_%1x%2"_s.arg(size.width()).arg(size.height()), [] {
            MoreBtnWarp::VolumeOptions_c vo;
            vo.showPopupSystemVolume = true;
            MoreBtnWarp::showVolumeSheet(vo);
        }, size);
}

// Each sheet of the more page opens over the page with its stepper (the step sheet's label was
// built from freed text and the sheet never showed).
TEST_F(NowplayingQueueTest, EachSheetOfTheMorePageOpensWithItsStepper)
{
    const QList<std::pair<const char *, std::function<void()>>> sheets{
        {"speed", &MoreBtnWarp::onChangeSpeed},
        {"pitch", &MoreBtnWarp::onChangePitch},
        {"step", &MoreBtnWarp::onChangeStep},
        {"volume", [] { MoreBtnWarp::showVolumeSheet({}); }}};
    for (const auto &[name, open] : sheets) {
        open();
        drain();
        QWidget *sheet = MyPopup::topModal();
        ASSERT_NE(sheet, nullptr) << name;
        EXPECT_NE(sheet->findChild<QWidget *>(u"addtion"_s), nullptr) << name;
        while (MyPopup::closeTop()) {
        }
        drain();
    }
}

} // namespace
