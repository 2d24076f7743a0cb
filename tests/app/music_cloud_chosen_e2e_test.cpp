// The real program signed in to the maker's server stub with songs in its music cloud: from a
// local playlist's add-songs sheet the user opens the music-cloud song picker, picks every song
// and opens the sheet of the chosen songs. Each row's remove button stands clear of the index bar
// at the list's right edge, in a small, the default and a large window, and a click on it takes
// that song out of the choice.
#include "account_steps.h"
#include "local_playlist_home.h"
#include "music_cloud_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/maker_server_stub.h"
#include "support/maker_stub_cloud_pages.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kChosenList = u"云盘挑选"_s;

class MusicCloudChosenEndToEnd : public UserAppTest, public ::testing::WithParamInterface<UserWindowCase>
{
};

TEST_P(MusicCloudChosenEndToEnd, TheRemoveButtonStandsClearOfTheIndexBar)
{
    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
    MakerCloudState cloud;
    cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    installCloudRoutes(maker.http(), cloud);
    cloudStubSetSongs(cloud, {{QByteArray(3000, 'a'), u"Alpha"_s, u"Ada"_s, u"a.mp3"_s},
                              {QByteArray(3000, 'q'), u"Quartz"_s, u"Bob"_s, u"q.mp3"_s}});
    const QString home = dir.path() + u"/home"_s;
    musicCloudHome(home, maker.prefix());
    appPrepareEmptyLocalPlaylist(home, {}, kChosenList);

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, QString(), GetParam().width, GetParam().height))
        << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClick(hand, u"歌单"_s) && userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, kChosenList, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"0 首"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"导入音乐云盘歌曲"_s) && userClick(hand, u"导入音乐云盘歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"Quartz"_s, false, 20000)) << hand.texts().toStdString();
    // In a small window the count and 全选 sit above the list, reached by the wheel.
    ASSERT_TRUE(userReveal(hand, u"全选"_s, -3)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"cloudPickerToggle"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"已选『2』"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"cloudPickerCountTap"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"已选择的歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"songIndexBar"_s, true)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"cloudChosenRemove"_s, true)) << hand.texts().toStdString();

    const QRect bar = userRoleRect(hand, u"songIndexBar"_s);
    const QRect remove = userRoleRect(hand, u"cloudChosenRemove"_s);
    ASSERT_TRUE(bar.isValid() && remove.isValid());
    EXPECT_LT(remove.right(), bar.left()) << "remove " << remove.x() << "+" << remove.width() << " bar " << bar.x();
    userLookRole(hand, u"cloudChosenSongs"_s, u"music_cloud_chosen_"_s + QString::fromLatin1(GetParam().name));

    // A row's button takes its song out of the choice: back on the picker, one song is chosen.
    ASSERT_TRUE(hand.clickAt(remove.center()));
    ASSERT_TRUE(userStill(hand, u"已选择的歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.staysGone(u"已选择的歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"已选『"_s, -3)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"已选『1』"_s)) << hand.texts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MusicCloudChosenEndToEnd, userWindowCases(), UserCaseName());

} // namespace
