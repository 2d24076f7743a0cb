/*
 * Draws random sids until one is free in all the given lists.
 */
#include "library/song_sids.h"

#include <QRandomGenerator>

#include <algorithm>

qint64 SnvSongSids_c::fresh(std::initializer_list<const PlaylistEntity_c *> taken)
{
    // The indexes are synced first because the test below asks them, not the songs; null lists are
    // skipped.
    for (const PlaylistEntity_c *list : taken)
        if (list)
            list->songIndex.sync(list->song);
    const auto used = [&](qint64 sid) {
        return std::any_of(taken.begin(), taken.end(),
                           [sid](const PlaylistEntity_c *list) { return list && list->songIndex.hasSid(sid); });
    };
    qint64 sid = 0;
    do {
        // The upper bound is exclusive and 0 is never drawn.
        sid = qint64(QRandomGenerator::global()->bounded(1u, 1u << 31));
    } while (used(sid));
    return sid;
}
