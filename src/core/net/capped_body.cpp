/*
 * Gathers a reply's body in memory and gives up once the announced or the waiting size passes the
 * cap. After stop() the flag stays set, so later reads add nothing.
 */
#include "core/net/capped_body.h"

#include <QNetworkReply>

#include <utility>

SnvCappedBody_c::SnvCappedBody_c(QNetworkReply *reply, qint64 cap)
    : QObject(reply), m_reply(reply), m_cap(cap)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { checkLength(); });
    connect(reply, &QIODevice::readyRead, this, [this] { read(); });
    // Headers and bytes may have come before the signals were connected.
    checkLength();
    read();
}

void SnvCappedBody_c::checkLength()
{
    bool ok = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (!m_tooLarge && ok && length > m_cap)
        stop();
}

void SnvCappedBody_c::stop()
{
    m_tooLarge = true;
    m_body.clear();
    // Not from inside the reply's own signal: the reader of `finished` may delete the reply.
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void SnvCappedBody_c::read()
{
    if (m_tooLarge)
        return;
    // With a cap of 100 and 80 bytes held, 20 waiting bytes still fit and 21 stop the read.
    const qint64 room = m_cap - m_body.size();
    if (m_reply->bytesAvailable() > room) {
        stop();
        return;
    }
    m_body += m_reply->readAll();
}

QByteArray SnvCappedBody_c::take()
{
    read();
    return m_tooLarge ? QByteArray() : std::exchange(m_body, QByteArray());
}
