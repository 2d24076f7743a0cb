// The real program's progress overlay while a song's source information is read again ("同步源歌曲
//信息" in the song's menu in the now-playing queue): the card grows with its step line, so
// "『…%』<step>" is shown whole in a small and a large window.

#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using SongInfoProgressEndToEnd = UserAppTest;

TEST_F(SongInfoProgressEndToEnd, TheStepLineIsWholeAsTheCardGrowsWithIt)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"r.mp3"_s;
    spec.seconds = 120;
    // A short name: the card's first size is that of the short lines it opens with.
    spec.tags = {{u"title"_s, u"R"_s}};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    appNowPlayingImmersionOff(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song}));
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"circleMediaProgress"_s, true)) << hand.texts().toStdString();

    struct Case
    {
        QSize size;
        bool queueButton;
    };
    const Case cases[] = {{{400, 400}, false}, {{1920, 1080}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(u"%1x%2"_s.arg(c.size.width()).arg(c.size.height()).toStdString());
        ASSERT_TRUE(userResizeWindow(hand, u"circleMediaProgress"_s, c.size.width(), c.size.height()));
        ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
        ASSERT_TRUE(userChooseInQueueRowMenu(hand, c.queueButton, u"同步源歌曲信息"_s)) << hand.texts().toStdString();
        // Read from the file itself (no server is set).
        ASSERT_TRUE(userStill(hand, u"选择读取方式"_s)) << hand.texts().toStdString();
        // The sheet scrolls under the wheel in a small window.
        const auto first = hand.find(u"尝试Sonvia云缓存（推荐）"_s);
        ASSERT_TRUE(first) << hand.texts().toStdString();
        for (int turn = 0; turn < 12 && !hand.find(u"读取源文件"_s, 500); ++turn)
            hand.wheel(*first, 2);
        ASSERT_TRUE(userClick(hand, u"读取源文件"_s)) << hand.texts().toStdString();
        // The last step stays until the overlay's least time on screen is over.
        EXPECT_TRUE(hand.findWhole(u"』已完成"_s)) << hand.cutTexts().toStdString();
        ASSERT_TRUE(hand.gone(u"正在加载..."_s, 30000));
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(userStill(hand, u"circleMediaProgress"_s, true)) << hand.texts().toStdString();
    }
}

} // namespace
