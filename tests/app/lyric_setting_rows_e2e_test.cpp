// The real program on a display of its own, with the app-animation plugin installed: the user
// opens the settings, then "歌词". The codec card lists its source repository ("前往『rovur_ad』";
// this build supplies no address, so it opens nothing), and the scrolling lyric style page lists
// the plugin's "滚动歌词动画" choice first.

#include "app_process.h"
#include "installed_plugins.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

class LyricSettingRowsEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped())
            return;
        const QString home = dir.path() + u"/home"_s;
        appFirstRunDone(home);
        appInstallPlugins(home, {{12, u"动画效果"_s}});
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    }
    // The window as shown now, under <build>/renders/.
    void shot(UserHand &hand, const QString &name)
    {
        const QString dirPath = QStringLiteral(SONVIA_BINARY_DIR "/renders");
        EXPECT_EQ(hand.ask(u"nowplaying shot %1/%2.png"_s.arg(dirPath, name), u"shot "_s), u"shot ok"_s);
    }
};

TEST_F(LyricSettingRowsEndToEnd, CodecCardListsItsRepositoryAndScrollStylePageChoosesTheAnimation)
{
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/lyric"_s), u"route /setting/lyric"_s);

    // The codec card's row asks before it opens the browser; 取消 leaves it closed.
    // The wheel turns over the codec card's title (the step buttons above take the wheel sideways).
    bool revealed = false;
    for (int turn = 0; turn < 20 && !(revealed = hand.find(u"前往『rovur_ad』"_s, 300).has_value()); ++turn) {
        const auto at = hand.find(u"歌词zq"_s, 2000);
        if (!at) {
            userReveal(hand, u"歌词zq"_s);
            continue;
        }
        hand.wheel(*at, 3);
        QThread::msleep(300);
    }
    shot(hand, u"lyric_setting_codec_row"_s);
    ASSERT_TRUE(revealed) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"GitHub 开源项目"_s)) << hand.texts().toStdString();
    // This build supplies no repository address: a tap opens nothing.
    ASSERT_TRUE(userClick(hand, u"前往『rovur_ad』"_s)) << hand.texts().toStdString();
    QThread::msleep(800);
    EXPECT_FALSE(hand.shows(u"即将跳转浏览器访问"_s)) << hand.texts().toStdString();

    // The scrolling lyric style page: the plugin's animation choice, then the two switches.
    ASSERT_TRUE(userReveal(hand, u"滚动歌词样式"_s, -5)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"滚动歌词样式"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/lyric/scrollStyle"_s), u"route /setting/lyric/scrollStyle"_s);
    ASSERT_TRUE(userReveal(hand, u"滚动歌词动画"_s)) << hand.texts().toStdString();
    const auto animate = hand.find(u"滚动歌词动画"_s);
    const auto bold = hand.find(u"字体加粗"_s);
    ASSERT_TRUE(animate && bold) << hand.texts().toStdString();
    EXPECT_LT(animate->y(), bold->y());

    ASSERT_TRUE(userStill(hand, u"滚动歌词动画"_s)) << hand.texts().toStdString();
    shot(hand, u"scroll_style_animate_row"_s);
}
