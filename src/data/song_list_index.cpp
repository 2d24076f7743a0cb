/*
 * Keeps a count of sids and a table of places by audio hash in step with a song list owned
 * elsewhere. A small mark taken from the list tells sync whether the tables still fit; appended
 * adds one song, and a mismatch leads to a full rebuild. The tables and the mark are mutable so
 * that const lookups can rebuild them.
 */
#include "data/song_list_index.h"

#include "core/hash_growth.h"
#include "data/playlist_entity.h"

SnvSongListIndex_c::Mark_c SnvSongListIndex_c::markOf(const QList<SongEntity_c> &list)
{
    // Empty lists share one mark whatever their storage. A cleared index has size -1, so it
    // differs even from an empty list.
    if (list.isEmpty())
        return Mark_c{0, nullptr, 0, 0};
    return Mark_c{list.size(), list.constData(), list.constFirst().sid, list.constLast().sid};
}

void SnvSongListIndex_c::add(const SongEntity_c &song, qsizetype at) const
{
    ++m_sids[song.sid];
    m_audio.insert(audioHash(song.audio), at);
}

void SnvSongListIndex_c::rebuild(const QList<SongEntity_c> &list) const
{
    m_sids.clear();
    m_audio.clear();
    m_sids.reserve(list.size());
    m_audio.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        add(list.at(i), i);
    m_mark = markOf(list);
}

void SnvSongListIndex_c::sync(const QList<SongEntity_c> &list) const
{
    if (markOf(list) != m_mark)
        rebuild(list);
}

void SnvSongListIndex_c::appended(const QList<SongEntity_c> &list)
{
    // The append may have moved the storage, so the data pointer is not compared here. From 4
    // songs to 5, the mark must say 4 and the first sid must be unchanged.
    const bool follows = !list.isEmpty() && m_mark.size == list.size() - 1
                         && (m_mark.size == 0 || m_mark.firstSid == list.constFirst().sid);
    if (!follows) {
        rebuild(list);
        return;
    }
    add(list.constLast(), list.size() - 1);
    m_mark = markOf(list);
}

bool SnvSongListIndex_c::growFor(qsizetype more)
{
    // Both calls are made before the test; a short-circuiting || would leave the second table
    // ungrown.
    const bool sids = snvGrowHashFor(m_sids, more);
    const bool audio = snvGrowHashFor(m_audio, more);
    return sids || audio;
}

void SnvSongListIndex_c::clear()
{
    m_sids.clear();
    m_audio.clear();
    m_mark = Mark_c{};
}

bool SnvSongListIndex_c::hasAudio(const QList<SongEntity_c> &list, const QList<MySrc_c> &audio) const
{
    const size_t key = audioHash(audio);
    // A stale place causes one rebuild and a second look. The loop is left before rebuild, which
    // clears the table being walked.
    for (int pass = 0; pass < 2; ++pass) {
        bool stale = false;
        for (auto it = m_audio.constFind(key); it != m_audio.cend() && it.key() == key; ++it) {
            const qsizetype at = *it;
            if (at >= list.size() || audioHash(list.at(at).audio) != key) {
                stale = true;
                break;
            }
            if (PlaylistEntity_c::contrastSongAudio(list.at(at).audio, audio))
                return true;
        }
        if (!stale)
            return false;
        rebuild(list);
    }
    return false;
}

qint64 SnvSongListIndex_c::freshSid(std::optional<qint64> crudeSid) const
{
    return SongEntity_c::randSid([this](qint64 sid) { return hasSid(sid); }, crudeSid);
}

size_t SnvSongListIndex_c::audioHash(const QList<MySrc_c> &audio)
{
    QtPrivate::QHashCombine combine;
    size_t h = qHash(audio.size());
    for (const MySrc_c &a : audio) {
        h = combine(h, int(a.type()));
        if (a.type() != MySrcType_e::Webdav)
            h = combine(h, a.src);
    }
    return h;
}
