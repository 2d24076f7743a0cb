#pragma once
// The global store and service locator: the one instance of every store, the player, the run's
// process-wide values (arguments, run id, install id, life-cycle state), the close-button
// behaviour, always-on-top, haptic feedback, the drawer state and the window operations.
//
// Reading a getter before its store is registered throws std::logic_error.

#include "core/my_global_store_base.h"
#include "core/my_ticker_provider.h"
#include "core/setting_key.h"
#include "core/net/http_types.h"
#include "core/stream.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Loggerzq;
class MyAnimController_c;
enum class PlayListContentType_e;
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

// The application's life-cycle states. On the desktop a minimised window counts as paused and a
// hidden one as inactive (the window has lost the focus).
enum class AppLifecycleState_e { resumed, inactive, paused, detached, hidden };

class GlobalStore : public MyGlobalStoreBase, public MyTickerProviderStateMixin
{
    Q_OBJECT
public:
    // The close button's choice (its code, AskForUser 1) and always-on-top: kept even at their
    // defaults.
    static constexpr SnvSettingKey_c<qint64> exitBtnKey{1400000, 1};
    static constexpr SnvSettingKey_c<bool> alwaysTopKey{1400001, false};
    // The build that registered the scheme and file associations last (0: none).
    static constexpr SnvSettingKey_c<int> registerVersionKey{1400009, 0};
    static constexpr SnvSettingKey_c<bool> hapticKey{1400010, true};
    // The install id, written once.
    static inline const SnvSettingKey_c<QString> installIdKey{1400011, QString()};
    // The music page's list kind (PlayListContentType_e code; 0: none stored).
    static constexpr SnvSettingKey_c<int> musicPageTypeKey{1300005, 0};
    static constexpr int registerWin32Version = 8005;
    // The drawer's open and close animation.
    static constexpr int drawerAnimationMs = 500;

    // The constructor with the defaults.
    static GlobalStore *buildInstance();
    // Binds the kit's theme store and, in the main process, its global (unless bound already) and
    // settings stores.
    static void initStore(bool isMainApp);
    // appInitTime = now; appRuntimeId = "<that instant in microseconds>-<random below 2^31>".
    static void initAppRuntime();

    static QStringList appArg;
    static QDateTime appInitTime;
    // Assigned once per process (a second assignment throws std::logic_error); empty until then.
    static const QString &appRuntimeId();
    static const QString &appInstallId();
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
    // The drawer's animation (-0.1 .. 1.1), ticking from this store; made on first use at 1.0 when
    // the drawer is open, else 0.0.
    MyAnimController_c &drawerAnimatedController();
    // The cancel of the deep-link subscription made at registration (empty without one).
    std::function<void()> appLinkSubscription;

    QCoro::Task<> initDo() override;
    // At registration: listens to incoming deep links; a link service that cannot be reached is
    // ignored.
    void onInit() override;
    // Cancels the deep-link subscription.
    void onClose() override;
    // Hands the music page's stored list kind to the music page (ShellAsks::musicPageContentType).
    QCoro::Task<> initSomething();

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

    // GET /api/global/available: the data as an integer (text data read as one), else 500; never
    // throws. The answer is kept in serverAvailable.
    QCoro::Task<int> getServerAvailable(std::optional<QString> prefix = std::nullopt, MyHttpHeaders header = {});
    // Maps a server answer (success flag and data) to the availability number.
    static int availableOf(bool success, const QJsonValue &data);

    // The system's folder picker: the chosen folder, or none when cancelled.
    static QCoro::Task<std::optional<QString>> pickDirectory();
    // Shows the item in the file manager (selected where the file manager can do it).
    static QCoro::Task<> openDirectory(QString path);

    // File associations and the URL scheme (an XDG desktop entry), unless `version` is the
    // current registration version; row 1400009 is written once a whole pass succeeded.
    static void registerWin32Scheme(std::optional<int> version);
    // One deep link (nothing: nothing happens).
    static void handleAppLink(const std::optional<QUrl> &uri);
    // The start link, then the start files as the external list; whether the program was started
    // with arguments.
    static QCoro::Task<bool> initSongIntent();

    // Tests: statics back to their start values.
    static void resetStaticsForTest();

    ~GlobalStore() override;

private:
    explicit GlobalStore(QObject *parent = nullptr);
    static void assignInstallId(const QString &id);
    std::unique_ptr<MyAnimController_c> m_drawerAnimated;
};
