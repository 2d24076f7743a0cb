#pragma once
// What the player and the audio store publish for the modules above them. A module subscribes in
// its install() and keeps the handle for the program's life (or its own).
//
//   static StreamzqSubscriptions_c subs;
//   subs << SnvPlaybackEvents_c::mustToNextSong().addListener([](const bool &afterError, auto) { ... });

#include "core/media_src/my_src.h"
#include "core/stream.h"

#include <QString>

#include <optional>
#include <variant>

// The availability counts of the current song's chosen source moved.
struct PlaybackSrcShift_c
{
    int succNum = 0;
    int faildNum = 0;
};

// The operating system's media item of the current song.
struct PlaybackMediaItem_c
{
    QString title;
    QString album;
    QString artist;
    qint64 durationMs = 0;
    std::optional<MySrcImage_c> cover;
};

class SnvPlaybackEvents_c
{
public:
    // The player wants the next song (true: after a play error).
    static Streamzq_c<bool> &mustToNextSong();
    static Streamzq_c<PlaybackSrcShift_c> &srcAvailableShift();
    // The current song played to its end (its listen counts).
    static Streamzq_c<std::monostate> &played();
    // The media item, its duration and the playback state changed.
    static Streamzq_c<PlaybackMediaItem_c> &mediaItem();
    static Streamzq_c<qint64> &duration();
    static Streamzq_c<std::monostate> &playbackState();
    // A media longer than the long-media limit began (a server-matched lyric is dropped).
    static Streamzq_c<qint64> &longMediaDuration();
    // The music-animation value (0 when paused or stopped).
    static Streamzq_c<double> &musicAnimation();
};
