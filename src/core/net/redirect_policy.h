#pragma once
// How both HTTP clients (MyHttpClient_c and the caching proxy's client) follow redirects: the
// statuses that redirect, the limit, the addresses a redirect may lead to, and the headers that
// never follow a redirect to another origin (credentials, and Host, which names the old origin).
//
//   const auto next = SnvRedirectPolicy_c::nextUrl(url, location);
//   if (next && !SnvRedirectPolicy_c::sameOrigin(url, *next))
//       SnvRedirectPolicy_c::dropCrossOriginHeaders(headers);

#include "core/containers.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

class SnvRedirectPolicy_c
{
public:
    // Redirects followed for one request before it fails.
    static constexpr int maxRedirects = 10;

    // 301, 302, 303, 307 and 308.
    static bool isRedirect(int status);
    // Scheme, host and port (the scheme's default port when none is given) are equal.
    static bool sameOrigin(const QUrl &a, const QUrl &b);
    // The address a Location header leads to from `from`, or nothing when it is not an http(s)
    // address (a redirect never reaches a local file or another scheme).
    static std::optional<QUrl> nextUrl(const QUrl &from, const QByteArray &location);

    // The request headers that carry credentials (compared without case). The log redaction
    // masks the same names.
    static const QStringList &credentialHeaders();
    static bool isCredentialHeader(QStringView name);
    // A header that stays behind when a redirect leaves the origin: a credential or Host.
    static bool dropsAcrossOrigins(QStringView name);
    // Removes those headers.
    static void dropCrossOriginHeaders(Httpzq_Header &headers);
};
