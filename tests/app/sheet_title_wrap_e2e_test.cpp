// The real program: a song's menu (a selection sheet) is titled with the song's name; a long name wraps onto
// more lines of the sheet's header instead of ending in "…", in the default window and after the
// user narrows the window to its minimum with the sheet open.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/media_files.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SheetTitleEndToEnd : public UserAppTest
{
};

TEST_F(SheetTitleEndToEnd, SongMenuTitleWrapsWholeInTheDefaultAndTheMinimumWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString name = u"一首名字很长很长的歌曲它的标题在菜单里也要完整地显示出来而不是被省略号截断 Long Title"_s;
    MediaSpec spec;
    spec.fileName = u"long.mp3"_s;
    spec.seconds = 16.0;
    spec.tags = {{u"title"_s, name}};
    // Large enough for the scan's smallest file size.
    spec.extraArgs = {u"-b:a"_s, u"320k"_s};
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(makeMedia(music, spec).isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, name)) << hand.texts().toStdString();
    const auto song = userStill(hand, name);
    ASSERT_TRUE(song) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*song, 3));
    ASSERT_TRUE(userStill(hand, u"添加到其他歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findWhole(name)) << hand.cutTexts().toStdString();

    ASSERT_TRUE(userResizeWindow(hand, u"添加到其他歌单"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"selectTitle"_s, true)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(name)) << hand.cutTexts().toStdString();
    // The rows under the taller header are still reached and work.
    EXPECT_TRUE(userReveal(hand, u"添加到其他歌单"_s)) << hand.texts().toStdString();
}

} // namespace
