/*
 * Describes the 17 optional features by tag and turns a tag into an item object. A fixed table
 * supplies name, version, icon and route, while switches supply the texts and pick the subclass.
 * An item is filled either from the catalogue through oBaseInit or from a JSON map through
 * oFormJson, and both may ask PluginsStore whether the tag is installed. Unknown tags give null or
 * empty results instead of errors. A new tag has to be added to the table, its size, the range
 * check and all four switches together.
 */
#include "plugins/plugin_item.h"

#include "core/i18n/snv_langs.h"
#include "plugins/plugins_store.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Built once, on the first call, and kept until the program ends, so the pointers that entry()
// hands out stay valid.
const std::array<PluginCatalogueEntry_c, 17> &pluginCatalogueEntries()
{
    // The position matters: the row of tag n must stand at index n - 1, because entry() indexes by
    // tag and does not search. The versions are packed numbers; 12 for the LAN item reads as
    // 0.0.12.
    static const std::array<PluginCatalogueEntry_c, 17> entries{{
        {1, QString(), u"Bilibili"_s, 2, u"bilibili"_s, u"/plugins/bilibiliSetting"_s},
        {2, u"plugin_musicCloud"_s, QString(), 1, u"cloud"_s, u"/plugins/cloud"_s},
        {3, u"plugin_webdav"_s, QString(), 2, u"cloud"_s, u"/webdav"_s},
        {4, u"plugin_screenMask"_s, QString(), 2, u"screen"_s, u"/plugins/screenMask"_s},
        {5, u"plugin_script"_s, QString(), 3, u"work"_s, std::nullopt},
        {6, u"plugin_audioEffect"_s, QString(), 2, u"wave"_s, u"/plugins/audioEffect"_s},
        {7, u"plugin_aliDrive"_s, QString(), 2, u"cloud"_s, u"/plugins/aliDrive/setting"_s},
        {8, u"plugin_audioWave"_s, QString(), 2, u"audioWave"_s, u"/plugins/audioWave"_s},
        {9, u"plugin_tavrelClock"_s, QString(), 1, u"clock"_s, u"/plugins/tavrelClock"_s},
        {10, u"plugin_baiduPan"_s, QString(), 1, u"cloud"_s, u"/plugins/baidupan/setting"_s},
        {11, u"plugin_lanServer"_s, QString(), 12, u"server"_s, u"/plugins/lanServer"_s},
        {12, u"plugin_appAnimate"_s, QString(), 1, u"animate"_s, u"/plugins/appAnimate"_s},
        {13, u"plugin_musicBgWeather"_s, QString(), 1, u"sun"_s, u"/plugins/musicBgWeather"_s},
        {14, u"plugin_helloMRV"_s, QString(), 1, u"infinity"_s, u"/plugins/helloMRV"_s},
        {15, u"plugin_115Drive"_s, QString(), 1, u"cloud"_s, u"/plugins/115Drive/setting"_s},
        {16, u"plugin_lyricWord"_s, QString(), 1, u"songLrc"_s, u"/plugins/lyricWord"_s},
        {17, u"plugin_scrollBarrage"_s, QString(), 1, u"infinity"_s, u"/plugins/scrollBarrage/setting"_s},
    }};
    return entries;
}

// Translated on each call, so texts built with it follow the language in use at that time.
QString pluginAppName() { return SnvTranslationExtension::xtr(u"appNameEmphasize"_s); }

// "## 安装后：\n* 在『功能主页』有快捷入口\n"
QString pluginShortcutTail() { return u"## 安装后：\n* 在『功能主页』有快捷入口\n"_s; }
QString pluginSettingTail() { return u"## 安装后：\n* 在『功能主页』有相关设置入口\n"_s; }

// Keeps an absent value absent, so each caller chooses its own default.
std::optional<int> pluginOptInt(const JsonNode_c &map, const QString &key)
{
    const std::optional<qint64> v = map.optInt(key);
    if (!v)
        return std::nullopt;
    return int(*v);
}

} // namespace

