#pragma once
// The general settings: look and behaviour of the now-playing page and the lists, the start
// page, keep-screen-on, the shortcut map, full screen, the first-run marker and the display
// lookup. One row per setting; a value equal to its default deletes the row.

#include "kit/list/my_setting_store_base.h"
#include "platform/display_lookup.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class JsonNode_c;
class Loggerzq;

// The actions a global shortcut can start; the stored code is the number.
enum class CustomShortcutKey_e {
    Play = 1,
    Puase = 2,
    PrevSong = 3,
    NextSong = 4,
    SwitchFGBG = 5,
    VolumeAdd = 6,
    VolumeSub = 7,
    SwitchOverlayLyric = 8,
};

// A key combination: the key by its USB HID usage and the modifier flags.
struct HotKeyCombo
{
    qint64 keyCode = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
    bool meta = false;
    bool operator==(const HotKeyCombo &) const = default;
};

// The shortcut map in its stored order (new bindings at the end, a changed one keeps its place).
using CustomShortKeyMap = QList<std::pair<CustomShortcutKey_e, HotKeyCombo>>;

// The text form of the shortcut map: a JSON object from the action code (decimal text) to the
// JSON text of {"keyCode", "alt", "shift", "control", "meta"}. Registration with the system
// goes through ShellServices_c::registerHotKeys.
class CustomShortcutKey_c
{
public:
    static constexpr qint64 escapeUsage = 458793;

    // The map of a stored text. Codes outside 1..8 and Escape bindings are dropped; a JSON value
    // that is not an object gives an empty map; anything unreadable (not JSON, a name that is no
    // integer, a value that is no text or no object, a flag that is no boolean) is logged and
    // gives nothing.
    static std::optional<CustomShortKeyMap> fromJson(const QString &text);
    static QString toJson(const CustomShortKeyMap &map);
    // One combination of a decoded object; a key code that is no integer reads as Escape.
    // Throws JsonTypeError_c for a flag that is no boolean.
    static HotKeyCombo keyFromJson(const JsonNode_c &object);
    static JsonNode_c keyToJson(const HotKeyCombo &combo);
};

class SettingStore : public MySettingStoreBase
{
    Q_OBJECT
public:
    static constexpr qint64 firstRunKey = 1200000;
    static constexpr qint64 ignoreVersionKey = 1200002;
    static constexpr qint64 ignoreNoticeKey = 1200003;
    static constexpr qint64 lastVersionKey = 1200005;
    static constexpr qint64 iconWaveKey = 1200009;
    static constexpr qint64 autoStartPlayKey = 1200010;
    static constexpr qint64 autoIntoMusicWarpKey = 1200012;
    static constexpr qint64 immersionKey = 1200013;
    static constexpr qint64 startPageKey = 1200015;
    static constexpr qint64 wakelockKey = 1200016;
    static constexpr qint64 iconRotateKey = 12000017;
    static constexpr qint64 showIconInSongsKey = 12000020;
    static constexpr qint64 listMaskKey = 12000021;
    static constexpr qint64 squareIconKey = 12000022;
    static constexpr qint64 miniLyricKey = 12000024;
    static constexpr qint64 offlineKey = 12000027;
    static constexpr qint64 iconUpDownKey = 12000028;
    static constexpr qint64 minuteDurationKey = 12000029;
    static constexpr qint64 autoScrollKey = 12000030;
    static constexpr qint64 fullScreenKey = 12000033;
    static constexpr qint64 shortKeysKey = 12000034;
    static constexpr qint64 listLayoutKey = 1300003;
    static constexpr qint64 musicWarpIndexKey = 1300000;

    static SettingStore *buildInstance();
    static SettingStore &to();
    static Loggerzq &mylog();
    static QString appBranchStr() { return QStringLiteral("Main"); }
    static QString appBranchName() { return QStringLiteral("Main/Pelbun"); }

    int lastStartAppVersion = 8005;
    bool isFirstRun = false;
    int ignoreVersion = 8005;
    int ignoreNoticeId = -1;
    bool enable_icon_wave = false;
    bool enable_icon_rotate = true;
    bool autoStartPlay = false;
    bool autoIntoMusicWarp = false;
    bool isWakelock = false;
    bool showSquareIcon = false;
    bool offlineInitApp = false;
    bool enableMinuteAudioDuration = false;
    bool musicWarpMiniLyricShowType = true;
    bool enableIconUpDownSwitchSong = false;
    bool autoScrollToCurrentPlaySong = false;
    std::optional<QString> startPageName;
    CustomShortKeyMap customShortKeys;

    QCoro::Task<> initDo() override;
    // The welcome dialog of the first run; declining removes the first-run marker and ends the
    // program.
    QCoro::Task<> firstRunDo() override;
    // The pages the welcome dialog links to (settings of the build; only http(s) opens).
    static QUrl userAgreementUrl;
    static QUrl privacyPolicyUrl;
    // The desktop asks for no runtime permission: always granted.
    QCoro::Task<bool> requestPermission(QString permission, bool doErrTip = false, bool openAppSetting = false);

    void setAutoStartPlay(std::optional<bool> v = std::nullopt);
    void setAutoIntoMusicWarp(std::optional<bool> v = std::nullopt);
    void setShowSquareIcon(std::optional<bool> v = std::nullopt);
    void setIsShowIconInSongs(std::optional<bool> v = std::nullopt);
    void setIsShowListMask(std::optional<bool> v = std::nullopt);
    void setEnableIconUpDownSwitchSong(std::optional<bool> v = std::nullopt);
    void setMusicWarpMiniLyricShowType(std::optional<bool> v = std::nullopt);
    void setAutoScrollToCurrentPlaySong(std::optional<bool> v = std::nullopt);
    QCoro::Task<> setOfflineInitApp(std::optional<bool> v = std::nullopt);
    void setEnable_icon_wave(std::optional<bool> v = std::nullopt, bool doRebuild = true);
    void setEnable_icon_rotate(std::optional<bool> v = std::nullopt, bool doRebuild = true);
    void setEnableMinuteAudioDuration(bool v, bool reBuild = true);
    QCoro::Task<> setImmersionModel(MyImmersionModel_e v);
    void setListLayoutType(MyListLayoutType_e v);
    void setStartPageName(std::optional<QString> name);
    QCoro::Task<> setWakelock(bool on);
    QCoro::Task<bool> flushIsWakelock();
    // Null removes the action; writes the whole map and re-registers the hot keys.
    void setCustomShortKey(CustomShortcutKey_e action, std::optional<HotKeyCombo> combination);
    QCoro::Task<> setFullScreen(std::optional<bool> v = std::nullopt, bool immediatelyRebuild = false);
    QCoro::Task<> initFullScreen();

    // The display (as the platform reports it, unscaled) that holds `usePoint`, else the main
    // window's position (useWindowPostiton) or the cursor, in physical pixels; the primary display
    // when none holds the point; nothing when the platform reports no display.
    static std::optional<PlatformDisplay_c> getDisplaySize(std::optional<QPointF> usePoint = std::nullopt,
                                                           bool useWindowPostiton = true);

private:
    SettingStore() = default;
    void writeBool(qint64 key, bool value, bool def);
};
