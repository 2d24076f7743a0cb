// The real program's now-playing queue: a song row's menu at several window sizes. The removal
// confirmation holds the song's name, the "并删除源文件" row with its switch and the file's whole
// path, nothing cut or overflowing; while the song's source information is read again ("同步源歌曲
// 信息") the progress card grows with its step line, so "『…%』<step>" is shown whole.

#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class QueueRowMenuEndToEnd : public UserAppTest
{
protected:
    // A window size, and whether the queue is reached by the page button there (a tall wide
    // window) or by a tap on the bar's title.
    struct Case
    {
        QSize size;
        bool queueButton;
    };
    // Starts the program on a 2-minute song titled `title` in `folder`, immersion off (the bar's
    // title takes each tap); false when the song or the start fails.
    bool startOn(const QString &folder, const QString &fileName, const QString &title)
    {
        MediaSpec spec;
        spec.fileName = fileName;
        spec.seconds = 120;
        spec.tags = {{u"title"_s, title}};
        const QString song = makeMedia(folder, spec);
        if (song.isEmpty())
            return false;
        appFirstRunDone(dir.path() + u"/home"_s);
        appNowPlayingImmersionOff(dir.path() + u"/home"_s);
        if (!appStartOn(app, dir.path(), display, {song}))
            return false;
        hand = std::make_unique<UserHand>(app, display);
        // The first screen can take long to come on a busy machine.
        return userStill(*hand, u"circleMediaProgress"_s, true, 30000).has_value();
    }
    std::unique_ptr<UserHand> hand;
};

TEST_F(QueueRowMenuEndToEnd, TheRemovalAlertHoldsTheSwitchAndTheWholePathAtEachWindowSize)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    // A long folder path: at a narrow window it takes more than one line.
    ASSERT_TRUE(startOn(dir.path() + u"/a fairly long folder name for the song/another folder inside it"_s, u"remove me.mp3"_s,
                        u"Remove Me"_s));
    UserHand &hand = *this->hand;
    // The square minimum first (the screen opens on its main page there); in it the alert's body
    // scrolls: the wheel over it brings each part whole.
    struct RemovalCase
    {
        Case at;
        bool scrolls;
    };
    const RemovalCase cases[] = {{{{400, 400}, false}, true},
                                 {{{600, 900}, false}, false},
                                 {{{960, 540}, true}, false},
                                 {{{1920, 1080}, true}, false}};
    for (const RemovalCase &rc : cases) {
        const Case &c = rc.at;
        SCOPED_TRACE(u"%1x%2"_s.arg(c.size.width()).arg(c.size.height()).toStdString());
        ASSERT_TRUE(userOpenNowPlayingAt(hand, c.size)) << hand.texts().toStdString();
        ASSERT_TRUE(userChooseInQueueRowMenu(hand, c.queueButton, u"移除"_s)) << hand.texts().toStdString();
        const auto body = userStill(hand, u"并删除源文件"_s);
        ASSERT_TRUE(body) << hand.cutTexts().toStdString();
        for (const QString &role : {u"removeSongName"_s, u"deleteFileSwitch"_s, u"deleteFilePath"_s}) {
            bool whole = hand.findRoleWhole(role, rc.scrolls ? 1000 : 10000);
            for (int turn = 0; rc.scrolls && !whole && turn < 16; ++turn) {
                hand.wheel(*body, turn < 8 ? 1 : -1);
                whole = hand.findRoleWhole(role, 600);
            }
            EXPECT_TRUE(whole) << role.toStdString() << "; cut: " << hand.cutTexts().toStdString() << "; "
                               << hand.ask(u"ui layout"_s, u"ui layout"_s).toStdString();
        }
        if (!rc.scrolls) {
            EXPECT_EQ(hand.ask(u"ui layout"_s, u"ui layout"_s).toStdString(), "ui layout 0");
            EXPECT_EQ(hand.ask(u"ui cut"_s, u"ui cut"_s).trimmed().toStdString(), "ui cut");
        }

        // Cancelled: the song stays in the queue; Escape leaves the screen for the next size.
        ASSERT_TRUE(userClick(hand, u"取消"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.gone(u"并删除源文件"_s));
        ASSERT_TRUE(hand.find(u"本地"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(userStill(hand, u"circleMediaProgress"_s, true)) << hand.texts().toStdString();
    }
}

TEST_F(QueueRowMenuEndToEnd, TheProgressStepLineIsWholeAsTheCardGrowsWithIt)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    // A short name: the card's first size is that of the short lines it opens with.
    ASSERT_TRUE(startOn(dir.path(), u"r.mp3"_s, u"R"_s));
    UserHand &hand = *this->hand;
    const Case cases[] = {{{400, 400}, false}, {{1920, 1080}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(u"%1x%2"_s.arg(c.size.width()).arg(c.size.height()).toStdString());
        ASSERT_TRUE(userOpenNowPlayingAt(hand, c.size)) << hand.texts().toStdString();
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
