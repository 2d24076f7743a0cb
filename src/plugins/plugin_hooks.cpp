// What installing, starting and removing each catalogue item does in the running program.

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/setting_key.h"
#include "data/snv_parse.h"
#include "kit/popup/my_popup.h"
#include "librarypages/search_page.h"
#include "overlay/barrage_out.h"
#include "overlaylink/lyric_word.h"
#include "overlaylink/screen_mask_store.h"
#include "overlaylink/scroll_barrage.h"
#include "playback/audio_store.h"
#include "plugins/plugin_item.h"
#include "plugins/plugins_store.h"
#include "plugins/script_manager.h"
#include "shell/music_warp_background.h"

using namespace Qt::StringLiterals;

namespace {

// Looks the store up anew on each call and throws when none is registered, so the hooks can use
// the reference without a null check. Thrown inside a coroutine, the exception is kept in the task
// and reaches the code that awaits it.
PluginsStore &hookStore()
{
    PluginsStore *s = PluginsStore::to();
    if (!s)
        throw std::logic_error("PluginsStore is not registered");
    return *s;
}

// A row's text when it decodes as a JSON object.
QCoro::Task<std::optional<JsonNode_c>> hookReadObjectRow(qint64 key)
{
    auto read = snv_setting_detail::read(key);
    const std::optional<QString> text = co_await std::move(read);
    if (!text)
        co_return std::nullopt;
    // A missing row, text that does not parse and valid JSON of another kind, such as an array,
    // all end as the same nullopt, so callers cannot tell these cases apart.
    const std::optional<JsonNode_c> json = JsonNode_c::parse(*text);
    if (!json || !json->isObject())
        co_return std::nullopt;
    co_return json;
}

// Switch rows read in one batch: the stored value that differs from the switch's default is handed
// to its setter.
struct HookSwitchRow_c
{
    qint64 key;
    bool def;
    // A pointer to member, so one loader can serve switches of different plugins. It returns void,
    // so there is nothing to await after a value is set.
    void (PluginsStore::*setter)(std::optional<bool>);
};

// The list is taken by value because the coroutine frame then owns a copy. Callers pass a braced
// temporary and await the task in a later statement, when a reference to that temporary would
// dangle.
QCoro::Task<> hookLoadSwitches(QList<HookSwitchRow_c> rows)
{
    SnvParseBatch batch;
    for (const HookSwitchRow_c &r : rows) {
        // Both lambdas copy the row description, so neither depends on the loop variable after its
        // iteration has ended.
        batch.append(qMakePair(r.key, SnvParseEntity_c(SnvParseEntity_c::SyncHandle([r](const SingletionEntityDB *row) {
                                   SnvParse_c::parseSingletionEntityDB_bool(
                                       row,
                                       [r](bool v) {
                                           // The store is looked up when the value arrives, and a
                                           // missing one is skipped quietly here, where
                                           // hookStore() would throw out of the parser's callback.
                                           if (PluginsStore *s = PluginsStore::to())
                                               (s->*r.setter)(v);
                                       },
                                       !r.def);
                               }))));
    }
    co_await SnvParse_c::parseMultiSingletionEntityDB(std::move(batch));
}

void hookRestartSnack()
{
    // The app name is translated at the moment of the call, so it follows the language in use
    // then.
    MyPopup::showSnackBar(u"请手动重启"_s + SnvTranslationExtension::xtr(u"appNameEmphasize"_s), QString());
}

} // namespace

// 1 Bilibili
QCoro::Task<> PluginItemBilibili_c::onInit()
{
    hookStore().enableBili = true;
    // Nothing here suspends; the co_return is what makes the function a coroutine and so produces
    // its task. The same holds for the other hooks that only change a flag.
    co_return;
}
// Installing it makes the video site the search page's source.
QCoro::Task<bool> PluginItemBilibili_c::onInstall()
{
    auto setting = SearchPage::setSearchType(SearchType_e::Bili);
    // The result is true only after the search type change has finished; an exception from it
    // reaches the installer in place of a result. The enable flag is left to onInit.
    co_await std::move(setting);
    co_return true;
}
QCoro::Task<> PluginItemBilibili_c::onRemove()
{
    hookStore().enableBili = false;
    co_return;
}

