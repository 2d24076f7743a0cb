#pragma once
// Play history (one row per song) and folder visit history (one row per list kind and path).

#include "data/my_entity_db_base.h"
#include "data/song_entity.h"
#include "data/str_hash30.h"

#include <QHash>

#include <qcoro/qcorotask.h>

class SnvTable;

#include <memory>
#include <optional>


class HistorySongEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    static constexpr qint64 noAudioId = 2011;

    qint64 count = 0;
    std::optional<qint64> pid;

    // The row's song: the one given to the last update, else the payload decoded once.
    const SongEntity_c *data() const;
    // Keeps the song and sets the payload to the text, or to the song's JSON.
    void updateData(const SongEntity_c &song, const std::optional<QString> &json);

    // Derived search fields, computed from the row's song.
    QStringList keywords() const;
    QStringList artist() const;
    std::optional<QString> album() const;

    // Counts one play; the new count.
    static QCoro::Task<qint64> addPlay(SongEntity_c song, std::optional<QString> json, qint64 id, qint64 pid);
    // Records songs without counting a play, in one write transaction (the asynchronous form on
    // the database's writer).
    static QCoro::Task<void> addListSign(QList<QPair<SongEntity_c, std::optional<QString>>> songs, qint64 pid);
    static void addListSignSync(const QList<QPair<SongEntity_c, std::optional<QString>>> &songs, qint64 pid);
    // The same on a given connection's table of this collection (the database's writer).
    static void addListSignOn(SnvTable &table, const QList<QPair<SongEntity_c, std::optional<QString>>> &songs,
                              qint64 pid);
    // The row id of a song: strHash30 of its first audio source's key, 2011 without audio.
    static qint64 idOfSong(const SongEntity_c &song);

    // Queries of the history pages.
    static QList<HistorySongEntityDB> loadRecent(int limit = 100);
    static QList<HistorySongEntityDB> loadMostPlayed(int limit = 100);
    // Rows having a keyword that starts with one of the first 11 words of the text.
    static QList<HistorySongEntityDB> searchKeywords(const QString &text, int limit = 50);
    // Rows of an album: the name, trimmed, simplified and stripped of edge punctuation.
    static QList<HistorySongEntityDB> loadAlbum(const std::optional<QString> &album, int limit = 1000);
    // Rows having, for every artist, an artist element equal to one of its names (the artist and
    // its aliases).
    static QList<HistorySongEntityDB> loadArtists(const QList<QStringList> &artists, int limit = 1000);

    // Words by Unicode word segmentation that contain a letter or a digit, in text order.
    static QStringList splitWords(const QString &text);

    JsonNode_c toJson() const override;

    QList<SnvCell> columnValues() const override;
    void setColumnValues(const QList<SnvCell> &c) override;
    QList<QStringList> listValues() const override;

private:
    friend class HistorySongListSigner_c;
    static void addListSignIn(SnvTable &table, const QList<QPair<SongEntity_c, std::optional<QString>>> &songs,
                              qint64 pid);
    mutable std::shared_ptr<SongEntity_c> m_song;
    mutable bool m_tried = false;
};

// Signs songs into the play history as addListSignOn does, inside the caller's write transaction
// on the table, reading and writing a slice of rows at a time: a large list never has all its rows
// in memory at once. Each song's row is taken as it was before the first sign (a song given twice
// is signed twice from that row, the later one written last).
class HistorySongListSigner_c
{
public:
    // `ids`: the row ids (idOfSong) of all the songs that will be added.
    HistorySongListSigner_c(SnvTable &table, const QList<qint64> &ids, qint64 pid);
    // The song is read until its row is written (by a later add or write).
    void add(const SongEntity_c &song, const std::optional<QString> &json);
    // Writes the rows of the songs added since the last write.
    void write();

private:

    static constexpr qsizetype sliceSize = 256;
    SnvTable &m_table;
    qint64 m_pid;
    // Ids given more than once: their rows before any sign (none: no row).
    QHash<qint64, std::optional<HistorySongEntityDB>> m_repeated;
    QList<qint64> m_ids;
    QList<const SongEntity_c *> m_songs;
    QList<std::optional<QString>> m_jsons;
};

class HistoryInfoEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    qint64 type = 0;
    QString path;
    qint64 runtimeUseTime = -1;
    qint64 time = -1; // seconds

    static HistoryInfoEntityDB fromCreate(const QString &path, qint64 runtimeUseTime, qint64 time,
                                          std::optional<qint64> type = {});
    void updateData(const QString &path, qint64 runtimeUseTime, qint64 time,
                    std::optional<qint64> type = {});
    static QCoro::Task<std::optional<HistoryInfoEntityDB>> findByTypeAndPath(QString path, qint64 type);
    JsonNode_c toJson() const override;

    QList<SnvCell> columnValues() const override;
    void setColumnValues(const QList<SnvCell> &c) override;
};
