#pragma once
// The optional features as a fixed catalogue of 17 plugin items, each a subclass of MyPluginItem_c
// identified by its tag (1..17). An installed item is one row of the plugin collection whose id is
// the tag and whose data is the item's JSON text; the maker's server describes items in the same
// form.
//
//   auto item = PluginItemWebdav_c::baseInit();          // the catalogue item, current version
//   auto same = PluginItemWebdav_c::fromJson(item->toJson());

#include "core/json_node.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The application's version: the plugins' limits are tested against it and the catalogue query sends it.
inline constexpr int snvPluginAppVersion = 8005;

class MyPluginItem_c
{
public:
    virtual ~MyPluginItem_c() = default;

    int tag = -1;
    QString name;
    QString info;
    QString depict;
    int version = -1;                 // a * 10000 + b * 100 + c
    int minLimitAppVersion = -1;      // negative: no lower limit
    int maxLimitAppVersion = -1;      // 0 or negative: no upper limit
    bool isInstalled = false;
    std::optional<QString> mainRoute; // none: the catalogue's route of the tag
    JsonNode_c config = JsonNode_c::object();

    // {"tag","name","info","depict","version","config","minLimitAppVersion","maxLimitAppVersion",
    // "isInstalled","mainRoute"}, every key always present.
    JsonNode_c toJson() const;
    // Reads every field; a missing or null key takes its default, a value of another type throws
    // JsonTypeError_c.
    void oFormJson(const JsonNode_c &map);
    // "a.b.c" of the version.
    QString getVersionString() const { return versionString(version); }
    static QString versionString(int version);
    // The catalogue's picture of the tag (a name of the kit's picture set).
    QString image() const;
    // The item's own route, else the catalogue's (none for the automatic tasks).
    std::optional<QString> route() const;
    bool sameFields(const MyPluginItem_c &o) const { return toJson() == o.toJson(); }

    virtual QCoro::Task<> onInit();
    // False stops a first install.
    virtual QCoro::Task<bool> onInstall();
    virtual QCoro::Task<> onRemove();
    virtual std::shared_ptr<MyPluginItem_c> clone() const = 0;

protected:
    // Tag, name, texts and the given version of the subclass's catalogue entry.
    explicit MyPluginItem_c(int tag, int version);
    // The base step of baseInit: installed as the registry says; name and version of the catalogue.
    void oBaseInit();
};

// The catalogue's fixed facts of a tag.
struct PluginCatalogueEntry_c
{
    int tag = -1;
    QString nameKey;   // translation key; empty: fixedName
    QString fixedName;
    int currentVersion = -1;
    QString icon;
    std::optional<QString> mainRoute;
};

class PluginCatalogue_c
{
public:
    // The entry of a catalogue tag; none for other numbers.
    static const PluginCatalogueEntry_c *entry(int tag);
    // The name shown now (the translation of its key, or the fixed text).
    static QString nameOf(int tag);
    // The summary and the description (Markdown) of a tag, with the app name of the current language.
    static QString infoOf(int tag);
    static QString depictOf(int tag);
    // The catalogue item of the tag (baseInit of its class); none for other numbers.
    static std::shared_ptr<MyPluginItem_c> baseInit(int tag);
    // The item of the tag read from `map` (fromJson of its class); none for other numbers.
    static std::shared_ptr<MyPluginItem_c> fromJson(int tag, const JsonNode_c &map);
};

#define SNV_PLUGIN_ITEM(Class, Tag, ...)                                                              \
    class Class : public MyPluginItem_c                                                            \
    {                                                                                              \
    public:                                                                                        \
        static constexpr int kTag = Tag;                                                           \
        explicit Class(int version) : MyPluginItem_c(Tag, version) {}                              \
        static std::shared_ptr<Class> baseInit()                                                   \
        {                                                                                          \
            auto item = std::make_shared<Class>(-1);                                               \
            item->oBaseInit();                                                                     \
            return item;                                                                           \
        }                                                                                          \
        static std::shared_ptr<Class> fromJson(const JsonNode_c &map)                              \
        {                                                                                          \
            auto item = std::make_shared<Class>(-1);                                               \
            item->oFormJson(map);                                                                  \
            return item;                                                                           \
        }                                                                                          \
        std::shared_ptr<MyPluginItem_c> clone() const override { return std::make_shared<Class>(*this); } \
        QCoro::Task<> onInit() override;                                                           \
        QCoro::Task<bool> onInstall() override;                                                    \
        QCoro::Task<> onRemove() override;                                                         \
        __VA_ARGS__                                                                                \
    };

SNV_PLUGIN_ITEM(PluginItemBilibili_c, 1)
SNV_PLUGIN_ITEM(PluginItemMusicCloud_c, 2)
SNV_PLUGIN_ITEM(PluginItemWebdav_c, 3)
SNV_PLUGIN_ITEM(PluginItemScreenMask_c, 4,
                // Reads row 1230000 (missing or empty: the default mask) and applies it.
                static QCoro::Task<> initScreenMaskConfig();)
SNV_PLUGIN_ITEM(PluginItemScript_c, 5)
SNV_PLUGIN_ITEM(PluginItemAudioEffect_c, 6)
SNV_PLUGIN_ITEM(PluginItemAliDrive_c, 7)
SNV_PLUGIN_ITEM(PluginItemAudioWave_c, 8)
SNV_PLUGIN_ITEM(PluginItemTavrelClock_c, 9,
                // The clock page's rows 1230001 and 1230007, read in one batch.
                static QCoro::Task<> initConfig();)
SNV_PLUGIN_ITEM(PluginItemBaidupan_c, 10)
SNV_PLUGIN_ITEM(PluginItemLanServer_c, 11)
SNV_PLUGIN_ITEM(PluginItemAppAnimate_c, 12)
SNV_PLUGIN_ITEM(PluginItemMusicBgWeather_c, 13)
SNV_PLUGIN_ITEM(PluginItemHelloMRV_c, 14)
SNV_PLUGIN_ITEM(PluginItem115Drive_c, 15)
SNV_PLUGIN_ITEM(PluginItemLyricWord_c, 16)
SNV_PLUGIN_ITEM(PluginItemScrollBarrage_c, 17)

#undef SNV_PLUGIN_ITEM
