#pragma once
// Resolution of a music-cloud file (a MyId source whose text is the 73-character file id) to its
// temporary playback URL: the row of the MyId kind in the source-type table.

#include "data/src_type_table.h"

class MusicCloudResolve_c
{
public:
    static constexpr int fileIdLength = 73;
    // The URL stays valid until its "t" query value (seconds) plus this.
    static constexpr qint64 urlLifetime = 10800;
    static QCoro::Task<std::optional<SongSrcCacheValue_c>> resolve(MySrc_c src);
};
