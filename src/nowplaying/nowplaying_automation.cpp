/*
 * Registers one automation command, nowplaying, whose first word picks what is reported. Each
 * branch looks up the stores, player, window or views it needs at the moment of the call and keeps
 * nothing for the next one, then answers through a single ShellAutomation_c::say. A missing object
 * does not silence the answer: it prints as zeros, empty text or a default word, and an unknown
 * word gets a reply too. Apart from shot, which writes an image file, the branches only read.
 */
#include "nowplaying/audio_icon.h"
#include "nowplaying/nowplaying_automation.h"

#include "kit/route.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "nowplaying/media_info_views.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/warp_background.h"
#include "playback/audio_store.h"
#include "core/utilzq.h"
#include "playback/mpv_video_view.h"
#include "playback/my_media_player.h"
#include "shell/automation.h"
#include "shell/main_window.h"

using namespace Qt::StringLiterals;

namespace {

// Takes the first video view under the main window that is both drawing and visible. findChildren
// walks the whole widget tree, hidden pages included, so being found there is not enough. Null
// without a window or without such a view; callers must test it.
SnvMpvVideoView_c *automationDrawingView()
{
    QWidget *win = MyMainWindow::instance();
    if (!win)
        return nullptr;
    for (SnvMpvVideoView_c *v : win->findChildren<SnvMpvVideoView_c *>())
        if (v->isDrawing() && v->isVisible())
            return v;
    return nullptr;
}

} // namespace

void NowplayingAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"nowplaying"_s, [](const QString &rest) {
        // The first space ends the command word and the rest stays whole, so a path may contain
        // spaces: "shot /tmp/a b.png" gives word "shot" and arg "/tmp/a b.png".
        const QString word = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1);
        if (word == u"state"_s) {
            AudioStore *a = AudioStore::to();
            // Any type but Video, and a missing AudioStore, is reported as Photo.
            const bool video = a && a->iconShowType.value() == MyIconShowType_e::Video;
            SnvMpvVideoView_c *v = automationDrawingView();
            QRect r;
            // mapTo needs an ancestor of the view as its target; the window is one, since v was
            // found among its descendants. Without a view r stays a null QRect and prints as
            // 0,0,0,0.
            if (v && MyMainWindow::instance())
                r = QRect(v->mapTo(MyMainWindow::instance(), QPoint(0, 0)), v->size());
            // The two-string arg fills %1 and %2 in one pass, then each further arg fills the
            // lowest marker left, so the calls must keep the order of the numbers.
            ShellAutomation_c::say(u"nowplaying route=%1 show=%2 views=%3 drawing=%4 frames=%5 rect=%6,%7,%8,%9"_s
                                       .arg(MyRoute_c::currentRoute(), video ? u"Video"_s : u"Photo"_s)
                                       .arg(SnvMpvVideoView_c::attachedCount())
                                       .arg(v ? 1 : 0)
                                       .arg(v ? v->framesDrawn() : 0)
                                       .arg(r.x())
                                       .arg(r.y())
                                       .arg(r.width())
                                       .arg(r.height()));
        } else if (word == u"background"_s) {
            // The shown now-playing background: whether it moves and how many frames it drew.
            MusicWarpBackground *b = snvAutoFindVisible<MusicWarpBackground>();
            ShellAutomation_c::say(u"nowplaying background shown=%1 moving=%2 frames=%3 drawn=%4"_s.arg(b ? 1 : 0)
                                       .arg(b && b->isMoving() ? 1 : 0)
                                       .arg(b ? b->meshFrames() : 0)
                                       .arg(b ? b->paintsDrawn() : 0));
        } else if (word == u"page"_s) {
            ShellAutomation_c::say(u"nowplaying page %1"_s.arg(MusicWarp::currentIndex().value()));
        } else if (word == u"player"_s) {
            MyMediaPlayer_c *p = MyMediaPlayer_c::to();
            // Without a player the state counts as Stop, which prints as Other, like any state
            // except Play and Pause.
            const SnvPlayState_e st = p ? p->state.value() : SnvPlayState_e::Stop;
            const QString state = st == SnvPlayState_e::Play ? u"Play"_s : st == SnvPlayState_e::Pause ? u"Pause"_s : u"Other"_s;
            ShellAutomation_c::say(u"nowplaying player state=%1 position=%2 duration=%3 full=%4 route=%5"_s.arg(state)
                                       .arg(p ? p->position.value() : 0)
                                       .arg(p ? p->duration.value() : 0)
                                       .arg(SnvGlobalUtil_c::isFullScreen() ? 1 : 0)
                                       .arg(MyRoute_c::currentRoute()));
        } else if (word == u"cover"_s) {
            // The visible page frame's cover: the file it shows and its place in the window.
            AudioIcon *v = snvAutoFindVisible<AudioIcon>(u"songCover"_s);
            QRect r;
            if (v && MyMainWindow::instance())
                r = QRect(v->mapTo(MyMainWindow::instance(), QPoint(0, 0)), v->size());
            // The frame's title beside it.
            MeidaInfoName *title = snvAutoFindVisible<MeidaInfoName>(u"songTitle"_s);
            // A title view may have no marquee, so both pointers are tested before the text is
            // read; otherwise title= ends empty.
            ShellAutomation_c::say(u"nowplaying cover shown=%1 path=%2 rect=%3,%4,%5,%6 title=%7"_s.arg(v ? 1 : 0)
                                       .arg(v ? v->shownPath() : QString())
                                       .arg(r.x())
                                       .arg(r.y())
                                       .arg(r.width())
                                       .arg(r.height())
                                       .arg(title && title->marquee() ? title->marquee()->text : QString()));
        } else if (word == u"song"_s) {
            PlaylistStore *store = PlaylistStore::to();
            ShellAutomation_c::say(u"nowplaying song name="_s + (store ? store->currentSong.value().name : QString()));
        } else if (word == u"shot"_s) {
            QWidget *win = MyMainWindow::instance();
            // The tests run left to right, so nothing is grabbed without a window or a path. The
            // format is given explicitly, so a PNG is written whatever the file's extension; a
            // failed save also ends in "shot failed".
            const bool ok = win && !arg.isEmpty() && win->grab().toImage().save(arg, "PNG");
            ShellAutomation_c::say(ok ? u"shot ok"_s : u"shot failed"_s);
        } else {
            ShellAutomation_c::say(u"nowplaying unknown "_s + word);
        }
    });
}
