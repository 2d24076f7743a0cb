// The plugin registry over a real database: the start of installed items, install with the
// version test, updates, removal, the catalogue from the maker's server stub, the switch rows and
// what the hooks of some plugins change in the running program.

#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "core/net/snv_net_client.h"
#include "core/provider.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "librarypages/search_page.h"
#include "overlay/barrage_msg.h"
#include "overlay/barrage_out.h"
#include "overlaylink/barrage_overlay.h"
#include "overlaylink/lyric_word.h"
#include "overlaylink/screen_mask_store.h"
#include "playback/playback_asks.h"
#include "plugins/plugin_item.h"
#include "plugins/plugins_store.h"
#include "shell/music_warp_background.h"
#include "shell/shell_page_asks.h"
#include "shell/theme_store.h"
#include "support/db_fixture.h"
#include "support/db_row_hooks.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// An item of a catalogue tag that counts its hooks (and can refuse its install or fail its start).
class CountingItem_c : public MyPluginItem_c
{
public:
    // Takes any catalogue tag, so a test can occupy that place in the registry without the side
    // effects of the real plugin.
    explicit CountingItem_c(int tag, int version = 1) : MyPluginItem_c(tag, version) {}
    // The counts belong to the instance, which shows which of two items with the same tag had its
    // hook called.
    int inits = 0, installs = 0, removes = 0;
    bool acceptInstall = true;
    bool failInit = false;
    QCoro::Task<> onInit() override
    {
        // Counted before the throw, so a start that fails is still seen as attempted.
        ++inits;
        if (failInit)
            throw std::runtime_error("start failed");
        co_return;
    }
    QCoro::Task<bool> onInstall() override
    {
        // A refused install is counted too; the return value is what tells the registry to go on
        // or stop.
        ++installs;
        co_return acceptInstall;
    }
    QCoro::Task<> onRemove() override
    {
        ++removes;
        co_return;
    }
    // The copy takes the counts along, and hooks run on the copy do not show in the original.
    std::shared_ptr<MyPluginItem_c> clone() const override { return std::make_shared<CountingItem_c>(*this); }
};

// The fixture runs the registry over a temporary database, with the catalogue served by a stub and
// the overlay's messages, alerts and toasts recorded. A test either acts on the running store or
// writes rows first and calls restart(), which builds a new store from what the database holds.
// Several of the settings touched are static, so TearDown has to reset them one by one.
class PluginsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppHooks_c::install(&hooks);
        runTask(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        // The sink captures the fixture, so TearDown removes it before the fixture goes away.
        SnvBarrageOut::setSink([this](const BarrageMsg_c &m) { sent << m; });
        SnvScreenMask_c::resetForTests();
        // The mask's overlay user starts a child that waits and never connects.
        SnvBarrageOverlay::setChildSetup([](QProcess &child) {
            child.setProgram(u"sleep"_s);
            child.setArguments({u"30"_s});
        });
        makeStore();
    }
    void TearDown() override
    {
        // The store goes first, while the database, the hooks and the overlay's test setup are
        // still in place. The resets after it clear state that would otherwise carry over into the
        // next test.
        MyStore::forget<PluginsStore>();
        delete store;
        SnvScreenMask_c::resetForTests();
        SnvBarrageOverlay::resetForTests();
        SnvBarrageOverlay::setChildSetup(nullptr);
        SnvBarrageOut::setSink(nullptr);
        SnvViewStr_e::resetForTest();
        AppHooks_c::install(nullptr);
    }
    // Shared by SetUp and restart(). A newly built store has neither the client nor the alert
    // handler of the test, so both must be set each time.
    void makeStore()
    {
        store = PluginsStore::buildInstance();
        MyStore::put(store);
        store->serverClient = net.get();
        store->showAlert = [this](QString title, QString content) -> QCoro::Task<> {
            // Title and content are joined with a bar, so a test compares one string for each
            // alert.
            alerts << title + u"|"_s + content;
            co_return;
        };
    }
    // A new run: the store built again over the rows on disk, and started.
    void restart()
    {
        // Only the database and the store are renewed. Static settings and the recorded messages,
        // alerts and toasts survive a restart, so tests that count them clear them by themselves.
        db.reopen();
        MyStore::forget<PluginsStore>();
        delete store;
        makeStore();
        runTask(store->initDo());
    }
    // Writes the text as it is, past the registry, which allows broken records. The store takes no
    // notice until restart() reads the rows.
    void putPluginRow(int tag, const QString &text)
    {
        PluginEntityDB row;
        row.id = tag;
        row.info.data = text;
        runTask(SnvDataBase::plugins->set(row));
    }
    // The database is settled before the read, so the answer reflects the preceding install or
    // remove. A missing row and a row without text both give nullopt.
    std::optional<QString> pluginRow(int tag)
    {
        db.settle();
        const auto row = runTask(SnvDataBase::plugins->get(tag));
        return row ? row->info.data : std::nullopt;
    }
    // The settings counterpart of pluginRow: here too nullopt stands for no row or no text, which
    // the tests read as "the default applies".
    std::optional<QString> settingRow(qint64 key)
    {
        db.settle();
        const auto row = SnvDataBase::singletion->getSync(key);
        return row ? row->info.data : std::nullopt;
    }
    void putSettingRow(qint64 key, const QString &text) { SnvDataBase::setSingleSync(SnvSingleValue(text), key); }

    // Declared first and so destroyed last: the database outlives the other members.
    TempDatabase db{TempDatabaseOptions{true}};
    DbRowHooks hooks;
    StubHttpServer server;
    std::unique_ptr<SnvNetClient_c> net;
    // Owned by the fixture, although it is a plain pointer: restart() and TearDown delete it after
    // taking it out of MyStore.
    PluginsStore *store = nullptr;
    QStringList alerts;
    QList<BarrageMsg_c> sent;
};

