// The lyric store's module: the store in its start slot and its ready step, its subscriptions to
// the playlist store and the player, the lyric views that lower screens ask for, and the
// automation commands of the lyrics.
#include "account/account_events.h"
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "library/playlist_events.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/lyric_view_asks.h"
#include "library/playlist_store.h"
#include "lyricstore/lyric_automation.h"
#include "lyricstore/lyric_entity_list.h"
#include "lyricstore/lyric_list_view.h"
#include "lyricstore/lyric_maker_module.h"
#include "lyricstore/lyric_song_update.h"
#include "lyricstore/lyric_store.h"
#include "lyricstore/lyrics_page.h"
#include "lyrics/mini_lyric.h"
#include "overlay/barrage_out.h"
#include "playback/playback_events.h"
#include "shell/file_drop.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// Hooks the store up to playlist, playback and account events. The listeners that use the store
// look it up when an event arrives and do nothing on null, so subscribing does not need the
// store's start slot to have run.
void lyricModuleFollow()
{
    // Static, so the subscriptions outlive this call. Clearing first drops those of an earlier
    // call; otherwise a second install would handle each event twice.
    static StreamzqSubscriptions_c subs;
    subs.clear();
    // Cleared as a song is about to open; the same song starting again (a repeat, a replay)
    // keeps its lyric rather than lay out a lyric of many thousand lines anew.
    subs << SnvPlaylistEvents_c::lyricCleared().addListener([](const std::monostate &, std::optional<bool>) {
        LyricStore *s = LyricStore::to();
        if (!s)
            return;
        // The current song's sid lets the store recognise a lyric it has already looked up for
        // that song and keep it. Without a playlist store there is no song to compare with, so the
        // lyric is cleared in any case.
        if (const PlaylistStore *ps = PlaylistStore::to())
            s->clearSlyricUnlessLookedUpFor(ps->currentSong.value().sid);
        else
            s->clearSlyric();
    });
    subs << SnvPlaylistEvents_c::lyricDisabled().addListener([](const std::monostate &, std::optional<bool>) {
        // An empty lyric goes in with Disable both as the source type and inside the binding, so
        // the two agree that this song has its lyric turned off.
        if (LyricStore *s = LyricStore::to())
            s->setSlyric_bySrc(LyricSrcEntity_c(), std::nullopt, LyricSourceType_e::Disable,
                               MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Disable)),
                               std::nullopt, -1);
    });
    subs << SnvPlaylistEvents_c::lyricScrollToCurrent().addListener([](const std::monostate &, std::optional<bool>) {
        // The event carries no line, so no index is passed. The listener is a plain function and
        // cannot await the task, hence the detached run.
        if (LyricStore *s = LyricStore::to())
            snvDetach(s->setSlyricIndex_byIndex(std::nullopt), "LyricStore.scrollToCurrent");
    });
    subs << SnvPlaylistEvents_c::sourceOpened().addListener([](const PlaylistSourceOpened_c &e, std::optional<bool>) {
        snvDetach(LyricSongUpdate_c::onSourceOpened(e), "LyricStore.songOpened");
    });
    subs << SnvPlaybackEvents_c::longMediaDuration().addListener([](const qint64 &ms, std::optional<bool>) {
        LyricStore *s = LyricStore::to();
        // The limit of 900000 ms is 15 minutes and counts as long: 899999 keeps the lyric, 900000
        // clears it. Lyrics of a source type other than AutoMyId stay whatever the duration.
        if (s && s->slyricType == LyricSourceType_e::AutoMyId && ms >= 900000)
            s->clearSlyric();
    });
    subs << SnvAccountEvents_c::signOut().watch(
        [](const std::monostate &) {
            if (LyricStore *s = LyricStore::to())
                snvDetach(s->signOut_todo(), "LyricStore.signOut_todo");
        },
        false);
}

// A dropped lyric file uploaded for `song` becomes its lyric (a server lyric of type 110).
QCoro::Task<> lyricModuleBindUploaded(qint64 lrcid, SongEntity_c song)
{
    // The song is a by-value parameter, so its copy lives in the coroutine through the await
    // below, while the reference given to the drop callback may be gone by then.
    LyricStore *s = LyricStore::to();
    if (!s)
        co_return;
    LyricEntity_c lyric;
    lyric.lrcid = lrcid;
    lyric.type = 110;
    // The binding names the same lyric by its id as text: an upload with id 42 gives lrcid 42 and
    // the binding "42". Both must come from the same number.
    MySrc_c binding(QString::number(lrcid), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    PlaylistStore *ps = PlaylistStore::to();
    // Without a playlist store the lyric is still bound, with a default-made list in place of the
    // current one.
    PlaylistEntity_c list = ps ? ps->currentList.value() : PlaylistEntity_c();
    auto bind = s->reSelectLyric(lyric, binding, song, list);
    co_await std::move(bind);
}

void lyricModuleAnswer()
{
    SnvLyricViewAsks::lyricPageBuilder.install([](QWidget *parent) -> QWidget * { return new LyricList(std::nullopt, parent); });
    SnvLyricViewAsks::miniLyricBuilder.install(
        [](QWidget *parent, double scale, bool multiLine) -> QWidget * { return snvMakeMiniLyric(parent, scale, multiLine); });
    // Without a store the answer is still a lyric-source message, just one with no lyric in it, so
    // the caller has no special case to handle.
    SnvBarrageOut::setLyricSrcSource([] {
        const LyricStore *s = LyricStore::to();
        return s ? s->barrageLyricSrc() : BarrageMsg_c::lyricSrc(nullptr, std::nullopt);
    });
    SnvLyricViewAsks::resumeAutoScroll.install([] {
        if (LyricStore *s = LyricStore::to())
            s->lyricScrollController()->resumeAutoScroll();
    });
    // Lyric files dropped on the window.
    ShellDropAsks::uploadLocalLyric.install([](QString path, const SongEntity_c &song) {
        // The song arrives as a reference and cannot be absent, so one with neither audio nor name
        // counts as no song. A name alone is enough to pass it on.
        const bool hasSong = !song.audio.isEmpty() || !song.name.isEmpty();
        return LyricEntityList::uploadLocalLyric(std::move(path), hasSong ? std::optional<SongEntity_c>(song) : std::nullopt);
    });
    ShellDropAsks::uploadLocalLyricList.install([](QStringList paths) { return LyricEntityList::uploadLocalLyricList(std::move(paths)); });
    ShellDropAsks::bindUploadedLyric.install([](qint64 lrcid, const SongEntity_c &song) { return lyricModuleBindUploaded(lrcid, song); });
}

} // namespace

// Only registers things: the start slot creates the store, and the later ReadyStores step runs its
// initDo. The event and view hooks are installed right away and find the store when they are
// called.
void snvInstall_lyricstore()
{
    SnvAppModules_c::addStore(SnvStoreSlot_e::LyricStore, u"LyricStore"_s, []() -> QCoro::Task<> {
        MyStore::put(LyricStore::buildInstance());
        co_return;
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyStores, u"LyricStore"_s, []() -> QCoro::Task<> {
        // The step does nothing when no store was put.
        if (LyricStore *s = LyricStore::to()) {
            auto init = s->initDo();
            co_await std::move(init);
        }
    });
    lyricModuleFollow();
    lyricModuleAnswer();
    SnvRoute_c::registerPage(QString::fromLatin1(LyricsPage::route), [](const QVariant &) { return LyricsPage::build(); });
    LyricAutomation_c::install();
    installLyricMaker();
}
