#pragma once
// Growing a hash ahead of its inserts. A QHash that grows rehashes every key it holds in one go:
// a large one filled on the loop (a library's indexes during a scan) is grown in a turn of its
// own before the inserts that would make it grow, and those inserts then rehash nothing.
//
//   if (snvGrowHashFor(index, batch.size()))
//       co_await nextTurn;   // the batch's inserts come after

#include <QtGlobal>

// Whether inserting `more` new keys into `hash` would make it grow.
template<typename H>
bool snvHashGrowsWith(const H &hash, qsizetype more)
{
    return more > 0 && hash.size() + more > hash.capacity();
}

// Makes room in `hash` for `more` new keys when they would make it grow; whether it grew.
template<typename H>
bool snvGrowHashFor(H &hash, qsizetype more)
{
    if (!snvHashGrowsWith(hash, more))
        return false;
    hash.reserve(hash.size() + more);
    return true;
}
