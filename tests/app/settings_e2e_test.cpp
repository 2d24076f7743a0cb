// The real program through the setting pages under a user's mouse: the settings index shows its
// eight rows, its about row opens the about page, the licence row there opens the licence page
// with the packaged text, and the back button returns through the about page to the index.

#include "app_process.h"
#include "player_steps.h"
#include "user_app_test.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SettingsEndToEnd : public UserAppTest
{
};

TEST_F(SettingsEndToEnd, IndexAboutLicenceAndBack)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userResizeWindow(hand, {}, 1280, 800));

    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    EXPECT_EQ(hand.ask(u"settings rows"_s, u"settings rows"_s),
              u"settings rows route=/setting 插件|界面|主题|音视频播放|歌词|缓存 & 下载|系统权限|关于"_s);
    ASSERT_TRUE(userStill(hand, u"插件"_s));
    userKeepShot(hand, u"settings_index"_s);

    ASSERT_TRUE(userReveal(hand, u"关于"_s) && userClick(hand, u"关于"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/about"_s), u"route /setting/about"_s);
    const QString aboutRows = hand.ask(u"settings rows"_s, u"settings rows"_s);
    // The help, the agreement and the privacy policy ship with the program and have their rows; the
    // deployment's addresses (web site, download page, chat group) are not in this build, and their
    // rows are left out rather than pointing at a made-up site.
    EXPECT_TRUE(aboutRows.contains(u"联系开发者|检查更新|更新日志|Sonvia开源计划|开源许可|使用帮助|用户协议|隐私政策"_s))
        << aboutRows.toStdString();
    for (const QString &left : {u"官网"_s, u"我们开发的项目"_s})
        EXPECT_FALSE(aboutRows.contains(left)) << aboutRows.toStdString();
    ASSERT_TRUE(userReveal(hand, u"开源许可"_s)) << hand.texts().toStdString();
    userKeepShot(hand, u"settings_about"_s);

    ASSERT_TRUE(userClick(hand, u"开源许可"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/openSourceLicense"_s), u"route /setting/openSourceLicense"_s);
    QString licence;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000 && !licence.startsWith(u"settings licence loaded=1 chars="_s)) {
        licence = hand.ask(u"settings licence"_s, u"settings licence"_s);
        QThread::msleep(150);
    }
    EXPECT_TRUE(licence.startsWith(u"settings licence loaded=1 chars="_s)) << licence.toStdString();
    userKeepShot(hand, u"settings_licence"_s);

    EXPECT_TRUE(userBackTo(hand, u"/setting/about"_s, 1)) << hand.texts().toStdString();
    EXPECT_TRUE(userBackTo(hand, u"/setting"_s, 1)) << hand.texts().toStdString();
}

} // namespace
