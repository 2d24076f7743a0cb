#pragma once
// The PlaybackAsks answers the bridge forwards to (see playback_seam_bridge.h). The includer
// provides PlaybackUrlAnswer_c.

#include "core/media_src/my_src.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace seam_answers {
std::optional<qint64> currentSongId();
QCoro::Task<PlaybackUrlAnswer_c> mediaSrcToUrl(MySrc_c src);
bool switchNextWhenPlayFaildDisabled();
bool restoredSongAtStart();
bool isFileVideo(const QString &fileName);
} // namespace seam_answers
