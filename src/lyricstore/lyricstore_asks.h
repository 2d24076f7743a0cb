#pragma once
// What the lyric store asks of modules above it (see core/provider.h). Each names the module that
// answers; the default here is what the store does without it.

#include "core/provider.h"
#include "data/song_entity.h"

#include <QString>

#include <optional>

class QWidget;

struct LyricStoreAsks
{
    // The search text of a song's lyric from its name and artist (the lists' title analysis);
    // weakArtist when the artist is only a video's uploader. Without the lists: the trimmed name
    // and artist joined by a blank.
    static inline SnvProvider_c<QString(const QString &name, const QString &artist, bool weakArtist)> lyricSearchStr{
        "lyricSearchStr", "lists", [](const QString &name, const QString &artist, bool) {
            const QString n = name.trimmed();
            const QString a = artist.trimmed();
            return a.isEmpty() ? n : n + QLatin1Char(' ') + a;
        }};
    // The now-playing controls' compact progress block for a song (seek bar, times, play button),
    // shown by the time-adjust sheet. Without the now-playing module: no block.
    static inline SnvProvider_c<QWidget *(std::optional<SongEntity_c> song)> audioProgressHelp{
        "audioProgressHelp", "nowplaying", [](std::optional<SongEntity_c>) -> QWidget * { return nullptr; }};
};
