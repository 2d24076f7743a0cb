/*
 * Maps a row of file hashes to and from the cells of its table, and finds rows by either hash. The
 * column order set in collectionDef is shared state in effect: the two cell methods work by
 * position and must follow it. New rows go through fromCreate, which hands its values to
 * updateData on a default row.
 */
#include "data/song_hash_entity.h"

#include "core/text/string_util.h"
#include "data/db_managers.h"

using namespace Qt::StringLiterals;

const SnvCollectionDef &SongHashEntityDB::collectionDef()
{
    using T = SnvColumnDef::Type;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Adding or moving a column here means changing the order in columnValues and the cell numbers
    // in setColumnValues too.
    static const SnvCollectionDef def{u"SongHashDB"_s,
                                      {{u"duration"_s, T::Int},
                                       {u"hash1"_s, T::Text},
                                       {u"hash2"_s, T::Text},
                                       {u"icon"_s, T::Text},
                                       {u"path"_s, T::Text},
                                       {u"size"_s, T::Int}},
                                      {{u"path"_s}},
                                      {u"hash1"_s, u"hash2"_s},
                                      {}};
    return def;
}

QList<SnvCell> SongHashEntityDB::columnValues() const
{
    return {duration, hash1, hash2, icon, path, size};
}

void SongHashEntityDB::setColumnValues(const QList<SnvCell> &c)
{
    // value() gives a default cell past the end, so a short row does not read out of range. A cell
    // without a number becomes -1, the same "unknown" a new row starts with.
    duration = snvCellInt(c.value(0)).value_or(-1);
    hash1 = snvCellText(c.value(1)).value_or(QString(u""_s));
    hash2 = snvCellText(c.value(2)).value_or(QString(u""_s));
    icon = snvCellText(c.value(3)).value_or(QString(u""_s));
    path = snvCellText(c.value(4)).value_or(QString(u""_s));
    size = snvCellInt(c.value(5)).value_or(-1);
}

SongHashEntityDB SongHashEntityDB::fromCreate(std::optional<qint64> dur, std::optional<QString> md5,
                                              std::optional<QString> sha1, const QString &ic,
                                              const QString &p, std::optional<qint64> sz)
{
    SongHashEntityDB row;
    row.updateData(dur, md5, sha1, ic, p, sz);
    return row;
}

void SongHashEntityDB::updateData(std::optional<qint64> dur, std::optional<QString> md5,
                                  std::optional<QString> sha1, const QString &ic, const QString &p,
                                  std::optional<qint64> sz)
{
    // An absent size, duration or hash keeps what the row holds: a size of 500 stays 500 when none
    // is given. Path and icon are replaced on each call.
    if (sz)
        size = *sz;
    if (dur)
        duration = *dur;
    if (md5)
        hash1 = *md5;
    if (sha1)
        hash2 = *sha1;
    path = StringUtilzq_c::toUnixStandardPath(p);
    icon = ic;
    info.data = u""_s;
}

QList<SongHashEntityDB> SongHashEntityDB::findByHashSync(const std::optional<QString> &md5,
                                                         const std::optional<QString> &sha1)
{
    // An empty hash counts as absent. Rows with an unknown hash hold empty text, so searching for
    // it would match them all.
    const bool hasMd5 = md5 && !md5->isEmpty();
    const bool hasSha1 = sha1 && !sha1->isEmpty();
    if (!hasMd5 && !hasSha1)
        return {};
    // Conditions and binds grow in step, so each placeholder meets its own value. With both hashes
    // the text is "hash1" = ? OR "hash2" = ?, and a row agreeing on just one is returned too.
    QStringList conds;
    QList<SnvCell> binds;
    if (hasMd5) {
        conds << u"\"hash1\" = ?"_s;
        binds << md5->toLower();
    }
    if (hasSha1) {
        conds << u"\"hash2\" = ?"_s;
        binds << sha1->toLower();
    }
    return SnvDataBase::songHash->selectSync(conds.join(u" OR "_s), binds);
}

QCoro::Task<QList<SongHashEntityDB>> SongHashEntityDB::findByHash(std::optional<QString> md5,
                                                                  std::optional<QString> sha1)
{
    // There is no suspension point, so the search blocks the thread that runs this coroutine.
    co_return findByHashSync(md5, sha1);
}

JsonNode_c SongHashEntityDB::toJson() const
{
    // The info goes in as JSON text inside a string, not as a nested object.
    return JsonNode_c::object({{u"id"_s, id},
                               {u"hash1"_s, hash1},
                               {u"hash2"_s, hash2},
                               {u"path"_s, path},
                               {u"info"_s, info.toJson().toJsonText()}});
}
