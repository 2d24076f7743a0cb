/*
 * Keeps the installed plugins in memory, in a map from tag to item, and mirrors them to the plugin
 * collection of the database. At launch initDo reads the stored rows, rebuilds the items from
 * their JSON, puts them into the map and starts them; install and remove carry out the matching
 * steps for a single item. Stored text and server entries both become items through
 * autoSwitchInit, which rejects unknown tags. The switch setters change a public field, notify
 * with update() and then write the settings row.
 */
#include "plugins/plugins_store.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_global_store_base.h"
#include "core/net/my_err_tip_str.h"
#include "core/net/my_response.h"
#include "core/net/snv_net_client.h"
#include "core/setting_key.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "overlaylink/lyric_word.h"
#include "overlaylink/scroll_barrage.h"
#include "shell/my_image.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"

#include <QJsonArray>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A negative limit reads as "不限" (no limit), so limits of 8000 and -1 are shown as "8000 - 不限".
QString pluginsLimitText(int limit) { return limit < 0 ? u"不限"_s : QString::number(limit); }

QCoro::Task<> pluginsDefaultAlert(QString title, QString content)
{
    // The strings are taken by value because they must live in the coroutine's frame while the
    // alert is awaited.
    MyAlertOptions_c o;
    o.contentStr = content;
    auto alert = MyPopup::showAlert(title, o);
    co_await std::move(alert);
}

// The greeting tip's picture: a clipped square of 150 units with corners of 25.
QWidget *pluginsHelloIcon(const std::optional<MySrcImage_c> &src)
{
    const double side = r(150);
    // Without a picture the vector icon takes the same square, so the tip keeps its layout.
    if (!src) {
        auto *svg = new MySvgImage(u"infinity"_s, side);
        svg->setFixedSize(int(side), int(side));
        return svg;
    }
    MyImageParams_c p;
    p.src = src;
    p.width = side;
    p.height = side;
    p.borderRadius = r(25);
    // Expanding covers the whole square: a 300x150 picture keeps its height and overflows at the
    // sides, where a plain fit would leave bands.
    p.fit = Qt::KeepAspectRatioByExpanding;
    auto *img = new MyImage(p);
    img->setFixedSize(int(side), int(side));
    return img;
}

} // namespace

PluginsStore *PluginsStore::buildInstance()
{
    auto *s = new PluginsStore();
    // Holds until initDo has gone through the stored plugins and calls setReady(true).
    s->setReady(false);
    return s;
}

PluginsStore *PluginsStore::to() { return MyStore::tryFind<PluginsStore>(); }

bool PluginsStore::hasInstallTag(int tag)
{
    const PluginsStore *s = to();
    return s && s->hasInstall(tag);
}

const QList<int> &PluginsStore::supportPluginTags()
{
    // Holds the tags 1 to 17, once apiece. The order matters to initDo, which asks for the rows in
    // it, and to completeSupportList, which fills the catalogue by it. A further tag also needs
    // the upper bound in autoSwitchInit raised, or its stored row and its server entry are
    // dropped.
    static const QList<int> tags{1, 15, 7, 10, 2, 3, 11, 16, 8, 6, 5, 12, 13, 9, 4, 14, 17};
    return tags;
}

const Loggerzq &PluginsStore::mylog()
{
    static const Loggerzq l(u"PluginsStore"_s);
    return l;
}

