#pragma once
// The addresses a drive's requests go to: a service's own by default, a test's stub on this
// machine when the environment names one.

#include <QString>

#include <optional>

// The origin text ("scheme://authority") of an address that may serve as a drive's origin: https,
// or http on a loopback address; no path, query or user. Nothing otherwise.
std::optional<QString> driveOriginText(const QString &origin);
// Sets `slot` to the origin of `origin` (`fallback` for an empty one); false, `slot` kept, when it
// may not serve.
bool driveSetOrigin(QString &slot, const QString &origin, const QString &fallback);
// Whether `url` goes to the origin `origin` (scheme, host and port, default ports filled in).
bool driveIsOriginUrl(const QString &url, const QString &origin);
