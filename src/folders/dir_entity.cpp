/*
 * Sorts a folder's entries, merges loaded pages into a node, gathers the songs below it and walks
 * its tree. The walks use a growing work list: a visited folder adds its loaded sub-folders to the
 * end, so one level is finished before the next begins unless the visitor replaces the list. Only
 * children already in memory are followed; nothing here loads a folder. Song gathering rests on
 * the synchronous walk, and playlist grouping on song gathering.
 */
#include "folders/dir_entity.h"

#include "core/text/string_util.h"

#include <algorithm>
#include <numeric>
#include <vector>

void MyDirEntity_c::setContext(const QString &key, const QVariant &value)
{
    if (!context)
        context.emplace();
    context->insert(key, value);
}

namespace {

// Missing keys first, then the smaller.
int dirEntityCompareNullable(const std::optional<qint64> &a, const std::optional<qint64> &b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

// A missing time falls back to the other one, so a node counts as missing only when it has
// neither.
std::optional<qint64> dirEntityCreatedKey(const MyDirEntity_c &n) { return n.createdTime ? n.createdTime : n.changedTime; }
std::optional<qint64> dirEntityChangedKey(const MyDirEntity_c &n) { return n.changedTime ? n.changedTime : n.createdTime; }

} // namespace

QList<MyDirPtr> &MyDirEntity_c::sortList(QList<MyDirPtr> &list, std::optional<MyListSortConfig_c> config)
{
    const MyListSortConfig_c c = config.value_or(MyListSortConfig_c());
    // The sign turns the key comparison, not the folder rule. Sizes 5 and 9 compare as -1; under
    // Desc that becomes 1, which is not below 0, so 9 goes first. Missing keys turn too and end up
    // last under Desc.
    const int sign = c.order == MySortOrder_e::Desc ? -1 : 1;
    using T = SnvLocalFileSortType_e;
    if (c.type == T::Artist || c.type == T::Album || c.type == T::Rand)
        return list;
    const auto kindLess = [](const MyDirPtr &a, const MyDirPtr &b) -> std::optional<bool> {
        if (a->type != b->type)
            return a->type == MyDirType_e::Dir;
        return std::nullopt;
    };
    if (c.type == T::Name || c.type == T::FileName) {
        // Natural order with each key prepared once.
        std::vector<ExtendSortKey> keys;
        keys.reserve(size_t(list.size()));
        for (const MyDirPtr &n : list)
            keys.emplace_back(n->name);
        // Positions are sorted instead of nodes, so the keys, stored by original position, stay
        // matched to their nodes.
        std::vector<int> idx(size_t(list.size()));
        std::iota(idx.begin(), idx.end(), 0);
        std::sort(idx.begin(), idx.end(), [&](int ia, int ib) {
            if (const auto k = kindLess(list[ia], list[ib]))
                return *k;
            return sign * ExtendSortKey::compare(keys[size_t(ia)], keys[size_t(ib)]) < 0;
        });
        QList<MyDirPtr> sorted;
        sorted.reserve(list.size());
        for (int i : idx)
            sorted.append(list[i]);
        list = std::move(sorted);
        return list;
    }
    std::function<std::optional<qint64>(const MyDirEntity_c &)> key;
    if (c.type == T::CreatedTime || c.type == T::AppendTime)
        key = dirEntityCreatedKey;
    else if (c.type == T::ChangedTime)
        key = dirEntityChangedKey;
    else
        key = [](const MyDirEntity_c &n) { return n.size; };
    std::sort(list.begin(), list.end(), [&](const MyDirPtr &a, const MyDirPtr &b) {
        if (const auto k = kindLess(a, b))
            return *k;
        return sign * dirEntityCompareNullable(key(*a), key(*b)) < 0;
    });
    return list;
}

void MyDirEntity_c::putPage(const QList<MyDirPtr> &nodes, bool append)
{
    QList<SongEntity_c> pageSongs;
    for (const MyDirPtr &n : nodes)
        if (n->song)
            pageSongs << *n->song;
    // With nothing loaded yet, an append is a plain first fill. The songs then hold a list,
    // perhaps an empty one, and are no longer none.
    if (!append || !children) {
        children = nodes;
        songs = pageSongs;
        return;
    }
    children = *children + nodes;
    songs = songs.value_or(QList<SongEntity_c>()) + pageSongs;
}

QList<SongEntity_c> MyDirEntity_c::getAllChildSongs() const
{
    QList<SongEntity_c> out;
    if (type == MyDirType_e::File)
        return out;
    if (songs)
        out += *songs;
    if (!children)
        return out;
    // The walk starts at the direct children, as this node's own songs are already in. A file's
    // single song is not added here; it counts only through its folder's songs.
    MyDirWalk_c::foreachDir(*children, [&out](const MyDirPtr &n, QList<MyDirPtr> &) {
        if (n->songs)
            out += *n->songs;
        return std::pair<bool, std::optional<QList<MyDirPtr>>>(false, std::nullopt);
    });
    return out;
}

std::optional<SnvDirGroups> MyDirEntity_c::createDirList(const std::optional<QList<MyDirPtr>> &list, const ListenerMaker &maker)
{
    if (!list || list->isEmpty())
        return std::nullopt;
    SnvDirGroups out;
    for (const MyDirPtr &n : *list) {
        const QList<SongEntity_c> songs = n->getAllChildSongs();
        if (songs.isEmpty())
            continue;
        QPair<std::optional<JsonNode_c>, QList<SongEntity_c>> v(maker ? maker(n) : std::nullopt, songs);
        auto same = std::find_if(out.begin(), out.end(), [&](const auto &e) { return e.first == n->name; });
        // The later node takes over the value but keeps the earlier one's place.
        if (same != out.end())
            same->second = v;
        else
            out.append({n->name, v});
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

void MyDirWalk_c::foreachDir(QList<MyDirPtr> work, const Visit &visit)
{
    // The size is read anew on each turn because the list grows. A replacement does not reset the
    // index: one given at position 0 is read on from position 1.
    for (qsizetype i = 0; i < work.size(); ++i) {
        const MyDirPtr node = work[i];
        auto [stop, replace] = visit(node, work);
        if (stop)
            return;
        if (replace)
            work = std::move(*replace);
        if (node->isDir() && node->children)
            for (const MyDirPtr &c : *node->children)
                if (c->isDir())
                    work.append(c);
    }
}

// The list and the visitor are taken by value, so they live in the coroutine while it is
// suspended.
QCoro::Task<> MyDirWalk_c::foreachDirAsync(QList<MyDirPtr> work, VisitAsync visit, std::optional<int> maxFloor)
{
    // levelEnd: the index where the next level starts.
    int level = 0;
    qsizetype levelEnd = work.size();
    for (qsizetype i = 0; i < work.size(); ++i) {
        if (i >= levelEnd) {
            ++level;
            levelEnd = work.size();
        }
        // Checked before the visit: a maxFloor of 0 visits nothing, 1 only the given entries. With
        // entries a and b and one sub-folder under a, levelEnd is 2, so index 2 opens level 1 and
        // levelEnd becomes 3.
        if (maxFloor && level >= *maxFloor)
            co_return;
        const MyDirPtr node = work[i];
        auto step = visit(node, work);
        auto [stop, replace] = co_await std::move(step);
        if (stop)
            co_return;
        if (replace) {
            work = std::move(*replace);
            levelEnd = std::min(levelEnd, work.size());
        }
        if (node->isDir() && node->children)
            for (const MyDirPtr &c : *node->children)
                if (c->isDir())
                    work.append(c);
    }
}
