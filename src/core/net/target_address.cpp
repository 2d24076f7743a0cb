#include "core/net/target_address.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

bool snvIsForbiddenTargetAddress(const QHostAddress &address)
{
    if (address.isNull())
        return true;
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4) {
        if ((ip >> 24) == 127 || (ip >> 16) == 0xA9FE || ip == 0)
            return true;
    } else if (address.isLoopback() || address.isLinkLocal() || address == QHostAddress(QHostAddress::AnyIPv6)) {
        return true;
    }
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : own)
        if (a.isEqual(address, QHostAddress::TolerantConversion))
            return true;
    return false;
}

QCoro::Task<bool> snvIsForbiddenTargetUrl(QUrl url)
{
    QString host = url.host().toLower();
    while (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty() || host == u"localhost"_s || host.endsWith(u".localhost"_s))
        co_return true;
    QHostAddress literal;
    if (literal.setAddress(host))
        co_return snvIsForbiddenTargetAddress(literal);
    // A name: every address it resolves to counts.
    QTimer done;
    done.setSingleShot(true);
    auto info = std::make_shared<QHostInfo>();
    QObject context;
    QHostInfo::lookupHost(host, &context, [info, &done](const QHostInfo &found) {
        *info = found;
        done.start(0);
    });
    co_await qCoro(&done, &QTimer::timeout);
    for (const QHostAddress &a : info->addresses())
        if (snvIsForbiddenTargetAddress(a))
            co_return true;
    co_return false;
}