// 2 music cloud
QCoro::Task<> PluginItemMusicCloud_c::onInit()
{
    hookStore().enableMusicCloud = true;
    co_return;
}
// There is nothing to prepare, and true lets the installation go on. The flag is raised by onInit,
// not here.
QCoro::Task<bool> PluginItemMusicCloud_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemMusicCloud_c::onRemove()
{
    hookStore().enableMusicCloud = false;
    co_return;
}

// 3 WebDAV
QCoro::Task<> PluginItemWebdav_c::onInit()
{
    hookStore().enableWebdav = true;
    co_return;
}
QCoro::Task<bool> PluginItemWebdav_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemWebdav_c::onRemove()
{
    hookStore().enableWebdav = false;
    co_return;
}

// 4 screen mask: the stored mask comes back while the next plugins start.
QCoro::Task<> PluginItemScreenMask_c::onInit()
{
    hookStore().enableScreenMask = true;
    // Nobody awaits this task, so the end of onInit says nothing about whether the mask is already
    // showing.
    snvDetach(initScreenMaskConfig(), "PluginItemScreenMask.init");
    co_return;
}
QCoro::Task<bool> PluginItemScreenMask_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemScreenMask_c::onRemove()
{
    hookStore().enableScreenMask = false;
    // The restore in onInit may have put a mask on the screen, so lowering the flag is followed by
    // taking the mask down.
    SnvScreenMask_c::removeMask();
    co_return;
}
QCoro::Task<> PluginItemScreenMask_c::initScreenMaskConfig()
{
    // Static and without a look at enableScreenMask, so it can run without an item, and the
    // decision to call it rests with the caller.
    auto init = SnvScreenMask_c::initScreenMaskConfig();
    co_await std::move(init);
}

// 5 automatic tasks: the task manager's streams start.
QCoro::Task<> PluginItemScript_c::onInit()
{
    hookStore().enableScript = true;
    auto init = SnvScriptManager::to().initDo();
    // Awaited, unlike the screen mask's restore: onInit ends only when initDo has finished, and a
    // failure there reaches the caller of onInit.
    co_await std::move(init);
}
QCoro::Task<bool> PluginItemScript_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemScript_c::onRemove()
{
    hookStore().enableScript = false;
    // The song side and the playlist side are disposed separately, so both calls belong to a
    // removal.
    SnvScriptManager::to().disposeSongScript();
    SnvScriptManager::to().disposePlaylistScript();
    co_return;
}

// 6 audio effect: the stored effect is applied again.
QCoro::Task<> PluginItemAudioEffect_c::onInit()
{
    hookStore().enableAudioEffect = true;
    // The key carries -1 as its default. Whatever number comes back is applied below, and -1 gets
    // no special treatment here.
    auto read = SnvSettingKey_c<int>{PluginsStore::rowAudioEffect, -1}.readValue();
    const std::optional<int> code = co_await std::move(read);
    // Fetched after the read, so no pointer is held across the suspension. Without an audio store
    // the effect is not applied, while the flag stays raised.
    AudioStore *audio = AudioStore::to();
    if (code && audio) {
        auto apply = audio->setAudioEffect(*code);
        co_await std::move(apply);
    }
}
QCoro::Task<bool> PluginItemAudioEffect_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemAudioEffect_c::onRemove()
{
    hookStore().enableAudioEffect = false;
    if (AudioStore *audio = AudioStore::to()) {
        // An empty optional, not a code number, is what asks for no effect.
        auto none = audio->setAudioEffect(std::nullopt);
        co_await std::move(none);
    }
}

// 7 AliDrive
QCoro::Task<> PluginItemAliDrive_c::onInit()
{
    hookStore().enableAliDrive = true;
    // The flag is already up while these rows load, so code that looks in between sees the plugin
    // enabled with its switches not yet read.
    auto load = hookLoadSwitches({{PluginsStore::rowAliDriveShowAllFile, false, &PluginsStore::setAliDriveShowAllFile},
                                  {PluginsStore::rowAliDriveEnableOutLyric, false, &PluginsStore::setAliDriveEnableOutLyric}});
    co_await std::move(load);
}
QCoro::Task<bool> PluginItemAliDrive_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemAliDrive_c::onRemove()
{
    hookStore().enableAliDrive = false;
    co_return;
}

