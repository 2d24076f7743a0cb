#pragma once
// A name resolver that answers like a DNS server whose answers change: every name it is asked
// about answers an address outside this machine and this machine's loopback address by turns
// (outside first). The outside address is a LAN address that the network shim carries to a
// loopback address, so a server there stands for a host outside this machine and nothing leaves.
//
//   RebindingLookup lookup;                             // in place until it goes
//   StubHttpServer outside(RebindingLookup::outsideListen, port), inner(u"127.0.0.1"_s, port);
//   ... fetch "http://any.name:<port>/..."; inner must see nothing.
//
// Names in /etc/hosts (this machine's own) resolve to loopback without it: a fetch that resolves
// again by itself reaches `inner`.

#include "core/net/target_address.h"
#include "support/stub_http_server.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QStringList>

#include <cstdlib>
#include <memory>

class RebindingLookup
{
public:
    static constexpr const char *outsideAddress = "192.168.77.77";
    static inline const QString outsideListen = QStringLiteral("127.0.0.77");

    // `rebinds` false: every answer is the outside address.
    explicit RebindingLookup(bool rebinds = true) : m_saved(SnvTargetAddress_c::lookup)
    {
        ::setenv("SONVIA_TEST_PEER_AS", "127.0.0.77=192.168.77.77", 1);
        SnvTargetAddress_c::lookup = [this, rebinds](QString host) -> QCoro::Task<QList<QHostAddress>> {
            int n = 0;
            {
                QMutexLocker lock(&m_mutex);
                n = m_calls[host]++;
            }
            co_return QList<QHostAddress>{n % 2 == 0 || !rebinds ? QHostAddress(QString::fromLatin1(outsideAddress))
                                                     : QHostAddress(QHostAddress::LocalHost)};
        };
    }
    ~RebindingLookup()
    {
        SnvTargetAddress_c::lookup = m_saved;
        ::unsetenv("SONVIA_TEST_PEER_AS");
    }
    RebindingLookup(const RebindingLookup &) = delete;
    RebindingLookup &operator=(const RebindingLookup &) = delete;

    int calls(const QString &host) const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.value(host);
    }

    // This machine's names in /etc/hosts that point at 127.0.0.1 ("localhost" left out), then
    // `fallback` names (which resolve nowhere without this resolver), at least `count` of them.
    static QStringList loopbackNames(int count)
    {
        QStringList names;
        QFile hosts(QStringLiteral("/etc/hosts"));
        if (hosts.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : hosts.readAll().split('\n')) {
                const QStringList words = QString::fromUtf8(line).section(u'#', 0, 0).simplified().split(u' ', Qt::SkipEmptyParts);
                if (words.size() < 2 || QHostAddress(words[0]) != QHostAddress(QHostAddress::LocalHost))
                    continue;
                for (const QString &w : words.mid(1))
                    if (w.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0 && !names.contains(w))
                        names << w;
            }
        }
        for (int i = 0; names.size() < count; ++i)
            names << QStringLiteral("rebind%1.test").arg(i);
        return names.mid(0, count);
    }

private:
    SnvTargetAddress_c::Lookup m_saved;
    mutable QMutex m_mutex;
    QHash<QString, int> m_calls;
};

// A server at the outside address's loopback stand-in and one at this machine's loopback address,
// on one port (another program of the run may hold a port on 127.0.0.1: then another is taken).
struct RebindingServers
{
    std::unique_ptr<sonvia::test::StubHttpServer> outside, inner;

    // False when no port was free on both addresses.
    bool make()
    {
        for (int i = 0; i < 20 && (!inner || inner->port() == 0); ++i) {
            inner.reset();
            outside = std::make_unique<sonvia::test::StubHttpServer>(RebindingLookup::outsideListen);
            if (outside->port() == 0)
                return false;
            inner = std::make_unique<sonvia::test::StubHttpServer>(QStringLiteral("127.0.0.1"), outside->port());
        }
        return inner && inner->port() != 0 && inner->port() == outside->port();
    }
};
