// The now-playing module: the screen and the full-screen video page in the route table, the
// answers the shell asks of the now-playing screen, the cover followers of the playlist store
// and the player, and the automation commands of the screen.

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "library/playlist_store.h"
#include "lyricstore/lyric_maker_asks.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/audio_progress_help.h"
#include "nowplaying/more_page.h"
#include "nowplaying/full_screen_video.h"
#include "nowplaying/index_media_icon.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/music_warp_page.h"
#include "nowplaying/nowplaying_automation.h"
#include "nowplaying/page_song_views.h"
#include "nowplaying/video_views.h"
#include "nowplaying/warp_cover.h"
#include "playback/my_media_player.h"
#include "shell/music_warp_background.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

#include <QPixmapCache>

using namespace Qt::StringLiterals;

namespace {

// Installs this module's answers into ShellAsks, so the shell can drive the now-playing screen
// without including its classes.
void nowplayingAnswerShell()
{
    ShellAsks::flushMusicWarpBackground.install([](bool isMust) {
        // The ask has no task to hand back, so the flush goes to snvDetach instead of being
        // awaited.
        snvDetach(MusicWarpBackgroundType_c::flush(isMust), "MusicWarp.flushBackground");
    });
    ShellAsks::setImageCacheLimits.install([](int, qint64 bytes) {
        // QPixmapCache counts in kilobytes and has no limit on the number of images, so the first
        // argument is ignored. 52428800 bytes become 51200; anything under 1 MiB is raised to
        // 1024, and the upper bound keeps the cast to int from overflowing.
        QPixmapCache::setCacheLimit(int(std::clamp<qint64>(bytes / 1024, 1024, INT_MAX)));
    });
    nowplayingInstallPageSongViews();
    ShellAsks::musicWarpSetIndex.install([](int page) { MusicWarp::setCurrentIndex(MusicWarpIndex_c::toEnum(page), true); });
    ShellAsks::musicWarpMaxIndex.install([] { return MusicWarpIndex_c::getMaxIndex(); });
    // The optional always holds a value here.
    ShellAsks::musicWarpPageIndex.install([] { return std::optional<int>(MusicWarp::currentIndex().value()); });
    ShellAsks::setMusicWarpPosition.install([](double v) {
        MyAnimValue_c &c = MusicWarp::pageAnimateController();
        // At either end there is nothing to glide back from, so the controller goes straight to
        // rest at 0.
        if (v >= 1.0 || v <= 0.0) {
            c.jumpTo(0.0);
            return;
        }
        // A value in between is shown at once and then eased back: 0.4 jumps to 0.4 and runs to 0
        // in 300 ms. The jump must come first, as it sets where the animation starts.
        c.jumpTo(v);
        c.animateAlways(0.0, 300, QEasingCurve::OutCubic);
    });
    ShellAsks::setMusicWarpHideMax.install([](bool isColumn) { MusicWarp::setIsHideMax(isColumn, true); });
    ShellAsks::disposeMusicWarpInner.install([] { MusicWarp::disposePageInnerController(); });
    ShellAsks::coverCtrlAnimation.install([] { AudioIcon::ctrlAnimation(); });
    ShellAsks::miniPlayerBuilder.install([](int sizeUnits) -> QWidget * { return new MyIndexMediaIcon(sizeUnits); });
    // The taskbar thumbnail buttons have no meaning on this platform.
    ShellAsks::setWindowToolbar.install([] {});
    ShellAsks::updateWindowsToolbarAvailable.install([] {});
}

void nowplayingFollowStores()
{
    static StreamzqSubscriptions_c subs;
    // The subscriptions are static and outlive the call; clearing them first keeps a second run
    // from leaving each listener attached twice.
    subs.clear();
    if (PlaylistStore *s = PlaylistStore::to())
        subs << s->currentSong.addListener([](const SongEntity_c &, std::optional<bool>) { AudioIcon::resetTried(); },
                                           nullptr, false);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        subs << p->state.addListener([](const SnvPlayState_e &, std::optional<bool>) { AudioIcon::ctrlAnimation(); },
                                     nullptr, false);
    // Runs whether or not the two stores above were found.
    AudioIcon::followPlayer();
}

} // namespace

void snvInstall_nowplaying()
{
    SnvRoute_c::registerPage(u"/musicWarp"_s, [](const QVariant &) -> QWidget * { return new MusicWarpPage; });
    SnvRoute_c::registerPage(u"/musicWarp/fullScreenVideo"_s,
                             [](const QVariant &) -> QWidget * { return new FullScreenVideo; });
    nowplayingAnswerShell();
    // The followers wait for the StoresBuilt phase because nowplayingFollowStores skips a store
    // whose to() is null and does not try again. The routes and shell answers need no store to be
    // installed, so they are set up right away.
    SnvAppModules_c::addStep(SnvPhase_e::StoresBuilt, u"MusicWarp"_s, []() -> QCoro::Task<> {
        nowplayingFollowStores();
        co_return;
    });
    NowplayingAutomation_c::install();
    LyricMakerAsks::showSpeedSheet.install(&MoreBtnWarp::onChangeSpeed);
    AudioProgressHelp::install();
}
