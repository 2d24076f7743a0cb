#pragma once
// Look-ups of other copies of a source in the library's collections: files with the same hashes
// (SongHashDB) and local songs with the same file name (LocalSongDB).

#include "core/media_src/my_src.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

class SrcLookups_c
{
public:
    // Paths of the song-hash rows matching either hash (lower case), in row order.
    static QCoro::Task<QStringList> pathsByHash(QString md5, QString sha1);
    // The first audio source of each local-library song with that file name, in row order.
    static QCoro::Task<QList<MySrc_c>> localSourcesByFileName(QString fileName);
};
