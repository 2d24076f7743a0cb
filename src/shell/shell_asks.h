#pragma once
// What the shell asks of modules that are not built yet (see core/provider.h): each names the
// module that answers; until that module installs its answer, the default here answers, which is
// what the program does without it. Modules built below the shell (library, playback, lyrics) are
// called directly.
//
//   // nowplaying/nowplaying_module.cpp
//   ShellAsks::musicWarpSetIndex.install([](int page) { MusicWarp::setCurrentIndex(page, true); });

#include "core/media_src/my_src.h"
#include "core/provider.h"
#include "overlay/barrage_process.h"
#include "shell/process_entry.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;
enum class PlayListContentType_e;

// The pager's last page without the now-playing screen: 3 in the narrow layout, else 2.
int shellDefaultMusicWarpMaxIndex();

struct ShellAsks
{
    // ---- overlay: the lyric overlay's main-process side and the overlay process, answered by
    // src/overlaylink (the launcher, above playback and library).
    // Opens or closes the lyric overlay (the tray entry).
    static inline SnvProvider_c<void()> toggleLyricOverlay{"toggleLyricOverlay", "overlaylink", [] {}};
    // Sends a command (BarrageCmd_c) with its flag to the overlay process.
    static inline SnvProvider_c<void(int cmd, bool content)> overlayOut{"overlayOut", "overlaylink", [](int, bool) {}};
    static inline SnvProvider_c<bool()> lyricOverlayShown{"lyricOverlayShown", "overlaylink", [] { return false; }};
    // Closes the overlay when the main process goes (SnvBarrageOverlay::close with no user).
    static inline SnvProvider_c<void()> closeLyricOverlay{"closeLyricOverlay", "overlaylink", [] {}};
    // The overlay process ("overlayzq <port>") instead of the main process; answers the exit code.
    static inline SnvProvider_c<int(const QStringList &args)> overlayMain{"overlayMain", "overlaylink",
                                                                          &BarrageProcess_c::run};

    // ---- plugins
    // The greeting plugin is on, and its tip.
    static inline SnvProvider_c<bool()> helloMRVEnabled{"helloMRVEnabled", "plugins", [] { return false; }};
    static inline SnvProvider_c<QCoro::Task<>()> helloMRVShowTip{"helloMRVShowTip", "plugins",
                                                                  []() -> QCoro::Task<> { co_return; }};
    static inline SnvProvider_c<QCoro::Task<>()> pluginsFirstRunDo{"pluginsFirstRunDo", "plugins",
                                                                    []() -> QCoro::Task<> { co_return; }};
    // The greeting page shows the news of a new build (HelloPage::showType = NewFuture).
    static inline SnvProvider_c<void()> helloShowNewFuture{"helloShowNewFuture", "plugins", [] {}};
    // PluginsStore::cloud_getVipInfo, started without waiting.
    static inline SnvProvider_c<void()> cloudGetVipInfo{"cloudGetVipInfo", "plugins", [] {}};
    // The word-by-word lyric plugin is installed.
    static inline SnvProvider_c<bool()> hasLyricWordPlugin{"hasLyricWordPlugin", "plugins", [] { return false; }};
    // The music animation's controller back to 0 (answered by the settings module, which holds
    // the controller).
    static inline SnvProvider_c<void()> resetAudioWave{"resetAudioWave", "settings", [] {}};
    // The music animation plugin's switch: on makes its controller from the stored type, off
    // drops it (asked by the plugin store).
    static inline SnvProvider_c<QCoro::Task<>(bool on)> enableAudioWave{"enableAudioWave", "settings",
                                                                         [](bool) -> QCoro::Task<> { co_return; }};
    // The clock page's tick timer stops.
    static inline SnvProvider_c<void()> cancelClockTick{"cancelClockTick", "plugins", [] {}};

