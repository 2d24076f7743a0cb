#pragma once
// One HTTP/1.1 request over a plain TCP socket on a thread of its own: connects to the given
// address, sends the request, reads the answer's head, then its body (by its length, chunked, or
// up to the close) in large reads. Each piece of the body can be written to a file at its offset
// on that thread before it is handed to the loop, which then only passes the bytes on.
//
// The loop side: changed() once the head is in (hasHead()) or the request ended without one
// (error()); then startBody(), and changed() whenever takeBody() has bytes or the body ended. At most
// maxQueuedBytes wait to be taken: beyond that the thread stops reading the socket.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class PlainHttpFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 maxQueuedBytes = 8 << 20;

    struct Request
    {
        QByteArray method = "GET";
        QHostAddress address;
        quint16 port = 80;
        QByteArray target; // path and query, as sent on the request line
        QList<QPair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds receiveTimeout{600000};
    };

    // Whether a request for `url` may take this path: plain http to a literal address, with no
    // network proxy configured for it.
    static bool handles(const QUrl &url);

    explicit PlainHttpFetch(Request request);
    ~PlainHttpFetch() override; // cancels and waits for the thread
    PlainHttpFetch(const PlainHttpFetch &) = delete;
    PlainHttpFetch &operator=(const PlainHttpFetch &) = delete;

    bool hasHead() const;
    int status() const;
    // The answer's header lines in order, names as sent.
    QList<QPair<QByteArray, QByteArray>> headers() const;
    // Why the request or its body failed; empty while it did not.
    QString error() const;
    // The address was not reached (nothing was sent): another one may be tried.
    bool connectFailed() const;
    // Writing the body to the file failed (error() says why).
    bool storeFailed() const;

    // Writes every body byte to `path` from `offset` on before handing it over; the file is cut
    // at `offset` first. Call before startBody().
    void storeBodyAt(const QString &path, qint64 offset);
    void startBody();
    // The body bytes that arrived since the last call, in order.
    QList<QByteArray> takeBody();
    // No more body bytes will come (all were taken); error() is empty when the body is whole.
    bool bodyEnded() const;
    // Ends the request and waits for its thread: nothing is written to the file after it.
    void cancel();

Q_SIGNALS:
    // The head arrived, body bytes wait to be taken, or the request ended.
    void changed();

public:
    // The state shared with the reading thread.
    struct Shared;

private:
    static void run(const std::shared_ptr<Shared> &shared, PlainHttpFetch *owner);
    std::shared_ptr<Shared> m_shared;
};
