/*
 * Loads, saves and judges what is known about one cached source. Headers come from the metadata
 * file, or failing that from the complete file itself, and they supply the length and range
 * support that cacheProgress compares with the files on disk. Values are copied rather than
 * changed, but save and cacheProgress do alter the disk.
 */
#include "playback/proxy/cache_metadata.h"

#include "core/log_redact.h"
#include "playback/proxy/cache_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>

using namespace Qt::StringLiterals;

std::optional<CachedResponseHeaders> CacheMetadata::parseMetadataJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw CacheStreamError(u"FormatException: "_s + error.errorString());
    if (!doc.isObject())
        throw CacheStreamError(u"FormatException: metadata is not a JSON object"_s);
    // A missing "headers" key is not an error: the undefined value is no object, so the result is
    // empty.
    return CachedResponseHeaders::fromJson(doc.object().value(u"headers"_s));
}

CacheMetadata CacheMetadata::construct(const CacheFiles &files, const QUrl &sourceUrl)
{
    CacheMetadata m;
    m.files = files;
    m.sourceUrl = sourceUrl;
    QFile file(files.metadata);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw CacheStreamError(u"FileSystemException: cannot open "_s + files.metadata);
        m.headers = parseMetadataJson(file.readAll());
    }
    // Also reached when the metadata file was readable but held no headers object.
    if (!m.headers)
        m.headers = CachedResponseHeaders::fromFile(files.complete);
    return m;
}

CacheMetadata CacheMetadata::copyWith(std::optional<CachedResponseHeaders> next) const
{
    CacheMetadata m = *this;
    // An empty argument keeps the present headers, which is why dropping them needs
    // withoutHeaders.
    if (next)
        m.headers = std::move(next);
    return m;
}

CacheMetadata CacheMetadata::withoutHeaders() const
{
    CacheMetadata m = *this;
    m.headers.reset();
    return m;
}

QJsonObject CacheMetadata::toJson() const
{
    // The URL is written for reference only; its query values may be tokens.
    QJsonObject obj{{u"Url"_s, LogzqRedact_c::url(sourceUrl)}};
    if (headers)
        obj.insert(u"headers"_s, headers->toJson());
    return obj;
}

bool CacheMetadata::save() const
{
    QDir().mkpath(QFileInfo(files.metadata).absolutePath());
    // Written beside and renamed over, so a failed write leaves the previous file; no fsync,
    // which would stall the loop while a download is starting.
    const QString temp = files.metadata + u".tmp"_s;
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written) {
        QFile::remove(temp);
        return false;
    }
    // QFile::rename does not replace an existing target, so the old file has to go first.
    QFile::remove(files.metadata);
    return QFile::rename(temp, files.metadata);
}

bool CacheMetadata::isComplete() const
{
    const QFileInfo info(files.complete);
    // Only presence and at least one byte are checked; the size is not compared with sourceLength.
    return info.isFile() && info.size() >= 1;
}

std::optional<double> CacheMetadata::cacheProgress() const
{
    if (isComplete())
        return 1.0;
    const auto length = sourceLength();
    const bool known = length && *length > 0;
    const QFileInfo info(files.partial);
    const qint64 size = info.exists() ? info.size() : 0;
    // With nothing downloaded, a known length means 0.0, and an unknown one means no progress can
    // be given.
    if (size < 1) {
        if (known)
            return 0.0;
        return std::nullopt;
    }
    // All bytes are there, so the partial file takes the place of the complete one. If the rename
    // fails there is no value, rather than 1.0.
    if (known && size == *length) {
        QFile::remove(files.complete);
        if (!QFile::rename(files.partial, files.complete))
            return std::nullopt;
        return 1.0;
    }
    // Rounded down to whole percents, so an unfinished file never reads as 1.0: 999 of 1000 bytes
    // give 0.99.
    if (known && *length >= size && acceptsRangeRequests())
        return std::floor(double(size) / double(*length) * 100.0) / 100.0;
    // Reached when the length is unknown, the partial file is longer than the source, or ranges
    // are not accepted. Such a file cannot be continued, so progress starts again from zero.
    QFile::remove(files.partial);
    return 0.0;
}
