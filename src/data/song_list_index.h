#pragma once
// The sids and audio sources of a song list, kept beside the list: whether a sid is taken or a
// song's sources are in the list, in constant time. The owner tells the index of each song it
// appends; a list changed any other way (another size, storage, first or last sid than after the
// last change the index knows of: a removal, a new list, a sort) is indexed again on the next use.
//
//   index.sync(list);
//   if (!index.hasAudio(list, s.audio)) { list << s.copyWith(index.freshSid()); index.appended(list); }

#include "data/song_entity.h"

#include <QHash>
#include <QList>
#include <QMultiHash>

#include <optional>

class SnvSongListIndex_c
{
public:
    // Indexes the list again unless the index already stands for it (a const owner may call it).
    void sync(const QList<SongEntity_c> &list) const;
    // The list's last song was just appended to the list the index stood for.
    void appended(const QList<SongEntity_c> &list);
    void clear();
    // Room for `more` appended songs when they would make the index grow (see snvGrowHashFor);
    // whether it grew.
    bool growFor(qsizetype more);

    bool hasSid(qint64 sid) const { return m_sids.contains(sid); }
    // Whether a song of the list the index stands for has these sources
    // (PlaylistEntity_c::contrastSongAudio): only the songs at the places noted for their hash
    // are compared (a place holding a song of another hash, as after a sort, indexes the list again).
    bool hasAudio(const QList<SongEntity_c> &list, const QList<MySrc_c> &audio) const;
    // A random sid no song of the list has, the crude one when it is free (as SongEntity_c::randSid).
    qint64 freshSid(std::optional<qint64> crudeSid = {}) const;

    // A hash that sources equal by contrastSongAudio always share: their number, each one's type
    // and raw text (a WebDAV source's text has several forms that compare equal, so only its type).
    static size_t audioHash(const QList<MySrc_c> &audio);

private:
    struct Mark_c
    {
        qsizetype size = -1;
        const SongEntity_c *data = nullptr;
        qint64 firstSid = 0;
        qint64 lastSid = 0;
        bool operator==(const Mark_c &) const = default;
    };
    static Mark_c markOf(const QList<SongEntity_c> &list);
    void add(const SongEntity_c &song, qsizetype at) const;
    void rebuild(const QList<SongEntity_c> &list) const;

    mutable QHash<qint64, int> m_sids; // sid -> songs holding it
    mutable QMultiHash<size_t, qsizetype> m_audio; // audioHash -> places of the songs having it
    mutable Mark_c m_mark;
};
