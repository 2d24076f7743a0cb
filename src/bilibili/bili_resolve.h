#pragma once
// Resolution of a video-site source (a BV/AV id with its part number, or an AU audio id) to its
// stream URLs: the row of the Bili kind in the source-type table.

#include "data/audio_quality.h"
#include "data/src_type_table.h"

class BiliResolve_c
{
public:
    // Nothing when the source cannot be played now (a toast or a log record says why).
    static QCoro::Task<std::optional<SongSrcCacheValue_c>> resolve(MySrc_c src);
    // The audio quality of a DASH audio stream id.
    static MyAudioQuality_e qualityOfStream(qint64 id);
    // The quality of a whole-file stream by its kbit/s figure.
    static MyAudioQuality_e qualityOfRate(double kbps);
};
