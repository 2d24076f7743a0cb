// What each work of an automatic task does. Works start without waiting for each other; their
// delays and confirmations finish later and are not cancelled by a song change.

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/my_store.h"
#include "kit/popup/my_popup.h"
#include "library/play_mode.h"
#include "library/playlist_store.h"
#include "lyrics/lyric_src_entity.h"
#include "overlay/barrage_out.h"
#include "playback/my_media_player.h"
#include "plugins/script_entity.h"
#include "shell/global_store.h"
#include "shell/theme_store.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs `act` once after the delay. The player is looked up when the timer fires and not when the
// work starts, so a player that has gone by then means the action is skipped instead of reaching a
// dangling pointer.
void scriptWorkLater(std::chrono::milliseconds delay, std::function<void(MyMediaPlayer_c &)> act)
{
    // The application object is the timer's context: the callback runs in its thread and is
    // dropped if that object is destroyed first. `act` is moved into the lambda because this
    // function returns long before the call.
    QTimer::singleShot(delay, QCoreApplication::instance(), [act = std::move(act)] {
        if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
            act(*player);
    });
}

// The snack bar with "取消" shown before leaving or hiding the window; true when not cancelled.
QCoro::Task<bool> scriptWorkConfirm(QString title, QString content)
{
    // The popup takes the content before the title, the reverse of this function's own order. Its
    // result is true for a cancel and is inverted below.
    auto shown = MyPopup::showSnackBarConfirm(content, title, 5s);
    const bool cancelled = co_await std::move(shown);
    co_return !cancelled;
}

QCoro::Task<> scriptWorkExit()
{
    auto confirm = scriptWorkConfirm(u"『自动任务』退出Sonvia"_s, u"即将在5秒后自动退出Sonvia"_s);
    // A cancel ends the work here, before anything of the quit has begun.
    if (!co_await std::move(confirm))
        co_return;
    // The normal quit: the clean-on-exit step runs, pending writes settle, the process ends.
    auto quit = SnvAppModules_c::quitApp();
    co_await std::move(quit);
}

QCoro::Task<> scriptWorkHide()
{
    auto confirm = scriptWorkConfirm(u"『自动任务』后台运行"_s, u"即将在5秒后隐藏到后台运行"_s);
    if (!co_await std::move(confirm))
        co_return;
    // Reached only when the snack bar was not cancelled, as in `scriptWorkExit`.
    auto hide = GlobalStore::appBackground();
    co_await std::move(hide);
}

// May return null when no theme store is found, so each caller tests the pointer.
ThemeStore *scriptWorkTheme()
{
    return MyStore::tryFind<ThemeStore>();
}

} // namespace

// Starts the work and returns without waiting for it: tasks are detached, and player settings go
// through a timer. A work whose value is missing or of the wrong JSON kind does nothing.
void ScriptWork_c::run() const
{
    const JsonNode_c *d = data.get();
    // Either pointer may be null, so the cases below check before use. The delayed works ignore
    // `player` and look it up again later.
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    PlaylistStore *playlists = PlaylistStore::to();
    switch (type) {
    case ScriptWorkType_e::Undefined: return;
    case ScriptWorkType_e::Play:
        if (player)
            snvDetach(player->play(), "ScriptWork.play");
        return;
    case ScriptWorkType_e::Pause:
        if (player)
            snvDetach(player->pause(), "ScriptWork.pause");
        return;
    case ScriptWorkType_e::Seek:
        if (const auto ms = scriptDataInt(d, QString::fromUtf16(ScriptDataKey::seek))) {
            // The lambda captures a plain copy, since both the optional and the data pointer are
            // out of scope when the timer fires.
            const qint64 at = *ms;
            scriptWorkLater(100ms, [at](MyMediaPlayer_c &p) { p.setCurrent(at); });
        }
        return;
    case ScriptWorkType_e::NextSong:
        if (playlists)
            snvDetach(playlists->next_click(true, true), "ScriptWork.nextSong");
        return;
    case ScriptWorkType_e::PrevSong:
        if (playlists)
            snvDetach(playlists->prev_click(true), "ScriptWork.prevSong");
        return;
    case ScriptWorkType_e::ThemeLight:
        // Skips the switch when the light theme is already active. `ThemeNight` does the same for
        // its own theme.
        if (ThemeStore *t = scriptWorkTheme(); t && !t->isLight())
            snvDetach(t->useLight(), "ScriptWork.themeLight");
        return;
    case ScriptWorkType_e::ThemeNight:
        if (ThemeStore *t = scriptWorkTheme(); t && !t->isNight())
            snvDetach(t->useNight(), "ScriptWork.themeNight");
        return;
    case ScriptWorkType_e::ThemeShift:
        // The direction is decided by the theme active at this moment: light goes to night,
        // anything else goes to light.
        if (ThemeStore *t = scriptWorkTheme())
            snvDetach(t->isLight() ? t->useNight() : t->useLight(), "ScriptWork.themeShift");
        return;
    case ScriptWorkType_e::SendAppNotify:
        if (const auto text = scriptDataText(d, QString::fromUtf16(ScriptDataKey::sendAppNotify)))
            MyPopup::showSnackBar(*text, QString(), 3s);
        return;
    case ScriptWorkType_e::SendOverlayLyric:
        if (const auto text = scriptDataText(d, QString::fromUtf16(ScriptDataKey::sendOverlayLyric)))
            SnvBarrageOut::send(BarrageMsg_c::freeLine(LyricSrcItemEntity_c(*text, 0), -1));
        return;
    case ScriptWorkType_e::PlayLoopModel:
        if (const auto code = scriptDataInt(d, QString::fromUtf16(ScriptDataKey::playLoopModel))) {
            // An unknown code gives none and leaves the current play mode as it is.
            const std::optional<MyPlayMode_e> mode = MyPlayMode_c::toEnum(*code);
            if (mode && playlists)
                playlists->setPlayModel(*mode);
        }
        return;
    case ScriptWorkType_e::SetVolume:
        if (const auto v = scriptDataInt(d, QString::fromUtf16(ScriptDataKey::setVolume))) {
            // The cast comes first to avoid integer division: 50 becomes 0.5, whereas 50 / 100 on
            // integers would give 0.
            const double volume = double(*v) / 100.0;
            scriptWorkLater(250ms, [volume](MyMediaPlayer_c &p) { p.setVolume(volume); });
        }
        return;
    case ScriptWorkType_e::SetSpeed:
        // Only a real is accepted, so a speed stored as an integer leaves the playback speed
        // unchanged.
        if (const auto v = scriptDataReal(d, QString::fromUtf16(ScriptDataKey::setSpeed))) {
            const double speed = *v;
            scriptWorkLater(250ms, [speed](MyMediaPlayer_c &p) { p.setSpeed(speed); });
        }
        return;
    // `run` returns while the confirmation is still open, so works started after this one don't
    // wait for the answer.
    case ScriptWorkType_e::ExitApp: snvDetach(scriptWorkExit(), "ScriptWork.exitApp"); return;
    case ScriptWorkType_e::HideApp: snvDetach(scriptWorkHide(), "ScriptWork.hideApp"); return;
    }
}