TEST_F(PluginsStoreTest, AFreshDatabaseStartsNothingAndBecomesReady)
{
    // The store is not ready when it is built; initDo has to finish first, even when there is
    // nothing to start.
    EXPECT_FALSE(store->ready());
    EXPECT_TRUE(store->tavrelClockFeedback);
    runTask(store->initDo());
    EXPECT_TRUE(store->ready());
    EXPECT_TRUE(store->installedPlugins.empty());
    for (const QString &flag : {u"enableBili"_s, u"enableWebdav"_s, u"enableScreenMask"_s, u"enableScrollBarrage"_s})
        EXPECT_FALSE(store->flag(flag)) << flag.toStdString();
    // An unknown flag name reads as off and is no error.
    EXPECT_FALSE(store->flag(u"noSuchFlag"_s));
}

TEST_F(PluginsStoreTest, StoredItemsStartAtLaunchAndBadRecordsAreSkipped)
{
    // Two good rows among three bad ones: a record that cannot be read must not keep the others
    // from starting.
    putPluginRow(4, PluginItemScreenMask_c::baseInit()->toJson().toJsonText());
    putPluginRow(1, uR"({"tag":1,"config":5})"_s);   // wrong shape: skipped, stays stored
    // The row's key is valid but the tag inside the JSON is not, so the record does not count as
    // an installed tag 3.
    putPluginRow(3, uR"({"tag":0})"_s);              // no catalogue tag
    putPluginRow(15, u"{oops"_s);
    putPluginRow(16, PluginItemLyricWord_c::baseInit()->toJson().toJsonText());
    restart();
    EXPECT_TRUE(store->ready());
    EXPECT_EQ(store->installedPlugins.size(), 2u);
    EXPECT_TRUE(store->hasInstall(4));
    EXPECT_TRUE(store->hasInstall(16));
    // The stored JSON was written before the plugin was installed, so the flag has to be set by
    // the launch and not by the record.
    EXPECT_TRUE(store->installedPlugins.at(4)->isInstalled);
    EXPECT_TRUE(store->enableScreenMask);
    EXPECT_TRUE(store->enableLyricWord);
    EXPECT_FALSE(store->enableBili);
    EXPECT_TRUE(pluginRow(1).has_value());
}

