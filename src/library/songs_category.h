#pragma once
// An index of the local library by one key (folder, artist or album): song id to its keys (the
// stored side, one settings row) and key to songs (rebuilt in memory from the library list).

#include "core/containers.h"
#include "data/filed_songs.h"
#include "data/song_entity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class SnvSongsCategory_c
{
public:
    explicit SnvSongsCategory_c(qint64 dbKey) : dbKey(dbKey) {}

    qint64 dbKey;
    IgnoreCaseMapzq_c<QStringList> sidFloders;
    IgnoreCaseMapzq_c<SnvFiledSongs_c> floderSongs;

    bool hasLoad() const { return !floderSongs.isEmpty(); }
    // Rebuilds both maps from the row and the library list; false when the row is unreadable.
    QCoro::Task<bool> loadFloders(QList<SongEntity_c> songs);
    // The same from a row text already read (nothing: no row).
    bool loadFlodersFromText(const std::optional<QString> &text, const QList<SongEntity_c> &songs);
    // Empties both maps and writes "{}" to the row.
    QCoro::Task<void> clear();
    void clearLoad();
    // Writes the id side to the row (its text made off the loop).
    QCoro::Task<void> saveSidFloders();
    // Files a copy of the song (fresh sid within the key) under the key; with dedup a song whose
    // sources the key already holds is not filed. The shared form files the one song object that
    // all its keys hold.
    void addSong(const SongEntity_c &song, const QString &key, bool dedup = false);
    void addSong(const std::shared_ptr<const SongEntity_c> &song, const QString &key, bool dedup = false);
    void removeSong(const SongEntity_c &song, const QString &key);
    // Makes room for `more` songs added to the index where they would make one of its large maps
    // grow: the map by song id, else one key of many songs. At most one map grows a call (a large
    // map's growth rehashes all its keys); whether one grew.
    bool growFor(qsizetype more);
};
