/*
 * Defines what each shortcut action is called, how a combination is written and what a press does,
 * and claims the combinations from the system. registerKeys() drops the earlier claims, then asks
 * for the media keys and the store's bindings; a combination the system refuses goes to
 * HotKeyWindowShortcuts_c instead. The handlers look up the player or store at the moment of the
 * press, so they can be registered before those exist.
 */
#include "settings/custom_shortcut_key_ext.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/my_store.h"
#include "library/playlist_store.h"
#include "overlaylink/barrage_overlay.h"
#include "platform/global_hot_keys.h"
#include "playback/my_media_player.h"
#include "settings/hot_key_window_shortcuts.h"
#include "shell/global_store.h"
#include "shell/theme_store.h"

#include <exception>

using namespace Qt::StringLiterals;

// Handles of the combinations the system granted. registerKeys() needs them to release the claims
// on its next run, so an entry must stay until it has been unregistered.
QList<int> CustomShortcutKeyExt_c::createdHotKeys;
CustomShortcutKeyExt_c::RegistrationReport_c CustomShortcutKeyExt_c::lastReport;

const QList<CustomShortcutKey_e> &CustomShortcutKeyExt_c::pageOrder()
{
    using K = CustomShortcutKey_e;
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // shortcuts page takes its row order from here.
    static const QList<K> order{K::Play,           K::Puase,      K::PrevSong,  K::NextSong,
                                K::SwitchOverlayLyric, K::SwitchFGBG, K::VolumeAdd, K::VolumeSub};
    return order;
}

QString CustomShortcutKeyExt_c::toName(CustomShortcutKey_e action)
{
    switch (action) {
    case CustomShortcutKey_e::Play:
        return SnvLangs::btn_play();
    case CustomShortcutKey_e::Puase:
        return SnvLangs::btn_pause();
    case CustomShortcutKey_e::PrevSong:
        return SnvLangs::labelText_operator_prevSong();
    case CustomShortcutKey_e::NextSong:
        return SnvLangs::labelText_operator_nextSong();
    case CustomShortcutKey_e::SwitchFGBG:
        return SnvLangs::labelText_operator_SwitchFGBG();
    case CustomShortcutKey_e::VolumeAdd:
        return SnvLangs::labelText_operator_volumeAdd();
    case CustomShortcutKey_e::VolumeSub:
        return SnvLangs::labelText_operator_volumeSub();
    case CustomShortcutKey_e::SwitchOverlayLyric:
        return SnvLangs::labelText_operator_switchOverlayLyric();
    }
    // Reached just for a value outside the enum; the switch has no default, so a new action needs
    // its own case.
    return QString();
}

// Modifiers appear in a fixed order, whatever order they were pressed in: Ctrl and Alt give "Alt +
// Control + " and the key's name. A key without a name shows its code in decimal, so 0x700FF would
// read "[未知:459007]".
QString CustomShortcutKeyExt_c::keyFormat(const std::optional<HotKeyCombo> &combo)
{
    if (!combo)
        return u"无"_s;
    QString out;
    if (combo->alt)
        out += u"Alt + "_s;
    if (combo->shift)
        out += u"Shift + "_s;
    if (combo->control)
        out += u"Control + "_s;
    if (combo->meta)
        out += u"Meta + "_s;
    const auto name = keyName(combo->keyCode);
    return out + (name ? *name : u"[未知:"_s + QString::number(combo->keyCode) + u']');
}

PlatformHotKey_c CustomShortcutKeyExt_c::platformCombo(const HotKeyCombo &c)
{
    PlatformHotKey_c p;
    p.usage = c.keyCode;
    p.alt = c.alt;
    p.shift = c.shift;
    p.control = c.control;
    p.meta = c.meta;
    return p;
}

namespace {

// Without a player the press is silently dropped; hotKeyWithPlaylist() does the same without a
// playlist store.
void hotKeyWithPlayer(const std::function<void(MyMediaPlayer_c &)> &run)
{
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        run(*p);
}

void hotKeyWithPlaylist(const std::function<void(PlaylistStore &)> &run)
{
    if (PlaylistStore *s = MyStore::tryFind<PlaylistStore>())
        run(*s);
}

} // namespace

QList<std::pair<qint64, std::function<void()>>> CustomShortcutKeyExt_c::mediaKeys()
{
    // Shared by the first two usages in the list, so both of those keys toggle playback.
    auto toggle = [] { hotKeyWithPlayer([](MyMediaPlayer_c &p) { snvDetach(p.playOrPause(true), "HotKey.mediaPlayPause"); }); };
    return {
        {0xC00CD, toggle},
        {0xC00B1, toggle},
        {0xC00B0, [] { hotKeyWithPlayer([](MyMediaPlayer_c &p) { snvDetach(p.play(), "HotKey.mediaPlay"); }); }},
        {0xC00B7, [] { hotKeyWithPlayer([](MyMediaPlayer_c &p) { snvDetach(p.stop(), "HotKey.mediaStop"); }); }},
        {0xC00B6, [] { hotKeyWithPlaylist([](PlaylistStore &s) { snvDetach(s.prev_click(), "HotKey.mediaPrev"); }); }},
        {0xC00B5, [] { hotKeyWithPlaylist([](PlaylistStore &s) { snvDetach(s.next_click(true), "HotKey.mediaNext"); }); }},
    };
}

