// The real program's sheet of the places the library scan ignores, opened from the scan sheet:
// its list button reads " 清空 " and, with places listed, asks "是否清空" and empties the list,
// and the scan sheet's count follows.

#include "app_process.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using IgnoreSheetEndToEnd = UserAppTest;

TEST_F(IgnoreSheetEndToEnd, TheClearButtonEmptiesTheIgnoredPlaces)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    // The library's scan settings (row 1100005) with one ignored place.
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(u"{\"paths\":{},\"ignorePaths\":{\"/music/ignored\":null}}"_s), 1100005);
    SnvDataBase::closeForTests();
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描本地歌曲"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"忽略扫描的位置（1）"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"这里指定的位置将不会被扫描"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"/music/ignored"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"删除"_s)) << hand.texts().toStdString();

    ASSERT_TRUE(userClick(hand, u"清空"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"是否清空忽略扫描的位置？"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"/music/ignored"_s)) << hand.texts().toStdString();
    // A tap above the sheet closes it.
    const QRect window = userWindowRect(hand);
    ASSERT_TRUE(hand.clickAt(QPoint(window.center().x(), window.top() + 15)));
    ASSERT_TRUE(hand.gone(u"这里指定的位置将不会被扫描"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"忽略扫描的位置（0）"_s)) << hand.texts().toStdString();
}

} // namespace
