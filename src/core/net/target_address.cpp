/*
 * Decides whether a host leads back to this machine and ties a request to the address that was
 * judged. Host names are first brought to one plain form; resolve() then answers from a literal,
 * the localhost names or the replaceable lookup, and isInner() judges the result. pin() resolves
 * once and queues the addresses in Pinned, whose current one pinRequest() writes into the request.
 * Callers check `inner` before sending and call next() after a failed connect. The list of chosen
 * hosts is separate state, shared by the whole process behind a mutex.
 */
#include "core/net/target_address.h"

#include <QHostInfo>
#include <QMutex>
#include <QNetworkInterface>
#include <QNetworkRequest>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

bool SnvTargetAddress_c::isInner(const QHostAddress &address)
{
    if (address.isNull())
        return true;
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4) {
        const quint32 top = ip >> 24;
        if (top == 127 || top == 0 || (ip >> 16) == 0xA9FE || top >= 224)
            return true; // loopback, "this network", link-local, multicast and reserved/broadcast
    } else if (address.isLoopback() || address.isLinkLocal() || address.isMulticast()
               || address == QHostAddress(QHostAddress::AnyIPv6)) {
        return true;
    }
    const QHostAddress plain = v4 ? QHostAddress(ip) : address;
    // The interfaces are read anew on each call, so an address gained while the program runs
    // counts at once. Both sides must be of one family: IPv4 is compared as a number, IPv6
    // strictly.
    for (const QHostAddress &own : QNetworkInterface::allAddresses()) {
        bool ownV4 = false;
        const quint32 ownIp = own.toIPv4Address(&ownV4);
        if ((ownV4 && v4 && ownIp == ip) || (!ownV4 && !v4 && own.isEqual(plain, QHostAddress::StrictConversion)))
            return true;
    }
    return false;
}

bool SnvTargetAddress_c::anyInner(const QList<QHostAddress> &addresses)
{
    if (addresses.isEmpty())
        return true;
    for (const QHostAddress &a : addresses)
        if (isInner(a))
            return true;
    return false;
}