// Gives an empty function for a value outside the enum. The asynchronous calls are detached, so a
// key press does not wait for them to finish.
std::function<void()> CustomShortcutKeyExt_c::handlerOf(CustomShortcutKey_e action)
{
    switch (action) {
    case CustomShortcutKey_e::Play:
        return [] { hotKeyWithPlayer([](MyMediaPlayer_c &p) { snvDetach(p.play(false), "HotKey.play"); }); };
    case CustomShortcutKey_e::Puase:
        return [] { hotKeyWithPlayer([](MyMediaPlayer_c &p) { snvDetach(p.pause(false), "HotKey.pause"); }); };
    case CustomShortcutKey_e::PrevSong:
        return [] { hotKeyWithPlaylist([](PlaylistStore &s) { snvDetach(s.prev_click(true), "HotKey.prev"); }); };
    case CustomShortcutKey_e::NextSong:
        return [] { hotKeyWithPlaylist([](PlaylistStore &s) { snvDetach(s.next_click(true, true), "HotKey.next"); }); };
    case CustomShortcutKey_e::SwitchFGBG:
        return [] { snvDetach(GlobalStore::appSwitchground(), "HotKey.switchFGBG"); };
    case CustomShortcutKey_e::VolumeAdd:
        return [] { hotKeyWithPlayer([](MyMediaPlayer_c &p) { p.shiftVolume(0.1); }); };
    case CustomShortcutKey_e::VolumeSub:
        return [] { hotKeyWithPlayer([](MyMediaPlayer_c &p) { p.shiftVolume(-0.1); }); };
    case CustomShortcutKey_e::SwitchOverlayLyric:
        return [] {
            // The overlay's state is read at each press, so one key both opens and closes it.
            // Without a theme store the press asks for it to be shown.
            ThemeStore *theme = MyStore::tryFind<ThemeStore>();
            if (theme && theme->lyricOverlayShown)
                SnvBarrageOverlay::close(&SnvBarrageOverlayEvent::lyricOverlay());
            else
                SnvBarrageOverlay::show(SnvBarrageOverlayEvent::lyricOverlay());
        };
    }
    return {};
}

// Can be run again whenever the bindings change, as it starts from a clean slate. With six media
// keys and two bindings it asks for eight; if the system refuses one, the report has asked 8,
// granted 7 and one refused entry, and the window shortcuts hold that one.
void CustomShortcutKeyExt_c::registerKeys()
{
    PlatformGlobalHotKeys_c &system = PlatformGlobalHotKeys_c::to();
    HotKeyWindowShortcuts_c &window = HotKeyWindowShortcuts_c::to();
    RegistrationReport_c report;
    auto claim = [&](const HotKeyCombo &combo, std::function<void()> handler) {
        ++report.asked;
        const PlatformHotKey_c p = platformCombo(combo);
        // The handler is copied into the system call and moved into the window shortcuts just on
        // refusal, so it is still intact when the fallback needs it.
        if (const auto handle = system.registerKey(p, handler)) {
            createdHotKeys << *handle;
            ++report.granted;
            return;
        }
        report.refused << keyFormat(combo);
        window.add(p, std::move(handler));
        SettingStore::mylog().info(
            LogzqItem(u"hotkey refused"_s, QStringList{keyFormat(combo), system.lastError()}));
    };
    try {
        // The old claims are released before new ones are made, or the program's own grabs could
        // make the system refuse the same combinations.
        for (int handle : std::as_const(createdHotKeys))
            system.unregisterKey(handle);
        createdHotKeys.clear();
        window.clear();
        for (const auto &[usage, handler] : mediaKeys()) {
            HotKeyCombo media;
            media.keyCode = usage;
            claim(media, handler);
        }
        // Bindings to Escape are skipped, since the capture view uses that key to clear a
        // combination.
        if (SettingStore *store = MyStore::tryFind<SettingStore>())
            for (const auto &[action, combo] : std::as_const(store->customShortKeys))
                if (combo.keyCode != CustomShortcutKey_c::escapeUsage)
                    claim(combo, handlerOf(action));
    } catch (const std::exception &e) {
        // An exception ends the remaining claims, but those already made stay in force, and the
        // report below still records the counts reached so far.
        SettingStore::mylog().severe(LogzqItem(u"hotkey init faild"_s, QStringList{QString::fromUtf8(e.what())}));
    }
    lastReport = report;
    if (!system.available()) {
        // Static, so repeated registrations log the missing system support once per program run.
        static bool told = false;
        if (!told) {
            told = true;
            SettingStore::mylog().warning(LogzqItem(
                u"hotkey unavailable"_s,
                QStringList{system.lastError(), u"the shortcuts work while a window of the program has the focus"_s}));
        }
    }
}