    // ---- settings: the first-data page, scheme registration, deep links, notices, hot keys, drawer
    // Takes the job, opens "/global/initData" and completes when the page has closed. Without the
    // page the job runs by itself.
    static inline SnvProvider_c<QCoro::Task<>(std::function<QCoro::Task<bool>()> job)> runInitDataPage{
        "runInitDataPage", "settings", [](std::function<QCoro::Task<bool>()> job) -> QCoro::Task<> {
            auto run = job();
            co_await std::move(run);
        }};
    // File associations and the URL scheme, with the build that registered them last.
    static inline SnvProvider_c<void(std::optional<int> lastVersion)> registerScheme{
        "registerScheme", "settings", [](std::optional<int>) {}};
    // Subscribes GlobalStore::handleAppLink to the incoming deep links; answers the cancel.
    static inline SnvProvider_c<std::function<void()>()> listenAppLinks{
        "listenAppLinks", "settings", [] { return std::function<void()>(); }};
    // The id of the last notice known (none: none known), its fetch (SettingStore::checkNotice
    // without the ignore rule) and its sheet; the shell module answers them from its settings store.
    static inline SnvProvider_c<std::optional<int>()> lastNoticeId{"lastNoticeId", "shell",
                                                                   [] { return std::optional<int>(); }};
    static inline SnvProvider_c<QCoro::Task<>()> checkNotice{"checkNotice", "shell",
                                                              []() -> QCoro::Task<> { co_return; }};
    static inline SnvProvider_c<void()> showNotice{"showNotice", "shell", [] {}};
    // Registers the settings store's shortcut map with the system.
    static inline SnvProvider_c<void()> registerHotKeys{"registerHotKeys", "settings", [] {}};
    // The drawer's content (nothing: a placeholder).
    static inline SnvProvider_c<QWidget *()> drawerBuilder{"drawerBuilder", "settings",
                                                           []() -> QWidget * { return nullptr; }};

    // ---- lists: the music page
    static inline SnvProvider_c<void(bool loading)> setMusicPageLoading{"setMusicPageLoading", "lists", [](bool) {}};
    // The music page's list kind read from its row at start.
    static inline SnvProvider_c<void(PlayListContentType_e)> musicPageContentType{
        "musicPageContentType", "lists", [](PlayListContentType_e) {}};
    // MusicPage::showSimpleLyric.
    static inline SnvProvider_c<void(bool)> showSimpleLyric{"showSimpleLyric", "lists", [](bool) {}};
    // The music tab's content (nothing: a placeholder).
    static inline SnvProvider_c<QWidget *()> musicBuilder{"musicBuilder", "lists",
                                                          []() -> QWidget * { return nullptr; }};
    // Files dropped onto the window: reads what it needs from `data` before returning (the data
    // dies with the drop), then carries on by itself.
    static inline SnvProvider_c<void(const QMimeData &data)> handleDropFile{"handleDropFile", "lists",
                                                                            [](const QMimeData &) {}};

