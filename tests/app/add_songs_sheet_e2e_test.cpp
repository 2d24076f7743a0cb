// The real program with every song-source plugin installed: the user opens a local playlist and
// its add-songs sheet ("添加歌曲"), and every row of the sheet, the video site's among them, draws
// its leading picture from a packaged file, in the day and the night theme.

#include "installed_plugins.h"
#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kAddSheetList = u"来源歌单"_s;

class AddSongsSheetEndToEnd : public UserAppTest, public ::testing::WithParamInterface<UserThemeCase>
{
};

TEST_P(AddSongsSheetEndToEnd, EveryRowDrawsItsPicture)
{
    const QString home = dir.path() + u"/home"_s;
    appPrepareEmptyLocalPlaylist(home, {}, kAddSheetList);
    appInstallPlugins(home, {{1, u"Bilibili"_s, 2},
                             {2, u"音乐云盘"_s, 1},
                             {3, u"Webdav"_s, 2},
                             {7, u"阿里云盘"_s, 10000},
                             {10, u"百度云盘"_s, 10000},
                             {15, u"115云盘"_s, 10000}});
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"本地歌单"_s, false, 20000)) << hand.texts().toStdString();
    if (GetParam().day) {
        ASSERT_TRUE(hand.key(u"F12"_s));
    }
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s) && userClick(hand, kAddSheetList, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"0 首"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"导入本地歌曲"_s)) << hand.texts().toStdString();
    // Each row scrolled into view, so each leading tile is drawn.
    for (const QString &row : {u"导入音乐云盘歌曲"_s, u"导入115云盘歌曲"_s, u"搜索Bili歌曲"_s, u"导入Bili收藏夹"_s,
                               u"导入Bili视频合集"_s, u"批量导入Bili视频"_s, u"批量导入歌曲链接"_s}) {
        ASSERT_TRUE(userReveal(hand, row)) << row.toStdString() << "\n" << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, row)) << hand.texts().toStdString();
    }
    const QString icons = hand.ask(u"shell icons"_s, u"shell "_s, kUserAnswerMs);
    EXPECT_EQ(icons.toStdString(), "shell icons missing=0");
}

INSTANTIATE_TEST_SUITE_P(Themes, AddSongsSheetEndToEnd, userThemeCases(), UserCaseName());

} // namespace
