// The real program under a display server of the test's own, driven by the mouse: an empty local
// playlist is opened from the music tab, songs of the library go into it through the page's
// add-songs sheet, the header counts them, and playback moves through them (track end and the
// next button play other songs of the list). A sync of the list's bound sources imports songs,
// and the header counts them.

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

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kPlaylistName = u"晚风歌单"_s;

// The source the player plays, once it plays one that `accept` takes; empty when none comes.
QString playlistPagePlaying(UserHand &hand, const std::function<bool(const QString &)> &accept, int ms = 40000)
{
    static const QRegularExpression re(u"^player state=Play pos=\\d+ src=(.+)$"_s);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const auto m = re.match(hand.ask(u"player"_s, u"player "_s));
        if (m.hasMatch() && accept(m.captured(1)))
            return m.captured(1);
        QThread::msleep(200);
    }
    return QString();
}

} // namespace

TEST(PlaylistPageEndToEnd, SongsAddedOnThePagePlayAsPartOfTheList)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QString music = dir.path() + u"/music"_s;
    const QStringList titles{u"Alpha Tune"_s, u"Beta Tune"_s, u"Gamma Tune"_s};
    QList<SongEntity_c> songs;
    QSet<QString> paths;
    for (int i = 0; i < titles.size(); ++i) {
        MediaSpec spec;
        spec.fileName = u"tune%1.mp3"_s.arg(i);
        spec.seconds = 4.0;
        spec.frequency = 300 + 150 * i;
        spec.tags = {{u"title"_s, titles[i]}, {u"artist"_s, u"E2E Band"_s}};
        const QString path = makeMedia(music, spec);
        ASSERT_FALSE(path.isEmpty());
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = 4000;
        songs << SongEntity_c(titles[i], u"E2E Band"_s, {MySrc_c(path, info)}, i + 1);
        paths << path;
    }
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, songs, kPlaylistName);

    UserDisplay display;
    ASSERT_TRUE(display.start());
    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The music tab's local lists hold the empty playlist; it opens on its page.
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, kPlaylistName, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"0 首"_s, 20000)) << hand.texts().toStdString();

    // The add-songs sheet imports the whole library.
    ASSERT_TRUE(userClick(hand, u"添加歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"导入本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"全选"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"已选『3』"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();

    // The header counts the new songs at once.
    EXPECT_TRUE(hand.find(u"3 首"_s, 20000)) << hand.texts().toStdString();
    {
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/playlist_page_songs_added.png"_s;
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
    }

    // A tap plays the second song; its end plays another song of the list.
    // At the default window the songs are tiles under the list's header: the user scrolls to them.
    ASSERT_TRUE(userReveal(hand, titles[1])) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, titles[1])) << hand.texts().toStdString();
    const QString first = playlistPagePlaying(hand, [&](const QString &src) { return paths.contains(src); });
    ASSERT_FALSE(first.isEmpty()) << hand.ask(u"player"_s, u"player "_s).toStdString();
    const QString afterEnd = playlistPagePlaying(hand, [&](const QString &src) { return src != first; });
    EXPECT_TRUE(paths.contains(afterEnd)) << "after the end: " << afterEnd.toStdString() << " first: " << first.toStdString();

    // The next button moves on again.
    const QString before = playlistPagePlaying(hand, [&](const QString &src) { return paths.contains(src); });
    ASSERT_TRUE(userClickRole(hand, u"footerNext"_s)) << hand.texts().toStdString();
    const QString afterNext = playlistPagePlaying(hand, [&](const QString &src) { return src != before; }, 10000);
    EXPECT_TRUE(paths.contains(afterNext)) << "after next: " << afterNext.toStdString() << " before: " << before.toStdString();

    appQuit(app);
}

// The list menu's source sync binds the whole library to the empty playlist and imports it: once
// the sheet is closed, the page's header counts the imported songs.
TEST(PlaylistPageEndToEnd, AfterASourceSyncTheHeaderCountsTheImportedSongs)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    // Songs of the library on disk, in a folder the library scans without a size floor (the sync
    // rescans the library first).
    const QString music = dir.path() + u"/music"_s;
    QList<SongEntity_c> songs;
    for (int i = 0; i < 3; ++i) {
        MediaSpec spec;
        spec.fileName = u"sync%1.mp3"_s.arg(i);
        spec.seconds = 2.0;
        spec.frequency = 300 + 150 * i;
        spec.tags = {{u"title"_s, u"Sync Tune %1"_s.arg(i)}, {u"artist"_s, u"E2E Band"_s}};
        const QString path = makeMedia(music, spec);
        ASSERT_FALSE(path.isEmpty());
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = 2000;
        songs << SongEntity_c(u"Sync Tune %1"_s.arg(i), u"E2E Band"_s, {MySrc_c(path, info)}, i + 1);
    }
    const QString home = dir.path() + u"/home"_s;
    appPrepareEmptyLocalPlaylist(home, songs, kPlaylistName);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    // As the program writes the row (a size floor of -1 written as an integer is unreadable, and a
    // library without folders is scanned from the file system's roots).
    SnvDataBase::setSingleSync(SnvSingleValue(u"{\"paths\":{\"%1\":null},\"limitSize\":-1.0}"_s.arg(music)), 1100005);
    SnvDataBase::closeForTests();

    UserDisplay display;
    ASSERT_TRUE(display.start());
    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, kPlaylistName, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"0 首"_s, 20000)) << hand.texts().toStdString();

    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"众里寻她千百度，蓦然回首"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"同步歌单音源"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"同步歌单音源"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加音源"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"开始同步音源"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"同步完成"_s, 30000)) << hand.texts().toStdString();
    // What the sheet says it imported is what the header counts, on the page and when it opens again.
    const QRegularExpression importedRe(u"同步完成，共新增导入(\\d+)首"_s);
    const QRegularExpressionMatch imported = importedRe.match(hand.texts());
    ASSERT_TRUE(imported.hasMatch()) << hand.texts().toStdString();
    // The three songs of the library's one folder.
    ASSERT_EQ(imported.captured(1).toInt(), 3) << hand.texts().toStdString();
    const QString count = u"本地歌单  ·  "_s + imported.captured(1) + u" 首"_s;
    ASSERT_TRUE(userClick(hand, u"完成"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"开始同步音源"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(count, 20000)) << count.toStdString() << ": " << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"backBtn"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, kPlaylistName, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(count, 20000)) << count.toStdString() << ": " << hand.texts().toStdString();
    // (A find matches a part of a text, so the whole header form: "0 首" is a part of "20 首".)
    EXPECT_FALSE(hand.shows(u"本地歌单  ·  0 首"_s)) << hand.texts().toStdString();
    appQuit(app);
}
