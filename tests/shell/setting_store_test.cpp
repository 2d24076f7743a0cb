#include "shell/setting_store.h"
#include "shell/shell_services.h"
#include "store_fixture.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

class SettingStoreRows : public StoreRowsFixture
{
protected:
    SettingStore *load()
    {
        auto *s = SettingStore::buildInstance();
        stores.emplace_back(s);
        run([s] { return s->initDo(); });
        return s;
    }
    void TearDown() override
    {
        ShellServices_c::resetForTest();
        StoreRowsFixture::TearDown();
    }
    std::vector<std::unique_ptr<SettingStore>> stores;
};

TEST_F(SettingStoreRows, FirstRunMarkerIsCreatedOnceAndTheBuildRowRewritten)
{
    SettingStore *first = load();
    EXPECT_TRUE(first->isFirstRun);
    EXPECT_TRUE(hasRow(SettingStore::firstRunKey));
    EXPECT_EQ(row(SettingStore::lastVersionKey), u"8005"_s);
    SettingStore *second = load();
    EXPECT_FALSE(second->isFirstRun);
    EXPECT_EQ(second->lastStartAppVersion, 8005);
}

TEST_F(SettingStoreRows, PreviousBuildIsReadBeforeTheRowIsRewritten)
{
    put(SettingStore::lastVersionKey, u"7800"_s);
    put(SettingStore::ignoreNoticeKey, u"x"_s);
    SettingStore *s = load();
    EXPECT_EQ(s->lastStartAppVersion, 7800);
    EXPECT_EQ(s->ignoreNoticeId, -1);
    EXPECT_EQ(row(SettingStore::lastVersionKey), u"8005"_s);
}

TEST_F(SettingStoreRows, UnknownCodesAndWordsLeaveTheDefaults)
{
    put(SettingStore::immersionKey, u"5"_s);
    put(SettingStore::listLayoutKey, u"11"_s);
    put(SettingStore::autoStartPlayKey, u"TRUE"_s);
    put(SettingStore::showIconInSongsKey, u"0"_s);
    put(SettingStore::startPageKey, u""_s);
    SettingStore *s = load();
    EXPECT_EQ(s->immersionModel, MyImmersionModel_e::OnlyHide);
    EXPECT_EQ(s->listLayoutType, MyListLayoutType_e::Auto);
    EXPECT_FALSE(s->autoStartPlay);
    EXPECT_TRUE(s->isShowIconInSongs);
    EXPECT_FALSE(s->startPageName.has_value());
}

TEST_F(SettingStoreRows, StoredValuesApply)
{
    put(SettingStore::immersionKey, u"4"_s);
    put(SettingStore::listLayoutKey, u"20"_s);
    put(SettingStore::autoStartPlayKey, u"true"_s);
    put(SettingStore::iconRotateKey, u"false"_s);
    put(SettingStore::startPageKey, u"/songs/local"_s);
    SettingStore *s = load();
    EXPECT_EQ(s->immersionModel, MyImmersionModel_e::HideAndLock);
    EXPECT_EQ(s->listLayoutType, MyListLayoutType_e::GridBox);
    EXPECT_TRUE(s->autoStartPlay);
    EXPECT_FALSE(s->enable_icon_rotate);
    EXPECT_EQ(s->startPageName, u"/songs/local"_s);
}

TEST_F(SettingStoreRows, DefaultValuesDeleteTheirRows)
{
    SettingStore *s = load();
    run([s] { return s->setImmersionModel(MyImmersionModel_e::Disable); });
    EXPECT_EQ(row(SettingStore::immersionKey), u"2"_s);
    run([s] { return s->setImmersionModel(MyImmersionModel_e::OnlyHide); });
    EXPECT_FALSE(hasRow(SettingStore::immersionKey));
    s->setListLayoutType(MyListLayoutType_e::MultiListBox);
    EXPECT_EQ(row(SettingStore::listLayoutKey), u"30"_s);
    s->setListLayoutType(MyListLayoutType_e::Auto);
    EXPECT_FALSE(hasRow(SettingStore::listLayoutKey));
    s->setStartPageName(u"/musicWarp"_s);
    EXPECT_EQ(row(SettingStore::startPageKey), u"/musicWarp"_s);
    s->setStartPageName(std::nullopt);
    EXPECT_FALSE(hasRow(SettingStore::startPageKey));
    s->setEnable_icon_rotate(false, false);
    EXPECT_EQ(row(SettingStore::iconRotateKey), u"false"_s);
    s->setEnable_icon_rotate(std::nullopt, false);  // toggles back to the default
    EXPECT_FALSE(hasRow(SettingStore::iconRotateKey));
    s->setIsShowIconInSongs(false);
    s->setIsShowIconInSongs(true);
    EXPECT_FALSE(hasRow(SettingStore::showIconInSongsKey));
    s->setCustomShortKey(3, QJsonObject{{u"keyCode"_s, 458768}});
    EXPECT_TRUE(hasRow(SettingStore::shortKeysKey));
    s->setCustomShortKey(3, std::nullopt);
    EXPECT_FALSE(hasRow(SettingStore::shortKeysKey));
}

TEST_F(SettingStoreRows, ShortcutRowRegistersHotKeysOnlyWhenItReads)
{
    int registered = 0;
    ShellServices_c::get().registerHotKeys = [&registered] { ++registered; };
    load();
    EXPECT_EQ(registered, 0);  // no row: nothing registered
    put(SettingStore::shortKeysKey, u"{not json"_s);
    SettingStore *bad = load();
    EXPECT_EQ(registered, 0);
    EXPECT_TRUE(bad->customShortKeys.isEmpty());
    put(SettingStore::shortKeysKey, u"[1,2]"_s);
    SettingStore *list = load();
    EXPECT_EQ(registered, 1);
    EXPECT_TRUE(list->customShortKeys.isEmpty());
}

TEST_F(SettingStoreRows, WakelockFollowsWhatThePlatformReports)
{
    bool on = false;
    ShellServices_c::get().setWakelock = [&on](bool v) { on = v; };
    ShellServices_c::get().isWakelock = [&on] { return on; };
    put(SettingStore::wakelockKey, u"true"_s);
    SettingStore *s = load();
    EXPECT_TRUE(on);
    EXPECT_TRUE(s->isWakelock);
    // A platform that refuses keep-screen-on: the flag and row follow it.
    ShellServices_c::get().setWakelock = [](bool) {};
    on = false;
    run([s] { return s->setWakelock(true); });
    EXPECT_FALSE(s->isWakelock);
    EXPECT_FALSE(hasRow(SettingStore::wakelockKey));
}

} // namespace

#include "shell/shell_app_hooks.h"

namespace {

TEST_F(SettingStoreRows, CoreLayerRowsReadAndWriteThroughTheShellHooks)
{
    ShellAppHooks_c hooks;
    run([&hooks] { return hooks.writeSettingRow(1120002, u"0.5"_s); });
    EXPECT_EQ(row(1120002), u"0.5"_s);
    std::optional<QString> read;
    run([&]() -> QCoro::Task<> { read = co_await hooks.readSettingRow(1120002); });
    EXPECT_EQ(read, u"0.5"_s);
    // Nothing removes the row.
    run([&hooks] { return hooks.writeSettingRow(1120002, std::nullopt); });
    EXPECT_FALSE(hasRow(1120002));
}

} // namespace