// 8 audio wave
QCoro::Task<> PluginItemAudioWave_c::onInit()
{
    // This flag goes through an awaited setter instead of a plain assignment, so onInit ends only
    // when the setter's work is done.
    auto on = hookStore().setEnableAudioWave(true);
    co_await std::move(on);
}
QCoro::Task<bool> PluginItemAudioWave_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemAudioWave_c::onRemove()
{
    auto off = hookStore().setEnableAudioWave(false);
    co_await std::move(off);
    // Emptied after the switch-off has been awaited, so waves cached while that was still running
    // are dropped as well.
    if (AudioStore *audio = AudioStore::to())
        audio->audioWaveCache.clear();
}

// 9 clock
QCoro::Task<> PluginItemTavrelClock_c::onInit()
{
    // The clock's two switch rows are not read at this point; initConfig loads them when it is
    // called.
    hookStore().enableTavrelClock = true;
    co_return;
}
QCoro::Task<bool> PluginItemTavrelClock_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemTavrelClock_c::onRemove()
{
    hookStore().enableTavrelClock = false;
    co_return;
}
QCoro::Task<> PluginItemTavrelClock_c::initConfig()
{
    // The defaults differ: for the icon switch the loader passes true to the parser, for the
    // feedback switch, which is on by default, it passes false.
    auto load = hookLoadSwitches({{PluginsStore::rowTavrelClockShowIcon, false, &PluginsStore::setTavrelClockShowIcon},
                                  {PluginsStore::rowTavrelClockFeedback, true, &PluginsStore::setTavrelClockFeedback}});
    co_await std::move(load);
}

// 10 Baidu Netdisk
QCoro::Task<> PluginItemBaidupan_c::onInit()
{
    hookStore().enableBaiduPan = true;
    // A single switch still goes through the batch loader, so it follows the same rule about
    // defaults as the others.
    auto load = hookLoadSwitches(
        {{PluginsStore::rowBaiduPanEnableReadOutLyric, false, &PluginsStore::setBaiduPanEnableReadOutLyric}});
    co_await std::move(load);
}
QCoro::Task<bool> PluginItemBaidupan_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemBaidupan_c::onRemove()
{
    hookStore().enableBaiduPan = false;
    co_return;
}

// 11 LAN sharing: the server itself starts with the next launch.
QCoro::Task<> PluginItemLanServer_c::onInit()
{
    hookStore().enableLanServer = true;
    co_return;
}
QCoro::Task<bool> PluginItemLanServer_c::onInstall()
{
    hookRestartSnack();
    co_return true;
}
QCoro::Task<> PluginItemLanServer_c::onRemove()
{
    hookStore().enableLanServer = false;
    // This hook lowers the flag and does not stop a running server itself, so removal asks for a
    // restart just as installation does.
    hookRestartSnack();
    co_return;
}

// 12 animation effects
// The stored config applies (and is written back); an unreadable row leaves the default.
QCoro::Task<> PluginItemAppAnimate_c::onInit()
{
    hookStore().enableAppAnimate = true;
    auto read = hookReadObjectRow(AppAnimateConfig_c::rowKey);
    const std::optional<JsonNode_c> json = co_await std::move(read);
    if (json)
        hookStore().setAppAnimateConfig(AppAnimateConfig_c::fromJson(*json));
}
QCoro::Task<bool> PluginItemAppAnimate_c::onInstall() { co_return true; }
// Back to the default without saving: the row applies again after a new install.
QCoro::Task<> PluginItemAppAnimate_c::onRemove()
{
    // The config goes back before the flag drops, so code that reacts to the flag already finds
    // the default animations.
    hookStore().setAppAnimateConfig(AppAnimateConfig_c(), false);
    hookStore().enableAppAnimate = false;
    co_return;
}

// 13 weather backgrounds
QCoro::Task<> PluginItemMusicBgWeather_c::onInit()
{
    // The flag is raised before the start is awaited, so whatever runs during the start already
    // sees the plugin as enabled.
    hookStore().setEnableMusicBgWeather(true);
    auto start = MusicWarpBackgroundType_c::startWeatherPlugin();
    co_await std::move(start);
}
QCoro::Task<bool> PluginItemMusicBgWeather_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemMusicBgWeather_c::onRemove()
{
    // Lowered before the await, so code that runs while the removal is suspended already sees the
    // plugin as off.
    hookStore().setEnableMusicBgWeather(false);
    auto stop = MusicWarpBackgroundType_c::removeWeatherPlugin();
    co_await std::move(stop);
}

