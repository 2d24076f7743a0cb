// The real program with a signed-in user on the maker's server stub and the AliDrive plugin
// installed, no drive account bound: in the minimum window (400×400) and the default one, made so
// by the user dragging the window's border, the drive's setting page shows its bind button's
// label "扫码绑定账号" whole.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBindPassword = u"lovelace_1815"_s;

void bindPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// A home past its first run, on the stub's server, with the AliDrive plugin installed.
void bindPrepare(const QString &home, const QString &serverPrefix)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    bindPutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, serverPrefix}, {u"referer"_s, QString(serverPrefix + u'/')},
                             {u"origin"_s, serverPrefix}, {u"host"_s, u"127.0.0.1"_s}};
    bindPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(u"tag"_s, 7);
    plugin.insert(u"name"_s, u"阿里云盘"_s);
    plugin.insert(u"version"_s, 10000);
    plugin.insert(u"isInstalled"_s, true);
    auto store = [](JsonNode_c item) -> QCoro::Task<> {
        co_await SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 7));
    };
    QCoro::waitFor(store(plugin));
    SnvDataBase::closeForTests();
}

using DriveSettingSmallWindowEndToEnd = UserAppTest;

TEST_F(DriveSettingSmallWindowEndToEnd, BindButtonLabelIsWholeInSmallWindows)
{
    MakerServerStub maker;
    MakerStubAccount ada;
    ada.uid = 12;
    ada.name = u"ada"_s;
    ada.email = u"ada@example.org"_s;
    ada.password = kBindPassword;
    maker.addAccount(ada);
    bindPrepare(dir.path() + u"/home"_s, maker.prefix());

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, u"ada@example.org"_s, kBindPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"阿里云盘"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"扫码绑定账号"_s, false, 30000)) << hand.texts().toStdString();

    for (const QSize size : {QSize(400, 400), QSize(960, 540)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(userResizeWindow(hand, u"扫码绑定账号"_s, size.width(), size.height()))
            << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
        // The wheel over the button brings it whole into the page's view.
        bool whole = false;
        for (int turn = 0; turn < 10 && !whole; ++turn) {
            whole = hand.findWhole(u"扫码绑定账号"_s, 500);
            const auto at = whole ? std::nullopt : hand.find(u"扫码绑定账号"_s, 2000);
            if (at)
                hand.wheel(*at, 1);
        }
        EXPECT_TRUE(whole) << hand.cutTexts().toStdString();
    }
}

} // namespace
