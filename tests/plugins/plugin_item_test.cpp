// The catalogue items: their JSON form read back, the defaults of a sparse map, values of the
// wrong type, the version texts and the names of the display language.

#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "plugins/plugin_item.h"
#include "plugins/plugins_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Item names are taken from the display language at the moment an item is built, so each test
// starts in Chinese. The language and the registered store are shared by the whole process and are
// cleared afterwards, or one test would change the names and installed flags seen by the next.
class PluginItemTest : public ::testing::Test
{
protected:
    void SetUp() override { runTask(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s})); }
    void TearDown() override
    {
        MyStore::forget<PluginsStore>();
        SnvViewStr_e::resetForTest();
    }
};

TEST_F(PluginItemTest, EveryCatalogueItemReadsBackEqualFromItsJson)
{
    // The tags run without gaps from 1 to 17. Each item is written to JSON and read back through
    // its tag, which also selects the class.
    for (int tag = 1; tag <= 17; ++tag) {
        const MyPluginItemPtr item = PluginCatalogue_c::baseInit(tag);
        ASSERT_TRUE(item) << tag;
        EXPECT_EQ(item->tag, tag);
        EXPECT_FALSE(item->name.isEmpty()) << tag;
        EXPECT_FALSE(item->info.isEmpty()) << tag;
        EXPECT_FALSE(item->depict.isEmpty()) << tag;
        EXPECT_EQ(item->minLimitAppVersion, -1);
        EXPECT_EQ(item->maxLimitAppVersion, -1);
        const MyPluginItemPtr back = PluginCatalogue_c::fromJson(tag, item->toJson());
        EXPECT_TRUE(back->sameFields(*item)) << back->toJson().toJsonText().toStdString();
        // typeid on the dereferenced pointers compares the dynamic types, so an item read back as
        // its base class would fail even with equal fields.
        EXPECT_EQ(typeid(*back), typeid(*item));
    }
    // No main route of its own: written as null, read back as none; the catalogue's route stays.
    const auto webdav = PluginItemWebdav_c::baseInit();
    EXPECT_EQ(webdav->toJson().value(u"mainRoute"_s).kind(), JsonNode_c::Kind::Null);
    // The stored field and the effective route are separate: route() prefers an own mainRoute and
    // otherwise gives the catalogue's path. WebDAV falls back to /webdav, while the script item
    // has neither.
    EXPECT_FALSE(PluginItemWebdav_c::fromJson(webdav->toJson())->mainRoute);
    EXPECT_EQ(webdav->route(), u"/webdav"_s);
    EXPECT_FALSE(PluginItemScript_c::baseInit()->route());
    auto own = PluginItemWebdav_c::fromJson(webdav->toJson());
    own->mainRoute = u"/plugins/x"_s;
    EXPECT_EQ(PluginItemWebdav_c::fromJson(own->toJson())->route(), u"/plugins/x"_s);

    const QString keys = webdav->toJson().toJsonText();
    // Both ends of the text are compared literally, so the order of the keys is part of the stored
    // form and not just their values.
    EXPECT_TRUE(keys.startsWith(uR"({"tag":3,"name":"WebDAV","info":)"_s)) << keys.toStdString();
    EXPECT_TRUE(keys.endsWith(uR"("config":{},"minLimitAppVersion":-1,"maxLimitAppVersion":-1,"isInstalled":false,"mainRoute":null})"_s))
        << keys.toStdString();
}

TEST_F(PluginItemTest, ASparseMapTakesTheDefaultsAndTheRegistrysInstalledFlag)
{
    const JsonNode_c sparse = JsonNode_c::parseObjectOrThrow(uR"({"tag":3})"_s);
    auto item = PluginItemWebdav_c::fromJson(sparse);
    EXPECT_EQ(item->tag, 3);
    EXPECT_EQ(item->name, QString());
    EXPECT_EQ(item->info, QString());
    EXPECT_EQ(item->depict, QString());
    EXPECT_EQ(item->version, -1);
    // An unset version is -1, which the version text shows as 0.99.99.
    EXPECT_EQ(item->getVersionString(), u"0.99.99"_s);
    EXPECT_EQ(item->minLimitAppVersion, -1);
    EXPECT_EQ(item->maxLimitAppVersion, -1);
    EXPECT_TRUE(item->config.isObject());
    EXPECT_EQ(item->config.size(), 0);
    EXPECT_FALSE(item->mainRoute);
    EXPECT_FALSE(item->isInstalled);

    // With tag 3 in the registry the same map reads as installed.
    PluginsStore *store = PluginsStore::buildInstance();
    MyStore::put(store);
    // Written straight into the map, so no install hook runs and nothing but the registry entry
    // can change the flag.
    store->installedPlugins[3] = PluginItemWebdav_c::baseInit();
    // The sparse map has no isInstalled key, so the answer comes from a registry lookup by the
    // item's tag; a different tag stays uninstalled.
    EXPECT_TRUE(PluginItemWebdav_c::fromJson(sparse)->isInstalled);
    EXPECT_TRUE(PluginItemWebdav_c::baseInit()->isInstalled);
    EXPECT_FALSE(PluginItemBilibili_c::baseInit()->isInstalled);
}