const PluginCatalogueEntry_c *PluginCatalogue_c::entry(int tag)
{
    // Must come before the conversion to size_t: tag 0 would turn into a huge index instead of a
    // negative one.
    if (tag < 1 || tag > 17)
        return nullptr;
    // Tag 1 gives index 0 and tag 17 index 16. The pointer refers to the static table, so callers
    // must not delete it.
    return &pluginCatalogueEntries()[size_t(tag - 1)];
}

QString PluginCatalogue_c::nameOf(int tag)
{
    const PluginCatalogueEntry_c *e = entry(tag);
    if (!e)
        return QString();
    // Only tag 1 has an empty key and shows its fixed name, "Bilibili"; tag 3, for example, shows
    // the translation of plugin_webdav.
    return e->nameKey.isEmpty() ? e->fixedName : SnvTranslationExtension::xtr(e->nameKey);
}

QString PluginCatalogue_c::infoOf(int tag)
{
    switch (tag) {
    case 1: return u"• 扩展支持导入B站视频合集、收藏夹、Up的投稿和搜索。"_s;
    case 2: return u"• 扩展支持Sonvia内置音乐云盘；将本地歌曲上传后，可跨端播放。"_s;
    case 3: return u"• 扩展支持Webdav；可跨设备同步webdav连接和歌曲。"_s;
    case 4: return u"• 降低屏幕亮度、或显示黄色遮罩护眼"_s;
    // The one summary put together at call time, because it contains the app name; the others are
    // plain literals.
    case 5: return u"• 可设定歌曲、歌单在播放时自动执行的任务\n• 安装后请重启"_s + pluginAppName() + u"！"_s;
    case 6: return u"• 扩展支持音效"_s;
    case 7: return u"• 扩展支持导入、播放阿里云盘内的歌曲；可跨设备同步绑定的阿里云盘账号和歌曲"_s;
    case 8: return u"• 音频可视化；让音乐动起来吧\n• 该功能会增加性能负担"_s;
    case 9: return u"• 拟物风格的时钟，会跟随主题切换 明、暗 颜色"_s;
    case 10: return u"• 扩展支持导入、播放百度云盘内的歌曲；可跨设备同步绑定的百度云盘账号和歌曲"_s;
    case 11: return u"• 扩展支持局域网内的不同设备（即连接同一WIFI等情况下）可以互相共享本地歌曲和控制"_s;
    case 12: return u"• 自定义部分动画效果类型"_s;
    case 13: return u"• 更多天气播放页面背景"_s;
    case 14: return u"• 启动时弹出自定义的欢迎提示"_s;
    case 15: return u"• 扩展支持导入、播放115云盘内的歌曲；可跨设备同步绑定的115云盘账号和歌曲"_s;
    case 16: return u"• 扩展逐字歌词、悬浮K歌歌词支持"_s;
    case 17: return u"• 全屏滚动弹幕"_s;
    default: return QString();
    }
}

