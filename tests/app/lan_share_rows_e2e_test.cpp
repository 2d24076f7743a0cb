// The real program with the LAN share plugin installed: the library's folder view offers sharing
// to another device in a folder's row menu, which opens the share sheet with the folder's songs,
// and in its list menu for the checked rows.

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LanShareRowsEndToEnd = UserAppTest;

void lanPluginInstalled(const QString &home)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    JsonNode_c item = JsonNode_c::object();
    item.insert(u"tag"_s, 11);
    item.insert(u"name"_s, u"共享与控制"_s);
    item.insert(u"version"_s, 10000);
    item.insert(u"isInstalled"_s, true);
    QCoro::waitFor([](JsonNode_c item) -> QCoro::Task<> {
        auto set = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 11));
        co_await std::move(set);
    }(item));
    SnvDataBase::closeForTests();
}

QString lanSong(const QString &folder, int i)
{
    return makeMedia(folder, scannableSong(u"share%1.mp3"_s.arg(i), {{u"title"_s, u"ShareSong%1"_s.arg(i)}}, 300 + 100 * i));
}

TEST_F(LanShareRowsEndToEnd, TheFolderViewSharesAFolderToAnotherDevice)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/SharedMusic"_s;
    for (int i = 1; i <= 2; ++i)
        ASSERT_FALSE(lanSong(music, i).isEmpty());
    lanPluginInstalled(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"ShareSong1"_s)) << hand.texts().toStdString();

    ASSERT_TRUE(userClick(hand, u"目录"_s)) << hand.texts().toStdString();
    const auto folder = userStill(hand, u"SharedMusic"_s);
    ASSERT_TRUE(folder) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*folder, 3));
    ASSERT_TRUE(userClick(hand, u"分享到其他设备"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"共享播放『2首』"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.gone(u"共享播放『2首』"_s)) << hand.texts().toStdString();

    // The list menu offers it for the checked rows: with none checked it opens check mode; with
    // the folder checked it shares the folder's songs.
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"分享到其他设备"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"全选"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"分享到其他设备"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"共享播放『2首』"_s)) << hand.texts().toStdString();
}

} // namespace
