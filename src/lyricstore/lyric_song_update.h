#pragma once
// The song information and lyric of a song that became current: 500 ms after its source opened
// (the playlist store's sourceOpened event) a missing name or artist is taken from the media tags
// and written back into its list, and its lyric is found and made current. Every step checks
// first that the song is still the current one.

#include "core/media_src/my_src.h"
#include "data/song_entity.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

struct PlaylistSourceOpened_c;

class LyricSongUpdate_c
{
public:
    // Finds and sets the lyric of the current song `sid` (the now-playing screen's reload passes
    // enableAutoGetLyric and enableCache false).
    static QCoro::Task<void> updateLyric(qint64 sid, std::optional<MySrc_c> audioSrc, bool enableExtendOutLyric,
                                         SongEntity_c song, std::optional<MySrc_c> playedSrc,
                                         bool enableAutoGetLyric = true, bool enableCache = true);
    // The whole step of a started song.
    static QCoro::Task<void> onSourceOpened(PlaylistSourceOpened_c opened);
    // Whether side-car lyrics are read for a drive kind (AliDrive, BaiduPan, Drive115, Webdav):
    // the drive modules install their option; true until they do.
    static std::function<bool(MySrcType_e)> &extendOutLyricOption();
    // The search text of a song for the automatic match (the lists' title analysis when built).
    static QString lyricSearchStr(const QString &name, const QString &artist, bool weakArtist = false);
    // Whether a song's artist counts as weak in a lyric search: its first source is a video-site
    // video, whose artist is only the uploader.
    static bool isWeakArtist(const SongEntity_c &song);
    // Whether a song name allows an automatic cloud match.
    static bool allowsAutoMatch(const QString &name);
};
