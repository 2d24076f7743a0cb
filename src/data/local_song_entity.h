#pragma once
// The local library as the last scan left it: one row per song (id = the song's sid).

#include "data/my_entity_db_base.h"
#include "data/song_entity.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LocalSongEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    std::optional<qint64> size;
    std::optional<qint64> duration;
    std::optional<QString> fileName;

    // A row for a song of the library: id = sid, size, duration and file name of its first
    // audio source, the payload its JSON text (computed when not given).
    static LocalSongEntityDB fromSong(const SongEntity_c &song, std::optional<QString> json = {});
    void updateData(const SongEntity_c &song, const QString &json, std::optional<qint64> duration = {},
                    std::optional<QString> fileName = {}, std::optional<qint64> size = {});
    const SongEntity_c *data() const;

    // Rows whose file name equals the name ignoring case; empty for an empty name.
    static QCoro::Task<QList<LocalSongEntityDB>> findByFileName(QString fileName);
    static QList<LocalSongEntityDB> findByFileNameSync(const QString &fileName);

    // Replaces the whole collection with the library's songs in one write transaction (a crash
    // leaves the old or the new library, never an empty one) and signs them into the play history,
    // on the database's writer.
    static QCoro::Task<void> saveLocalSonglist(QList<SongEntity_c> songs);
    static void replaceAllSync(const QList<LocalSongEntityDB> &rows);
    // An order the reading worker puts the songs in; `key` names it (empty: id order).
    struct ReadOrder
    {
        QString key;
        std::function<void(QList<SongEntity_c> &)> apply;
    };
    // The songs of the saved library in id order, or in `order`; rows without a song are skipped.
    static QCoro::Task<QList<SongEntity_c>> loadLocalSongs(ReadOrder order = {});
    // Starts reading the saved library on a worker for a loadLocalSongs soon after, which takes
    // these songs when it asks for the same order and the collection was not written since (else
    // it reads again). The read is dropped when the returned holder goes and no load took it.
    static std::shared_ptr<void> readAhead(ReadOrder order = {});

    QList<SnvCell> columnValues() const override;
    void setColumnValues(const QList<SnvCell> &c) override;

private:
    mutable std::shared_ptr<SongEntity_c> m_song;
    mutable bool m_tried = false;
};