TEST_F(PluginItemTest, AValueOfTheWrongTypeFailsTheRead)
{
    // Each text is a valid JSON object with a single field of the wrong type. Nothing is
    // converted: "3" is no number and 1 is no bool.
    const QStringList bad{uR"({"tag":"3"})"_s, uR"({"tag":3,"version":"2"})"_s, uR"({"tag":3,"name":7})"_s,
                          uR"({"tag":3,"config":[]})"_s, uR"({"tag":3,"isInstalled":1})"_s, uR"({"tag":3,"mainRoute":5})"_s};
    for (const QString &text : bad) {
        EXPECT_THROW(PluginItemWebdav_c::fromJson(JsonNode_c::parseObjectOrThrow(text)), JsonTypeError_c) << text.toStdString();
        // The registry's reader logs and skips it.
        EXPECT_FALSE(PluginsStore::autoSwitchInitByJsonStr(text)) << text.toStdString();
    }
    // Text that does not parse, or whose top level is an array, gives a null item instead of an
    // exception.
    EXPECT_FALSE(PluginsStore::autoSwitchInitByJsonStr(u"not json"_s));
    EXPECT_FALSE(PluginsStore::autoSwitchInitByJsonStr(u"[1]"_s));
    // Nulls take the defaults.
    auto nulls = PluginsStore::autoSwitchInitByJsonStr(uR"({"tag":9,"name":null,"version":null,"config":null})"_s);
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->version, -1);
    EXPECT_TRUE(nulls->config.isObject());
}

TEST_F(PluginItemTest, TheRegistryBuildsOnlyCatalogueTags)
{
    // The accepted range is tested just outside both ends, with 0 and 18, then with a negative tag
    // and with none.
    for (const QString &text : {uR"({"tag":18})"_s, uR"({"tag":0})"_s, uR"({"tag":-2})"_s, uR"({"name":"x"})"_s})
        EXPECT_FALSE(PluginsStore::autoSwitchInit(JsonNode_c::parseObjectOrThrow(text))) << text.toStdString();
    const auto clock = PluginsStore::autoSwitchInit(JsonNode_c::parseObjectOrThrow(uR"({"tag":9,"version":3})"_s));
    ASSERT_TRUE(clock);
    // The tag picks the concrete class, and the version given in the JSON replaces the catalogue's
    // own.
    EXPECT_NE(dynamic_cast<PluginItemTavrelClock_c *>(clock.get()), nullptr);
    EXPECT_EQ(clock->version, 3);
    EXPECT_FALSE(PluginsStore::autoSwitchInitByTag(0));
    EXPECT_FALSE(PluginsStore::autoSwitchInitByTag(18));
    // This is the display order, not the numeric one. The catalogue request sends its tags in the
    // same order, and an incomplete server list is put back into it, so a change here reaches
    // both.
    EXPECT_EQ(PluginsStore::supportPluginTags(), (QList<int>{1, 15, 7, 10, 2, 3, 11, 16, 8, 6, 5, 12, 13, 9, 4, 14, 17}));
    EXPECT_TRUE(PluginsStore::isSupport(17));
    EXPECT_FALSE(PluginsStore::isSupport(18));
}

TEST_F(PluginItemTest, VersionTexts)
{
    // The number is read as pairs of decimal digits: 10203 gives 1, 02 and 03, so 1.2.3, and
    // 123456 gives 12.34.56. Leading zeros are dropped, and 100 carries into the middle part as
    // 0.1.0.
    const QList<QPair<int, QString>> cases{{1, u"0.0.1"_s},       {12, u"0.0.12"_s},   {10203, u"1.2.3"_s},
                                           {-1, u"0.99.99"_s},    {0, u"0.0.0"_s},     {99, u"0.0.99"_s},
                                           {100, u"0.1.0"_s},     {80005, u"8.0.5"_s}, {123456, u"12.34.56"_s}};
    for (const auto &c : cases)
        EXPECT_EQ(MyPluginItem_c::versionString(c.first), c.second) << c.first;
    QStringList catalogue;
    // The texts follow the display order, so the sixth one, 0.0.2, belongs to tag 3.
    for (int tag : PluginsStore::supportPluginTags())
        catalogue << PluginCatalogue_c::baseInit(tag)->getVersionString();
    EXPECT_EQ(catalogue.join(u' '),
              u"0.0.2 0.0.1 0.0.2 0.0.1 0.0.1 0.0.2 0.0.12 0.0.1 0.0.2 0.0.2 0.0.3 0.0.1 0.0.1 0.0.1 0.0.2 0.0.1 0.0.1"_s);
}

TEST_F(PluginItemTest, NamesFollowTheLanguageWhenBuiltAndStoredNamesStay)
{
    // Built before the language changes and kept, so that its stored name can be compared after
    // the switch.
    const auto zh = PluginItemScreenMask_c::baseInit();
    EXPECT_EQ(zh->name, u"屏幕遮罩"_s);
    EXPECT_EQ(PluginItemBilibili_c::baseInit()->name, u"Bilibili"_s);
    EXPECT_TRUE(PluginItemScript_c::baseInit()->info.endsWith(SnvTranslationExtension::xtr(u"appNameEmphasize"_s) + u"！"_s));
    // The first language is dropped before the second is loaded; items built from here on take
    // English names.
    SnvViewStr_e::resetForTest();
    runTask(SnvViewStr_e::init(QPair<QString, QString>{u"en"_s, u"US"_s}));
    EXPECT_EQ(PluginItemScreenMask_c::baseInit()->name, u"Screen Mask"_s);
    // The item read from its row keeps the name it was installed with.
    EXPECT_EQ(PluginItemScreenMask_c::fromJson(zh->toJson())->name, u"屏幕遮罩"_s);
}

} // namespace