QString PluginCatalogue_c::depictOf(int tag)
{
    // A text that gets a tail must end with a line break, otherwise the tail's "##" would not
    // start a line and Markdown would not show it as a heading.
    switch (tag) {
    case 1:
        // Neighbouring literals join into one before the _s suffix applies, so the u prefix and
        // the suffix are each needed only once.
        return u"* 该插件仅供学习使用，您应当在下载后的24小时内移除它。\n* 扩展支持导入B站视频合集、收藏夹、Up的投稿和搜索。\n"
               "## 安装后：\n* 主页顶部搜索增加『Bili歌曲』\n* 功能主页将出现『Bili设置』，可进入绑定B站账号\n"
               "* 歌单内添加歌曲时，增加更多添加方式\n* 添加自定义歌曲时，音源可选『Bili』\n"_s;
    case 2:
        return u"* Sonvia内置音乐云盘实现，不依赖外部云盘，兼容性和稳定性更好，相比于外置云盘和webdav所做出的兼容和优化最多。\n"
               "* 将本地歌曲上传后，可跨端播放；\n"
               "* 支持摘要比对；在播放 音乐云盘 内的歌曲时，自动比对本地是否存在该歌曲，若存在则不需要网络加载，可直接播放\n"
               "* 自动提取音乐信息、歌词、封面，可直接在歌曲列表预览信息。\n"_s
               + pluginShortcutTail();
    case 3:
        return u"* 扩展支持Webdav；可跨设备同步webdav连接和歌曲。\n"
               "* 不是通过Sonvia上传的歌曲，当播放过一次后，Sonvia将会自动提取其封面，后续可在歌曲列表中显示。\n"_s
               + pluginShortcutTail();
    case 4:
        return u"* 降低屏幕亮度、或显示黄色遮罩护眼，在其他App上也能显示\n* 熬夜看剧、刷漫画 推荐~\n"_s + pluginShortcutTail();
    case 5:
        // The app name splits the sentence, and the second literal closes it and brings its own
        // after-install section, so no tail is added. Tag 11 is built the same way.
        return u"* 可设定歌曲、歌单在播放时自动执行的任务\n* 安装后请重启"_s + pluginAppName()
               + u"！\n## 安装后：\n* 在 歌单、歌曲列表 的 列表项 中会出现『自动任务』功能\n"_s;
    case 6:
        return u"* 扩展支持音效\n"_s + pluginShortcutTail();
    case 7:
        return u"* 扩展支持导入、播放阿里云盘内的歌曲；可跨设备同步绑定的阿里云盘账号和歌曲\n* 适配了 阿里云盘 的音视频信息\n"
               "* 支持摘要比对；在播放 阿里云盘 内的歌曲时，自动比对本地是否存在该歌曲，若存在则不需要网络加载，可直接播放\n"
               "* 歌曲播放过一次后，Sonvia将自动提取其封面，后续可直接在歌曲列表中预览\n"_s
               + pluginShortcutTail();
    case 8:
        return u"* 音频可视化；让音乐动起来吧\n* 该功能会增加性能负担\n* 切换歌曲生效\n## 安装后：\n* 在 功能主页 将出现 音乐动效 的设置入口\n"_s;
    case 9:
        return u"* 拟物风格的时钟，会跟随主题切换 明、暗 颜色\n"_s + pluginShortcutTail();
    case 10:
        return u"* 扩展支持导入、播放百度云盘内的歌曲；可跨设备同步绑定的百度云盘账号和歌曲\n"
               "* 歌曲播放过一次后，Sonvia将自动提取其封面，后续可直接在歌曲列表中预览\n"_s
               + pluginShortcutTail();
    case 11:
        return u"* 扩展支持局域网内的不同设备（即连接同一WIFI等情况下）可以互相共享本地歌曲和控制\n* 安装后请重启"_s + pluginAppName()
               + u"！\n## 安装后：\n* 自动配置\n* 在『功能主页』有相关设置入口\n"_s;
    case 12:
        return u"• 自定义部分动画效果类型\n"_s + pluginSettingTail();
    case 13:
        return u"• 更多天气播放页面背景\n"_s + pluginSettingTail();
    case 14:
        return u"* 在启动"_s + pluginAppName() + u"时自定义弹出欢迎~\n"_s + pluginSettingTail();
    case 15:
        return u"* 扩展支持导入、播放115云盘内的歌曲；可跨设备同步绑定的115云盘账号和歌曲\n* 适配了 115云盘 的音视频信息\n"
               "* 歌曲播放过一次后，Sonvia将自动提取其封面，后续可直接在歌曲列表中预览\n"_s
               + pluginShortcutTail();
    case 16:
        return u"• 扩展逐字歌词、悬浮K歌歌词支持\n"_s + pluginSettingTail();
    case 17:
        return u"• 全屏滚动弹幕\n"_s + pluginSettingTail();
    default:
        return QString();
    }
}