TEST_F(PluginsStoreTest, CompatibilityLimits)
{
    runTask(store->initDo());
    struct Case { int min, max; bool ok; QString shown; };
    // The running version is 8005 and both limits are inclusive. A maximum of 0 sets no limit, as
    // {0, 0} passes. In the alert a negative bound is shown as 不限, while a minimum of 0 is printed
    // as 0.
    const QList<Case> cases{{-1, -1, true, {}}, {0, 0, true, {}}, {8005, 8005, true, {}},
                            {8006, -1, false, u"8006 - 不限"_s}, {1, 8004, false, u"1 - 8004"_s},
                            {-5, 8004, false, u"不限 - 8004"_s}, {0, 8004, false, u"0 - 8004"_s}};
    for (const Case &c : cases) {
        auto item = std::make_shared<CountingItem_c>(9);
        item->minLimitAppVersion = c.min;
        item->maxLimitAppVersion = c.max;
        alerts.clear();
        const bool done = runTask(store->install(item));
        EXPECT_EQ(done, c.ok) << c.min << " " << c.max;
        EXPECT_EQ(store->hasInstall(9), c.ok);
        if (c.ok) {
            EXPECT_TRUE(alerts.isEmpty());
            // Without the removal the next case would be an update of tag 9 and not a first
            // install.
            runTask(store->remove(item));
        } else {
            // The version test comes before everything else: one alert, no call of onInstall and
            // no row.
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts.first(), u"该插件和当前app版本不兼容|* 当前App版本：8005\n* 可用该插件的App版本："_s + c.shown + u"\n"_s);
            EXPECT_EQ(item->installs, 0);
            EXPECT_FALSE(pluginRow(9));
        }
    }
}

TEST_F(PluginsStoreTest, InstallUpdateAndRemove)
{
    runTask(store->initDo());
    auto refused = std::make_shared<CountingItem_c>(7);
    // A refusal from onInstall ends the install: nothing is registered or stored, and the start is
    // not run.
    refused->acceptInstall = false;
    EXPECT_FALSE(runTask(store->install(refused)));
    EXPECT_FALSE(store->hasInstall(7));
    EXPECT_FALSE(pluginRow(7));
    EXPECT_EQ(refused->inits, 0);

    auto first = std::make_shared<CountingItem_c>(7, 1);
    EXPECT_TRUE(runTask(store->install(first)));
    EXPECT_EQ(first->installs, 1);
    EXPECT_EQ(first->inits, 1);
    EXPECT_TRUE(first->isInstalled);
    // Shared pointers compare by address, so the registry must hold the very item that was passed
    // in.
    EXPECT_EQ(store->installedPlugins.at(7), first);
    // The row is compared with the item as it stands after the install, so a field changed after
    // the write would show here.
    EXPECT_EQ(pluginRow(7), first->toJson().toJsonText());

    // An update: no onInstall, onInit again, item and record replaced.
    auto newer = std::make_shared<CountingItem_c>(7, 3);
    EXPECT_TRUE(runTask(store->install(newer)));
    EXPECT_EQ(newer->installs, 0);
    EXPECT_EQ(newer->inits, 1);
    // The replaced item is dropped without its onRemove, since the plugin itself stays installed.
    EXPECT_EQ(first->removes, 0);
    EXPECT_EQ(store->installedPlugins.at(7), newer);
    EXPECT_TRUE(pluginRow(7)->contains(u"\"version\":3"_s));

    // A start that fails is logged; the install still succeeds and the item stays registered.
    auto failing = std::make_shared<CountingItem_c>(2);
    failing->failInit = true;
    EXPECT_TRUE(runTask(store->install(failing)));
    EXPECT_TRUE(store->hasInstall(2));

    runTask(store->remove(newer));
    EXPECT_EQ(newer->removes, 1);
    EXPECT_FALSE(newer->isInstalled);
    EXPECT_FALSE(store->hasInstall(7));
    EXPECT_FALSE(pluginRow(7));

    // A tag of 0 or less does nothing.
    auto none = std::make_shared<CountingItem_c>(2);
    // Only the tag is changed to 0. Tag 2 is still installed from the step above, which shows that
    // the call did not touch it.
    none->tag = 0;
    runTask(store->remove(none));
    EXPECT_EQ(none->removes, 0);
    EXPECT_TRUE(store->hasInstall(2));
}

