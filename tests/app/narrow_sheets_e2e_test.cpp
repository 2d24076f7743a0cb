// The real program in the minimum window (400×400), made so by the user dragging its border: the
// song search sheet and the local song picker put their search field over the list, as wide as
// the sheet, so its hint shows whole; the picker's count keeps its width, and its confirm button
// stays in view under the scrolling parts and still adds the picked songs. Opened in that window,
// the picker shows its list with whole song rows, the search and count above it in reach by
// scrolling.

#include "app_process.h"
#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/src_infos.h"
#include "support/media_files.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kNarrowPlaylistName = u"晚风歌单"_s;
const QString kHint = u"请输入搜索内容"_s;

class NarrowSheetsEndToEnd : public UserAppTest
{
protected:
    // Three songs in the library and an empty local playlist; the program started on them and
    // the playlist's page opened from the music tab.
    void openEmptyPlaylist()
    {
        const QString music = dir.path() + u"/music"_s;
        QList<SongEntity_c> songs;
        for (int i = 0; i < 3; ++i) {
            MediaSpec spec;
            spec.fileName = u"narrow%1.mp3"_s.arg(i);
            spec.seconds = 2.0;
            spec.frequency = 300 + 150 * i;
            spec.tags = {{u"title"_s, u"Narrow Tune %1"_s.arg(i)}};
            const QString path = makeMedia(music, spec);
            ASSERT_FALSE(path.isEmpty());
            auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
            info->duration = 2000;
            songs << SongEntity_c(u"Narrow Tune %1"_s.arg(i), u"E2E Band"_s, {MySrc_c(path, info)}, i + 1);
        }
        appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, songs, kNarrowPlaylistName);
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, kNarrowPlaylistName, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"0 首"_s, 20000)) << hand.texts().toStdString();
    }

    // The same, then the window made 400×400.
    void openEmptyPlaylistInTheSmallestWindow()
    {
        openEmptyPlaylist();
        if (HasFatalFailure())
            return;
        UserHand hand(app, display);
        ASSERT_TRUE(userResizeWindow(hand, u"0 首"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    }
};

// Opened in the smallest window from the list's menu.
TEST_F(NarrowSheetsEndToEnd, SongSearchSheetShowsItsWholeHintInTheSmallestWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    openEmptyPlaylistInTheSmallestWindow();
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"众里寻她千百度，蓦然回首"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"搜索歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, kHint)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(kHint)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"搜索"_s)) << hand.cutTexts().toStdString();
}

// Opened in the default window, then the window narrowed with the sheet open.
TEST_F(NarrowSheetsEndToEnd, LocalSongPickerKeepsItsHintCountAndConfirmWholeWhenTheWindowNarrows)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    openEmptyPlaylist();
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"添加歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"导入本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"选择本地歌曲"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(kHint)) << hand.cutTexts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"选择本地歌曲"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, kHint)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(kHint)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"已选『0』"_s)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findRoleWhole(u"pickerConfirm"_s)) << hand.cutTexts().toStdString();
    // The picker still works in its new arrangement: every song picked, then confirmed.
    ASSERT_TRUE(userClick(hand, u"全选"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"已选『3』"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"已选『3』"_s)) << hand.cutTexts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"pickerConfirm"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"选择本地歌曲"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"3 首"_s, 20000)) << hand.texts().toStdString();
}

// Opened in the smallest window: the list gets the sheet's room, its songs whole, and the count
// above it is reached by the wheel.
TEST_F(NarrowSheetsEndToEnd, LocalSongPickerOpenedInTheSmallestWindowShowsWholeSongRows)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    openEmptyPlaylistInTheSmallestWindow();
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"添加歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"导入本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"选择本地歌曲"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"Narrow Tune 0"_s)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findRoleWhole(u"pickerConfirm"_s)) << hand.cutTexts().toStdString();
    // A tap on the row picks the song; the wheel turned up over the list shows the count.
    const std::optional<QPoint> row = hand.find(u"Narrow Tune 0"_s);
    ASSERT_TRUE(row);
    ASSERT_TRUE(userClick(hand, u"Narrow Tune 0"_s)) << hand.texts().toStdString();
    const auto wheelUpUntilWhole = [&](const QString &text) {
        for (int turn = 0; turn < 10; ++turn) {
            if (hand.findWhole(text, 400))
                return true;
            hand.wheel(*row, -1);
        }
        return false;
    };
    EXPECT_TRUE(wheelUpUntilWhole(u"已选『1』"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(wheelUpUntilWhole(kHint)) << hand.cutTexts().toStdString();
}

} // namespace
