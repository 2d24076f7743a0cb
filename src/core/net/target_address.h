#pragma once
// Where a request may go when someone else chose its address (a peer's relayed source, a
// server's redirect): never this machine, link-local, unspecified, broadcast or multicast
// addresses. Names are judged by what they resolve to, so a host name of this machine
// (/etc/hosts) or a public name that points at 127.0.0.1 is caught like the literal address.
//
//   if (co_await SnvTargetAddress_c::isInnerUrl(url))
//       refuse();
//   if (!co_await SnvTargetAddress_c::redirectAllowed(from, to))
//       stop();
//
// The answer holds for the moment of the lookup: the fetch resolves the name again.

#include <QHostAddress>
#include <QList>
#include <QUrl>

#include <qcoro/qcorotask.h>

class SnvTargetAddress_c
{
public:
    // Loopback, link-local, unspecified, broadcast, multicast (v4, v6 and v4-mapped v6), or one of
    // this machine's own interface addresses.
    static bool isInner(const QHostAddress &address);
    // True when any of the addresses is inner, or there is none (a name that does not resolve).
    static bool anyInner(const QList<QHostAddress> &addresses);

    // The addresses of `host` (a literal address, and "localhost" or a name under it, without a
    // lookup); none when it does not resolve.
    static QCoro::Task<QList<QHostAddress>> resolve(QString host);
    // The host of `url` resolved and judged; an empty or unresolvable host counts as inner.
    static QCoro::Task<bool> isInnerUrl(QUrl url);
    // A redirect from `from` to `to`: an address outside this machine never leads inward.
    // Between inner addresses (a server of the user's own on this machine) it is allowed.
    static QCoro::Task<bool> redirectAllowed(QUrl from, QUrl to);
};
