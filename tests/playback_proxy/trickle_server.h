#pragma once
// A loopback upstream that sends its body slowly (a chunk every few milliseconds), so tests
// can reach a caching stream while its download is still running. Runs on its own thread.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QUrl>

#include <memory>

class ServerThread;

struct TrickleOptions
{
    qint64 chunk = 32 * 1024;
    int intervalMs = 2;
    bool acceptRanges = true;
    QByteArray etag;
    bool chunked = false; // no length: chunked transfer coding, ranges ignored
};

class TrickleServer
{
public:
    TrickleServer(QByteArray data, TrickleOptions options = {});
    ~TrickleServer();
    TrickleServer(const TrickleServer &) = delete;
    TrickleServer &operator=(const TrickleServer &) = delete;

    QUrl url(const QString &path = QStringLiteral("/media.bin")) const;
    // The "range" header of every request received ("" without one).
    QList<QByteArray> ranges() const;
    int requestCount() const;

private:
    friend class TrickleWorker;
    void record(const QByteArray &range);
    QByteArray m_data;
    TrickleOptions m_options;
    mutable QMutex m_mutex;
    QList<QByteArray> m_ranges;
    quint16 m_port = 0;
    std::unique_ptr<ServerThread> m_server; // last: its worker reads the members above
};
