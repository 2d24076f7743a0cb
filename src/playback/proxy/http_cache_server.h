#pragma once
// The loopback HTTP server of the caching proxy (127.0.0.1, port chosen by the system) and the
// handler of one proxy request.

#include "playback/proxy/cache_errors.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponder>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class ChunkSource;
class HttpCacheStream;
class StreamResponse;
class QTcpSocket;

class HttpCacheServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Lookup = std::function<std::shared_ptr<HttpCacheStream>(const QUrl &requestUrl)>;

    // Binds 127.0.0.1 on a free port; throws CacheStateError when that fails.
    static std::unique_ptr<HttpCacheServer> init();
    void start(Lookup lookup) { m_lookup = std::move(lookup); }
    quint16 port() const { return m_port; }
    // The proxy URL of a source: scheme http, host 127.0.0.1, this port; `pathPrefix` (the
    // stream's token) goes before the source's path; user info, query and fragment are left out.
    QUrl getCacheUrl(const QUrl &sourceUrl, const QString &pathPrefix = QString()) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    HttpCacheServer() = default;
    Lookup m_lookup;
    quint16 m_port = 0;
};

// Answers one proxy request from a stream; deletes itself when done.
class RequestHandler : public QObject
{
    Q_OBJECT
public:
    RequestHandler(QHttpServerResponder &&responder, QUrl requestUrl, QList<QPair<QByteArray, QByteArray>> headers);
    ~RequestHandler() override;
    QCoro::Task<void> stream(std::shared_ptr<HttpCacheStream> stream);
    // Ends the response once; with an error it is logged and the response fails.
    void close(const CacheErrorPtr &error = nullptr);
    bool isClosed() const { return m_closed; }

private:
    void writeChunk(const QByteArray &bytes);
    // 416 with the source's length, for a range that lies outside it.
    void answerUnsatisfiable(qint64 length);
    void onBytesWritten();
    QCoro::Task<void> sendBody(std::shared_ptr<ChunkSource> body);
    // Sends bytes [start, end) of the response's file straight from the file to the socket, as
    // far as the download has filled it; an error when the download stops short.
    QCoro::Task<CacheErrorPtr> sendFromFile(std::shared_ptr<StreamResponse> response, qint64 start, qint64 end,
                                            QUrl sourceUrl);

    QHttpServerResponder m_responder;
    QPointer<QTcpSocket> m_socket;
    QUrl m_requestUrl;
    QList<QPair<QByteArray, QByteArray>> m_requestHeaders;
    std::shared_ptr<ChunkSource> m_body;
    bool m_closed = false;
    bool m_headersSent = false;
    bool m_chunked = false;
    bool m_bodyPaused = false;
};
