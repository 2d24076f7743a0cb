#pragma once
// The general settings: look and behaviour of the now-playing page and the lists, the start
// page, keep-screen-on, the shortcut map, full screen, the first-run marker and the display
// lookup. One row per setting; a value equal to its default deletes the row.

#include "core/setting_key.h"
#include "kit/list/my_setting_store_base.h"
#include "platform/display_lookup.h"
#include "shell/app_version.h"
#include "shell/update_entities.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class JsonNode_c;
class Loggerzq;
class MyNetClient_c;
class PlatformScreenKeeper_c;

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
// goes through ShellAsks::registerHotKeys.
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
    // The first-run marker: a row without a value, made on the first start.
    static constexpr qint64 firstRunKey = 1200000;
    // The build of the last start (no row reads as this build; the row is kept at every start).
    static constexpr SnvSettingKey_c<int> lastVersionKey{1200005, snvAppVersion};
    static constexpr SnvSettingKey_c<int> ignoreVersionKey{1200002, snvAppVersion};
    static constexpr SnvSettingKey_c<int> ignoreNoticeKey{1200003, -1};
    static constexpr SnvSettingKey_c<bool> iconWaveKey{1200009, false};
    static constexpr SnvSettingKey_c<bool> autoStartPlayKey{1200010, false};
    static constexpr SnvSettingKey_c<bool> autoIntoMusicWarpKey{1200012, false};
    // MyImmersionModel_e code (OnlyHide 3).
    static constexpr SnvSettingKey_c<int> immersionKey{1200013, 3};
    static inline const SnvSettingKey_c<QString> startPageKey{1200015, QString()};
    static constexpr SnvSettingKey_c<bool> wakelockKey{1200016, false};
    static constexpr SnvSettingKey_c<bool> iconRotateKey{12000017, true};
    static constexpr SnvSettingKey_c<bool> showIconInSongsKey{12000020, true};
    static constexpr SnvSettingKey_c<bool> listMaskKey{12000021, false};
    static constexpr SnvSettingKey_c<bool> squareIconKey{12000022, false};
    static constexpr SnvSettingKey_c<bool> miniLyricKey{12000024, true};
    static constexpr SnvSettingKey_c<bool> offlineKey{12000027, false};
    static constexpr SnvSettingKey_c<bool> iconUpDownKey{12000028, false};
    static constexpr SnvSettingKey_c<bool> minuteDurationKey{12000029, false};
    static constexpr SnvSettingKey_c<bool> autoScrollKey{12000030, false};
    static constexpr SnvSettingKey_c<bool> fullScreenKey{12000033, false};
    // The shortcut map's text (CustomShortcutKey_c; an empty map: no row).
    static inline const SnvSettingKey_c<QString> shortKeysKey{12000034, QString()};
    // MyListLayoutType_e code (Auto 1).
    static constexpr SnvSettingKey_c<int> listLayoutKey{1300003, 1};
    // The now-playing pager's page (written by the pager).
    static constexpr SnvSettingKey_c<int> musicWarpIndexKey{1300000, 0};

    static SettingStore *buildInstance();
    static SettingStore &to();
    static Loggerzq &mylog();
    static QString appBranchStr() { return QStringLiteral("Main"); }
    static QString appBranchName() { return QStringLiteral("Main/Pelbun"); }

    int lastStartAppVersion = lastVersionKey.def;
    bool isFirstRun = false;
    // The welcome dialog of this run was agreed to.
    bool agreementAccepted = false;
    int ignoreVersion = ignoreVersionKey.def;
    int ignoreNoticeId = ignoreNoticeKey.def;
    bool enable_icon_wave = iconWaveKey.def;
    bool enable_icon_rotate = iconRotateKey.def;
    bool autoStartPlay = autoStartPlayKey.def;
    bool autoIntoMusicWarp = autoIntoMusicWarpKey.def;
    bool isWakelock = wakelockKey.def;
    bool showSquareIcon = squareIconKey.def;
    bool offlineInitApp = offlineKey.def;
    bool enableMinuteAudioDuration = minuteDurationKey.def;
    bool musicWarpMiniLyricShowType = miniLyricKey.def;
    bool enableIconUpDownSwitchSong = iconUpDownKey.def;
    bool autoScrollToCurrentPlaySong = autoScrollKey.def;
    std::optional<QString> startPageName;
    CustomShortKeyMap customShortKeys;

    QCoro::Task<> initDo() override;
    // The welcome dialog of the first run; declining removes the first-run marker and ends the
    // program.
    QCoro::Task<> firstRunDo() override;
    // The pages the welcome dialog links to (settings of the build: the shipped documents).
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
    // Keep-screen-on (the session's screen saver service); the flag and row follow what the
    // platform reports.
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

    // ---- update and notice checks (update_checks.cpp; the sheets: update_sheets.cpp)
    // What the server said this run; each successful query of its kind replaces it.
    std::optional<ProcedureUpdateEntity_c> lastVersion;
    std::optional<ProcedureUpdateEntity_c> lowestVersion;
    std::optional<QList<ProcedureUpdateEntity_c>> versionLogs;
    std::optional<ProcedureNoticeEntity_c> lastNotice;
    // The server client of the checks (default: SnvNetClient_c::to()).
    MyNetClient_c *serverClient = nullptr;

    // The last release for this platform and branch; kept in lastVersion. Nothing on failure.
    QCoro::Task<std::optional<ProcedureUpdateEntity_c>> getLastVersion(bool doErrTip);
    // The lowest supported release; kept in lowestVersion. On failure lowestVersion becomes a
    // placeholder (necessary 200) and the answer is nothing.
    QCoro::Task<std::optional<ProcedureUpdateEntity_c>> getLowestVersion(bool doErrTip = true);
    // The releases after `from` (toasts always on); kept in versionLogs only for this build.
    QCoro::Task<std::optional<QList<ProcedureUpdateEntity_c>>> getVersionLog(int from = snvAppVersion);
    // The last notice; kept in lastNotice.
    QCoro::Task<std::optional<ProcedureNoticeEntity_c>> getLastNotice(bool doErrTip);
    // (release to announce or nothing, whether the server answered). No release when the last one
    // is not newer than this build, or (enableIgnore) was ignored already.
    QCoro::Task<std::pair<std::optional<ProcedureUpdateEntity_c>, bool>> checkUpdate(bool doErrTip,
                                                                                      bool enableIgnore = true);
    // The lowest supported release is necessary (100) and newer than this build.
    QCoro::Task<bool> isNecessaryUpdate();
    // Only ever grows; stored at once in its row.
    void setIgnoreVersion(int version);
    // The last notice, nothing when there is none or (enableIgnore) it was seen already.
    QCoro::Task<std::optional<ProcedureNoticeEntity_c>> checkNotice(bool doErrTip = true, bool enableIgnore = true);
    void setIgnoreNotice(int id);
    // The start's announcement: a sheet for a necessary or important release, else a snack bar
    // once per release; then a snack bar for a new notice.
    QCoro::Task<> checkUpdateAndNoticeAtStart();
    // The notice button shows a mark while the last notice is newer than the one seen.
    bool hasUnreadNotice() const { return lastNotice && lastNotice->id > ignoreNoticeId; }
    // The sheets (update_sheets.cpp).
    QCoro::Task<> showUpdate();
    QCoro::Task<> showNotice();
    // The Markdown of releases, newest last in the list and first in the text.
    static QString buildVersionLogToMDText(const std::optional<QList<ProcedureUpdateEntity_c>> &list);
    // The Markdown of a notice.
    static QString buildNoticeMDText(const ProcedureNoticeEntity_c &notice);
    // The route the update sheet's button opens.
    static inline const QString downloadRoute = QStringLiteral("/serverManage/app/download");

    ~SettingStore() override;

private:
    SettingStore();
    std::unique_ptr<PlatformScreenKeeper_c> m_screenKeeper;
};
