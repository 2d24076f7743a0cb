#pragma once
// The local file system under the folder browser: one folder listed without descending (the kind
// of each entry follows links), the song made from a media file, and the deep walk that builds a
// whole tree. Listings and walks run on a worker thread (QtConcurrent); the walk follows a link to
// a folder once per canonical path, so link loops end, and stops when its cancel flag is set.

#include "folders/dir_entity.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct LocalDirEntry_c
{
    QString path;
    QString name;
    bool isDir = false;
    std::optional<qint64> size;
    std::optional<qint64> createdTime; // ms
    std::optional<qint64> changedTime; // ms
};

// A listing: the entries in listing order, or the error of the folder.
struct LocalListing_c
{
    QList<LocalDirEntry_c> entries;
    QStringList entryErrors; // entries skipped: "<path>: <error>"
    std::optional<QString> error;
};

struct LocalTreeOptions_c
{
    int maxDepth = 30; // levels below the root
    bool skipHidden = false; // names beginning with "."
    bool skipDollar = false; // names beginning with "$"
    std::shared_ptr<std::atomic_bool> cancel;
    std::shared_ptr<std::atomic_int> progress; // files seen so far
    std::function<bool(const QString &)> isMedia;
};

class LocalFolderIo_c
{
public:
    // On the calling thread.
    static LocalListing_c listSync(const QString &path);
    // On a worker thread.
    static QCoro::Task<LocalListing_c> list(QString path);

    // The nodes of a listing: folders and files (a file with a song when `isMedia` accepts its
    // name; sids 1000000, 1000001, ... in listing order), sorted Name, Asc; and the songs in
    // listing order.
    static std::pair<QList<MyDirPtr>, QList<SongEntity_c>> nodesOf(const QList<LocalDirEntry_c> &entries,
                                                                   const std::function<bool(const QString &)> &isMedia);
    static SongEntity_c songOf(const QString &path, const QString &fileName, qint64 sid);

    // The whole tree below `root` (its children and songs filled, each folder sorted Name, Asc).
    // Nothing when the root cannot be listed.
    static MyDirPtr walkTreeSync(const QString &root, const LocalTreeOptions_c &options);
    static QCoro::Task<MyDirPtr> walkTree(QString root, LocalTreeOptions_c options);
};
