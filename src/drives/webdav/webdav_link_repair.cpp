// The link repair of the add and edit pages: what new users commonly get wrong in a WebDAV link
// (white space, backslashes, a missing or malformed scheme, doubled slashes, a query).
#include "drives/webdav/webdav_pages.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

std::optional<QString> AddWebdav::autoRepairWebdavLink(const QString &text)
{
    static const QRegularExpression space(u"\\s"_s);
    QString s = text;
    s.remove(space);
    if (s.isEmpty())
        return std::nullopt;
    s.replace(u'\\', u'/');
    const QChar fullColon(0xFF1A);
    int e = 4;
    if (s.startsWith(u"http"_s) && s.size() > 4) {
        if (s.at(4) == u's' && s == u"https"_s) {
            s.prepend(u"http"_s);
        } else {
            const int i = s.at(4) == u's' ? 5 : 4;
            if (i < s.size() && (s.at(i) == u':' || s.at(i) == fullColon || s.at(i) == u'/'))
                e = i;
            else
                s.prepend(u"http"_s);
        }
    } else {
        s.prepend(u"http"_s);
    }
    if (e < s.size() && s.at(e) == fullColon)
        s[e] = u':';
    if (e >= s.size() || s.at(e) != u':')
        s.insert(e, u':');
    const int start = e + 1;
    static const QRegularExpression slashes(u"/{2,}"_s);
    s.replace(slashes, u"/"_s);
    if (start < s.size() && s.at(start) == u'/') {
        int end = start;
        while (end < s.size() && s.at(end) == u'/')
            ++end;
        s.replace(start, end - start, u"//"_s);
    } else {
        s.insert(start, u"//"_s);
    }
    const int q = s.indexOf(u'?', 1);
    if (q > 0)
        s.truncate(q);
    if (!s.endsWith(u'/'))
        s += u'/';
    return s;
}
