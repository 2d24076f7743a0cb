// What the video site checks before it answers: the signed query (wts and w_rid under the mixing
// key of the nav answer's two key files), the anonymous cookies, the login cookie and the csrf
// form field that must equal the login's bili_jct cookie.
#include "support/video_site_stub.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

// The refusal is in the body's "code", so a client has to parse the JSON to notice it, unlike the
// bare 412 that the search gives when cookies are missing.
StubResponse videoCheckRefused(int code, const QString &message)
{
    return StubResponse::json(QJsonDocument(QJsonObject{{u"code"_s, code}, {u"message"_s, message}, {u"ttl"_s, 1}})
                                  .toJson(QJsonDocument::Compact));
}

} // namespace

QString VideoSiteStub::mixinKey()
{
    // Entry n names the character of the joined key names that lands at position n: the first, 46,
    // takes character 14 of subKey(), since imgKey() fills 0 to 31. Both names must be 32
    // characters long, or at() runs past the end.
    static const int table[64] = {46, 47, 18, 2,  53, 8,  23, 32, 15, 50, 10, 31, 58, 3,  45, 35, 27, 43, 5,  49, 33, 9,
                                  42, 19, 29, 28, 14, 39, 12, 38, 41, 13, 37, 48, 7,  16, 24, 55, 40, 61, 26, 17, 0,  1,
                                  60, 51, 30, 4,  22, 25, 54, 21, 56, 59, 6,  63, 57, 62, 11, 36, 20, 34, 44, 52};
    const QString raw = imgKey() + subKey();
    QString key;
    for (int i : table)
        key += raw.at(i);
    return key.left(32);
}

QString VideoSiteStub::cookieOf(const StubRequest &r, const QString &name)
{
    const QString header = QString::fromUtf8(r.headers.value("cookie"));
    for (const QString &part : header.split(u';', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        // Only the first '=' splits name from value, so "a=x=y" gives "x=y". A missing cookie and
        // an empty one both come back empty, and the callers refuse both.
        if (p.section(u'=', 0, 0) == name)
            return p.section(u'=', 1);
    }
    return QString();
}

// Works on the raw target, because the digest covers the bytes as they were sent; decoding first
// would change them. w_rid has to be the last parameter: everything after "&w_rid=" is compared
// with the lower-case hex digest, so a parameter behind it fails the check.
bool VideoSiteStub::signedQueryOk(const StubRequest &r)
{
    const QByteArray target = r.target;
    const int q = target.indexOf('?');
    if (q < 0)
        return false;
    const QByteArray query = target.mid(q + 1);
    const int at = query.lastIndexOf("&w_rid=");
    if (at < 0)
        return false;
    const QByteArray signedPart = query.left(at);
    const QByteArray wRid = query.mid(at + 7);
    const QByteArray expect = QCryptographicHash::hash(QByteArray(signedPart + mixinKey().toLatin1()), QCryptographicHash::Md5).toHex();
    if (wRid != expect)
        return false;
    // The keys in order, wts among them and close to now.
    QStringList keys;
    // Stays -1 when wts is absent, and text that is not a number turns into 0; the wts > 0 test
    // below refuses both.
    qint64 wts = -1;
    for (const QByteArray &pair : signedPart.split('&')) {
        const int eq = pair.indexOf('=');
        // '+' becomes a space before the percent decoding, so that an encoded plus (%2B) survives
        // as a plus.
        const QString key = QUrl::fromPercentEncoding(QByteArray(pair.left(eq)).replace('+', ' '));
        keys << key;
        if (key == u"wts"_s)
            wts = pair.mid(eq + 1).toLongLong();
    }
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    return keys == sorted && wts > 0 && qAbs(QDateTime::currentSecsSinceEpoch() - wts) <= 600;
}

std::optional<StubResponse> VideoSiteStub::refuseUnchecked(const StubRequest &r)
{
    const QString path = r.path;
    if (path == u"/x/member/web/account"_s && cookieOf(r, u"SESSDATA"_s).isEmpty())
        return videoCheckRefused(-101, u"账号未登录"_s);
    if (path == u"/x/web-interface/wbi/search/type"_s) {
        if (cookieOf(r, u"buvid3"_s).isEmpty() || cookieOf(r, u"b_nut"_s).isEmpty())
            return StubResponse::text("", 412);
        if (!signedQueryOk(r))
            return videoCheckRefused(-403, u"访问权限不足"_s);
    }
    const bool click = path == u"/x/click-interface/click/web/h5"_s || path == u"/x/click-interface/web/heartbeat"_s;
    if (click || path == u"/x/web-interface/archive/like"_s) {
        const QString jct = cookieOf(r, u"bili_jct"_s);
        if (cookieOf(r, u"SESSDATA"_s).isEmpty())
            return videoCheckRefused(-101, u"账号未登录"_s);
        // The empty test matters: without it a request with neither cookie nor form field would
        // pass, as two empty strings are equal.
        if (jct.isEmpty() || QUrlQuery(QString::fromUtf8(r.body)).queryItemValue(u"csrf"_s) != jct)
            return videoCheckRefused(-111, u"csrf 校验失败"_s);
        if (click && !signedQueryOk(r))
            return videoCheckRefused(-403, u"访问权限不足"_s);
        // Reached only after the login, csrf and, for clicks and heartbeats, signature checks, so
        // refused requests are not counted. Account and search requests are never counted, and
        // accepted() gives 0 for them.
        ++m_accepted[path];
    }
    return std::nullopt;
}

int VideoSiteStub::accepted(const QString &path) const
{
    QMutexLocker l(&m_mutex);
    return m_accepted.value(path);
}

} // namespace sonvia::test
