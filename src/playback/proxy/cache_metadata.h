#pragma once
// The metadata of one cached source: its files, its URL and the kept response headers.
// Replaced, not changed: copyWith gives a new value.

#include "playback/proxy/cache_files.h"
#include "playback/proxy/cached_response_headers.h"

#include <QUrl>

#include <optional>

class CacheMetadata
{
public:
    CacheFiles files;
    QUrl sourceUrl;
    std::optional<CachedResponseHeaders> headers;

    // Reads the metadata file (when it exists), else made-up headers of the complete file.
    // Throws CacheStreamError when the metadata file is not a JSON object.
    static CacheMetadata construct(const CacheFiles &files, const QUrl &sourceUrl);
    // The headers kept in a metadata file's bytes; throws when the text is not a JSON object.
    static std::optional<CachedResponseHeaders> parseMetadataJson(const QByteArray &bytes);

    CacheMetadata copyWith(std::optional<CachedResponseHeaders> next) const;
    CacheMetadata withoutHeaders() const;
    QJsonObject toJson() const;
    // Writes the metadata file whole (through a temporary file); false when that failed.
    bool save() const;

    std::optional<qint64> sourceLength() const { return headers ? headers->sourceLength() : std::nullopt; }
    bool acceptsRangeRequests() const { return headers && headers->acceptsRangeRequests(); }
    bool isComplete() const;
    // 1.0 complete, a fraction of the partial file, or none; renames a finished partial file
    // and deletes one that cannot be resumed.
    std::optional<double> cacheProgress() const;
};
