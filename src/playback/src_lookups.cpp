#include "playback/src_lookups.h"

#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/song_hash_entity.h"

QCoro::Task<QStringList> SrcLookups_c::pathsByHash(QString md5, QString sha1)
{
    QStringList out;
    if (!SnvDataBase::isOpen())
        co_return out;
    const auto rows = co_await SongHashEntityDB::findByHash(
        md5.isEmpty() ? std::nullopt : std::optional<QString>(md5.toLower()),
        sha1.isEmpty() ? std::nullopt : std::optional<QString>(sha1.toLower()));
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
        const SongEntity_c *song = row.data();
        if (song && !song->audio.isEmpty())
            out << song->audio.first();
    }
    co_return out;
}