namespace {

using PluginsFlagField = bool PluginsStore::*;

// Pairs the name of a field with a member pointer, so flag() can read a flag chosen by a string at
// run time. A flag left out here reads as false in flag() and is absent from flagNames(). Entries
// follow the declaration order in the class, which flagNames() promises.
const QList<QPair<QString, PluginsFlagField>> &pluginsFlagFields()
{
    static const QList<QPair<QString, PluginsFlagField>> flags{
        {u"enableBili"_s, &PluginsStore::enableBili},
        {u"enableMusicCloud"_s, &PluginsStore::enableMusicCloud},
        {u"enableWebdav"_s, &PluginsStore::enableWebdav},
        {u"enableScreenMask"_s, &PluginsStore::enableScreenMask},
        {u"enableScript"_s, &PluginsStore::enableScript},
        {u"enableAudioEffect"_s, &PluginsStore::enableAudioEffect},
        {u"enable115Drive"_s, &PluginsStore::enable115Drive},
        {u"enableAliDrive"_s, &PluginsStore::enableAliDrive},
        {u"enableAudioWave"_s, &PluginsStore::enableAudioWave},
        {u"enableTavrelClock"_s, &PluginsStore::enableTavrelClock},
        {u"enableBaiduPan"_s, &PluginsStore::enableBaiduPan},
        {u"enableLanServer"_s, &PluginsStore::enableLanServer},
        {u"enableAppAnimate"_s, &PluginsStore::enableAppAnimate},
        {u"enableMusicBgWeather"_s, &PluginsStore::enableMusicBgWeather},
        {u"enableHelloMRV"_s, &PluginsStore::enableHelloMRV},
        {u"enableLyricWord"_s, &PluginsStore::enableLyricWord},
        {u"enableScrollBarrage"_s, &PluginsStore::enableScrollBarrage},
    };
    return flags;
}

} // namespace

bool PluginsStore::flag(const QString &name) const
{
    for (const auto &f : pluginsFlagFields())
        if (f.first == name)
            return this->*(f.second);
    return false;
}

QStringList PluginsStore::flagNames()
{
    QStringList out;
    for (const auto &f : pluginsFlagFields())
        out << f.first;
    return out;
}

QCoro::Task<> PluginsStore::initDo()
{
    co_await MyStore::initDo();
    QList<qint64> ids;
    // A row's id is the plugin's tag, widened to the 64-bit ids of the collection.
    for (int tag : supportPluginTags())
        ids << tag;
    QList<std::optional<PluginEntityDB>> rows;
    // With the database closed the list stays empty, the loop below does nothing, and the store
    // still becomes ready with no stored plugin started.
    if (SnvDataBase::isOpen()) {
        auto read = SnvDataBase::plugins->gets(ids);
        rows = co_await std::move(read);
    }
    for (const std::optional<PluginEntityDB> &row : rows) {
        // A tag without a row or with empty info is skipped; the test also has to come before
        // info.data is dereferenced below.
        if (!row || row->info.isEmpty())
            continue;
        MyPluginItemPtr item = autoSwitchInitByJsonStr(*row->info.data);
        if (!item)
            continue;
        // Entered before onInit runs, so code called from there already sees hasInstall(tag) as
        // true. The entry stays even if the start fails.
        installedPlugins[item->tag] = item;
        item->isInstalled = true;
        // Starts run one after another. The try sits inside the loop so that a plugin that throws
        // is logged and the ones after it still start.
        try {
            auto start = item->onInit();
            co_await std::move(start);
        } catch (...) {
            mylog().severe(LogzqItem("插件初始化异常", QStringList{QString::number(item->tag), item->name,
                                                            snvErrorText(std::current_exception())}));
        }
    }
    // Set before update(), so listeners woken by the notification find the store ready.
    setReady(true);
    update();
}

// Returns without waiting for the install of plugin 1, which goes on as a detached task and ends
// with a rebuild of the app, whatever install() answered.
QCoro::Task<> PluginsStore::firstRunDo()
{
    MyPluginItemPtr bili = autoSwitchInitByTag(1);
    QPointer<PluginsStore> self = this;
    // The store and the item are passed as parameters, not captured: the lambda object is a
    // temporary, gone after this statement, while parameters live on in the coroutine's frame. The
    // QPointer becomes null if the store is destroyed.
    snvDetach([](QPointer<PluginsStore> self, MyPluginItemPtr bili) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto run = self->install(bili);
        co_await std::move(run);
        MyGlobalStoreBase::appRebuild();
    }(self, bili),
              "PluginsStore.firstRunDo");
    co_return;
}

