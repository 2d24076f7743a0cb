#pragma once
// A file cache under the cache location: the audio cache (flag 1, "sonapp/audio") holds one
// folder per local cache id with the caching proxy's files; the image cache (flag 2,
// "sonapp/image") holds covers named by source key. FileCacheDB keeps one use record per id.
// The folders are private to the user (SnvPrivateFolder_c): one that is a link or someone
// else's is refused, and the cache then holds nothing.
//
// Local cache id = stringHashCode(SongEntity_c::audioSrcToKey(source)): a stored format (folder
// names and record ids), never to be changed.

#include "core/system/private_folder.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class MySrc_c;

// The 30-bit hash of a text, 1..1073741823 ("abc" -> 756227931, "" -> 1).
int stringHashCode(const QString &text);

// What the record of an id gives: the files of its cache entry or of the local folder it points
// at, or the one local file it points at (a download, an upload's source), which is the media
// whatever its name.
struct SnvCachedFiles_c
{
    QStringList files;
    bool linkedFile = false;
};

// Where the caches go: `base` holds their folders. The folders from below `root` on are the
// program's own, made private and checked; `root` is the user's (the cache home, or the folder
// picked in the settings, then equal to `base`).
struct SnvCachePlace_c
{
    QString root;
    QString base;

    // <base>/<relative>, made and checked from below root on.
    SnvPrivateFolder_c folder(const QString &relative) const;
};

class SnvFileCacheManager_c
{
public:
    // place answers the cache location (SrcStore::cachePlace); inUse the entry names (local cache
    // ids) being streamed, which the trims leave alone.
    SnvFileCacheManager_c(int flag, QString dirName, std::function<SnvCachePlace_c()> place,
                          std::function<QStringList()> inUse = {});

    const int flag;
    const QString dirName; // relative, e.g. "sonapp/audio"

    static int localCacheIdOf(const MySrc_c &src);
    // True for the kinds whose streams are cached (the source-type table's cacheable).
    static bool isCachedType(const MySrc_c &src);

    // Creates the folder; false (logged) when it cannot or it is refused.
    QCoro::Task<bool> onInit();
    // The folder, made when missing; "" when it is refused (logged once per folder).
    QString getCacheDirPath() const;
    // <folder>/<id>; "" for an id that is absolute, has ".." or leads outside the folder through links.
    QString getPathByLocalCacheId(const QString &idText) const;
    QString getPathByAudioSrc(const QString &key) const;
    // <folder>/<id>/<fileName> for a cached type, recording a use of the id; nothing otherwise.
    std::optional<QString> getToCacheDirFile(int id, const MySrc_c &src, const QString &fileName);
    // Records a use of the id with `srcText` as its data, except that a cache entry's source
    // (LocalCacheId) never replaces a record that points at an existing local file or folder.
    QCoro::Task<void> addUse(qint64 id, QString srcText);
    // The data a record keeps when a use with `incoming` is recorded on `stored`.
    static QString keptRecordData(const std::optional<QString> &stored, const QString &incoming);
    QCoro::Task<std::optional<SnvCachedFiles_c>> getCachedFiles(qint64 id);
    // getCachedFiles' file list.
    QCoro::Task<std::optional<QStringList>> getCacheFilelist(qint64 id);
    // Deletes the entries (and records) not used since deadlineMs.
    QCoro::Task<void> subCacheByTime(qint64 deadlineMs);
    // Starts the size trim on a worker; `done` (optional) gets the deleted count on the loop.
    void subCacheBySize(qint64 limit, std::function<void(std::optional<int>)> done = {});
    // Empties the folder and drops its rows, except rows that lead to a file saved elsewhere.
    QCoro::Task<void> clearCache();
    // Whether a row's data is a Local source of an existing file outside `cacheFolder`.
    static bool leadsOutsideCache(const std::optional<QString> &data, const QString &cacheFolder);
    QCoro::Task<qint64> getSize();

    // The worker body of the size trim: when the regular files under `folder` reach `limit`,
    // deletes the first int((size - limit/2) / size * n) of its n direct entries (listing order),
    // never an entry named in `inUse`. Answers the count, or nothing below the limit.
    static std::optional<int> cSubCacheByLimitSize(const QString &folder, qint64 limit, const QStringList &inUse = {});

private:
    QStringList inUse() const;

    std::function<SnvCachePlace_c()> m_place;
    std::function<QStringList()> m_inUse;
    mutable QMutex m_checkMutex;
    mutable QString m_checked; // the folder last found usable
    mutable QString m_checkedCanonical; // its canonical path, once asked for
    mutable QString m_refusedLogged;
};
