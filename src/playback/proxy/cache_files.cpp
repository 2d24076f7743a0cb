/*
 * Maps between the paths of one cached source purely by their suffixes, and deletes the files
 * behind them. A path without a known suffix counts as the complete file, so parse has an answer
 * for any text and touches no disk.
 */
#include "playback/proxy/cache_files.h"

#include "playback/proxy/custom_http_client.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {
const QString kPart = u".part"_s;
const QString kMeta = u".metadata"_s;
} // namespace

CacheFileType CacheFileTypes::parse(const QString &path)
{
    // The comparison is case-sensitive and looks at the end only, so "a.part.metadata" is
    // metadata.
    if (path.endsWith(kMeta))
        return CacheFileType::metadata;
    if (path.endsWith(kPart))
        return CacheFileType::partial;
    return CacheFileType::complete;
}

QString CacheFileTypes::partialFile(const QString &path) { return path + kPart; }
QString CacheFileTypes::metaDataFile(const QString &path) { return path + kMeta; }
bool CacheFileTypes::isPartial(const QString &path) { return parse(path) == CacheFileType::partial; }
bool CacheFileTypes::isMetadata(const QString &path) { return parse(path) == CacheFileType::metadata; }

QString CacheFileTypes::completeFile(const QString &path)
{
    // Strips one suffix at most: "a.mp3.part" gives "a.mp3", while "a.part.metadata" gives
    // "a.part".
    switch (parse(path)) {
    case CacheFileType::metadata:
        return path.chopped(kMeta.size());
    case CacheFileType::partial:
        return path.chopped(kPart.size());
    case CacheFileType::complete:
        break;
    }
    return path;
}

QString CacheFileTypes::toString(CacheFileType type)
{
    switch (type) {
    case CacheFileType::partial:
        return u"CacheFileType.partial"_s;
    case CacheFileType::metadata:
        return u"CacheFileType.metadata"_s;
    case CacheFileType::complete:
        break;
    }
    return u"CacheFileType.complete"_s;
}

CacheFiles CacheFiles::fromFile(const QString &path)
{
    CacheFiles f;
    // Going back to the complete path first means that any of the three paths yields the same set;
    // "a.mp3.metadata" does not become "a.mp3.metadata.part".
    f.complete = CacheFileTypes::completeFile(path);
    f.partial = CacheFileTypes::partialFile(f.complete);
    f.metadata = CacheFileTypes::metaDataFile(f.complete);
    return f;
}

bool CacheFiles::deleteFiles() const
{
    bool any = false;
    for (const QString &path : files()) {
        if (!QFile::exists(path))
            continue;
        CustomHttpClientzq::log(u"Deleting cache file: "_s + path);
        // A file that cannot be removed does not stop the loop, so true does not mean that all of
        // them are gone.
        if (QFile::remove(path))
            any = true;
    }
    return any;
}
