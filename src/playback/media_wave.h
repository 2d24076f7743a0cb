#pragma once
// A song's waveform as the audio store keeps it: from its 60-entry memory cache, then from the
// waveform collection of the database (by the song source's key or hashes), else drawn by ffmpeg
// for local files of 1 s to under 15 minutes and stored.

#include "core/media_src/my_src.h"
#include "playback/audio_wave_image.h"

#include <qcoro/qcorotask.h>

#include <optional>

class SnvAudioWaves_c
{
public:
    // songSrc: the song's audio source (key, hashes); played: the source that plays (its file).
    static QCoro::Task<std::optional<SnvAudioWaveImage_c>> getAudioWave(MySrc_c songSrc, MySrc_c played, qint64 durationMs);
    // Whether a song of that length and played source gets a waveform, and the file it is drawn from.
    static std::optional<QString> wavePath(const MySrc_c &played, qint64 durationMs);
};