TEST_F(PluginsStoreTest, AnInstalledPluginIsStartedAgainAfterARestart)
{
    runTask(store->initDo());
    EXPECT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(3))));
    EXPECT_TRUE(store->enableWebdav);
    EXPECT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(10))));
    restart();
    EXPECT_TRUE(store->enableWebdav);
    EXPECT_TRUE(store->enableBaiduPan);
    EXPECT_TRUE(ShellPageAsks::pluginEnabled.installed() || !store->flag(u"enableBili"_s));
    // A new item of the same tag is enough to remove the installed one and to turn its flag off.
    runTask(store->remove(PluginsStore::autoSwitchInitByTag(3)));
    EXPECT_FALSE(store->enableWebdav);
    // The second restart shows that the removal reached the database, while the other plugin's row
    // was left alone.
    restart();
    EXPECT_FALSE(store->enableWebdav);
    EXPECT_TRUE(store->enableBaiduPan);
}

TEST_F(PluginsStoreTest, FirstRunInstallsTheBilibiliPlugin)
{
    runTask(store->initDo());
    runTask(store->firstRunDo());
    // The install runs on its own: it ends once the plugin's start has run (after its row is written).
    (void)QTest::qWaitFor([&] { return store->hasInstall(1) && store->enableBili; }, 5000);
    EXPECT_TRUE(store->hasInstall(1));
    EXPECT_TRUE(store->enableBili);
    EXPECT_TRUE(pluginRow(1).has_value());
    // Installing it makes the video site the search source, stored for the next run.
    EXPECT_EQ(SearchPage::searchType.value(), SearchType_e::Bili);
    EXPECT_EQ(settingRow(SearchPage::rowSearchType), QString::number(SearchTypes_c::storedCode(SearchType_e::Bili)));
}

// Builds a successful catalogue reply. The names "server N" and the default version 9 differ from
// the built-in items, so a test can tell where an item came from.
QByteArray pluginsServerList(const QList<int> &tags, int version = 9)
{
    QJsonArray a;
    for (int tag : tags)
        a.append(QJsonObject{{u"tag"_s, tag}, {u"name"_s, u"server %1"_s.arg(tag)}, {u"info"_s, u"i"_s},
                             {u"depict"_s, u"d"_s}, {u"version"_s, version}, {u"config"_s, QJsonObject()},
                             {u"minLimitAppVersion"_s, -1}, {u"maxLimitAppVersion"_s, -1}, {u"isInstalled"_s, false},
                             {u"mainRoute"_s, QJsonValue()}});
    return QJsonDocument(QJsonObject{{u"code"_s, 2000}, {u"data"_s, a}, {u"tip"_s, QString()}}).toJson(QJsonDocument::Compact);
}

