#pragma once
// The sids of the songs the playlist store makes from files: a scanned file joining the library
// and a file from outside (the command line, a later launch, a drop) joining the external list.
// Lists mark the playing song by its sid alone, so a library song and an outside song never share
// one. Both are drawn fresh, never the probe's placeholder 1000000 (which the first song of each
// would otherwise keep); a library song's sid is one that neither the library nor the list being
// played holds, an outside song's one that neither its list nor the library holds. Songs already
// stored keep their sids.

#include "data/playlist_entity.h"

#include <initializer_list>

class SnvSongSids_c
{
public:
    // A random sid from 1 to 2^31 - 1 that no song of the given lists has (their indexes answer).
    static qint64 fresh(std::initializer_list<const PlaylistEntity_c *> taken);
};