    // ---- nowplaying: the now-playing screen, its background, the mini player, the media handler
    // ThemeStore::flushMusicWarpBackground's work.
    static inline SnvProvider_c<void(bool isMust)> flushMusicWarpBackground{"flushMusicWarpBackground", "nowplaying",
                                                                            [](bool) {}};
    // The decoded-image cache limits of the animation level (count, bytes).
    static inline SnvProvider_c<void(int count, qint64 bytes)> setImageCacheLimits{
        "setImageCacheLimits", "nowplaying", [](int, qint64) {}};
    // AudioIcon::ctrlAnimation: the cover animations restart or settle for the player's state.
    static inline SnvProvider_c<void()> coverCtrlAnimation{"coverCtrlAnimation", "nowplaying", [] {}};
    // The current song's cover of a side and corner radius in design units (none: the frame's
    // empty cover box).
    static inline SnvProvider_c<QWidget *(double size, double radius)> songCoverView{
        "songCoverView", "nowplaying", [](double, double) -> QWidget * { return nullptr; }};
    // The current song's title (font size in design units; none: the default) and artist views
    // (none: the frame's empty text).
    static inline SnvProvider_c<QWidget *(std::optional<int> size, Qt::Alignment align)> songNameView{
        "songNameView", "nowplaying", [](std::optional<int>, Qt::Alignment) -> QWidget * { return nullptr; }};
    static inline SnvProvider_c<QWidget *()> songArtistView{"songArtistView", "nowplaying",
                                                            []() -> QWidget * { return nullptr; }};
    // MusicWarp::setCurrentIndex(page, move the pager) and MusicWarpIndex_c::getMaxIndex.
    static inline SnvProvider_c<void(int page)> musicWarpSetIndex{"musicWarpSetIndex", "nowplaying", [](int) {}};
    static inline SnvProvider_c<int()> musicWarpMaxIndex{"musicWarpMaxIndex", "nowplaying",
                                                         &shellDefaultMusicWarpMaxIndex};
    // MusicWarp::currentIndex (nothing: no pager).
    static inline SnvProvider_c<std::optional<int>()> musicWarpPageIndex{"musicWarpPageIndex", "nowplaying",
                                                                         [] { return std::optional<int>(); }};
    // MusicWarp::pageAnimateController's start (0.0 open .. 1.0 closed).
    static inline SnvProvider_c<void(double)> setMusicWarpPosition{"setMusicWarpPosition", "nowplaying", [](double) {}};
    // MusicWarp::setIsHideMax(.., ignoreLock).
    static inline SnvProvider_c<void(bool isColumn)> setMusicWarpHideMax{"setMusicWarpHideMax", "nowplaying",
                                                                         [](bool) {}};
    // MusicWarp::disposePageInnerController.
    static inline SnvProvider_c<void()> disposeMusicWarpInner{"disposeMusicWarpInner", "nowplaying", [] {}};
    // The main tabs' round cover of the given size in design units (nothing: a placeholder).
    static inline SnvProvider_c<QWidget *(int sizeUnits)> miniPlayerBuilder{
        "miniPlayerBuilder", "nowplaying", [](int) -> QWidget * { return nullptr; }};
    // MyMediaHandler::cUpdateArt: the current song's cover found by the cover views.
    static inline SnvProvider_c<void(const MySrcImage_c &cover)> updateMediaArt{"updateMediaArt", "librarypages",
                                                                               [](const MySrcImage_c &) {}};
    // MyMediaHandler: the taskbar thumbnail buttons, and the re-check of the window for them.
    static inline SnvProvider_c<void()> setWindowToolbar{"setWindowToolbar", "librarypages", [] {}};
    static inline SnvProvider_c<void()> updateWindowsToolbarAvailable{"updateWindowsToolbarAvailable",
                                                                      "librarypages", [] {}};

    // ---- librarypages: the search page
    // SearchPage::initSearchType: the last search type again (restored before the page applies
    // the type of its arguments).
    static inline SnvProvider_c<void()> initSearchType{"initSearchType", "librarypages", [] {}};

    // ---- account
    static inline SnvProvider_c<bool()> isLogin{"isLogin", "account", [] { return false; }};
    // UserStore::clearQQLoginListener, and the login page's pending sign-in.
    static inline SnvProvider_c<void()> clearQQLoginListener{"clearQQLoginListener", "account", [] {}};
    static inline SnvProvider_c<void()> cancelDeviceLogin{"cancelDeviceLogin", "account", [] {}};
    // The home tab's content (nothing: a placeholder).
    static inline SnvProvider_c<QWidget *()> homeBuilder{"homeBuilder", "account",
                                                         []() -> QWidget * { return nullptr; }};

    // ---- msg
    // MsgStore::show / MsgStore::hide.
    static inline SnvProvider_c<void(bool)> showMsgPanel{"showMsgPanel", "msg", [](bool) {}};

    // ---- platform
    // The native splash screen goes (this desktop shows none).
    static inline SnvProvider_c<void()> removeSplash{"removeSplash", "platform", [] {}};
};