std::shared_ptr<MyPluginItem_c> PluginCatalogue_c::baseInit(int tag)
{
    // Turns a runtime tag into a concrete class, whose virtual hooks then run for that plugin. The
    // installed state is looked up at the time of the call, so an item kept for long can fall
    // behind the registry.
    switch (tag) {
    case 1: return PluginItemBilibili_c::baseInit();
    case 2: return PluginItemMusicCloud_c::baseInit();
    case 3: return PluginItemWebdav_c::baseInit();
    case 4: return PluginItemScreenMask_c::baseInit();
    case 5: return PluginItemScript_c::baseInit();
    case 6: return PluginItemAudioEffect_c::baseInit();
    case 7: return PluginItemAliDrive_c::baseInit();
    case 8: return PluginItemAudioWave_c::baseInit();
    case 9: return PluginItemTavrelClock_c::baseInit();
    case 10: return PluginItemBaidupan_c::baseInit();
    case 11: return PluginItemLanServer_c::baseInit();
    case 12: return PluginItemAppAnimate_c::baseInit();
    case 13: return PluginItemMusicBgWeather_c::baseInit();
    case 14: return PluginItemHelloMRV_c::baseInit();
    case 15: return PluginItem115Drive_c::baseInit();
    case 16: return PluginItemLyricWord_c::baseInit();
    case 17: return PluginItemScrollBarrage_c::baseInit();
    default: return nullptr;
    }
}

std::shared_ptr<MyPluginItem_c> PluginCatalogue_c::fromJson(int tag, const JsonNode_c &map)
{
    // The argument chooses the class, but the item's tag field is read from the map, so the two
    // must agree. With 3 and a map without "tag", the result is a PluginItemWebdav_c whose tag is
    // -1.
    switch (tag) {
    case 1: return PluginItemBilibili_c::fromJson(map);
    case 2: return PluginItemMusicCloud_c::fromJson(map);
    case 3: return PluginItemWebdav_c::fromJson(map);
    case 4: return PluginItemScreenMask_c::fromJson(map);
    case 5: return PluginItemScript_c::fromJson(map);
    case 6: return PluginItemAudioEffect_c::fromJson(map);
    case 7: return PluginItemAliDrive_c::fromJson(map);
    case 8: return PluginItemAudioWave_c::fromJson(map);
    case 9: return PluginItemTavrelClock_c::fromJson(map);
    case 10: return PluginItemBaidupan_c::fromJson(map);
    case 11: return PluginItemLanServer_c::fromJson(map);
    case 12: return PluginItemAppAnimate_c::fromJson(map);
    case 13: return PluginItemMusicBgWeather_c::fromJson(map);
    case 14: return PluginItemHelloMRV_c::fromJson(map);
    case 15: return PluginItem115Drive_c::fromJson(map);
    case 16: return PluginItemLyricWord_c::fromJson(map);
    case 17: return PluginItemScrollBarrage_c::fromJson(map);
    default: return nullptr;
    }
}

// Inside the initialisers, tag and version mean the parameters, not the members. Limits, route,
// config and installed state keep the defaults from the class. The factories pass -1 as the
// version and replace it right afterwards.
MyPluginItem_c::MyPluginItem_c(int tag, int version)
    : tag(tag), name(PluginCatalogue_c::nameOf(tag)), info(PluginCatalogue_c::infoOf(tag)),
      depict(PluginCatalogue_c::depictOf(tag)), version(version)
{
}

void MyPluginItem_c::oBaseInit()
{
    // The summary and description stay as the constructor set them, and mainRoute stays empty, so
    // route() answers from the catalogue.
    isInstalled = PluginsStore::hasInstallTag(tag);
    name = PluginCatalogue_c::nameOf(tag);
    // For a tag outside the catalogue the version keeps the value given to the constructor.
    if (const PluginCatalogueEntry_c *e = PluginCatalogue_c::entry(tag))
        version = e->currentVersion;
}

