#include "library/song_sids.h"

#include <QRandomGenerator>

#include <algorithm>

qint64 SnvSongSids_c::fresh(std::initializer_list<const QList<SongEntity_c> *> taken)
{
    const auto used = [&](qint64 sid) {
        return std::any_of(taken.begin(), taken.end(), [sid](const QList<SongEntity_c> *list) {
            return list && std::any_of(list->begin(), list->end(), [sid](const SongEntity_c &s) { return s.sid == sid; });
        });
    };
    qint64 sid = 0;
    do {
        sid = qint64(QRandomGenerator::global()->bounded(1u, 1u << 31));
    } while (used(sid));
    return sid;
}
