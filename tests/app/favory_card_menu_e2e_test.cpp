// The real program signed in to a loopback stand-in of the maker's server, with the LAN share
// plugin installed: the favourites card on the playlists tab opens its menu on a secondary click,
// and the menu offers sharing to another device and editing the favourites' information; the
// created playlists' menus offer sharing too. The card shows a heart without a cover, and its count
// follows the now-playing heart.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "player_steps.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using FavoryCardMenuEndToEnd = UserAppTest;

// First run done, the server at `prefix`, the LAN share plugin installed.
void favoryPrepare(const QString &home, const QString &prefix)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(u"tag"_s, 11);
    plugin.insert(u"name"_s, u"共享与控制"_s);
    plugin.insert(u"version"_s, 10000);
    plugin.insert(u"isInstalled"_s, true);
    QCoro::waitFor([](QString value, JsonNode_c plugin) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, 1200007));
        auto set = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(plugin, 11));
        co_await std::move(set);
    }(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)), plugin));
    SnvDataBase::closeForTests();
}

// A signed-in program on the playlists tab.
bool signInAndOpenPlaylists(UserHand &hand, const MakerStubAccount &account)
{
    if (!hand.click(u"登录"_s, 20000) || !userSignInByPassword(hand, account.email, account.password))
        return false;
    for (int i = 0; i < 5 && hand.shows(u"密码登录"_s); ++i)
        hand.key(u"Escape"_s);
    return userClick(hand, u"歌单"_s);
}

MakerStubAccount favoryAccount()
{
    MakerStubAccount account;
    account.uid = 12;
    account.name = u"ada"_s;
    account.email = u"ada@example.org"_s;
    account.password = u"lovelace_1815"_s;
    return account;
}

TEST_F(FavoryCardMenuEndToEnd, TheCardsMenuSharesAndEdits)
{
    MakerServerStub maker;
    const MakerStubAccount account = favoryAccount();
    maker.addAccount(account);
    favoryPrepare(dir.path() + u"/home"_s, maker.prefix());
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(signInAndOpenPlaylists(hand, account)) << hand.texts().toStdString();

    // A secondary click on the card opens its menu.
    const auto card = userStill(hand, u"我喜欢的音乐"_s);
    ASSERT_TRUE(card) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*card, 3));
    ASSERT_TRUE(hand.find(u"添加到其他歌单"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(userReveal(hand, u"分享到其他设备"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"修改信息"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"修改信息"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"修改在线歌单信息"_s)) << hand.texts().toStdString();
}

// The created (server) playlists offer sharing in a list's menu and in the list menu.
TEST_F(FavoryCardMenuEndToEnd, TheCreatedListsShareToAnotherDevice)
{
    MakerServerStub maker;
    const MakerStubAccount account = favoryAccount();
    maker.addAccount(account);
    maker.http().on(u"/api/playlist/get/create/list"_s, StubResponse::json(R"({"code":2000,"data":[300],"tip":""})"));
    maker.http().on(u"/api/playlist/get/create/listInfo"_s,
                    StubResponse::json(R"({"code":2000,"data":[{"pid":300,"uid":12,"name":"MineShared","state":200,)"
                                       R"("access":200,"type":200,"song_num":0}],"tip":""})"));
    favoryPrepare(dir.path() + u"/home"_s, maker.prefix());
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(signInAndOpenPlaylists(hand, account)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"创建的歌单"_s)) << hand.texts().toStdString();
    const auto row = userStill(hand, u"MineShared"_s, false, 30000);
    ASSERT_TRUE(row) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*row, 3));
    ASSERT_TRUE(hand.find(u"添加到其他歌单"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(userReveal(hand, u"分享到其他设备"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.gone(u"添加到其他歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(userReveal(hand, u"分享到其他设备"_s)) << hand.texts().toStdString();
}

// Whether the card's count tag shows `count` once it has settled (waiting up to 8 s for it).
bool favoryCardShows(UserHand &hand, const QString &count)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 8000) {
        const QRect tag = userRoleRect(hand, u"favoryCard/songNumTag"_s);
        const auto at = hand.find(count, 500);
        if (tag.isValid() && at && tag.contains(*at) && hand.staysShown(count, 1500, 300)) {
            const auto again = hand.find(count, 300);
            return again && userRoleRect(hand, u"favoryCard/songNumTag"_s).contains(*again);
        }
        QThread::msleep(200);
    }
    return false;
}

// Clicks the heart of the now-playing bar (the last of its five buttons) and goes back to the
// playlists tab.
bool favoryTapHeart(UserHand &hand)
{
    if (!userOpenNowPlaying(hand) || !userStill(hand, u"warpCtrlBar"_s, true))
        return false;
    const QRect box = userRoleRect(hand, u"warpCtrlBar"_s);
    if (!box.isValid() || !hand.clickAt(QPoint(box.left() + box.width() * 9 / 10, box.center().y())))
        return false;
    // The heart waits for the server's answer before the user leaves the screen.
    QThread::msleep(1000);
    return hand.key(u"Escape"_s) && userRoute(hand, u"/"_s) == u"route /"_s;
}

TEST_F(FavoryCardMenuEndToEnd, TheCardShowsAHeartAndItsCountFollowsTheHeart)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MakerServerStub maker;
    const MakerStubAccount account = favoryAccount();
    maker.addAccount(account);
    // The lists' owner, whose changes the server takes, is the account signed in.
    maker.lists().uid = account.uid;
    MediaSpec spec;
    spec.fileName = u"loved.mp3"_s;
    spec.seconds = 120;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    favoryPrepare(dir.path() + u"/home"_s, maker.prefix());
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song}));
    UserHand hand(app, display);
    ASSERT_TRUE(signInAndOpenPlaylists(hand, account)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"我喜欢的音乐"_s)) << hand.texts().toStdString();

    // No cover yet: the heart picture stands in the cover's place.
    const QRect cover = userRoleRect(hand, u"favoryCard/listIcon"_s);
    const QRect heart = userRoleRect(hand, u"favoryCard/favoryHeart"_s);
    ASSERT_TRUE(cover.isValid());
    EXPECT_TRUE(heart.isValid()) << "no heart on the card";
    if (heart.isValid()) {
        EXPECT_TRUE(cover.contains(heart.center()));
        EXPECT_NEAR(heart.height(), cover.height() * 120 / 160, 3);
    }

    // The heart adds the playing song (the only list counting one), a second tap takes it out.
    ASSERT_TRUE(favoryTapHeart(hand)) << hand.texts().toStdString();
    EXPECT_TRUE(favoryCardShows(hand, u"1"_s)) << "added: " << hand.texts().toStdString();
    ASSERT_TRUE(favoryTapHeart(hand)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"1"_s) && hand.staysGone(u"1"_s)) << "removed: " << hand.texts().toStdString();
}

} // namespace
