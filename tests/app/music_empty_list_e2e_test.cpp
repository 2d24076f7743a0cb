// The music tab's empty local playlists: the list's own "创建本地歌单" button leads to the form, and
// the list created there shows on the tab at once (no tab switch).

#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using MusicEmptyListEndToEnd = UserAppTest;

TEST_F(MusicEmptyListEndToEnd, AListCreatedFromTheEmptyListsButtonShowsAtOnce)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"创建本地歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"* 歌单名称"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"* 歌单名称"_s, 15000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"皇帝的新歌单"_s, 15000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"创建本地歌单"_s)) << hand.texts().toStdString();
}

// The name the user types over the suggested one is the new list's name.
TEST_F(MusicEmptyListEndToEnd, TheTypedNameIsTheNewListsName)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"歌单"_s) && userClick(hand, u"本地歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"创建本地歌单"_s)) << hand.texts().toStdString();
    // The name's field, by its label.
    ASSERT_TRUE(userClick(hand, u"* 歌单名称"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"ctrl+a"_s) && hand.type(u"晚风集"_s));
    ASSERT_TRUE(userClick(hand, u"添加"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"* 歌单名称"_s, 15000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"晚风集"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"皇帝的新歌单"_s)) << hand.texts().toStdString();
}

} // namespace
