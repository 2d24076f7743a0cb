#pragma once
// A name resolver whose names answer fixed lists of addresses, in the given order, as a DNS
// server with several records for a name does; other names resolve nowhere. RebindingLookup's
// outside address goes to its loopback stand-in through the network shim, so a server there
// stands for a host outside this machine and nothing leaves.
//
//   NameAnswers names({{u"multi.test"_s, {QHostAddress(u"127.0.0.2"_s), QHostAddress(u"127.0.0.1"_s)}}});
//   ... fetch "http://multi.test:<port>/..."; names.calls(u"multi.test"_s) lookups were made.

#include "support/rebinding_lookup.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <cstdlib>

class NameAnswers
{
public:
    static QHostAddress outside() { return QHostAddress(QString::fromLatin1(RebindingLookup::outsideAddress)); }

    explicit NameAnswers(QHash<QString, QList<QHostAddress>> answers)
        : m_saved(SnvTargetAddress_c::lookup), m_answers(std::move(answers))
    {
        ::setenv("SONVIA_TEST_PEER_AS", "127.0.0.77=192.168.77.77", 1);
        SnvTargetAddress_c::lookup = [this](QString host) -> QCoro::Task<QList<QHostAddress>> {
            QMutexLocker lock(&m_mutex);
            ++m_calls[host];
            co_return m_answers.value(host);
        };
    }
    ~NameAnswers()
    {
        SnvTargetAddress_c::lookup = m_saved;
        ::unsetenv("SONVIA_TEST_PEER_AS");
    }
    NameAnswers(const NameAnswers &) = delete;
    NameAnswers &operator=(const NameAnswers &) = delete;

    int calls(const QString &host) const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.value(host);
    }

private:
    SnvTargetAddress_c::Lookup m_saved;
    QHash<QString, QList<QHostAddress>> m_answers;
    mutable QMutex m_mutex;
    QHash<QString, int> m_calls;
};
