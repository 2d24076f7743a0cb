/*
 * Keeps a list of shared songs with two lookups beside it: how many entries hold a sid, and at
 * which places an audio hash occurs. Appending updates both lookups and removal rebuilds them, so
 * they must match m_entries after every change. Reading builds a fresh song from the shared one
 * and the entry's own values.
 */
#include "data/filed_songs.h"

#include "core/hash_growth.h"
#include "data/playlist_entity.h"
#include "data/song_list_index.h"

#include <QDateTime>

SnvFiledSongs_c::SnvFiledSongs_c(const QList<SongEntity_c> &songs)
{
    m_entries.reserve(songs.size());
    for (const SongEntity_c &s : songs)
        appendOwn(std::make_shared<const SongEntity_c>(s));
}

SongEntity_c SnvFiledSongs_c::at(qsizetype i) const
{
    const Entry_c &e = m_entries.at(i);
    if (e.own)
        return *e.song;
    // The shared song is const and may be filed elsewhere, so the entry's sid, identity and time
    // go onto a copy.
    SongEntity_c c = e.song->copyWith(e.sid);
    c.objectId = e.objectId;
    c.info.append_time = e.appendTime;
    return c;
}

QList<SongEntity_c> SnvFiledSongs_c::toList() const
{
    QList<SongEntity_c> out;
    out.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        out << at(i);
    return out;
}

bool SnvFiledSongs_c::growFor(qsizetype more)
{
    // Both calls run before the results are joined; a direct || would skip the second once the
    // first had grown.
    const bool sids = snvGrowHashFor(m_sids, more);
    const bool audio = snvGrowHashFor(m_audio, more);
    return sids || audio;
}

void SnvFiledSongs_c::index(const Entry_c &e, qsizetype at)
{
    // A count, because appendOwn takes sids as they come and two entries may hold the same one.
    ++m_sids[e.sid];
    m_audio.insert(SnvSongListIndex_c::audioHash(e.song->audio), at);
}

void SnvFiledSongs_c::reindex()
{
    m_sids.clear();
    m_audio.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        index(m_entries.at(i), i);
}

void SnvFiledSongs_c::appendOwn(std::shared_ptr<const SongEntity_c> song)
{
    Entry_c e;
    e.sid = song->sid;
    e.appendTime = song->info.append_time;
    e.objectId = song->objectId;
    e.own = true;
    // Moved last, as the lines above still read from song.
    e.song = std::move(song);
    index(e, m_entries.size());
    m_entries.append(std::move(e));
}

bool SnvFiledSongs_c::file(std::shared_ptr<const SongEntity_c> song, bool dedup)
{
    if (dedup) {
        const size_t key = SnvSongListIndex_c::audioHash(song->audio);
        // Equal hashes only narrow the search; contrastSongAudio decides whether the sources
        // really match.
        for (auto it = m_audio.constFind(key); it != m_audio.cend() && it.key() == key; ++it)
            if (PlaylistEntity_c::contrastSongAudio(m_entries.at(*it).song->audio, song->audio))
                return false;
    }
    Entry_c e;
    e.sid = SongEntity_c::randSid([this](qint64 sid) { return m_sids.contains(sid); });
    e.appendTime = QDateTime::currentSecsSinceEpoch();
    e.objectId = SongEntity_c::nextObjectId();
    e.song = std::move(song);
    // Indexed before the append, while size() is still the place the entry is about to take.
    index(e, m_entries.size());
    m_entries.append(std::move(e));
    return true;
}

void SnvFiledSongs_c::removeAt(qsizetype i)
{
    m_entries.removeAt(i);
    // Every later entry moves down by one, so the places stored in m_audio no longer fit. The
    // rebuild walks the whole list on each removal.
    reindex();
}
