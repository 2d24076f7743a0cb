#pragma once
// The songs filed under one key of a library index (folder, artist or album). Each song is held
// once, shared by every key and list copy that files it; an entry keeps what the song's copy
// under the key has of its own (its sid within the key, the time it was filed, its identity).
// The songs are given out as copies.
//
//   auto song = std::make_shared<const SongEntity_c>(librarySong);
//   folders[key].file(song, false);   // as PlaylistEntity_c::cAddSongs(list, {librarySong})

#include "data/song_entity.h"

#include <QHash>
#include <QList>
#include <QMultiHash>

#include <memory>
#include <optional>

class SnvFiledSongs_c
{
public:
    SnvFiledSongs_c() = default;
    // The songs themselves, each filed as it is (as appendOwn).
    SnvFiledSongs_c(const QList<SongEntity_c> &songs);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The song at a place as the list holds it (a copy).
    SongEntity_c at(qsizetype i) const;
    QList<SongEntity_c> toList() const;
    qint64 sidAt(qsizetype i) const { return m_entries.at(i).sid; }
    const QList<MySrc_c> &audioAt(qsizetype i) const { return m_entries.at(i).song->audio; }

    // Appends the song itself: its sid, identity and times are the song's own.
    void appendOwn(std::shared_ptr<const SongEntity_c> song);
    // Appends a copy of the song as PlaylistEntity_c::cAddSongs does: a sid that no song of the
    // list has and append_time now; with dedup nothing when a song of the list has the same
    // sources. Whether it appended.
    bool file(std::shared_ptr<const SongEntity_c> song, bool dedup);
    void removeAt(qsizetype i);
    // Room for `more` filed songs when they would make the key's index grow (see
    // snvGrowHashFor); whether it grew.
    bool growFor(qsizetype more);

private:
    struct Entry_c
    {
        std::shared_ptr<const SongEntity_c> song;
        qint64 sid = -1;
        std::optional<qint64> appendTime;
        quint64 objectId = 0;
        bool own = false; // the song itself, not a copy filed under the key
    };
    void index(const Entry_c &e, qsizetype at);
    void reindex();

    QList<Entry_c> m_entries;
    QHash<qint64, int> m_sids;                     // sid -> entries holding it
    QMultiHash<size_t, qsizetype> m_audio;          // SnvSongListIndex_c::audioHash -> places
};
