/*
 * Queries the library for other copies of a source, by hash or by file name, and gives an empty
 * list while the database is closed.
 */
#include "playback/src_lookups.h"

#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/song_hash_entity.h"

QCoro::Task<QStringList> SrcLookups_c::pathsByHash(QString md5, QString sha1)
{
    QStringList out;
    if (!SnvDataBase::isOpen())
        co_return out;
    // Named arguments: GCC 12 destroys temporaries of a co_await expression twice.
    std::optional<QString> m;
    // An empty hash stays nullopt, so it is not searched for as a text of its own.
    std::optional<QString> s;
    if (!md5.isEmpty())
        m = md5.toLower();
    if (!sha1.isEmpty())
        s = sha1.toLower();
    const auto rows = co_await SongHashEntityDB::findByHash(m, s);
    for (const auto &row : rows)
        out << row.path;
    co_return out;
}

QCoro::Task<QList<MySrc_c>> SrcLookups_c::localSourcesByFileName(QString fileName)
{
    QList<MySrc_c> out;
    if (!SnvDataBase::isOpen())
        co_return out;
    const auto rows = co_await LocalSongEntityDB::findByFileName(fileName);
    for (const auto &row : rows) {
        // Rows without a song or without audio sources are skipped, so the result can be shorter
        // than the rows found.
        const SongEntity_c *song = row.data();
        if (song && !song->audio.isEmpty())
            out << song->audio.first();
    }
    co_return out;
}