JsonNode_c MyPluginItem_c::toJson() const
{
    // sameFields compares this output, so a field left out here would be ignored by comparisons
    // and lost when an item is saved and read again. A config that is not an object is written as
    // an empty one, since oFormJson would reject it on reading.
    return JsonNode_c::object({
        {u"tag"_s, tag},
        {u"name"_s, name},
        {u"info"_s, info},
        {u"depict"_s, depict},
        {u"version"_s, version},
        {u"config"_s, config.isObject() ? config : JsonNode_c::object()},
        {u"minLimitAppVersion"_s, minLimitAppVersion},
        {u"maxLimitAppVersion"_s, maxLimitAppVersion},
        {u"isInstalled"_s, isInstalled},
        {u"mainRoute"_s, mainRoute ? JsonNode_c(*mainRoute) : JsonNode_c()},
    });
}

void MyPluginItem_c::oFormJson(const JsonNode_c &map)
{
    if (!map.isObject())
        throw JsonTypeError_c(u"plugin item: not an object"_s);
    // Read before isInstalled, whose fallback below looks up this tag. Fields are overwritten one
    // by one, so a throw further down leaves the item partly filled; the factories then never
    // return it.
    tag = pluginOptInt(map, u"tag"_s).value_or(-1);
    name = map.optString(u"name"_s).value_or(QString());
    info = map.optString(u"info"_s).value_or(QString());
    depict = map.optString(u"depict"_s).value_or(QString());
    version = pluginOptInt(map, u"version"_s).value_or(-1);
    // Absent and null both become an empty object, so config is an object whenever this function
    // returns normally.
    const JsonNode_c c = map.value(u"config"_s);
    if (c.isNull())
        config = JsonNode_c::object();
    else if (c.isObject())
        config = c;
    else
        throw JsonTypeError_c(u"plugin item: \"config\" is %1, not an object"_s.arg(JsonNode_c::kindName(c.kind())));
    // The fallback of -1 means no limit, for the lower as well as the upper bound.
    minLimitAppVersion = pluginOptInt(map, u"minLimitAppVersion"_s).value_or(-1);
    maxLimitAppVersion = pluginOptInt(map, u"maxLimitAppVersion"_s).value_or(-1);
    const std::optional<bool> installed = map.optBool(u"isInstalled"_s);
    // A value in the map wins, even false; the registry is asked only when the key is absent or
    // null.
    isInstalled = installed ? *installed : PluginsStore::hasInstallTag(tag);
    // Stays empty when absent, which lets route() fall back to the catalogue.
    mainRoute = map.optString(u"mainRoute"_s);
}

QString MyPluginItem_c::versionString(int version)
{
    // Two digits each for the last two parts: 8005 gives 0, 80 and 5, so "0.80.5".
    const int a = version / 10000;
    // In C++ the remainder of a negative number is negative, so the size is added and the
    // remainder taken again to keep the part within 0 to 99. For -1 this gives 9999 / 100 = 99,
    // and the whole text is "0.99.99".
    const int b = ((version % 10000) + 10000) % 10000 / 100;
    const int c = ((version % 100) + 100) % 100;
    return u"%1.%2.%3"_s.arg(a).arg(b).arg(c);
}

QString MyPluginItem_c::image() const
{
    // Depends on the tag alone; the icon is not part of the JSON, so a map cannot change it.
    const PluginCatalogueEntry_c *e = PluginCatalogue_c::entry(tag);
    return e ? e->icon : QString();
}

std::optional<QString> MyPluginItem_c::route() const
{
    // An empty string counts as a route here, because only the presence of a value is tested.
    if (mainRoute)
        return mainRoute;
    const PluginCatalogueEntry_c *e = PluginCatalogue_c::entry(tag);
    return e ? e->mainRoute : std::nullopt;
}

// Neutral defaults for a subclass without its own hooks. The classes made by SNV_PLUGIN_ITEM
// override all three, so these bodies do not run for catalogue items.
QCoro::Task<> MyPluginItem_c::onInit() { co_return; }
QCoro::Task<bool> MyPluginItem_c::onInstall() { co_return true; }
QCoro::Task<> MyPluginItem_c::onRemove() { co_return; }
