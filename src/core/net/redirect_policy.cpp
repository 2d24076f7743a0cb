#include "core/net/redirect_policy.h"

using namespace Qt::StringLiterals;

namespace {
int effectivePort(const QUrl &u)
{
    const QString scheme = u.scheme().toLower();
    return u.port(scheme == u"https"_s ? 443 : scheme == u"http"_s ? 80 : -1);
}
} // namespace

bool SnvRedirectPolicy_c::isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool SnvRedirectPolicy_c::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

std::optional<QUrl> SnvRedirectPolicy_c::nextUrl(const QUrl &from, const QByteArray &location)
{
    if (location.isEmpty())
        return std::nullopt;
    const QUrl next = from.resolved(QUrl::fromEncoded(location));
    const QString scheme = next.scheme().toLower();
    if (!next.isValid() || next.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return std::nullopt;
    return next;
}

const QStringList &SnvRedirectPolicy_c::credentialHeaders()
{
    static const QStringList names = {
        u"Proxy-Authorization"_s, u"Authorization"_s, u"Set-Cookie"_s,   u"Cookie"_s,       u"AccessToken"_s,
        u"access_token"_s,        u"Access-Token"_s,  u"ReflushToken"_s, u"reflush_token"_s, u"RefreshToken"_s,
        u"refresh_token"_s,       u"Refresh-Token"_s, u"X-Auth-Token"_s, u"Token"_s,        u"PasswordHash"_s,
        u"Password"_s,            u"Passwd"_s,        u"Pwd"_s,          u"client_secret"_s, u"Secret"_s,
        u"SESSDATA"_s,            u"bili_jct"_s,      u"csrf"_s,
    };
    return names;
}

bool SnvRedirectPolicy_c::isCredentialHeader(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    for (const QString &c : credentialHeaders()) {
        if (trimmed.compare(c, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool SnvRedirectPolicy_c::dropsAcrossOrigins(QStringView name)
{
    return isCredentialHeader(name) || name.trimmed().compare(u"Host", Qt::CaseInsensitive) == 0;
}

void SnvRedirectPolicy_c::dropCrossOriginHeaders(Httpzq_Header &headers)
{
    for (const QString &name : headers.keys()) {
        if (dropsAcrossOrigins(name))
            headers.remove(name);
    }
}