TEST_F(PluginsStoreTest, TheCatalogueFromTheServer)
{
    // An empty tag list asks nothing.
    EXPECT_TRUE(runTask(store->getPluginList({}))->isEmpty());
    EXPECT_EQ(server.requestCount(), 0);

    // 17 items (one with a tag outside the catalogue dropped): the server's order.
    QList<int> reversed = PluginsStore::supportPluginTags();
    // The display order is reversed so that an untouched server order can be told from a sorted
    // one: tag 17 comes first. With tag 18 appended the reply has 18 items, of which 17 remain.
    std::reverse(reversed.begin(), reversed.end());
    server.on(u"/api/plugins/get/pluginList"_s, StubResponse::json(pluginsServerList(reversed + QList<int>{18})));
    const QList<MyPluginItemPtr> full = runTask(store->getSupportPluginList());
    ASSERT_EQ(full.size(), 17);
    EXPECT_EQ(full.first()->tag, 17);
    EXPECT_EQ(full.first()->name, u"server 17"_s);
    ASSERT_EQ(server.requestCount(u"/api/plugins/get/pluginList"_s), 1);
    // The whole request target is compared: the app version, then one tag parameter for each
    // plugin in display order.
    EXPECT_EQ(QString::fromLatin1(server.requests().first().target),
              u"/api/plugins/get/pluginList?appVersion=8005&tag=1&tag=15&tag=7&tag=10&tag=2&tag=3&tag=11&tag=16&tag=8&tag=6&tag=5&tag=12&tag=13&tag=9&tag=4&tag=14&tag=17"_s);

    // 16 items: display order, the missing tag built in.
    QList<int> without3 = PluginsStore::supportPluginTags();
    // With one item missing, the server's order is no longer used as it stands. Tag 3 is sixth in
    // the display order, so it must appear at index 5.
    without3.removeAll(3);
    server.on(u"/api/plugins/get/pluginList"_s, StubResponse::json(pluginsServerList(without3)));
    const QList<MyPluginItemPtr> completed = runTask(store->getSupportPluginList());
    ASSERT_EQ(completed.size(), 17);
    QList<int> order;
    for (const auto &i : completed)
        order << i->tag;
    EXPECT_EQ(order, PluginsStore::supportPluginTags());
    EXPECT_EQ(completed.at(5)->tag, 3);
    EXPECT_EQ(completed.at(5)->name, u"WebDAV"_s);
    // The built-in version is 2 and the server's items have 9, so this one was not taken from the
    // reply.
    EXPECT_EQ(completed.at(5)->version, 2);
    EXPECT_EQ(completed.at(0)->name, u"server 1"_s);

    // The server failing: its toast, and the built-in catalogue.
    server.on(u"/api/plugins/get/pluginList"_s,
              StubResponse::json(R"({"code":4011,"data":null,"tip":"x"})"));
    // Cleared so that the toast found below must come from this call.
    hooks.toasts.clear();
    // A failed request gives no list at all, unlike the empty list returned for an empty set of
    // tags.
    EXPECT_FALSE(runTask(store->getPluginList(PluginsStore::supportPluginTags())));
    EXPECT_TRUE(hooks.toasts.contains(u"插件信息获取失败"_s)) << hooks.toasts.join(u';').toStdString();
    const QList<MyPluginItemPtr> builtIn = runTask(store->getSupportPluginList());
    ASSERT_EQ(builtIn.size(), 17);
    EXPECT_EQ(builtIn.first()->name, u"Bilibili"_s);
}

TEST_F(PluginsStoreTest, SwitchRows)
{
    runTask(store->initDo());
    // A switch keeps a row only while it differs from its default. This one is off by default, so
    // true writes a row and false removes it; the clock's feedback is on by default and works the
    // other way round.
    store->setAliDriveShowAllFile(true);
    EXPECT_EQ(settingRow(1230006), u"true"_s);
    store->setAliDriveShowAllFile(false);
    EXPECT_FALSE(settingRow(1230006));
    // Without an argument the setter flips the current value: here from false to true, and further
    // down the feedback from true to false.
    store->setAliDriveShowAllFile();
    EXPECT_TRUE(store->aliDriveShowAllFile);
    EXPECT_EQ(settingRow(1230006), u"true"_s);
    store->setTavrelClockFeedback(false);
    EXPECT_EQ(settingRow(1230007), u"false"_s);
    store->setTavrelClockFeedback(true);
    EXPECT_FALSE(settingRow(1230007));
    store->setTavrelClockFeedback();
    EXPECT_FALSE(store->tavrelClockFeedback);
    EXPECT_EQ(settingRow(1230007), u"false"_s);
}

