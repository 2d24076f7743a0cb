// The real program in the minimum window (400×400), made so by the user dragging its border: the
// local library page with 40 songs shows its rows between the list header and the player bar,
// and the wheel over the list reaches every row, each shown whole in its turn; the empty
// library's scan sheet stacks its settings over its folder list, whose buttons the wheel brings
// whole into view.

#include "app_process.h"
#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/src_infos.h"
#include "support/media_files.h"

#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LocalSongsSmallWindowEndToEnd = UserAppTest;

QString rowTitle(int i) { return u"Row Song %1"_s.arg(i, 2, 10, QChar(u'0')); }

TEST_F(LocalSongsSmallWindowEndToEnd, WheelReachesEveryRowWholeInTheMinimumWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    constexpr int kSongs = 40;
    const QString music = dir.path() + u"/music"_s;
    QList<SongEntity_c> songs;
    for (int i = 1; i <= kSongs; ++i) {
        MediaSpec spec;
        spec.fileName = u"row%1.mp3"_s.arg(i, 2, 10, QChar(u'0'));
        spec.seconds = 1.0;
        spec.frequency = 200 + 20 * i;
        spec.tags = {{u"title"_s, rowTitle(i)}, {u"artist"_s, u"Row Band"_s}};
        const QString path = makeMedia(music, spec);
        ASSERT_FALSE(path.isEmpty());
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = 1000;
        songs << SongEntity_c(rowTitle(i), u"Row Band"_s, {MySrc_c(path, info)}, i);
    }
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, songs, u"空歌单"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(rowTitle(1), 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, rowTitle(1), 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();

    // The first row whole under the header, then each next one by turning the wheel over the
    // last row seen. A row is looked for at once (the list is at rest since the last row was seen
    // whole) and, after each turn, until the turn has moved the list.
    std::optional<QPoint> over = userStill(hand, rowTitle(1));
    ASSERT_TRUE(over) << hand.texts().toStdString();
    for (int i = 1; i <= kSongs; ++i) {
        bool whole = hand.findWhole(rowTitle(i), 0);
        for (int turn = 0; turn < 12 && !whole; ++turn) {
            hand.wheel(*over, 1);
            whole = hand.findWhole(rowTitle(i), 500);
        }
        ASSERT_TRUE(whole) << rowTitle(i).toStdString() << " never shown whole; cut: " << hand.cutTexts().toStdString()
                           << "\nshown: " << hand.texts().toStdString();
        if (const auto at = hand.find(rowTitle(i), 2000))
            over = at;
    }
}

TEST_F(LocalSongsSmallWindowEndToEnd, ScanSheetShowsItsFolderButtonsWholeInTheMinimumWindow)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"扫描本地歌曲"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"扫描本地歌曲"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(hand.wheelUntilWhole(u"扫描本地歌曲"_s)) << hand.cutTexts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"扫描歌曲"_s)) << hand.texts().toStdString();
    for (const QString &text : {u"忽略小于500KB的歌曲"_s, u"使用帮助"_s, u"添加目录"_s})
        EXPECT_TRUE(hand.wheelUntilWhole(text)) << text.toStdString() << "; cut: " << hand.cutTexts().toStdString()
                                             << "\nshown: " << hand.texts().toStdString();
}

} // namespace