MyPluginItemPtr PluginsStore::autoSwitchInitByTag(int tag) { return PluginCatalogue_c::baseInit(tag); }

MyPluginItemPtr PluginsStore::autoSwitchInit(const JsonNode_c &map)
{
    if (!map.isObject())
        return nullptr;
    const std::optional<qint64> tag = map.optInt(u"tag"_s);
    // The range is tested on the 64-bit value, before the cast to int: 4294967297 would otherwise
    // wrap to tag 1. A tag of 18 gives null, and the callers then leave that entry out.
    if (!tag || *tag <= 0 || *tag > 17)
        return nullptr;
    return PluginCatalogue_c::fromJson(int(*tag), map);
}

MyPluginItemPtr PluginsStore::autoSwitchInitByJsonStr(const QString &text)
{
    // A type error ends here as null, so initDo loses one row and not the whole launch.
    // getPluginList calls autoSwitchInit directly and catches the error itself.
    try {
        return autoSwitchInit(JsonNode_c::parseObjectOrThrow(text));
    } catch (const JsonTypeError_c &e) {
        Loggerzq::to().severe(LogzqItem("json解析错误", QStringList{e.text(), text}));
        return nullptr;
    }
}

bool PluginsStore::isCompatible(const MyPluginItem_c &item)
{
    // Both bounds are inclusive, and a maximum of 0 or less sets no upper bound. With version
    // 8005, limits 8000 and 0 pass, 8005 and 8005 pass, 8000 and 8004 fail.
    return item.minLimitAppVersion <= snvPluginAppVersion
           && (item.maxLimitAppVersion <= 0 || item.maxLimitAppVersion >= snvPluginAppVersion);
}

QString PluginsStore::incompatibleContent(const MyPluginItem_c &item)
{
    return u"* 当前App版本："_s + QString::number(snvPluginAppVersion) + u"\n* 可用该插件的App版本："_s
           + pluginsLimitText(item.minLimitAppVersion) + u" - "_s + pluginsLimitText(item.maxLimitAppVersion) + u"\n"_s;
}

QCoro::Task<bool> PluginsStore::install(MyPluginItemPtr item)
{
    if (!item)
        co_return false;
    if (!isCompatible(*item)) {
        const QString title = u"该插件和当前app版本不兼容"_s;
        const QString content = incompatibleContent(*item);
        // The hook takes the place of the popup when it is set. Either way the refusal is returned
        // after the alert's task has completed.
        auto alert = showAlert ? showAlert(title, content) : pluginsDefaultAlert(title, content);
        co_await std::move(alert);
        co_return false;
    }
    // The plugin is asked for its consent when its tag is not yet held. For a held tag this step
    // is skipped, and the new item replaces the old one in the map and in the row.
    if (!hasInstall(item->tag)) {
        auto accept = item->onInstall();
        const bool ok = co_await std::move(accept);
        // Nothing has been stored at this point, so a refusal needs no undoing.
        if (!ok)
            co_return false;
    }
    item->isInstalled = true;
    installedPlugins[item->tag] = item;
    // With the database closed the plugin is installed for this session alone, since initDo will
    // find no row for it.
    if (SnvDataBase::isOpen()) {
        auto store = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item->toJson(), item->tag));
        co_await std::move(store);
    }
    // A failed start does not undo the install: the entry and the row stay, the result is still
    // true, and the next launch tries onInit again.
    try {
        auto start = item->onInit();
        co_await std::move(start);
    } catch (...) {
        mylog().severe(LogzqItem("插件初始化异常", QStringList{u"install"_s, QString::number(item->tag), item->name,
                                                        snvErrorText(std::current_exception())}));
    }
    update();
    co_return true;
}

