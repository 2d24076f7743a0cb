/*
 * Normalises response headers so that they describe a whole source, and converts them to and from
 * JSON. Headers enter from an upstream answer, from a local file or from saved JSON, and end up in
 * one header map that the accessors interpret on demand. An unknown length is expressed by leaving
 * out content-length, so callers see an empty optional instead of zero. The changing operations
 * return a new value and leave the present one as it was.
 */
#include "playback/proxy/cached_response_headers.h"

#include "core/checked_number.h"
#include "core/log_redact.h"
#include "playback/proxy/byte_range.h"
#include "playback/proxy/http_date.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

bool CachedResponseHeaders::isSecretHeader(const QByteArray &name)
{
    const QString n = QString::fromLatin1(name).toLower();
    static const char *const parts[] = {"cookie", "token", "auth", "secret", "password", "session"};
    for (const char *p : parts) {
        // Matching parts of the name catches variants such as "set-cookie" and "x-auth-token"; it
        // also drops harmless names that happen to contain one of the words.
        if (n.contains(QLatin1String(p)))
            return true;
    }
    return LogzqRedact_c::isSecretName(n);
}

CachedResponseHeaders CachedResponseHeaders::fromHttpResponse(const HttpHeaderMap &answer)
{
    HttpHeaderMap h;
    for (const auto &e : answer.entries()) {
        if (!isSecretHeader(e.name))
            h.setValues(e.name.toLower(), e.values);
    }
    std::optional<qint64> total;
    // With gzip or chunked transfer, content-length does not give the size of the source, so the
    // total stays unknown.
    if (h.value("content-encoding") == "gzip" || h.value("transfer-encoding") == "chunked") {
        total.reset();
    } else if (const auto range = HttpRangeResponse::parse(h)) {
        // A ranged answer states the length of its part in content-length: for "bytes
        // 100-199/1000" that is 100, while the total kept here is 1000.
        total = range->sourceLength;
    } else {
        total = parseNonNegativeInt(QString::fromLatin1(h.value("content-length")).trimmed());
        // Zero is treated like a missing length, in line with contentLength.
        if (total && *total <= 0)
            total.reset();
    }
    if (total)
        h.set("content-length", QByteArray::number(*total));
    else
        h.remove("content-length");
    // Removed only now because the range parse above needs it.
    h.remove("content-range");
    if (!h.contains("date"))
        h.set("date", HttpDate::format(QDateTime::currentDateTimeUtc()).toLatin1());
    return CachedResponseHeaders(std::move(h));
}

std::optional<CachedResponseHeaders> CachedResponseHeaders::fromFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() < 1)
        return std::nullopt;
    QMimeDatabase db;
    // MatchExtension decides by the file name alone, without reading the content; an unknown
    // extension falls back to application/octet-stream.
    const QMimeType mime = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString type = mime.isValid() && !mime.isDefault() ? mime.name() : u"application/octet-stream"_s;
    HttpHeaderMap h;
    h.set("content-length", QByteArray::number(info.size()));
    h.set("accept-ranges", "bytes");
    h.set("content-type", type.toLatin1());
    // No etag is made up, so validate has to go by this date or by the remaining headers.
    h.set("last-modified", HttpDate::format(info.lastModified()).toLatin1());
    h.set("date", HttpDate::format(QDateTime::currentDateTimeUtc()).toLatin1());
    return CachedResponseHeaders(std::move(h));
}

