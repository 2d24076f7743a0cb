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
// A judgement holds for the moment of the lookup. A fetch that must not reach what a later
// answer names connects to the address that was judged (pin() and pinRequest()):
//
//   auto target = co_await SnvTargetAddress_c::pin(url, true);
//   if (!target || target->inner)
//       refuse();
//   do {
//       SnvTargetAddress_c::pinRequest(request, *target); // same Host header and TLS name
//       ... send; done unless connectFailed(reply->error())
//   } while (target->next());

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkReply>
#include <QUrl>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkRequest;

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

    // The lookup of a name (not a literal address, not "localhost"): QHostInfo, its addresses in
    // the resolver's order, none on failure. Tests replace it.
    using Lookup = std::function<QCoro::Task<QList<QHostAddress>>(QString host)>;
    static Lookup lookup;

    // A request header (never sent on) that tells the caching proxy's client that a source was
    // chosen by someone else: it and every redirect it leads to must be outside this machine.
    static constexpr const char *outsideOnlyHeader = "X-Snv-Outside-Only";

    // Hosts named by sources that someone else chose and the program took (a peer's songs, which
    // play later): the caching proxy's client and MyHttpClient_c judge every request to them as
    // if marked outside-only. The latest 1024 hosts are kept.
    static void markChosenElsewhere(const QUrl &url);
    static bool isChosenElsewhere(const QUrl &url);

    // Where a request for a URL connects once its host was resolved and judged: one of the name's
    // addresses, tried in the resolver's order while connecting fails (next()).
    struct Pinned
    {
        QUrl connectUrl;       // the URL with the host replaced by the address connected to
        QByteArray hostHeader; // "name[:port]" as the Host header carries it; empty: unchanged
        QString peerName;      // the name a TLS certificate is checked against (and sent as SNI)
        bool inner = true;     // the address connected to is inner (see isInner); with `outsideOnly`
                               // only when the name has no other address
        QList<QHostAddress> rest; // the accepted addresses not tried yet, in the resolver's order

        // Moves to the next accepted address; false when none is left.
        bool next();
        // Whether the address connected to or any left is inner.
        bool anyInner() const;
        // Leaves the inner addresses out: none of them is connected to. When nothing else is
        // left, `inner` holds (the request is refused).
        void dropInner();
    };
    // Resolves the host of `url` once; none when it does not resolve. A literal address and
    // "localhost" stay as they are (nothing to re-resolve). `outsideOnly`: inner addresses are
    // left out, so that none is ever connected to; when the name has nothing else, `inner` holds.
    static QCoro::Task<std::optional<Pinned>> pin(QUrl url, bool outsideOnly = false);
    // Points `request` at the pinned address; the Host header (unless it has one) and the TLS
    // name stay the name's.
    static void pinRequest(QNetworkRequest &request, const Pinned &pinned);
    // Whether a request that ended with `error` before an answer failed to reach the address
    // (refused, unreachable, timed out): the next address of the name may be tried, nothing
    // having been sent.
    static bool connectFailed(QNetworkReply::NetworkError error);
};