QCoro::Task<> PluginsStore::remove(MyPluginItemPtr item)
{
    if (!item || item->tag <= 0)
        co_return;
    const int tag = item->tag;
    // A failing onRemove is logged and the removal goes on; otherwise a plugin that throws while
    // stopping could not be removed. The map entry is erased afterwards, so hasInstall(tag) is
    // still true while the plugin stops.
    try {
        auto stop = item->onRemove();
        co_await std::move(stop);
    } catch (...) {
        mylog().severe(LogzqItem("插件移除异常", QStringList{QString::number(tag), item->name,
                                                      snvErrorText(std::current_exception())}));
    }
    installedPlugins.erase(tag);
    item->isInstalled = false;
    // The row is dropped in a detached task, so remove() can complete before the database has done
    // it. The id is a parameter because the lambda itself does not outlive the statement.
    if (SnvDataBase::isOpen())
        snvDetach([](qint64 id) -> QCoro::Task<> {
            auto drop = SnvDataBase::plugins->removes(QList<qint64>{id});
            co_await std::move(drop);
        }(tag),
                  "PluginsStore.remove");
    update();
}

MyNetClient_c &PluginsStore::net() { return serverClient ? *serverClient : SnvNetClient_c::to(); }

QCoro::Task<std::optional<QList<MyPluginItemPtr>>> PluginsStore::getPluginList(QList<int> tags)
{
    // An empty request gives an empty list without asking the server; nullopt is kept for a failed
    // request, so a caller can tell the two apart.
    if (tags.isEmpty())
        co_return QList<MyPluginItemPtr>();
    MyGetArgs_c args;
    args.errTipObj = std::make_shared<const MyErrTipStr_c>(
        false, QMap<int, QString>{{4010, u"未输入歌单ID"_s}, {4011, u"插件信息获取失败"_s}});
    // The tags go as repeated parameters: tags 1 and 15 give appVersion=8005, tag=1, tag=15.
    args.queryParameters << qMakePair(u"appVersion"_s, QString::number(snvPluginAppVersion));
    for (int tag : tags)
        args.queryParameters << qMakePair(u"tag"_s, QString::number(tag));
    auto get = net().myGet(u"/api/plugins/get/pluginList"_s, true, std::move(args));
    const MyResponse_c resp = MyResponse_c::fromResp(co_await std::move(get));
    if (!resp.isSuccess(true) || !resp.data.isArray())
        co_return std::nullopt;
    QList<MyPluginItemPtr> out;
    for (const QJsonValue &v : resp.data.toArray()) {
        // Caught per entry, so one malformed plugin is left out and the rest of the answer is
        // kept.
        try {
            if (MyPluginItemPtr item = autoSwitchInit(JsonNode_c::fromQJson(v)))
                out << item;
        } catch (const JsonTypeError_c &e) {
            mylog().severe(LogzqItem("插件信息解析错误", QStringList{e.text()}));
        }
    }
    co_return out;
}

QList<MyPluginItemPtr> PluginsStore::completeSupportList(const QList<MyPluginItemPtr> &server)
{
    if (server.size() >= supportPluginTags().size())
        return server;
    QList<MyPluginItemPtr> out;
    // Example: a server answer with tags 7 and 1 gives 17 items that begin with the server's 1,
    // the built-in 15 and the server's 7. If a tag comes twice, its first item is taken.
    for (int tag : supportPluginTags()) {
        MyPluginItemPtr found;
        for (const MyPluginItemPtr &s : server)
            if (s && s->tag == tag) {
                found = s;
                break;
            }
        out << (found ? found : autoSwitchInitByTag(tag));
    }
    return out;
}

QCoro::Task<QList<MyPluginItemPtr>> PluginsStore::getSupportPluginList()
{
    auto get = getPluginList(supportPluginTags());
    const std::optional<QList<MyPluginItemPtr>> server = co_await std::move(get);
    // A failed request counts as an empty answer, so the caller then gets the built-in catalogue.
    co_return completeSupportList(server.value_or(QList<MyPluginItemPtr>()));
}

