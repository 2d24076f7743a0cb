#pragma once
// The plugin registry: which catalogue items are installed (one row of the plugin collection per
// tag), their start at launch in display order, install with the version test, removal, the
// catalogue from the maker's server, one enable flag per plugin, and the plugins' switches and
// configs with their settings rows (block 1230000..1230018).
//
//   if (PluginsStore *p = PluginsStore::to(); p && p->enableWebdav) ...
//   co_await PluginsStore::to()->install(PluginCatalogue_c::baseInit(3));

#include "core/logger.h"
#include "core/my_store.h"
#include "plugins/app_animate_config.h"
#include "plugins/hello_mrv_config.h"
#include "plugins/plugin_item.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class MyNetClient_c;
class LyricWordConfig_c;
class OutDriveUploadController_c;

using MyPluginItemPtr = std::shared_ptr<MyPluginItem_c>;

class PluginsStore : public MyStore
{
    Q_OBJECT
public:
    // Rows of the plugins' switches and configs.
    static constexpr qint64 rowTavrelClockShowIcon = 1230001;
    static constexpr qint64 rowAliDriveShowAllFile = 1230006;
    static constexpr qint64 rowTavrelClockFeedback = 1230007;
    static constexpr qint64 rowLanServerConfig = 1230009;
    static constexpr qint64 rowAppAnimateConfig = AppAnimateConfig_c::rowKey;
    static constexpr qint64 rowAliDriveEnableOutLyric = 1230013;
    static constexpr qint64 rowBaiduPanEnableReadOutLyric = 1230014;
    static constexpr qint64 rowDrive115ShowAllFile = 1230016;
    static constexpr qint64 rowDrive115EnableOutLyric = 1230017;
    // The audio store's effect choice, applied again when the audio-effect plugin starts.
    static constexpr qint64 rowAudioEffect = 1130027;

    // Every flag and switch off except the clock's feedback; no configs; nothing installed.
    static PluginsStore *buildInstance();
    // The registered store, or null.
    static PluginsStore *to();
    // Whether the registered store holds the tag (false without a store).
    static bool hasInstallTag(int tag);

    // Display order of the catalogue, also the start order.
    static const QList<int> &supportPluginTags();
    static const Loggerzq &mylog(); // "PluginsStore"

    bool enableBili = false;
    bool enableMusicCloud = false;
    bool enableWebdav = false;
    bool enableScreenMask = false;
    bool enableScript = false;
    bool enableAudioEffect = false;
    bool enable115Drive = false;
    bool enableAliDrive = false;
    bool enableAudioWave = false;
    bool enableTavrelClock = false;
    bool enableBaiduPan = false;
    bool enableLanServer = false;
    bool enableAppAnimate = false;
    bool enableMusicBgWeather = false;
    bool enableHelloMRV = false;
    bool enableLyricWord = false;
    bool enableScrollBarrage = false;

    bool drive115ShowAllFile = false;
    bool drive115EnableOutLyric = false;
    bool aliDriveShowAllFile = false;
    // The one AliDrive upload queue, until its loop ends or it stops.
    std::shared_ptr<OutDriveUploadController_c> aliDriveUploadController;
    bool aliDriveEnableOutLyric = false;
    bool baiduPanEnableReadOutLyric = false;
    bool tavrelClockShowIcon = false;
    bool tavrelClockFeedback = true;
    std::optional<HelloMRVConfig_c> helloMRVConfig;

    std::map<int, MyPluginItemPtr> installedPlugins;

    // The flag of that field name ("enableWebdav", ...); false for an unknown name.
    bool flag(const QString &name) const;
    // The names of the enable flags, in declaration order.
    static QStringList flagNames();

    QCoro::Task<> initDo() override;
    QCoro::Task<> firstRunDo() override;

    bool hasInstall(int tag) const { return installedPlugins.count(tag) > 0; }
    static bool isSupport(int tag) { return supportPluginTags().contains(tag); }
    static MyPluginItemPtr autoSwitchInitByTag(int tag);
    // None for a map without a catalogue tag; throws JsonTypeError_c for a value of the wrong type.
    static MyPluginItemPtr autoSwitchInit(const JsonNode_c &map);
    // None (and a severe record on the global logger) when the text is not an item.
    static MyPluginItemPtr autoSwitchInitByJsonStr(const QString &text);

    // Compatible with this build: min <= 8005 and (max <= 0 or max >= 8005).
    static bool isCompatible(const MyPluginItem_c &item);
    // The incompatible item's alert content.
    static QString incompatibleContent(const MyPluginItem_c &item);
    QCoro::Task<bool> install(MyPluginItemPtr item);
    QCoro::Task<> remove(MyPluginItemPtr item);

    QCoro::Task<std::optional<QList<MyPluginItemPtr>>> getPluginList(QList<int> tags);
    QCoro::Task<QList<MyPluginItemPtr>> getSupportPluginList();
    // The server's items completed in display order with the built-in ones (17 or more: as given).
    static QList<MyPluginItemPtr> completeSupportList(const QList<MyPluginItemPtr> &server);

    // Switch setters: none flips; the row goes when the value is the default.
    void setAliDriveShowAllFile(std::optional<bool> v = std::nullopt);
    void setAliDriveEnableOutLyric(std::optional<bool> v = std::nullopt);
    void setDrive115ShowAllFile(std::optional<bool> v = std::nullopt);
    void setDrive115EnableOutLyric(std::optional<bool> v = std::nullopt);
    void setBaiduPanEnableReadOutLyric(std::optional<bool> v = std::nullopt);
    void setTavrelClockShowIcon(std::optional<bool> v = std::nullopt);
    void setTavrelClockFeedback(std::optional<bool> v = std::nullopt);

    // The audio-wave flag; the music animation controller is made or dropped with it (held by the
    // setting pages, ShellAsks::enableAudioWave).
    QCoro::Task<> setEnableAudioWave(bool v);
    void setEnableMusicBgWeather(bool v);
    // The flag and the scrolling lyric style's word animation; no notification.
    void setEnableLyricWord(bool v);
    // A config replaces the held one (none keeps it); sends its overlay flag; notifies; writes 1230015.
    void setLyricWordConfig(std::optional<LyricWordConfig_c> config, bool doSave = true);
    void saveHelloMRVConfig();
    void saveScrollBarrageConfig();
    // The greeting snack bar; completes once it has gone.
    QCoro::Task<> helloMRVShowTip();

    // The app animation config, made with its defaults on first use.
    AppAnimateConfig_c &appAnimateConfig();
    // A config replaces the held one (none keeps it); notifies; with doSave writes row 1230010.
    void setAppAnimateConfig(std::optional<AppAnimateConfig_c> config = std::nullopt, bool doSave = true);
    bool hasAppAnimateConfig() const { return m_appAnimateConfig.has_value(); }

    // The alert of an incompatible install (tests answer it without a window).
    std::function<QCoro::Task<>(QString title, QString content)> showAlert;
    // Tests: the server client to use instead of the application's.
    MyNetClient_c *serverClient = nullptr;

private:
    PluginsStore() = default;
    void setSwitch(bool &field, qint64 row, bool def, std::optional<bool> v);
    MyNetClient_c &net();
    std::optional<AppAnimateConfig_c> m_appAnimateConfig;
};
