#pragma once
// The body of a network answer read as it arrives, up to a cap: an answer that says (by its
// Content-Length) or turns out to be larger is aborted at once, and nothing above the cap is
// held in memory. For answers whose size a remote side chooses (listings, device descriptions).
//
//   auto *body = new SnvCappedBody_c(reply, 16 << 20);   // a child of the reply
//   co_await reply;
//   if (body->tooLarge()) { ...say so... } else use(body->take());

#include <QByteArray>
#include <QObject>

class QNetworkReply;

class SnvCappedBody_c : public QObject
{
public:
    SnvCappedBody_c(QNetworkReply *reply, qint64 cap);

    qint64 cap() const { return m_cap; }
    // The answer was (or said it would be) larger than the cap; the reply was aborted.
    bool tooLarge() const { return m_tooLarge; }
    // The bytes read, with what the reply still holds; empty when too large.
    QByteArray take();

private:
    void read();
    void checkLength();
    void stop();
    QNetworkReply *m_reply;
    qint64 m_cap;
    QByteArray m_body;
    bool m_tooLarge = false;
};