// 14 greeting
QCoro::Task<> PluginItemHelloMRV_c::onInit()
{
    hookStore().enableHelloMRV = true;
    auto read = hookReadObjectRow(HelloMRVConfig_c::rowKey);
    const std::optional<JsonNode_c> json = co_await std::move(read);
    // Taken after the last co_await of this function, so the reference is not carried across a
    // suspension.
    PluginsStore &s = hookStore();
    if (json) {
        // hookReadObjectRow only vouches for an object; a field inside it can still have the wrong
        // type and make fromJson throw. Other exception types are not caught.
        try {
            s.helloMRVConfig = HelloMRVConfig_c::fromJson(*json);
        } catch (const JsonTypeError_c &) {
            // A row of the wrong shape is ignored.
        }
    }
    // Covers a missing row and a rejected one alike, so the config holds a value whenever onInit
    // completes. A config that is already set is kept.
    if (!s.helloMRVConfig)
        s.helloMRVConfig = HelloMRVConfig_c();
}
QCoro::Task<bool> PluginItemHelloMRV_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemHelloMRV_c::onRemove()
{
    // Emptied instead of set to the default, because onInit fills in the default only when it
    // finds no value; a leftover config would otherwise survive a new install.
    hookStore().helloMRVConfig.reset();
    hookStore().enableHelloMRV = false;
    co_return;
}

// 15 115 drive
QCoro::Task<> PluginItem115Drive_c::onInit()
{
    hookStore().enable115Drive = true;
    auto load = hookLoadSwitches({{PluginsStore::rowDrive115ShowAllFile, false, &PluginsStore::setDrive115ShowAllFile},
                                  {PluginsStore::rowDrive115EnableOutLyric, false, &PluginsStore::setDrive115EnableOutLyric}});
    co_await std::move(load);
}
QCoro::Task<bool> PluginItem115Drive_c::onInstall() { co_return true; }
QCoro::Task<> PluginItem115Drive_c::onRemove()
{
    hookStore().enable115Drive = false;
    co_return;
}

// 16 word lyric
QCoro::Task<> PluginItemLyricWord_c::onInit()
{
    hookStore().setEnableLyricWord(true);
    auto read = snv_setting_detail::read(LyricWordConfig_c::rowKey);
    const std::optional<QString> text = co_await std::move(read);
    // Without a row this stays empty, and the empty optional itself goes to the store; the
    // scrolling text below substitutes a default first.
    std::optional<LyricWordConfig_c> c;
    if (text)
        c = LyricWordConfig_c::fromJsonStr(*text);
    // Sent to a running overlay too: it turns to word timing without a restart.
    hookStore().setLyricWordConfig(c, false);
}
QCoro::Task<bool> PluginItemLyricWord_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemLyricWord_c::onRemove()
{
    // The default config goes in first, then the flag drops, and the overlay is told last, when
    // the store already describes the state without the plugin.
    hookStore().setLyricWordConfig(LyricWordConfig_c(), false);
    hookStore().setEnableLyricWord(false);
    // Without the plugin a running overlay goes back to whole lines.
    SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::WordLyric, JsonNode_c(false)));
    co_return;
}

// 17 scrolling text
QCoro::Task<> PluginItemScrollBarrage_c::onInit()
{
    hookStore().enableScrollBarrage = true;
    auto read = snv_setting_detail::read(ScrollBarrageConfig_c::rowKey);
    const std::optional<QString> text = co_await std::move(read);
    std::optional<ScrollBarrageConfig_c> c;
    if (text)
        c = ScrollBarrageConfig_c::fromJsonStr(*text);
    // config() gives access to the shared object itself, so the assignment changes it for its
    // other readers. With c empty the default is written, and values from earlier in the same run
    // do not linger.
    ScrollBarrage_c::config() = c.value_or(ScrollBarrageConfig_c());
}
QCoro::Task<bool> PluginItemScrollBarrage_c::onInstall() { co_return true; }
QCoro::Task<> PluginItemScrollBarrage_c::onRemove()
{
    // Only the config in memory is replaced; the row is not written here, so a later onInit reads
    // it again.
    ScrollBarrage_c::config() = ScrollBarrageConfig_c();
    hookStore().enableScrollBarrage = false;
    co_return;
}
