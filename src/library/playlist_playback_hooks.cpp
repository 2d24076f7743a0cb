/*
 * Connects the player to the playlist store. The answers that depend on the store look it up at
 * each call instead of keeping a pointer, so they stay valid when it is absent and fall back to an
 * empty, false or no-op result.
 */
#include "library/playlist_playback_hooks.h"

#include "core/system/app_hooks.h"
#include "library/local_file_finder.h"
#include "library/playlist_store.h"

std::optional<qint64> PlaylistPlaybackHooks_c::currentSongId() const
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        return std::nullopt;
    return s->currentSong.value().sid;
}

QCoro::Task<PlaybackUrlAnswer_c> PlaylistPlaybackHooks_c::mediaSrcToUrl(MySrc_c src)
{
    PlaybackUrlAnswer_c answer;
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        co_return answer;
    const auto [value, ok] = co_await s->mediaSrcToUrl(src);
    // Success and value travel separately, because a source type without a resolver succeeds with
    // no value.
    answer.success = ok;
    answer.hasValue = value.has_value();
    if (value) {
        answer.deadline = value->deadline;
        answer.audioList = value->audio;
        answer.videoList = value->video;
    }
    co_return answer;
}

void PlaylistPlaybackHooks_c::mustToNextSong(bool afterError)
{
    if (PlaylistStore *s = PlaylistStore::to())
        [](PlaylistStore *s, bool v) -> QCoro::Task<> { co_await s->mustToNextSongEvent.notify(v); }(s, afterError);
}

void PlaylistPlaybackHooks_c::songSrcAvailableShift(int succNum, int faildNum)
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s)
        return;
    // The store takes the failures first, the reverse of this method. A zero is passed as nothing,
    // which leaves that count alone.
    s->songSrcAvailableShiftItemNum(s->currentSong.value(), faildNum ? std::optional<int>(faildNum) : std::nullopt,
                                    succNum ? std::optional<int>(succNum) : std::nullopt);
}

bool PlaylistPlaybackHooks_c::switchNextWhenPlayFaildDisabled() const
{
    PlaylistStore *s = PlaylistStore::to();
    return s && s->switchNextWhenPlayFaild == MyAbilityState_e::Disable;
}

bool PlaylistPlaybackHooks_c::restoredSongAtStart() const
{
    PlaylistStore *s = PlaylistStore::to();
    return s && !s->hasSongIntent && s->restoredSsong;
}

bool PlaylistPlaybackHooks_c::isFileVideo(const QString &fileName) const
{
    return SnvLocalFileFinder_c::isFileVideo(fileName);
}

void PlaylistPlaybackHooks_c::showToast(const QString &text)
{
    if (!text.isEmpty())
        AppHooks_c::current().showEasyToast(text);
}
