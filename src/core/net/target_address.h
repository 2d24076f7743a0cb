#pragma once
// Addresses a fetch made on somebody else's word (a peer's song, a relayed source) must never
// reach: this device itself (loopback, the unspecified address, the addresses of its interfaces)
// and link-local addresses (169.254/16, fe80::/10; the cloud metadata service lives there).

#include <QHostAddress>
#include <QUrl>

#include <qcoro/qcorotask.h>

// True for loopback, unspecified, link-local (IPv4-mapped forms included) and this device's own
// interface addresses.
bool snvIsForbiddenTargetAddress(const QHostAddress &address);

// True for a URL without a host, a forbidden literal address, "localhost" or a name under
// ".localhost", or a name that resolves to at least one forbidden address. A name that does not
// resolve is not forbidden (it cannot be fetched either).
QCoro::Task<bool> snvIsForbiddenTargetUrl(QUrl url);
