#pragma once
// The global store and service locator: the one instance of every store, the player, the run's
// process-wide values (arguments, run id, install id, life-cycle state), the close-button
// behaviour, always-on-top, haptic feedback, the drawer state and the window operations.
//
// Reading a getter before its store is registered throws std::logic_error.

#include "core/my_global_store_base.h"
#include "core/my_ticker_provider.h"
#include "core/stream.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Loggerzq;
class SrcStore;
class SettingStore;
class ThemeStore;
class AudioStore;
class MyMediaPlayer_c;
class PlaylistStore;

enum class ExitAppBtnClickEventType_e { AskForUser, CloseApp, HideApp };
class ExitAppBtnClickEventType_c
{
public:
    static int toCode(ExitAppBtnClickEventType_e e);      // 1, 2, 3
    static std::optional<ExitAppBtnClickEventType_e> toEnum(std::optional<qint64> code);
    static QString toName(ExitAppBtnClickEventType_e e);  // "询问", "退出", "后台播放"
};

// The application's life-cycle states.
enum class AppLifecycleState_e { resumed, inactive, paused, detached, hidden };

class GlobalStore : public MyGlobalStoreBase, public MyTickerProviderStateMixin
{
    Q_OBJECT
public:
    static constexpr qint64 exitBtnKey = 1400000;
    static constexpr qint64 alwaysTopKey = 1400001;
    static constexpr qint64 registerVersionKey = 1400009;
    static constexpr qint64 hapticKey = 1400010;
    static constexpr qint64 installIdKey = 1400011;
    static constexpr qint64 musicPageTypeKey = 1300005;
    static constexpr int registerWin32Version = 8005;

    // The constructor with the defaults.
    static GlobalStore *buildInstance();
    // Binds the kit's theme store and, in the main process, its global and settings stores.
    static void initStore(bool isMainApp);
    // appInitTime = now; appRuntimeId = "<microseconds>-<random below 2^31>".
    static void initAppRuntime();

    static QStringList appArg;
    static QDateTime appInitTime;
    static QString appRuntimeId;
    static QString appInstallId;
    static AppLifecycleState_e appLifeState;
    static Loggerzq &mylog();

    // Getters of the registered instances.
    static GlobalStore &global_s();
    static GlobalStore &to() { return global_s(); }
    static SrcStore &src_s();
    static SettingStore &setting_s();
    static ThemeStore &theme_s();
    static AudioStore &audio_s();
    static MyMediaPlayer_c &player();
    static PlaylistStore &playlist_s();

    ExitAppBtnClickEventType_e exitAppBtnClickEventType = ExitAppBtnClickEventType_e::AskForUser;
    bool alwaysTopWindow = false;
    int serverAvailable = 200;
    // The drawer of the main tabs (open or closed).
    Streamzq_c<bool> drawerOpen{false};

    QCoro::Task<> initDo() override;
    // The music page's list kind from row 1300005 (installed by the music page; nothing until then).
    QCoro::Task<> initSomething();
    static std::function<void(int contentType)> onMusicPageContentType;

    void setExitAppBtnClickEventType(ExitAppBtnClickEventType_e type);
    QCoro::Task<> setAlwaysTopWindow(std::optional<bool> always = std::nullopt, bool doTip = false);
    QCoro::Task<bool> flushAlwaysTopWindow();
    void setEnableHapticFeedback(std::optional<bool> on = std::nullopt);

    static QCoro::Task<> desktopShowWindow();
    static QCoro::Task<> desktopHideWindow();
    static QCoro::Task<> appForeground() { return desktopShowWindow(); }
    static QCoro::Task<> appBackground() { return desktopHideWindow(); }
    static QCoro::Task<> appSwitchground();
    static QCoro::Task<> updateAppLifeState(std::optional<AppLifecycleState_e> state = std::nullopt);

    // GET /api/global/available: the data as an integer (text data read as one), else 500.
    QCoro::Task<int> getServerAvailable(std::optional<QString> prefix = std::nullopt);
    // Maps a server answer (success flag and data) to the availability number.
    static int availableOf(bool success, const QJsonValue &data);

    // Tests: statics back to their start values.
    static void resetStaticsForTest();

private:
    explicit GlobalStore(QObject *parent = nullptr);
};
