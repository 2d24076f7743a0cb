/*
 * Works in two passes. The first streams through the XML and gathers one raw record per response
 * element, merging in only the propstat blocks that succeeded. The second decodes each href, cuts
 * the connection's base from it and converts the texts to sizes and times. The second pass starts
 * only after the whole document was read without error, so a cut-off answer gives no partial
 * listing. normalPath brings base, listed folder and href to one form, which the plain string
 * comparisons rely on.
 */
#include "drives/webdav/webdav_multistatus.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QString kDavNs = u"DAV:"_s;

// Raw text of one response. The same type also holds the values of a single propstat until its
// status is known.
struct MultistatusProps
{
    QString href;
    bool isDir = false;
    bool okStatus = true;
    QString size;
    QString contentType;
    QString created;
    QString modified;
    QString displayName;
};

// With `rfc1123` the HTTP date form is tried first and ISO 8601 second, otherwise ISO alone. Empty
// or unreadable text gives no time, so a bad date does not cost the entry.
std::optional<QDateTime> multistatusTime(const QString &text, bool rfc1123)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QDateTime d;
    if (rfc1123) {
        // "Fri, 12 Jan 2024 10:00:00 GMT": the day name is not checked.
        const int comma = t.indexOf(u',');
        QString rest = (comma >= 0 ? t.mid(comma + 1) : t).trimmed();
        if (rest.endsWith(u" GMT"_s) || rest.endsWith(u" UTC"_s))
            rest.chop(4);
        d = QLocale::c().toDateTime(rest, u"d MMM yyyy HH:mm:ss"_s);
        // The text was parsed without a zone, as local time; this relabels the same clock reading
        // as UTC, so 10:00:00 stays 10:00:00.
        if (d.isValid())
            d.setTimeSpec(Qt::UTC);
    }
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

QString WebdavMultistatus_c::normalPath(const QString &path)
{
    QString p = path;
    // "/" becomes empty here and the prepend below restores it.
    while (p.endsWith(u'/'))
        p.chop(1);
    if (!p.startsWith(u'/'))
        p.prepend(u'/');
    return p;
}

std::optional<QList<WebdavFile_c>> WebdavMultistatus_c::parse(const QByteArray &xml, const QString &basePath,
                                                              const QString &listedPath, QString *error)
{
    QXmlStreamReader r(xml);
    QList<MultistatusProps> responses;
    bool sawMultistatus = false;
    std::optional<MultistatusProps> cur;
    // Values of one propstat, kept only when its status is 2xx.
    MultistatusProps stat;
    bool inPropstat = false;
    QString statText;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Matching the namespace instead of the prefix accepts D:href and d:href alike.
            if (r.namespaceUri() != kDavNs)
                continue;
            const QStringView n = r.name();
            if (n == u"multistatus") {
                sawMultistatus = true;
            } else if (n == u"response") {
                cur = MultistatusProps();
            } else if (!cur) {
                continue;
            } else if (n == u"href" && !inPropstat) {
                // An href inside a propstat belongs to a property value and must not replace the
                // response's own. readElementText also consumes the end tag, and a child element
                // makes it raise a reader error that ends the loop.
                cur->href = r.readElementText().trimmed();
                if (cur->href.size() > maxHrefChars) {
                    if (error)
                        *error = u"an href longer than %1 characters"_s.arg(maxHrefChars);
                    return std::nullopt;
                }
            } else if (n == u"propstat") {
                inPropstat = true;
                stat = MultistatusProps();
                statText.clear();
            } else if (n == u"status" && inPropstat) {
                statText = r.readElementText();
            } else if (n == u"collection") {
                stat.isDir = true;
            } else if (n == u"getcontentlength") {
                stat.size = r.readElementText();
            } else if (n == u"getcontenttype") {
                stat.contentType = r.readElementText();
            } else if (n == u"creationdate") {
                stat.created = r.readElementText();
            } else if (n == u"getlastmodified") {
                stat.modified = r.readElementText();
            } else if (n == u"displayname") {
                stat.displayName = r.readElementText();
            }
        } else if (r.isEndElement() && r.namespaceUri() == kDavNs) {
            const QStringView n = r.name();
            if (n == u"propstat" && cur) {
                inPropstat = false;
                const QStringList parts = statText.split(u' ', Qt::SkipEmptyParts);
                // "HTTP/1.1 200 OK" gives "200" as the second part and is kept; a 404 block is
                // dropped. A missing status counts as success.
                const bool ok = parts.size() < 2 || parts[1].startsWith(u'2');
                if (ok) {
                    cur->isDir = cur->isDir || stat.isDir;
                    // An empty value in a later propstat does not erase one found earlier.
                    auto keep = [](QString &to, const QString &v) { if (!v.isEmpty()) to = v; };
                    keep(cur->size, stat.size);
                    keep(cur->contentType, stat.contentType);
                    keep(cur->created, stat.created);
                    keep(cur->modified, stat.modified);
                    keep(cur->displayName, stat.displayName);
                }
            } else if (n == u"response" && cur) {
                responses << *cur;
                cur.reset();
            }
        }
    }
    if (r.hasError() || !sawMultistatus) {
        if (error)
            *error = r.hasError() ? r.errorString() : u"no multistatus element"_s;
        return std::nullopt;
    }

    const QString base = normalPath(QUrl::fromPercentEncoding(basePath.toUtf8()));
    // Compared as given, without percent-decoding, so `listedPath` has to arrive decoded.
    const QString listed = normalPath(listedPath);
    QList<WebdavFile_c> out;
    for (const MultistatusProps &p : responses) {
        if (p.href.isEmpty())
            continue;
        const QUrl u(p.href);
        // Takes the path from a full URL or a bare path. Asking for it encoded means it is decoded
        // exactly once: "a%2520b" becomes "a%20b", not "a b".
        QString path = QUrl::fromPercentEncoding(u.path(QUrl::FullyEncoded).toUtf8());
        if (path.isEmpty())
            continue;
        // Must be read before normalPath strips the slash; it marks a folder even when no
        // collection element was sent.
        const bool dirHref = path.endsWith(u'/');
        path = normalPath(path);
        // With base "/dav", "/dav/music/a.mp3" becomes "/music/a.mp3" and "/dav" becomes "/". The
        // slash in the prefix test keeps "/davx/a" from matching, and such outside paths are
        // skipped.
        if (base != u"/"_s) {
            if (path == base)
                path = u"/"_s;
            else if (path.startsWith(base + u'/'))
                path = path.mid(base.size());
            else
                continue;
        }
        if (path == listed)
            continue;
        WebdavFile_c f;
        f.path = path;
        f.name = path.mid(path.lastIndexOf(u'/') + 1);
        f.isDir = p.isDir || dirHref;
        bool okSize = false;
        const qint64 size = p.size.trimmed().toLongLong(&okSize);
        // Missing, unreadable or negative sizes all become 0.
        f.size = okSize && size > 0 ? size : 0;
        f.contentType = p.contentType.trimmed();
        f.created = multistatusTime(p.created, false);
        f.modified = multistatusTime(p.modified, true);
        if (f.name.isEmpty() || f.name == u".."_s || f.name == u"."_s)
            continue;
        out << f;
    }
    return out;
}
