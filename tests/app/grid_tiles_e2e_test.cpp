// The real program at its default window: a local playlist opened from the music tab lists its
// songs (added through its add-songs sheet) as grid tiles, and each tile shows its whole cover
// inside the tile.

#include "app_process.h"
#include "local_playlist_home.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "library/playlist_store_rows.h"
#include "support/media_files.h"
#include "support/temp_dir.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kGridListName = u"封面歌单"_s;

TEST(GridTilesEndToEnd, PlaylistTilesShowTheirWholeCovers)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QString music = dir.path() + u"/music"_s;
    const QStringList titles{u"Cover One"_s, u"Cover Two"_s, u"Cover Three"_s};
    QList<SongEntity_c> songs;
    for (int i = 0; i < titles.size(); ++i) {
        MediaSpec spec;
        spec.fileName = u"cover%1.mp3"_s.arg(i);
        spec.tags = {{u"title"_s, titles[i]}, {u"artist"_s, u"Tile Band"_s}};
        const QString path = makeMedia(music, spec);
        ASSERT_FALSE(path.isEmpty());
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = 2000;
        songs << SongEntity_c(titles[i], u"Tile Band"_s, {MySrc_c(path, info)}, i + 1);
    }
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, songs, kGridListName);

    UserDisplay display;
    ASSERT_TRUE(display.start());
    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, kGridListName, 20000)) << hand.texts().toStdString();
    // The library's songs go into the list through the page's add-songs sheet.
    ASSERT_TRUE(userClick(hand, u"添加歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"导入本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"全选"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"3 首"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, titles[0])) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, titles[0])) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"songIcon"_s, true)) << "the songs are not shown as tiles: " << hand.texts().toStdString();
    // No cover reaches past its tile.
    const QString layout = hand.ask(u"ui layout"_s, u"ui layout "_s);
    EXPECT_FALSE(layout.contains(u"MySongIcon"_s)) << layout.toStdString();
    appQuit(app);
}

} // namespace
