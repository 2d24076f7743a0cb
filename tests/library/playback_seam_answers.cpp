/*
 * Passes each question on to the PlaybackAsks function of the same name, here because this side
 * includes playback_asks.h, which must come before playback_seam_answers.h to supply
 * PlaybackUrlAnswer_c; without playback_hooks.h nothing is compiled.
 */
#if __has_include("playback/playback_hooks.h")
#include "playback/playback_asks.h"
#include "playback_seam_answers.h"

namespace seam_answers {
std::optional<qint64> currentSongId() { return PlaybackAsks::currentSongId(); }
QCoro::Task<PlaybackUrlAnswer_c> mediaSrcToUrl(MySrc_c src) { return PlaybackAsks::mediaSrcToUrl(std::move(src)); }
bool switchNextWhenPlayFaildDisabled() { return PlaybackAsks::switchNextWhenPlayFaildDisabled(); }
bool restoredSongAtStart() { return PlaybackAsks::restoredSongAtStart(); }
bool isFileVideo(const QString &fileName) { return PlaybackAsks::isFileVideo(fileName); }
} // namespace seam_answers
#endif
