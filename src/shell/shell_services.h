#pragma once
// What the shell calls in subsystems that other issues build: each entry is empty until its
// subsystem installs it, and an empty entry does nothing (asynchronous ones complete at once).
// The window entries are installed by the main window.
//
//   ShellServices_c::get().lanServerInit = [] () -> QCoro::Task<> { co_await ...; };

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QMimeData;

using ShellAsyncStep = std::function<QCoro::Task<>()>;

struct ShellServices_c
{
    // --- stores built by later issues: construction (registration) in the start order
    std::function<void()> buildLyricStore;
    std::function<void()> buildUserStore;
    std::function<void()> buildPlaylistStore;
    std::function<void()> buildWebdavStore;
    std::function<void()> buildMsgStore;
    std::function<void()> buildPluginsStore;

    // --- process start (before the stores)
    ShellAsyncStep mediaTransportInit;            // the system's media transport controls
    ShellAsyncStep mediaHandlerInit;              // MyMediaHandler::init (system media controls)
    std::function<void()> updateWindowsToolbarAvailable; // MyMediaHandler: re-check the window

    // --- start step
    ShellAsyncStep pluginsInitDo;

    // --- ready step
    ShellAsyncStep lanServerInit;                 // SnvNetServerExt::init
    ShellAsyncStep overlayInit;                   // SnvBarrageOverlay::init(true)
    ShellAsyncStep msgInitDo;                     // MsgStore::initDo
    std::function<bool()> helloMRVEnabled;        // greeting plugin on
    ShellAsyncStep helloMRVShowTip;
    ShellAsyncStep pluginsFirstRunDo;
    std::function<void()> helloShowNewFuture;     // HelloPage::showType = NewFuture
    // The first-data page: takes the job, opens "/global/initData" and completes when the page has
    // closed. Empty: the job runs without the page.
    std::function<QCoro::Task<>(std::function<QCoro::Task<bool>()> job)> runInitDataPage;
    std::function<void(bool loading)> setMusicPageLoading; // MusicPage::isLoadingPlaylist
    ShellAsyncStep userInitDo;
    std::function<void()> aliDriveRefresh;        // only when the AliDrive plugin is on
    ShellAsyncStep webdavInitDo;
    ShellAsyncStep lyricInitDo;
    ShellAsyncStep playlistInitDo;
    // The playlist store's outcome of its start: files were given, the saved song was restored.
    std::function<bool()> filesGivenAtStart;
    std::function<bool()> restoredSongAtStart;
    ShellAsyncStep updateAndNoticeChecks;         // Part of the settings store's server checks
    std::function<void(const QStringList &paths)> playExternalFilelist;
    // PlaylistStore::prev_click / next_click as a user action; ignoreGuard switches even within
    // the playlist store's guard time after the last switch (swipes do, buttons don't).
    std::function<void(bool ignoreGuard)> prevSong;
    std::function<void(bool ignoreGuard)> nextSong;
    std::function<void(std::optional<int> lastVersion)> registerScheme; // file associations
    // Subscribes GlobalStore::handleAppLink to the incoming deep links; answers the cancel.
    std::function<std::function<void()>()> listenAppLinks;
    // Files dropped onto the window: reads what it needs from `data` before returning (the data
    // dies with the drop), then carries on by itself.
    std::function<void(const QMimeData &data)> handleDropFile;

    // --- the lyric overlay (tray entry and life state)
    std::function<void()> toggleLyricOverlay;
    std::function<void(int cmd, bool content)> overlayOut;
    std::function<bool()> lyricOverlayShown;
    std::function<void()> closeLyricOverlay;      // SnvBarrageOverlay::close with no user

    // --- the overlay process: runs instead of the main process for "overlayzq <port>"; answers
    // the exit code. Empty: the shell's stand-in keeps the process alive until it is replaced.
    std::function<int(const QStringList &args)> overlayMain;

    // --- appearance: the now-playing background (ThemeStore::flushMusicWarpBackground) and the
    // decoded-image cache limits of the animation level (count, bytes)
    std::function<void(bool isMust)> flushMusicWarpBackground;
    std::function<void(int count, qint64 bytes)> setImageCacheLimits;

    // --- plugins: PluginsStore::cloud_getVipInfo, started without waiting
    std::function<void()> cloudGetVipInfo;

    // --- the settings store's notices: the id of the last notice known (none: none known), the
    // fetch of the last notice (SettingStore::checkNotice without the ignore rule) and its sheet
    std::function<std::optional<int>()> lastNoticeId;
    ShellAsyncStep checkNotice;
    std::function<void()> showNotice;

    // --- hot keys (the settings store's shortcut map)
    std::function<void()> registerHotKeys;
    // --- the now-playing pager: MusicWarp::setCurrentIndex(page n, move the pager) and
    // MusicWarpIndex_c::getMaxIndex (empty: 3 in the narrow layout, else 2)
    std::function<void(int page)> musicWarpSetIndex;
    std::function<int()> musicWarpMaxIndex;
    // --- the taskbar thumbnail buttons (MyMediaHandler::setWindowToolbar)
    std::function<void()> setWindowToolbar;
    // --- keep-screen-on
    std::function<void(bool on)> setWakelock;
    std::function<bool()> isWakelock;

    // --- the main window (installed by it)
    std::function<void()> showWindow;
    std::function<void()> hideWindow;
    std::function<bool()> isWindowVisible;
    std::function<bool()> isWindowMinimized;
    std::function<void(bool)> setAlwaysOnTop;
    std::function<bool()> isAlwaysOnTop;
    std::function<void()> minimizeWindow;
    std::function<void(bool)> setWindowFullScreen;
    std::function<bool()> isWindowFullScreen;

    static ShellServices_c &get();
    // Tests: every entry empty again.
    static void resetForTest();

    static QCoro::Task<> run(const ShellAsyncStep &step);
};
