#pragma once
// The response headers a caching stream keeps for its source. They always describe the whole
// source: the length of a ranged answer is its total, and "content-range" is never kept.

#include "playback/proxy/http_header_map.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

class CachedResponseHeaders
{
public:
    CachedResponseHeaders() = default;
    explicit CachedResponseHeaders(HttpHeaderMap headers) : m_headers(std::move(headers)) {}

    // From the headers of an upstream answer (names lower case). Secret headers (cookies,
    // tokens) are not kept.
    static CachedResponseHeaders fromHttpResponse(const HttpHeaderMap &answerHeaders);
    // Made-up headers of a complete file without metadata; none unless the file has bytes.
    static std::optional<CachedResponseHeaders> fromFile(const QString &path);
    // None unless the value is an object; values that are not arrays become one text.
    static std::optional<CachedResponseHeaders> fromJson(const QJsonValue &value);

    QJsonObject toJson() const;
    CachedResponseHeaders setSourceLength(qint64 length) const;
    // Is a resumed source (these new headers) the same resource as the kept one (this)?
    bool validate(const CachedResponseHeaders &next) const;

    std::optional<QByteArray> get(const QByteArray &name) const { return m_headers.get(name); }
    bool equals(const QByteArray &name, const std::optional<QByteArray> &value) const { return get(name) == value; }
    const HttpHeaderMap &headers() const { return m_headers; }

    std::optional<qint64> sourceLength() const;
    bool acceptsRangeRequests() const;
    std::optional<qint64> contentLength() const;
    bool isCompressedOrChunked() const;
    std::optional<QByteArray> eTag() const { return get("etag"); }
    std::optional<QDateTime> lastModified() const { return parseHeaderDateTime("last-modified"); }
    std::optional<QDateTime> parseHeaderDateTime(const QByteArray &name) const;

    // Header names never kept on disk.
    static bool isSecretHeader(const QByteArray &name);

private:
    HttpHeaderMap m_headers;
};