// Listeners are notified before the row is written, and they already see the new value. The
// default passed here has to equal the field's initial value: a row equal to it is removed, so at
// the next launch the value has to come from that default.
void PluginsStore::setSwitch(bool &field, qint64 row, bool def, std::optional<bool> v)
{
    field = v ? *v : !field;
    update();
    SnvSettingKey_c<bool>{row, def}.write(field);
}

void PluginsStore::setAliDriveShowAllFile(std::optional<bool> v) { setSwitch(aliDriveShowAllFile, rowAliDriveShowAllFile, false, v); }
void PluginsStore::setAliDriveEnableOutLyric(std::optional<bool> v) { setSwitch(aliDriveEnableOutLyric, rowAliDriveEnableOutLyric, false, v); }
void PluginsStore::setDrive115ShowAllFile(std::optional<bool> v) { setSwitch(drive115ShowAllFile, rowDrive115ShowAllFile, false, v); }
void PluginsStore::setDrive115EnableOutLyric(std::optional<bool> v) { setSwitch(drive115EnableOutLyric, rowDrive115EnableOutLyric, false, v); }
void PluginsStore::setBaiduPanEnableReadOutLyric(std::optional<bool> v)
{
    setSwitch(baiduPanEnableReadOutLyric, rowBaiduPanEnableReadOutLyric, false, v);
}
void PluginsStore::setTavrelClockShowIcon(std::optional<bool> v) { setSwitch(tavrelClockShowIcon, rowTavrelClockShowIcon, false, v); }
// The one switch here whose default is true, as its field starts out true; turning it off is what
// leaves a row.
void PluginsStore::setTavrelClockFeedback(std::optional<bool> v) { setSwitch(tavrelClockFeedback, rowTavrelClockFeedback, true, v); }

QCoro::Task<> PluginsStore::setEnableAudioWave(bool v)
{
    // The flag changes before the wait and listeners hear of it after, when the controller has
    // been made or dropped to match.
    enableAudioWave = v;
    auto wave = ShellAsks::enableAudioWave(v);
    co_await std::move(wave);
    update();
}

void PluginsStore::setEnableMusicBgWeather(bool v)
{
    enableMusicBgWeather = v;
    update();
}

void PluginsStore::setEnableLyricWord(bool v)
{
    enableLyricWord = v;
    // Without a theme store the flag alone changes.
    if (ThemeStore *t = MyStore::tryFind<ThemeStore>())
        t->lyricScrollStyle.enableWordAnimate = v;
}

void PluginsStore::setLyricWordConfig(std::optional<LyricWordConfig_c> config, bool doSave)
{
    if (config)
        LyricWordConfig_c::to() = *config;
    // The config is one shared object that a caller may already have edited in place, so the
    // notifications and the save also happen when no config is passed.
    LyricWordConfig_c::to().notify();
    update();
    if (doSave)
        snv_setting_detail::startWrite(LyricWordConfig_c::rowKey, LyricWordConfig_c::to().toJson().toJsonText());
}

void PluginsStore::saveHelloMRVConfig()
{
    update();
    // Without a config there is nothing to write, though the listeners have been notified.
    if (helloMRVConfig)
        snv_setting_detail::startWrite(HelloMRVConfig_c::rowKey, helloMRVConfig->toJson().toJsonText());
}

void PluginsStore::saveScrollBarrageConfig()
{
    update();
    ScrollBarrage_c::save();
}

QCoro::Task<> PluginsStore::helloMRVShowTip()
{
    if (!helloMRVConfig)
        co_return;
    const HelloMRVConfig_c c = *helloMRVConfig;
    // Unset parts fall back one by one: the translated default title, 2 seconds, an empty text and
    // the infinity icon.
    const QString title = c.title.value_or(SnvTranslationExtension::xtr(u"plugin_helloMRV_defaultTitle"_s));
    const std::chrono::milliseconds duration = c.time.value_or(std::chrono::seconds(2));
    MySnackBarHandle_c bar = MyPopup::showSnackBar(title, c.depict.value_or(QString()), duration, pluginsHelloIcon(c.icon));
    auto closed = bar.closed();
    co_await std::move(closed);
}