namespace {

// The host without brackets, in lower case, without trailing dots.
QString targetPlainHost(QString host)
{
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    // Lookups and the chosen-host list compare exact text, so "LocalHost." has to become
    // "localhost" here.
    host = host.toLower();
    while (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

bool targetIsLocalName(const QString &plain)
{
    // "localhost" and the names under it are this machine (RFC 6761), without a lookup.
    return plain == u"localhost"_s || plain.endsWith(u".localhost"_s);
}

QCoro::Task<QList<QHostAddress>> targetHostInfoLookup(QString host)
{
    // QPromise can be moved but not copied, so the callback holds it through a shared pointer,
    // which also keeps it alive until the answer comes.
    auto promise = std::make_shared<QPromise<QList<QHostAddress>>>();
    QFuture<QList<QHostAddress>> future = promise->future();
    promise->start();
    // The answer comes on this thread's loop, while the frame (and the context) lives.
    QObject context;
    QHostInfo::lookupHost(host, &context, [promise](const QHostInfo &info) {
        // A failed lookup finishes with an empty list, not an exception, and callers take that as
        // "does not resolve".
        promise->addResult(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
        promise->finish();
    });
    const QList<QHostAddress> found = co_await future;
    co_return found;
}

// A bounded list without duplicates; `hosts` is read and written with `mutex` held.
struct TargetChosenHosts
{
    static constexpr qsizetype cap = 1024;
    QMutex mutex;
    QStringList hosts; // oldest first
};

TargetChosenHosts &targetChosenHosts()
{
    static TargetChosenHosts chosen;
    return chosen;
}

} // namespace

SnvTargetAddress_c::Lookup SnvTargetAddress_c::lookup = &targetHostInfoLookup;

void SnvTargetAddress_c::markChosenElsewhere(const QUrl &url)
{
    const QString host = targetPlainHost(url.host());
    if (host.isEmpty())
        return;
    TargetChosenHosts &chosen = targetChosenHosts();
    QMutexLocker lock(&chosen.mutex);
    // Removing before appending moves a host named again to the newest end, so it is not dropped
    // early. With 1024 hosts stored, one more distinct host pushes out the oldest.
    chosen.hosts.removeAll(host);
    chosen.hosts.append(host);
    while (chosen.hosts.size() > TargetChosenHosts::cap)
        chosen.hosts.removeFirst();
}

bool SnvTargetAddress_c::isChosenElsewhere(const QUrl &url)
{
    const QString host = targetPlainHost(url.host());
    TargetChosenHosts &chosen = targetChosenHosts();
    QMutexLocker lock(&chosen.mutex);
    // The whole host must match: marking a name does not mark the names under it.
    return !host.isEmpty() && chosen.hosts.contains(host);
}

QCoro::Task<QList<QHostAddress>> SnvTargetAddress_c::resolve(QString host)
{
    host = targetPlainHost(host);
    if (host.isEmpty())
        co_return {};
    // The literal test comes first and the localhost test second, so `lookup` gets neither, only a
    // non-empty name in plain form.
    if (QHostAddress literal; literal.setAddress(host))
        co_return QList<QHostAddress>{literal};
    if (targetIsLocalName(host))
        co_return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    auto found = lookup(host);
    co_return co_await std::move(found);
}

QCoro::Task<std::optional<SnvTargetAddress_c::Pinned>> SnvTargetAddress_c::pin(QUrl url, bool outsideOnly)
{
    const QString plain = targetPlainHost(url.host());
    auto lookupTask = resolve(plain);
    const QList<QHostAddress> found = co_await std::move(lookupTask);
    if (found.isEmpty())
        co_return std::nullopt;
    Pinned pinned;
    pinned.connectUrl = url;
    // With hostHeader left empty, pinRequest() changes nothing but the URL. `rest` stays empty as
    // well, so next() has nothing to move to. `outsideOnly` has no effect here; the caller learns
    // the verdict from `inner`.
    if (QHostAddress literal; literal.setAddress(plain) || targetIsLocalName(plain)) {
        pinned.inner = isInner(found.first());
        co_return pinned;
    }
    // The first is the one the resolver named first (the one a plain connect would try first).
    for (const QHostAddress &a : found) {
        bool v4 = false;
        const quint32 ip = a.toIPv4Address(&v4);
        pinned.rest.append(v4 ? QHostAddress(ip) : a);
    }
    // The fully encoded host is ASCII even for an international name, so the Latin-1 conversion
    // below loses nothing.
    pinned.peerName = url.host(QUrl::FullyEncoded);
    QByteArray header = pinned.peerName.toLatin1();
    const int port = url.port();
    const bool tls = url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0;
    // port() is -1 when the URL names none. For https, 443 is left out and 8443 gives "name:8443";
    // for http, 443 is not the default and is written.
    if (port != -1 && port != (tls ? 443 : 80))
        header += ':' + QByteArray::number(port);
    pinned.hostHeader = header;
    // next() has to run before dropInner(), which reads `inner` to see whether the current address
    // must be replaced. With an inner address followed by an outer one, next() picks the inner,
    // and dropInner() then moves on to the outer.
    pinned.next();
    if (outsideOnly)
        pinned.dropInner();
    co_return pinned;
}

bool SnvTargetAddress_c::Pinned::anyInner() const
{
    return inner || std::any_of(rest.cbegin(), rest.cend(), &SnvTargetAddress_c::isInner);
}

void SnvTargetAddress_c::Pinned::dropInner()
{
    rest.removeIf(&SnvTargetAddress_c::isInner);
    if (inner)
        next(); // none left: `inner` stays, and the request is refused
}

bool SnvTargetAddress_c::Pinned::next()
{
    if (rest.isEmpty())
        return false;
    // The address leaves the queue, so one entry is tried once. Only the host of connectUrl
    // changes; scheme, port, path and query stay.
    const QHostAddress address = rest.takeFirst();
    connectUrl.setHost(address.toString());
    inner = isInner(address);
    return true;
}

bool SnvTargetAddress_c::connectFailed(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    // Other errors, such as an HTTP error status, mean that a server was reached, so another
    // address would not help.
    default:
        return false;
    }
}

void SnvTargetAddress_c::pinRequest(QNetworkRequest &request, const Pinned &pinned)
{
    request.setUrl(pinned.connectUrl);
    if (pinned.hostHeader.isEmpty())
        return;
    if (!request.hasRawHeader("Host"))
        request.setRawHeader("Host", pinned.hostHeader);
    // The URL now holds an address, and without this the certificate would be checked against that
    // address instead of the name.
    request.setPeerVerifyName(pinned.peerName);
}

QCoro::Task<bool> SnvTargetAddress_c::isInnerUrl(QUrl url)
{
    // Tasks are held in variables: GCC mishandles temporaries inside a co_await expression.
    const QString host = url.host();
    // This local hides the static member `lookup`; the member is called inside resolve().
    auto lookup = resolve(host);
    const QList<QHostAddress> found = co_await std::move(lookup);
    co_return anyInner(found);
}

QCoro::Task<bool> SnvTargetAddress_c::redirectAllowed(QUrl from, QUrl to)
{
    // The target is judged first, so a redirect that leads outside costs no lookup of `from`. A
    // target that does not resolve counts as inner and then depends on the origin.
    auto target = isInnerUrl(to);
    const bool inward = co_await std::move(target);
    if (!inward)
        co_return true;
    auto origin = isInnerUrl(from);
    const bool fromInner = co_await std::move(origin);
    co_return fromInner;
}
