// The library module: the playlist store with its ready step, what the player and the data layer
// ask of it, and its subscriptions to the player's events. Every answer reads the store through
// the registry and gives the asking layer's default while no store is registered.
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/logger.h"
#include "data/audio_quality.h"
#include "data/data_asks.h"
#include "library/local_file_finder.h"
#include "library/playlist_store.h"
#include "playback/playback_asks.h"
#include "playback/playback_events.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<PlaybackUrlAnswer_c> mediaSrcToUrl(MySrc_c src)
{
    PlaybackUrlAnswer_c answer;
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        co_return answer;
    // The success flag and the presence of a value are passed on separately; without a value the
    // deadline and both lists keep their defaults.
    const auto [value, ok] = co_await s->mediaSrcToUrl(std::move(src));
    answer.success = ok;
    answer.hasValue = value.has_value();
    if (value) {
        answer.deadline = value->deadline;
        answer.audioList = value->audio;
        answer.videoList = value->video;
    }
    co_return answer;
}

void installPlaybackAnswers()
{
    PlaybackAsks::currentSongId.install([] {
        const PlaylistStore *s = PlaylistStore::to();
        // Without a store the answer is empty, which the player can tell apart from any real sid.
        return s ? std::optional<qint64>(s->currentSong.value().sid) : std::nullopt;
    });
    PlaybackAsks::mediaSrcToUrl.install(&mediaSrcToUrl);
    PlaybackAsks::switchNextWhenPlayFaildDisabled.install([] {
        const PlaylistStore *s = PlaylistStore::to();
        // A missing store answers false, so switching to the next song counts as disabled only
        // when the store says so.
        return s && s->switchNextWhenPlayFaild == MyAbilityState_e::Disable;
    });
    PlaybackAsks::restoredSongAtStart.install([] {
        const PlaylistStore *s = PlaylistStore::to();
        // A restored song counts only if no song was asked for at the start: hasSongIntent
        // overrides restoredSsong.
        return s && !s->hasSongIntent && s->restoredSsong;
    });
    PlaybackAsks::isFileVideo.install([](const QString &fileName) { return SnvLocalFileFinder_c::isFileVideo(fileName); });
    PlaybackAsks::coverQueueStep.install([] {
        if (PlaylistStore *s = PlaylistStore::to())
            s->update(QStringList{u"MediaCoderCurrentLoadIconLine"_s});
    });
    PlaybackAsks::preferredAudioQuality.install([] {
        const PlaylistStore *s = PlaylistStore::to();
        return MyAudioQuality_c::toName(s ? s->useAudioQuality : MyAudioQuality_e::Upper);
    });
}

void installDataAnswers()
{
    SnvDataAsks::isSimulateRandPlayMode.install([] {
        const PlaylistStore *s = PlaylistStore::to();
        return s && MyPlayMode_c::isSimulateRand(s->playModel);
    });
    SnvDataAsks::sliceSongArtist.install([](const QString &text) { return SnvSongSort_c::sliceSongArtist(text).names; });
}

// The player's events reach the store for the program's life (a second install replaces them).
void subscribePlaybackEvents()
{
    static StreamzqSubscriptions_c subs;
    // The static list keeps the subscriptions alive after this function returns. Without the
    // clear, a second install would deliver each event twice, skipping two songs or counting a
    // listen twice.
    subs.clear();
    subs << SnvPlaybackEvents_c::mustToNextSong().watch(
        [](const bool &afterError) {
            // The watcher is a plain function and can't await, so the notification runs as a
            // detached task.
            if (PlaylistStore *s = PlaylistStore::to())
                snvDetach(s->mustToNextSongEvent.notify(afterError), "library.nextSong");
        },
        false);
    subs << SnvPlaybackEvents_c::srcAvailableShift().watch(
        [](const PlaybackSrcShift_c &shift) {
            PlaylistStore *s = PlaylistStore::to();
            if (!s)
                return;
            // A zero count is passed as no value: faildNum 2 with succNum 0 hands over 2 and
            // nothing, leaving the store to see which count was reported.
            s->songSrcAvailableShiftItemNum(s->currentSong.value(),
                                            shift.faildNum ? std::optional<int>(shift.faildNum) : std::nullopt,
                                            shift.succNum ? std::optional<int>(shift.succNum) : std::nullopt);
        },
        false);
    subs << SnvPlaybackEvents_c::played().watch(
        [](const std::monostate &) {
            // List and song are read when the event fires, so the listen goes to what is current
            // at that moment.
            if (PlaylistStore *s = PlaylistStore::to())
                snvDetach(s->post_playlist_addListen(s->currentList.value(), s->currentSong.value()), "library.addListen");
        },
        false);
}

bool hasStep(SnvPhase_e phase, const QString &name)
{
    // Held in a local so that both iterators below belong to the same list.
    const QList<SnvAppStep_c> steps = SnvAppModules_c::steps(phase);
    return std::any_of(steps.cbegin(), steps.cend(), [&name](const SnvAppStep_c &s) { return s.name == name; });
}

} // namespace

// Registers the store and its ready step, then connects the player and data layers to it. Nothing
// here creates the store: that happens when the registered task runs. The answers and
// subscriptions can still be installed now, because they look the store up on each call.
void snvInstall_library()
{
    SnvAppModules_c::addStore(SnvStoreSlot_e::PlaylistStore, u"PlaylistStore"_s, []() -> QCoro::Task<> {
        MyStore::put(new PlaylistStore());
        co_return;
    });
    // Steps are matched by name within the phase, so repeating the install does not add a second
    // step that would run initDo() again.
    if (!hasStep(SnvPhase_e::ReadyPlaylist, u"PlaylistStore"_s)) {
        SnvAppModules_c::addStep(SnvPhase_e::ReadyPlaylist, u"PlaylistStore"_s, []() -> QCoro::Task<> {
            // The lambda captures nothing and finds the store when the step runs; with no store
            // registered by then, the step simply ends.
            if (PlaylistStore *s = PlaylistStore::to())
                co_await s->initDo();
        });
    }
    installPlaybackAnswers();
    installDataAnswers();
    subscribePlaybackEvents();
}
