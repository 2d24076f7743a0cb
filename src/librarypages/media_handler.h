#pragma once
// MyMediaHandler: mirrors the player to the system's media controls (MPRIS 2 on Linux) and the
// taskbar button (no counterpart on Linux: PlatformTaskbar_i does nothing there), and answers the
// system's media commands. Everything is static; init() starts it once.

#include "core/media_src/my_src.h"

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class PlatformMprisService_c;

enum class SnvAudioHandlerBaseType_e { None, AudioHandler };
QString snvAudioHandlerBaseTypeText(SnvAudioHandlerBaseType_e t);

struct MyMediaItem_c
{
    QString id = QStringLiteral("sonvia");
    QString title;
    QString album;
    QString artist;
    std::optional<qint64> durationMs;
    QString artUri;
    QMap<QString, QString> artHeaders;
    bool playable = true;
    QVariantMap extras;
};

enum class MyMediaAction_e {
    stop, pause, play, rewind, skipToPrevious, skipToNext, fastForward, playPause, seek, seekForward,
    seekBackward, setCaptioningEnabled
};

struct MyMediaControl_c
{
    QString androidIcon;
    QString label;
    MyMediaAction_e action;
    bool operator==(const MyMediaControl_c &) const = default;
};

enum class MyProcessingState_e { ready, buffering, completed };

struct MyPlaybackState_c
{
    QList<MyMediaControl_c> controls;
    QList<MyMediaAction_e> systemActions;
    QList<int> androidCompactActionIndices{1, 2, 3};
    MyProcessingState_e processingState = MyProcessingState_e::ready;
    bool playing = false;
    qint64 updatePositionMs = 0;
    qint64 bufferedPositionMs = 0;
    double speed = 1.0;
    bool captioningEnabled = false;
};

// The screen-mask plugin's part: installed while its notify button is on.
struct MyMediaScreenMask_c
{
    std::function<bool()> isEnabled;
    std::function<void()> show;
    std::function<void()> close;
};

class MyMediaHandler
{
public:
    static SnvAudioHandlerBaseType_e baseType();
    static bool enableWindowTaskbar();
    static bool isWindowVisible();
    static const std::optional<MyPlaybackState_c> &lastPlaybackState();

    // Starts the media session on `bus` (the session bus unless a test gives another).
    static QCoro::Task<> init();
    static void setBus(std::optional<QDBusConnection> bus);
    static bool isAvailable();

    static void updatePlaybackState(bool onlyPosition);
    static void cUpdateState() { updatePlaybackState(false); }
    static QCoro::Task<> cUpdateMediaItem(std::function<QCoro::Task<MyMediaItem_c>()> builder);
    static QCoro::Task<> cUpdateMediaItemByCopy(std::function<QCoro::Task<MyMediaItem_c>(MyMediaItem_c)> change);
    // A cover found for the current song becomes the item's art (a file or an address with the
    // headers its host needs; none for the LAN server's own addresses).
    static QCoro::Task<> cUpdateArt(MySrcImage_c cover);
    static std::optional<MyMediaItem_c> getMediaItem();
    static void updateMediaItem(const MyMediaItem_c &item);
    static MyMediaItem_c cCopyWith(const MyMediaItem_c &item, std::optional<QString> lyricLine);

    static void setWindowToolbar();
    static void updateWindowToolbarInfo();
    static void updateWindowToolbarProgress();
    static void updateWindowsToolbarAvailable();

    // The state the handler would publish now.
    static MyPlaybackState_c buildPlaybackState();
    // A system command.
    static void onCommand(MyMediaAction_e action);

    // Installed by the plugin store while the screen-mask notify button is on.
    static void setScreenMask(std::optional<MyMediaScreenMask_c> mask);
    static const std::optional<MyMediaScreenMask_c> &screenMask();

    // The service behind the handler (nullptr before init or after a failed one).
    static PlatformMprisService_c *service();
    // Tests: back to the state before init.
    static void resetForTest();
};
