#include "playback/playback_events.h"

#define SNV_EVENT(T, name)                                                                        \
    Streamzq_c<T> &SnvPlaybackEvents_c::name()                                                    \
    {                                                                                             \
        static Streamzq_c<T> s;                                                                   \
        return s;                                                                                 \
    }

SNV_EVENT(bool, mustToNextSong)
SNV_EVENT(PlaybackSrcShift_c, srcAvailableShift)
SNV_EVENT(std::monostate, played)
SNV_EVENT(PlaybackMediaItem_c, mediaItem)
SNV_EVENT(qint64, duration)
SNV_EVENT(std::monostate, playbackState)
SNV_EVENT(qint64, longMediaDuration)
SNV_EVENT(double, musicAnimation)
