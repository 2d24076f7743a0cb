/*
 * Masks secrets in URLs, headers and free text before they are logged. Free text goes through
 * text(), which repeats redactOnce until the result settles; each pass rewrites URLs with
 * maskUrlText, then replaces the span named "v" of each pattern through maskGroup. URLs and header
 * maps have direct entries, and header values that are not secret by name still go through text().
 * The patterns are built once, on first use, from one shared list of names.
 */
#include "core/log_redact.h"

#include "core/net/redirect_policy.h"

#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// maskGroup compares spans with this text to leave masked ones alone, and the patterns rely on it
// holding none of their delimiters.
const QString LogzqRedact_c::mask = u"***"_s;

namespace {

// Names whose values are secrets, as a regex alternation: the credential headers of the HTTP
// clients (compared without case; '-' and '_' variants listed).
const QString &secretNames()
{
    // Built on first use and then fixed. The names are escaped because they are pasted into larger
    // patterns.
    static const QString names = [] {
        QStringList escaped;
        for (const QString &n : SnvRedirectPolicy_c::credentialHeaders())
            escaped << QRegularExpression::escape(n.toLower());
        return escaped.join(u'|');
    }();
    return names;
}

// Compared with lowercased text, so entries must be lowercase. A secret name that contains none of
// these words is not found in free text, because redactOnce returns before any pattern runs.
const QStringList kQuickWords = {u"auth"_s, u"cookie"_s, u"token"_s, u"pass"_s, u"pwd"_s,
                                 u"secret"_s, u"bearer"_s, u"basic"_s, u"sessdata"_s, u"csrf"_s,
                                 u"bili_jct"_s, u"://"_s};

const QRegularExpression &urlRe()
{
    // The match ends at blanks, quotes, angle brackets and backslashes, so a URL inside escaped
    // JSON stops before the closing \" and the JSON stays intact.
    static const QRegularExpression re(u"\\b[A-Za-z][A-Za-z0-9+.\\-]*://[^\\s\"'<>\\\\]*"_s);
    return re;
}
// Every pattern below names the secret value's span "v"; only that span is replaced.
const QRegularExpression &jsonStringRe()
{
    // The value may hold escaped characters, so a \" inside it does not end the span early.
    static const QRegularExpression re(u"\"(?:"_s + secretNames() + u")\"\\s*:\\s*\"(?<v>(?:[^\"\\\\]|\\\\.)*)\""_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
const QRegularExpression &jsonOtherRe()
{
    // Takes unquoted values such as numbers. The lookahead keeps the span from starting on a blank
    // or a quote, which leaves strings to jsonStringRe.
    static const QRegularExpression re(u"\"(?:"_s + secretNames() + u")\"\\s*:\\s*(?<v>(?![\\s\"])[^,}\\]\\s]+)"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
// The value runs up to the next \" and a backslash before any other character still belongs to it.
const QRegularExpression &jsonEscapedRe()
{
    // JSON inside a JSON string: \"AccessToken\":\"value\"
    static const QRegularExpression re(
        u"\\\\\"(?:"_s + secretNames() + u")\\\\\"\\s*:\\s*\\\\\"(?<v>(?:[^\\\\]|\\\\(?!\"))*)\\\\\""_s,
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
const QRegularExpression &pairCookieRe()
{
    // A cookie value is itself a list of pairs, so the span passes over ';' and takes the rest:
    // "Cookie: a=1; b=2" becomes "Cookie: ***".
    static const QRegularExpression re(
        u"(?<![A-Za-z0-9_\\-])(?:set-cookie|cookie)\\s*[:=]\\s*(?<v>[^\\r\\n}\\]\"]*)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
const QRegularExpression &pairRe()
{
    // The lookarounds demand a whole name, so a secret name inside a longer word does not match.
    // The value stops at separators, which keeps the neighbouring fields readable.
    static const QRegularExpression re(u"(?<![A-Za-z0-9_\\-])(?:"_s + secretNames() +
                                           u")(?![A-Za-z0-9_\\-])\\s*[:=]\\s*(?<v>[^\\r\\n,;&}\\]\"]*)"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
const QRegularExpression &bearerRe()
{
    static const QRegularExpression re(u"\\b(?:Bearer|Basic|Digest)\\s+(?<v>[A-Za-z0-9._~+/=\\-]+)"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Masks the values of a query or fragment text "a=1&b" -> "a=***&***".
QString maskQuery(QStringView query)
{
    QString out;
    out.reserve(query.size());
    const auto parts = query.split(u'&');
    bool first = true;
    for (const auto &part : parts) {
        if (!first)
            out += u'&';
        first = false;
        // Empty parts stay empty, so "a=1&&b=2" becomes "a=***&&b=***".
        if (part.isEmpty())
            continue;
        const auto eq = part.indexOf(u'=');
        // A part without '=' may itself be the secret, so all of it is masked.
        if (eq < 0)
            out += LogzqRedact_c::mask;
        else
            out += part.left(eq + 1) + LogzqRedact_c::mask;
    }
    return out;
}

// Masks a URL given as text without re-encoding it.
QString maskUrlText(const QString &u)
{
    QString s = u;
    // user:password@ -> user:***@
    const auto schemeEnd = s.indexOf(u"://"_s);
    if (schemeEnd >= 0) {
        const auto authStart = schemeEnd + 3;
        // The authority ends at the first '/', '?' or '#'; an '@' further on belongs to the path
        // or query.
        auto authEnd = s.size();
        for (auto i = authStart; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c == u'/' || c == u'?' || c == u'#') {
                authEnd = i;
                break;
            }
        }
        const auto at = s.lastIndexOf(u'@', authEnd - 1);
        if (at >= authStart) {
            const auto colon = s.indexOf(u':', authStart);
            // A colon after the '@' introduces a port, not a password.
            if (colon >= 0 && colon < at)
                s = s.left(colon + 1) + LogzqRedact_c::mask + s.mid(at);
        }
    }
    const auto q = s.indexOf(u'?');
    const auto hash = s.indexOf(u'#', q < 0 ? 0 : q);
    QString out;
    if (q >= 0) {
        const auto qEnd = hash < 0 ? s.size() : hash;
        out = s.left(q + 1) + maskQuery(QStringView(s).mid(q + 1, qEnd - q - 1));
    } else {
        out = hash < 0 ? s : s.left(hash);
    }
    if (hash >= 0) {
        const auto frag = QStringView(s).mid(hash + 1);
        out += u'#';
        // A plain anchor such as "#top" is kept.
        out += frag.contains(u'=') ? maskQuery(frag) : frag.toString();
    }
    return out;
}

// Replaces the "v" span of every match with the mask (an empty or already masked span stays).
QString maskGroup(const QString &text, const QRegularExpression &re)
{
    QString out;
    qsizetype last = 0;
    bool any = false;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const auto start = m.capturedStart(u"v");
        const auto end = m.capturedEnd(u"v");
        // A skipped match does not move last, so its text is copied with the next stretch.
        // Skipping masked spans is what lets text() reach a stable result.
        if (start < 0 || end <= start || m.capturedView(u"v") == LogzqRedact_c::mask)
            continue;
        any = true;
        out += QStringView(text).mid(last, start - last);
        out += LogzqRedact_c::mask;
        last = end;
    }
    if (!any)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

// The trimmed name must match as a whole; a secret name as part of a longer one does not count.
bool LogzqRedact_c::isSecretName(const QString &name)
{
    static const QRegularExpression re(u"^(?:"_s + secretNames() + u")$"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name.trimmed()).hasMatch();
}

QString LogzqRedact_c::url(const QUrl &u)
{
    return maskUrlText(u.toString(QUrl::FullyEncoded));
}

QString LogzqRedact_c::url(const QString &u)
{
    return maskUrlText(u);
}

QMap<QString, QString> LogzqRedact_c::headers(const QMap<QString, QString> &headers)
{
    QMap<QString, QString> out;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        out.insert(it.key(), isSecretName(it.key()) ? mask : text(it.value()));
    return out;
}

// Keeps order and repeated names, unlike the map overload. Bytes are read as UTF-8, so invalid
// sequences come out as replacement characters.
QList<QPair<QByteArray, QByteArray>> LogzqRedact_c::headers(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QList<QPair<QByteArray, QByteArray>> out;
    out.reserve(headers.size());
    for (const auto &[k, v] : headers)
        out.append({k, isSecretName(QString::fromUtf8(k)) ? mask.toUtf8()
                                                           : text(QString::fromUtf8(v)).toUtf8()});
    return out;
}

QString LogzqRedact_c::headersText(const QMap<QString, QString> &hs)
{
    QString out;
    const auto masked = headers(hs);
    for (auto it = masked.cbegin(); it != masked.cend(); ++it) {
        if (!out.isEmpty())
            out += u'\n';
        out += it.key() + u": "_s + it.value();
    }
    return out;
}

namespace {
QString redactOnce(const QString &input);
}

QString LogzqRedact_c::text(const QString &input)
{
    // Masking can join or split the spans the patterns see (a masked query value next to a
    // fragment, say): repeat until nothing changes, so the result is stable.
    QString cur = input;
    // Text that gets masked takes at least two rounds, the last one only to see no change. The
    // limit bounds the work if it never settles.
    for (int round = 0; round < 16; ++round) {
        QString next = redactOnce(cur);
        if (next == cur)
            break;
        cur = std::move(next);
    }
    return cur;
}

namespace {
QString redactOnce(const QString &input)
{
    bool suspicious = false;
    // Lowercase serves the pre-check only; masking works on the input with its case kept.
    const QString lower = input.toLower();
    for (const auto &w : kQuickWords) {
        if (lower.contains(w)) {
            suspicious = true;
            break;
        }
    }
    if (!suspicious)
        return input;

    QString s = input;
    // 1. URLs: query values, user-info passwords, fragment values.
    if (s.contains(u"://"_s)) {
        QString out;
        qsizetype last = 0;
        auto it = urlRe().globalMatch(s);
        while (it.hasNext()) {
            const auto m = it.next();
            out += QStringView(s).mid(last, m.capturedStart() - last);
            out += maskUrlText(m.captured(0));
            last = m.capturedEnd();
        }
        out += QStringView(s).mid(last);
        s = out;
    }
    // 2. JSON fields, plain and escaped inside another JSON string.
    s = maskGroup(s, jsonEscapedRe());
    s = maskGroup(s, jsonStringRe());
    s = maskGroup(s, jsonOtherRe());
    // 3. "Name: value" and "name=value" pairs.
    s = maskGroup(s, pairCookieRe());
    s = maskGroup(s, pairRe());
    // 4. Credentials of an Authorization value seen alone.
    s = maskGroup(s, bearerRe());
    return s;
}
} // namespace
