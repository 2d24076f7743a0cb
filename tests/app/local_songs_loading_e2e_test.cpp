// The real program opening a large local library (10,000 songs, read from its database when the
// page opens): while the songs load, the list shows its loading look under the tip line, never
// the empty list's "『空空如也』" with its scan button turning at the same time; then the songs.
// A page left and opened again while the library loads shows the whole library once, in name order.
// The tip line shown while the library loads (from its 400 ms wait) goes when the rows come, and
// the rows then sit where they sit on a page opened over the library already read.
// Rows read back from the database show the texts they were saved with (quotes, backslashes,
// braces, CJK and emoji), and a song whose tags name it otherwise shows its own name.

#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/src_infos.h"
#include "support/maker_server_stub.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LocalSongsLoadingEndToEnd = UserAppTest;

// A home whose library holds `songs` and whose program asks a loopback stand-in of its server.
void prepareLibraryHome(const QString &home, const QList<SongEntity_c> &songs, const MakerServerStub &maker)
{
    appPrepareEmptyLocalPlaylist(home, songs, u"空歌单"_s);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))), 1200007);
    SnvDataBase::closeForTests();
}

// `count` songs "Library Song <n>" (n zero-padded to `digits`) with ids 1..count; with
// `namesAgainstIds` the names run against the ids.
QList<SongEntity_c> librarySongs(const QString &root, int count, int digits, bool namesAgainstIds = false)
{
    QList<SongEntity_c> songs;
    for (int i = 1; i <= count; ++i) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = 1000;
        songs << SongEntity_c(u"Library Song %1"_s.arg(namesAgainstIds ? count + 1 - i : i, digits, 10, QChar(u'0')),
                              u"Library Band"_s, {MySrc_c(root + u"/music/s%1.mp3"_s.arg(i), info)}, i);
    }
    return songs;
}

TEST_F(LocalSongsLoadingEndToEnd, ALoadingLibraryNeverShowsTheEmptyListMeanwhile)
{
    MakerServerStub maker;
    const QList<SongEntity_c> songs = librarySongs(dir.path(), 10000, 5);
    prepareLibraryHome(dir.path() + u"/home"_s, songs, maker);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    // From the tap until the first song shows, looked at as often as the program answers.
    QElapsedTimer t;
    t.start();
    int looks = 0;
    bool rows = false;
    while (!rows && t.elapsed() < 60000) {
        ++looks;
        const QString shown = hand.texts();
        ASSERT_FALSE(shown.contains(u"『空空如也』"_s)) << "the empty list shows while the library loads (look " << looks
                                                         << ", " << t.elapsed() << " ms): " << shown.toStdString();
        rows = shown.contains(u"Library Song 00001"_s);
    }
    ASSERT_TRUE(rows) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"10000"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"『空空如也』"_s)) << hand.texts().toStdString();
}

TEST_F(LocalSongsLoadingEndToEnd, APageLeftAndOpenedAgainWhileTheLibraryLoadsShowsItOnceInOrder)
{
    MakerServerStub maker;
    // Names run against the ids: the rows show in name order only when the load sorts them.
    constexpr int count = 3000;
    const QList<SongEntity_c> songs = librarySongs(dir.path(), count, 4, true);
    prepareLibraryHome(dir.path() + u"/home"_s, songs, maker);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    // Back and in again at once, while the page still waits for the library.
    ASSERT_TRUE(hand.clickRole(u"backBtn"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.click(u"本地歌曲"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Library Song 0001"_s, 60000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Library Song 0002"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"Library Song 3000"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(QString::number(count))) << hand.texts().toStdString();
    const QString state = hand.ask(u"localsongs"_s, u"localsongs "_s);
    EXPECT_TRUE(state.contains(u"library=%1 "_s.arg(count))) << state.toStdString();
    EXPECT_TRUE(state.contains(u"list=PlaylistLocalSongs:%1"_s.arg(count))) << state.toStdString();
}

TEST_F(LocalSongsLoadingEndToEnd, TheTipLineGoesWhenTheRowsComeAndTheRowsSitAsOnAPageOpenedOverThem)
{
    MakerServerStub maker;
    constexpr int count = 10000;
    const QList<SongEntity_c> songs = librarySongs(dir.path(), count, 5);
    prepareLibraryHome(dir.path() + u"/home"_s, songs, maker);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Library Song 00001"_s, 60000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"正在加载本地歌曲"_s, 20000)) << hand.texts().toStdString();
    const std::optional<QPoint> settled = userStill(hand, u"Library Song 00001"_s);
    ASSERT_TRUE(settled) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Library Song 00002"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(QString::number(count))) << hand.texts().toStdString();

    // The page again, over the library read already: no tip line, the rows built at once.
    ASSERT_TRUE(hand.clickRole(u"backBtn"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"Library Song 00001"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.click(u"本地歌曲"_s, 20000)) << hand.texts().toStdString();
    const std::optional<QPoint> reopened = userStill(hand, u"Library Song 00001"_s);
    ASSERT_TRUE(reopened) << hand.texts().toStdString();
    EXPECT_EQ(*settled, *reopened) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"正在加载本地歌曲"_s)) << hand.texts().toStdString();
}

TEST_F(LocalSongsLoadingEndToEnd, RowsReadBackShowTheTextsTheyWereSavedWith)
{
    MakerServerStub maker;
    struct Row
    {
        const char16_t *name;
        const char16_t *artist;
    };
    const Row rows[] = {
        {u"He said \"hi\"", u"Back\\Slash Band"},
        {u"夜空 😀 night", u"歌手 甲"},
        {u"Braces {x} [y]", u"\"Quoted\" Crew"},
        {u"Shown Name", u"Shown Artist"},
    };
    QList<SongEntity_c> songs;
    for (const Row &r : rows) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = 1000;
        songs << SongEntity_c(QString::fromUtf16(r.name), QString::fromUtf16(r.artist),
                              {MySrc_c(dir.path() + u"/music/s%1.mp3"_s.arg(songs.size() + 1), info)}, songs.size() + 1);
    }
    // Tags that name the last song otherwise than its row.
    songs.last().info.name = u"Tag Name"_s;
    songs.last().info.artist = u"Tag Artist"_s;
    prepareLibraryHome(dir.path() + u"/home"_s, songs, maker);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"Shown Name"_s)) << hand.texts().toStdString();
    for (const Row &r : rows) {
        EXPECT_TRUE(hand.find(QString::fromUtf16(r.name))) << hand.texts().toStdString();
        EXPECT_TRUE(hand.find(QString::fromUtf16(r.artist))) << hand.texts().toStdString();
    }
    EXPECT_FALSE(hand.shows(u"Tag Name"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"Tag Artist"_s)) << hand.texts().toStdString();
}

} // namespace