TEST_F(PluginsStoreTest, SwitchRowsAreReadWhenTheirPluginStarts)
{
    struct Case { QString showIcon, feedback; bool wantIcon, wantFeedback; };
    // Text other than "true" or "false" leaves the default in place: "yes" gives an icon that is
    // off, and "0" gives feedback that is on.
    for (const Case &c : QList<Case>{{u"true"_s, u"true"_s, true, true}, {u"false"_s, u"false"_s, false, false},
                                     {u"yes"_s, u"0"_s, false, true}}) {
        putSettingRow(1230001, c.showIcon);
        putSettingRow(1230007, c.feedback);
        restart();
        // The clock is not installed here; its configuration is read directly.
        runTask(PluginItemTavrelClock_c::initConfig());
        EXPECT_EQ(store->tavrelClockShowIcon, c.wantIcon) << c.showIcon.toStdString();
        EXPECT_EQ(store->tavrelClockFeedback, c.wantFeedback) << c.feedback.toStdString();
    }
    putSettingRow(1230006, u"true"_s);
    putSettingRow(1230013, u"true"_s);
    putSettingRow(1230016, u"true"_s);
    putSettingRow(1230014, u"false"_s);
    restart();
    // The row already says true, but the switch keeps its default until the plugin that uses it
    // starts.
    EXPECT_FALSE(store->aliDriveShowAllFile);
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(7))));
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(15))));
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(10))));
    EXPECT_TRUE(store->aliDriveShowAllFile);
    EXPECT_TRUE(store->aliDriveEnableOutLyric);
    EXPECT_TRUE(store->drive115ShowAllFile);
    EXPECT_FALSE(store->drive115EnableOutLyric);
    // No row was written for this switch, so installing its plugin leaves it off.
    EXPECT_FALSE(store->baiduPanEnableReadOutLyric);
    // Removing keeps the switches and their rows.
    runTask(store->remove(PluginsStore::autoSwitchInitByTag(7)));
    EXPECT_FALSE(store->enableAliDrive);
    EXPECT_TRUE(store->aliDriveShowAllFile);
    EXPECT_EQ(settingRow(1230006), u"true"_s);
}

TEST_F(PluginsStoreTest, TheScreenMaskFollowsItsPlugin)
{
    std::optional<PlaybackScreenMaskButton_c> button;
    int buttonCalls = 0;
    // The guard routes the media button's setter to this test. It is declared after the two locals
    // it writes to, so it is destroyed before them.
    SnvProviderGuard_c<void(std::optional<PlaybackScreenMaskButton_c>)> g(
        PlaybackAsks::setScreenMaskButton, [&](std::optional<PlaybackScreenMaskButton_c> b) {
            button = std::move(b);
            ++buttonCalls;
        });
    putSettingRow(1230000, uR"({"enable":true,"color":"#ff112233","opacity":0.3,"showNotifyButton":true})"_s);
    restart();
    EXPECT_FALSE(SnvScreenMask_c::config()) << "the mask is not read without its plugin";
    EXPECT_EQ(buttonCalls, 0);

    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(4))));
    // The mask's configuration may arrive after the install has returned, so events are run until
    // it is there, for at most 50 passes.
    for (int i = 0; i < 50 && !SnvScreenMask_c::config(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(SnvScreenMask_c::config());
    EXPECT_TRUE(SnvScreenMask_c::config()->enable);
    EXPECT_TRUE(button.has_value());
    bool maskSent = false;
    // Other messages may have been sent as well, so the whole record is searched for a mask
    // message.
    for (const BarrageMsg_c &m : sent)
        maskSent = maskSent || m.cmd == BarrageCmd_c::ScreenMaskConfig;
    EXPECT_TRUE(maskSent);

    runTask(store->remove(PluginsStore::autoSwitchInitByTag(4)));
    EXPECT_FALSE(store->enableScreenMask);
    // Removal takes back both effects at run time: the configuration is dropped and the button is
    // cleared.
    EXPECT_FALSE(SnvScreenMask_c::config());
    EXPECT_FALSE(button.has_value());
    // The row keeps the last mask for a later install.
    EXPECT_TRUE(settingRow(1230000)->contains(u"\"enable\":true"_s));

    // A row "{}" gives the default mask with its media button.
    putSettingRow(1230000, u"{}"_s);
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(4))));
    for (int i = 0; i < 50 && !SnvScreenMask_c::config(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(SnvScreenMask_c::config());
    EXPECT_FALSE(SnvScreenMask_c::config()->enable);
    // The earlier row had an opacity of 0.3, so 0.5 shows that nothing of the former mask was
    // carried over.
    EXPECT_EQ(SnvScreenMask_c::config()->opacity, 0.5);
    EXPECT_TRUE(button.has_value());
}

// The word lyric plugin installed or removed while the overlay runs: the overlay is told at once.
TEST_F(PluginsStoreTest, WordLyricPluginTellsTheRunningOverlay)
{
    // This store is made by the test itself, so the test also has to forget and delete it at the
    // end; TearDown deals with PluginsStore alone.
    ThemeStore *theme = ThemeStore::buildInstance(false);
    MyStore::put(theme);
    runTask(store->initDo());
    // Picks the word lyric messages out of the record in the order they were sent, each reduced to
    // its on or off value.
    auto wordMessages = [this] {
        QList<bool> out;
        for (const BarrageMsg_c &m : sent)
            if (m.cmd == BarrageCmd_c::WordLyric)
                out << m.content.toBool();
        return out;
    };
    ASSERT_FALSE(settingRow(1230015)) << "no stored row: the plugin's defaults";
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(16))));
    EXPECT_EQ(wordMessages(), QList<bool>{true});
    // Cleared so that what follows comes from the removal.
    sent.clear();
    runTask(store->remove(PluginsStore::autoSwitchInitByTag(16)));
    // Removal may send more than one message, so only the last state counts. The list is checked
    // first because last() must not be called on an empty one.
    ASSERT_FALSE(wordMessages().isEmpty());
    EXPECT_FALSE(wordMessages().last());
    MyStore::forget<ThemeStore>();
    delete theme;
}

