#pragma once
// The folder-tree node every folder browser shows (local folders, the library's folder, artist and
// album groups, drives), its kind, the order of a folder's entries and the walks over a subtree.
// Nodes are shared and compared by identity: a folder holds its loaded children, a file may hold
// the song made from it, a folder the songs of its files.

#include "data/song_entity.h"
#include "folders/list_sort_config.h"
#include "lists/song_append.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Dir is ordered before File.
enum class MyDirType_e { Dir, File };

class MyDirEntity_c;
using MyDirPtr = std::shared_ptr<MyDirEntity_c>;

class MyDirEntity_c
{
public:
    MyDirEntity_c(QString path, QString name, MyDirType_e type) : path(std::move(path)), name(std::move(name)), type(type) {}
    static MyDirPtr make(QString path, QString name, MyDirType_e type)
    {
        return std::make_shared<MyDirEntity_c>(std::move(path), std::move(name), type);
    }

    QString path;
    QString name;
    std::optional<QHash<QString, QVariant>> context;
    MyDirType_e type;
    std::optional<double> scrollOffset; // pixels, never stored
    std::optional<MySrcImage_c> image;
    std::optional<SongEntity_c> song;
    std::optional<QList<MyDirPtr>> children; // none: not loaded
    std::optional<QList<SongEntity_c>> songs;
    std::optional<QList<MyDirPtr>> newSongs;
    std::optional<qint64> size;        // bytes
    std::optional<qint64> createdTime; // ms since the epoch
    std::optional<qint64> changedTime; // ms since the epoch

    bool isDir() const { return type == MyDirType_e::Dir; }
    bool isFile() const { return type == MyDirType_e::File; }

    void setContext(const QString &key, const QVariant &value);
    // The value under the key when it holds a T.
    template<typename T>
    std::optional<T> getContext(const QString &key) const
    {
        if (!context)
            return std::nullopt;
        const auto it = context->constFind(key);
        if (it == context->constEnd() || it->metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return it->template value<T>();
    }

    // Sorts in place and answers the list: folders before files in both directions; Name and
    // FileName by natural order, times and size as nullable numbers (missing first); Artist, Album
    // and Rand leave the list as it is. None: Name, Asc.
    static QList<MyDirPtr> &sortList(QList<MyDirPtr> &list, std::optional<MyListSortConfig_c> config = std::nullopt);

    // The folder's own songs, then those of its loaded sub-folders breadth first; empty for a file.
    QList<SongEntity_c> getAllChildSongs() const;
    // Takes one loaded page of entries: appended to what is loaded when `append` and something is,
    // else in its place; the songs follow the entries that carry one.
    void putPage(const QList<MyDirPtr> &nodes, bool append);

    // One playlist per chosen folder: name -> (source binding or none, all songs below), for
    // every node with songs, in node order (a later node of the same name replaces the earlier).
    // None when no node has songs.
    using ListenerMaker = std::function<std::optional<JsonNode_c>(const MyDirPtr &)>;
    static std::optional<SnvDirGroups> createDirList(const std::optional<QList<MyDirPtr>> &list, const ListenerMaker &maker);
};

// The breadth-first walks over folders. The visitor gets (node, work list) and answers (stop,
// replacement work list or none).
class MyDirWalk_c
{
public:
    using Visit = std::function<std::pair<bool, std::optional<QList<MyDirPtr>>>(const MyDirPtr &, QList<MyDirPtr> &)>;
    using VisitAsync = std::function<QCoro::Task<std::pair<bool, std::optional<QList<MyDirPtr>>>>(MyDirPtr, QList<MyDirPtr> &)>;

    static void foreachDir(QList<MyDirPtr> work, const Visit &visit);
    // The given entries are level 0; with maxFloor the walk ends at the first entry of that level.
    static QCoro::Task<> foreachDirAsync(QList<MyDirPtr> work, VisitAsync visit, std::optional<int> maxFloor = std::nullopt);
};