std::optional<CachedResponseHeaders> CachedResponseHeaders::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    HttpHeaderMap h;
    const QJsonObject obj = value.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QByteArray name = it.key().toUtf8();
        QList<QByteArray> values;
        auto text = [](const QJsonValue &v) -> QByteArray {
            if (v.isString())
                return v.toString().toUtf8();
            if (v.isDouble()) {
                const double d = v.toDouble();
                // Whole numbers take the integer path because QByteArray::number on a double keeps
                // six significant digits: 1234567 would turn into 1.23457e+06.
                if (const auto n = SnvCheckedNumber_c::exactInt(d))
                    return QByteArray::number(*n);
                return QByteArray::number(d);
            }
            if (v.isBool())
                return v.toBool() ? "true" : "false";
            if (v.isNull())
                return "null";
            return (v.isObject() ? QJsonDocument(v.toObject()) : QJsonDocument(v.toArray())).toJson(QJsonDocument::Compact);
        };
        // Each array element stays a separate value, matching the arrays that toJson writes.
        if (it.value().isArray()) {
            for (const QJsonValue &v : it.value().toArray())
                values.append(text(v));
        } else {
            values.append(text(it.value()));
        }
        h.setValues(name, values);
    }
    return CachedResponseHeaders(std::move(h));
}

QJsonObject CachedResponseHeaders::toJson() const
{
    QJsonObject obj;
    for (const auto &e : m_headers.entries()) {
        // Filtered here as well, since headers taken in by fromJson or the constructor have not
        // passed through fromHttpResponse.
        if (isSecretHeader(e.name))
            continue;
        QJsonArray arr;
        for (const QByteArray &v : e.values)
            arr.append(QString::fromUtf8(v));
        obj.insert(QString::fromUtf8(e.name), arr);
    }
    return obj;
}

CachedResponseHeaders CachedResponseHeaders::setSourceLength(qint64 length) const
{
    HttpHeaderMap h = m_headers;
    h.set("accept-ranges", "bytes");
    h.set("content-length", QByteArray::number(length));
    h.remove("content-range");
    // Left in place, either encoding header could make sourceLength ignore the length just set.
    h.remove("content-encoding");
    h.remove("transfer-encoding");
    return CachedResponseHeaders(std::move(h));
}

bool CachedResponseHeaders::validate(const CachedResponseHeaders &next) const
{
    const auto length = sourceLength();
    // An unknown length on this side fails at once; two unknown lengths do not count as equal.
    if (!length || length != next.sourceLength())
        return false;
    const auto tag = eTag(), nextTag = next.eTag();
    // When both sides have a tag it decides alone, and the dates are no longer looked at.
    if (tag && nextTag)
        return *tag == *nextTag;
    const auto modified = lastModified(), nextModified = next.lastModified();
    // Only a newer date means a change; an equal or older one passes.
    if (modified && nextModified)
        return !(*nextModified > *modified);
    // Without a usable tag or date pair, every kept header except date must be present with the
    // same first value. Headers that only the new answer has are ignored.
    for (const auto &e : m_headers.entries()) {
        if (e.name.compare("date", Qt::CaseInsensitive) == 0)
            continue;
        const auto other = next.get(e.name);
        if (!other || e.values.value(0) != *other)
            return false;
    }
    return true;
}

std::optional<qint64> CachedResponseHeaders::contentLength() const
{
    const auto v = parseNonNegativeInt(QString::fromLatin1(m_headers.value("content-length")).trimmed());
    if (v && *v > 0)
        return v;
    return std::nullopt;
}

bool CachedResponseHeaders::isCompressedOrChunked() const
{
    return m_headers.value("content-encoding") == "gzip" || m_headers.value("transfer-encoding") == "chunked";
}

std::optional<qint64> CachedResponseHeaders::sourceLength() const
{
    // This check matters for headers that came from JSON or the constructor, where content-length
    // may stand beside an encoding.
    if (isCompressedOrChunked())
        return std::nullopt;
    return contentLength();
}

bool CachedResponseHeaders::acceptsRangeRequests() const
{
    return m_headers.value("accept-ranges") == "bytes";
}

std::optional<QDateTime> CachedResponseHeaders::parseHeaderDateTime(const QByteArray &name) const
{
    const auto v = get(name);
    // An absent header and an empty one are treated alike.
    if (!v || v->isEmpty())
        return std::nullopt;
    return HttpDate::parse(QString::fromLatin1(*v));
}