TEST_F(PluginsStoreTest, HooksOfTheGreetingWordLyricWeatherAndScrollingText)
{
    ThemeStore *theme = ThemeStore::buildInstance(false);
    MyStore::put(theme);
    runTask(store->initDo());

    putSettingRow(1230011, uR"({"icon":"","title":"Hi","depict":null,"time":5000})"_s);
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(14))));
    ASSERT_TRUE(store->helloMRVConfig);
    EXPECT_EQ(store->helloMRVConfig->title, u"Hi"_s);
    EXPECT_FALSE(store->helloMRVConfig->icon);
    EXPECT_EQ(store->helloMRVConfig->time, std::chrono::milliseconds(5000));
    runTask(store->remove(PluginsStore::autoSwitchInitByTag(14)));
    // The greeting is dropped from memory while its row is left in place, which the next step
    // overwrites.
    EXPECT_FALSE(store->helloMRVConfig);
    // A row that is an array and not an object does not stop the install; the plugin starts with a
    // greeting that has no title.
    putSettingRow(1230011, u"[1]"_s);
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(14))));
    ASSERT_TRUE(store->helloMRVConfig);
    EXPECT_FALSE(store->helloMRVConfig->title);

    // The row turns forOverlayLyric off, against its default, so that a value read from the row
    // can be told from the default.
    putSettingRow(1230015, uR"({"enableSimulate":true,"forOverlayLyric":false})"_s);
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(16))));
    EXPECT_TRUE(store->enableLyricWord);
    EXPECT_TRUE(theme->lyricScrollStyle.enableWordAnimate);
    EXPECT_FALSE(LyricWordConfig_c::to().forOverlayLyric);
    runTask(store->remove(PluginsStore::autoSwitchInitByTag(16)));
    EXPECT_FALSE(store->enableLyricWord);
    // The plugin has also switched on an animation in the theme's style, and its removal must
    // switch that off again.
    EXPECT_FALSE(theme->lyricScrollStyle.enableWordAnimate);
    // Back to the default of true, although the stored row still says false: the configuration in
    // use no longer follows the row once the plugin is removed.
    EXPECT_TRUE(LyricWordConfig_c::to().forOverlayLyric);
    EXPECT_TRUE(settingRow(1230015)->contains(u"\"forOverlayLyric\":false"_s)) << "the row stays";

    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(13))));
    EXPECT_TRUE(store->enableMusicBgWeather);
    // A static flag outlives the store, so the removal itself has to clear it.
    EXPECT_TRUE(MusicWarpBackgroundType_c::isPluginInit);
    runTask(store->remove(PluginsStore::autoSwitchInitByTag(13)));
    EXPECT_FALSE(store->enableMusicBgWeather);
    EXPECT_FALSE(MusicWarpBackgroundType_c::isPluginInit);

    MyStore::forget<ThemeStore>();
    delete theme;
}

} // namespace
