// The real program's confirmation for removing a song from the now-playing queue, opened from the
// song's menu: in a narrow, a middle and a large window the song's name, the "并删除源文件" row
// with its switch and the file's whole path stand inside the alert, nothing cut or overflowing.

#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using RemoveConfirmEndToEnd = UserAppTest;

TEST_F(RemoveConfirmEndToEnd, TheAlertHoldsTheSwitchAndTheWholePathAtEachWindowSize)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    // A long folder path: at a narrow window it takes more than one line.
    spec.fileName = u"remove me.mp3"_s;
    spec.seconds = 120;
    spec.tags = {{u"title"_s, u"Remove Me"_s}};
    const QString song = makeMedia(dir.path() + u"/a fairly long folder name for the song/another folder inside it"_s, spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    // The bar's title takes each tap (no immersion holding it).
    appNowPlayingImmersionOff(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song}));
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"circleMediaProgress"_s, true)) << hand.texts().toStdString();

    struct Case
    {
        QSize size;
        bool queueButton;
    };
    const Case cases[] = {{{600, 900}, false}, {{960, 540}, true}, {{1920, 1080}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(u"%1x%2"_s.arg(c.size.width()).arg(c.size.height()).toStdString());
        ASSERT_TRUE(userResizeWindow(hand, u"circleMediaProgress"_s, c.size.width(), c.size.height()));
        ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
        ASSERT_TRUE(userChooseInQueueRowMenu(hand, c.queueButton, u"移除"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.staysShown(u"并删除源文件"_s)) << hand.cutTexts().toStdString();
        for (const QString &role : {u"removeSongName"_s, u"deleteFileSwitch"_s, u"deleteFilePath"_s})
            EXPECT_TRUE(hand.findRoleWhole(role)) << role.toStdString() << "; cut: " << hand.cutTexts().toStdString()
                                                  << "; " << hand.ask(u"ui layout"_s, u"ui layout"_s).toStdString();
        EXPECT_EQ(hand.ask(u"ui layout"_s, u"ui layout"_s).toStdString(), "ui layout 0");
        EXPECT_EQ(hand.ask(u"ui cut"_s, u"ui cut"_s).trimmed().toStdString(), "ui cut");

        // Cancelled: the song stays in the queue; Escape leaves the screen for the next size.
        ASSERT_TRUE(userClick(hand, u"取消"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.gone(u"并删除源文件"_s));
        ASSERT_TRUE(hand.find(u"本地"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(userStill(hand, u"circleMediaProgress"_s, true)) << hand.texts().toStdString();
    }
}

} // namespace
