/*
 * Answers HTTP requests from readers on this machine with the bytes of caching streams.
 * handleRequest() finds the stream and gives the connection to a RequestHandler, which deletes
 * itself when its stream() coroutine ends. stream() passes the reader's headers on, resolves the
 * range, writes the head and then sends the body, either from the cache file with sendFromFile()
 * or chunk by chunk with sendBody(). The handler and its socket can go away while stream() is
 * suspended, so it checks them again after waiting; m_closed, m_body and m_headersSent tell
 * close() what is left to end.
 */
#include "playback/proxy/http_cache_server.h"

#include "playback/proxy/cache_config.h"
#include "playback/proxy/chunk_source.h"
#include "playback/proxy/custom_http_client.h"
#include "playback/proxy/file_socket_sender.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/proxy/one_shot.h"
#include "playback/proxy/stream_response.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QMimeDatabase>
#include <QTcpSocket>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The 3 MiB between the two marks keep the body from being paused and resumed with every small
// write.
constexpr qint64 kHighWater = 4 << 20; // pause the body above this many unsent bytes
constexpr qint64 kLowWater = 1 << 20;  // and resume below this
constexpr int kNotServed = 499;

} // namespace

// ---- HttpCacheServer ----

std::unique_ptr<HttpCacheServer> HttpCacheServer::init()
{
    std::unique_ptr<HttpCacheServer> server(new HttpCacheServer);
    // Port 0 lets the system choose a free port; listen() returns the chosen one, or 0 when it
    // failed.
    server->m_port = server->listen(QHostAddress::LocalHost, 0);
    if (server->m_port == 0)
        throw CacheStateError(u"HttpCacheServer: cannot listen on 127.0.0.1"_s);
    return server;
}

QUrl HttpCacheServer::getCacheUrl(const QUrl &sourceUrl, const QString &pathPrefix) const
{
    QUrl url = sourceUrl;
    url.setScheme(u"http"_s);
    url.setUserInfo(QString());
    // The stream's token names the source: its query (link tokens) stays out of the proxy URL,
    // which readers such as ffprobe get on their command line.
    url.setQuery(QString());
    url.setFragment(QString());
    url.setHost(u"127.0.0.1"_s);
    url.setPort(m_port);
    QString path = sourceUrl.path(QUrl::FullyEncoded);
    // With the prefix "ab12", "/v/a.mp4" becomes "/ab12/v/a.mp4" and an empty path becomes
    // "/ab12".
    if (!pathPrefix.isEmpty())
        path = u"/"_s + pathPrefix + (path.startsWith(u'/') || path.isEmpty() ? path : u"/"_s + path);
    // The path is already percent-encoded, and TolerantMode takes it as such: "%20" stays "%20"
    // instead of becoming "%2520". lookup() compares the encoded forms.
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

bool HttpCacheServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    std::shared_ptr<HttpCacheStream> stream;
    // Only GET is looked up; a request with another method gets the same status as an unknown URL.
    if (request.method() == QHttpServerRequest::Method::Get && m_lookup)
        stream = m_lookup(request.url());
    auto responder = makeResponder(request, socket);
    if (!stream) {
        responder.write(QHttpServerResponder::StatusCode(kNotServed));
        return true;
    }
    auto *handler = new RequestHandler(std::move(responder), request.url(), request.headers());
    // The task is not awaited: a QCoro coroutine runs on without its Task object, and the handler
    // deletes itself at the end.
    handler->stream(std::move(stream));
    return true;
}

void HttpCacheServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode(kNotServed));
}

// ---- RequestHandler ----

RequestHandler::RequestHandler(QHttpServerResponder &&responder, QUrl requestUrl, QList<QPair<QByteArray, QByteArray>> headers)
    : m_responder(std::move(responder)), m_socket(m_responder.socket()), m_requestUrl(std::move(requestUrl))
    , m_requestHeaders(std::move(headers))
{
}

RequestHandler::~RequestHandler()
{
    if (m_body)
        m_body->cancel();
}

void RequestHandler::writeChunk(const QByteArray &bytes)
{
    // Empty chunks have to be skipped: in chunked encoding a chunk of length zero marks the end of
    // the body.
    if (!m_socket || bytes.isEmpty())
        return;
    if (m_chunked) {
        // The chunk length is written in hex, so 300 bytes are announced as "12c".
        m_socket->write(QByteArray::number(bytes.size(), 16) + "\r\n");
        m_socket->write(bytes);
        m_socket->write("\r\n");
    } else {
        m_socket->write(bytes);
    }
    if (!m_bodyPaused && m_body && m_socket->bytesToWrite() > kHighWater) {
        m_bodyPaused = true;
        m_body->pause();
    }
}

void RequestHandler::onBytesWritten()
{
    // m_bodyPaused makes sure that only a pause from writeChunk() is undone here, and only once.
    if (m_bodyPaused && m_body && m_socket && m_socket->bytesToWrite() < kLowWater) {
        m_bodyPaused = false;
        m_body->resume();
    }
}

QCoro::Task<void> RequestHandler::sendBody(std::shared_ptr<ChunkSource> body)
{
    auto done = std::make_shared<OneShot>();
    m_body = body;
    connect(body.get(), &ChunkSource::chunk, this, &RequestHandler::writeChunk);
    connect(body.get(), &ChunkSource::failed, this, [done](const CacheErrorPtr &e) { done->completeError(e); });
    connect(body.get(), &ChunkSource::finished, this, [this, done] {
        // The closing zero chunk is written only for a finished body. A failed one goes without
        // it, which lets the reader tell that it was cut short.
        if (m_chunked && m_socket)
            m_socket->write("0\r\n\r\n");
        done->complete();
    });
    if (m_socket) {
        connect(m_socket, &QTcpSocket::bytesWritten, this, &RequestHandler::onBytesWritten);
        // A reader that leaves settles the wait without an error, as nobody is left to be told;
        // the body is cancelled so it stops producing.
        connect(m_socket, &QTcpSocket::disconnected, this, [this, done] {
            m_closed = true;
            if (m_body)
                m_body->cancel();
            done->complete();
        });
        connect(m_socket, &QObject::destroyed, this, [this, done] {
            m_closed = true;
            if (m_body)
                m_body->cancel();
            done->complete();
        });
    } else {
        done->complete();
    }
    // Started after the signals are connected, so not even a chunk sent right away is lost.
    body->start();
    co_await done->wait();
}

QCoro::Task<void> RequestHandler::stream(std::shared_ptr<HttpCacheStream> stream)
{
    // Lets the coroutine notice after an await that the handler was deleted; without it the member
    // accesses below could touch freed memory.
    QPointer<RequestHandler> self(this);
    if (m_socket) {
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
        connect(m_socket, &QObject::destroyed, this, [this] { m_closed = true; });
    }
    CacheErrorPtr error;
    try {
        // The player's headers go upstream, except its range and what names the proxy itself.
        HttpHeaderMap upstream;
        std::optional<QByteArray> rangeHeader;
        for (const auto &[name, value] : m_requestHeaders) {
            const QByteArray lower = name.toLower();
            if (lower == "range") {
                // The first of several range headers counts. None is passed on, because the stream
                // decides which bytes it asks the source for.
                if (!rangeHeader)
                    rangeHeader = value;
                continue;
            }
            // Matches any name that contains these words, so "x-forwarded-host" is dropped along
            // with "host".
            if (lower.contains("host") || lower.contains("accept-encoding"))
                continue;
            if (!upstream.contains(name))
                upstream.set(name, value);
        }
        // Asks for the bytes unencoded: ranges and lengths count the source's own bytes, and a
        // compressed body would not match them.
        upstream.set("accept-encoding", "identity");
        stream->config().setRequestHeaders(upstream);

        // One range of the "bytes" unit, or none (answered whole). A range other than "bytes=0-"
        // waits for the source's length: an answer without a total is no use for seeking.
        const ByteRangeSpec spec = ByteRangeSpec::parse(QString::fromLatin1(rangeHeader.value_or(QByteArray())));
        std::optional<qint64> start, end;
        if (spec.isFromStart()) {
            start = 0;
        } else if (spec.isRange()) {
            // If the length stays unknown, start stays empty and the request is answered whole
            // with status 200.
            if (const auto length = co_await stream->waitForLength()) {
                const auto range = spec.resolve(*length);
                if (!range) {
                    if (!self)
                        co_return;
                    if (!m_closed && m_socket)
                        answerUnsatisfiable(*length);
                    close();
                    deleteLater();
                    co_return;
                }
                start = range->start;
                end = range->end;
            }
        }
        if (!self)
            co_return;
        auto response = co_await stream->request(start, end);
        if (!self) {
            // The response has no reader any more, so its body is ended before leaving.
            response->cancel();
            co_return;
        }
        if (m_closed || !m_socket) {
            response->cancel();
        } else {
            // Headers: only what this answer says.
            const auto &kept = stream->cacheMetadata().headers;
            HttpHeaderMap out;
            QByteArray contentType;
            if (kept) {
                if (kept->acceptsRangeRequests())
                    out.set("accept-ranges", "bytes");
                contentType = kept->get("content-type").value_or(QByteArray());
            }
            if (contentType.isEmpty()) {
                static const QMimeDatabase db;
                // The type is guessed from the extension in the request path alone; the content is
                // not opened.
                const QMimeType mime = db.mimeTypeForFile(m_requestUrl.path(), QMimeDatabase::MatchExtension);
                contentType = mime.isValid() && !mime.isDefault() ? mime.name().toLatin1() : QByteArray("application/octet-stream");
            }
            out.set("content-type", contentType);
            out.merge(stream->config().combinedResponseHeaders());
            int status = 200;
            std::optional<qint64> length;
            if (!start || !response->sourceLength) {
                // Whole, or "bytes=0-" while the length is unknown: a plain answer.
                length = response->sourceLength;
            } else {
                // A range without an end of its own runs to the end of the source, so the source's
                // length stands in for it.
                const auto answered = HttpRangeResponse::inclusive(*start, response->range.end ? response->range.end : response->sourceLength,
                                                                   response->sourceLength);
                length = answered.contentLength();
                out.set("content-range", answered.header().toLatin1());
                status = 206;
            }
            if (length)
                out.set("content-length", QByteArray::number(*length));
            else
                out.set("transfer-encoding", "chunked");
            // Without a length the reader can find the end of the body only through the chunk
            // framing.
            m_chunked = !length;
            m_responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
            for (const auto &[k, v] : out.toPairs())
                m_responder.writeHeader(k, v);
            // An empty body ends the head with its blank line. From here on the body bytes go
            // straight to the socket, and a failure can no longer change the status.
            m_responder.writeBody(QByteArray());
            m_headersSent = true;
            // From the file where its bytes are there or reach it before the loop hears of them.
            const auto &in = response->inFile;
            // sendfile cannot add chunk framing, so the length must be known. The file must also
            // be able to supply the range: no live download, a closed one, one that stores chunks
            // before announcing them, or enough bytes already. A range from 1000 with length 500
            // needs filledTo to be at least 1500 for the last case.
            if (in && length && m_socket->socketDescriptor() >= 0
                && (!in->live || in->live->isClosed() || in->live->chunksAreStored() || in->filledTo >= response->range.start + *length)) {
                auto sending = sendFromFile(response, response->range.start, response->range.start + *length, stream->sourceUrl());
                error = co_await std::move(sending);
            } else {
                co_await sendBody(response->body);
            }
        }
    } catch (...) {
        error = currentCacheError();
    }
    if (!self)
        co_return;
    close(error);
    deleteLater();
}

QCoro::Task<CacheErrorPtr> RequestHandler::sendFromFile(std::shared_ptr<StreamResponse> response, qint64 start, qint64 end,
                                                         QUrl sourceUrl)
{
    const StreamResponse::InFile in = *response->inFile;
    // Opened now: the finished partial file is renamed, this descriptor still reads it.
    const int file = ::open(QFile::encodeName(in.path).constData(), O_RDONLY | O_CLOEXEC);
    // The head is already out, so the returned error makes close() end the connection.
    if (file < 0) {
        response->cancel();
        co_return std::make_shared<CacheStreamError>(u"FileSystemException: Cannot open file, path = '%1'"_s.arg(in.path));
    }
    // What the file holds and will hold: followed from here on, before anything is awaited.
    struct Follow
    {
        QPointer<LiveBroadcast> live;
        qint64 filled = 0;
        bool ended = false;
        CacheErrorPtr error;
        FileSocketSender *sender = nullptr;
    };
    auto follow = std::make_shared<Follow>();
    follow->live = in.live;
    follow->filled = in.filledTo;
    QObject context;
    if (in.filledTo < end && follow->live && !follow->live->isClosed()) {
        LiveBroadcast *live = follow->live;
        // Paired with removeListener() at the end. The other branch sets follow->live to null, so
        // nothing is removed that was not added.
        live->addListener();
        if (!live->chunksAreStored())
            live->requestFlush();
        // The download may have moved on since the response was made. Nothing is awaited between
        // reading the position and connecting to chunk, so no chunk falls in between.
        follow->filled = std::max(in.filledTo, live->position());
        connect(live, &LiveBroadcast::chunk, &context, [follow](const QByteArray &bytes) {
            if (follow->live && !follow->live->chunksAreStored())
                follow->live->requestFlush();
            follow->filled += bytes.size();
            if (follow->sender)
                follow->sender->raise(follow->filled);
        });
        connect(live, &LiveBroadcast::failed, &context, [follow](const CacheErrorPtr &e) {
            // The first error is kept, and it is reported only if the file really ended up short
            // of the range.
            if (!follow->error)
                follow->error = e;
        });
        connect(live, &LiveBroadcast::closed, &context, [follow] {
            follow->ended = true;
            // No more bytes will come. With 900 filled of 1000 the sender stops at 900 and fails;
            // with 1200 filled its end stays at 1000.
            if (follow->sender)
                follow->sender->endAt(follow->filled);
        });
    } else {
        follow->live = nullptr;
        follow->ended = true;
        if (in.live && in.live->isClosed())
            follow->filled = std::max(in.filledTo, in.live->position());
    }
    response->cancel(); // its chunk body is not used
    auto finish = std::make_shared<OneShot>();
    // Both waits below end through `finish`, so a reader that leaves cannot keep the coroutine
    // suspended.
    const auto gone = [this, finish] {
        m_closed = true;
        finish->complete();
    };
    connect(m_socket, &QTcpSocket::disconnected, &context, gone);
    connect(m_socket, &QObject::destroyed, &context, gone);
    // The head goes first, through the socket's own buffer.
    while (!m_closed && m_socket && m_socket->bytesToWrite() > 0) {
        // The sender writes to the descriptor directly, past QTcpSocket's buffer; head bytes still
        // waiting there could land behind body bytes.
        auto written = std::make_shared<OneShot>();
        QObject wait;
        connect(m_socket, &QTcpSocket::bytesWritten, &wait, [written] { written->complete(); });
        connect(finish.get(), &OneShot::settled, &wait, [written] { written->complete(); });
        co_await written->wait();
    }
    CacheErrorPtr error;
    if (!m_closed && m_socket) {
        // The sender closes both descriptors it is given, so it gets a duplicate and the socket
        // keeps its own. `filled` is read only now, as it may have grown while the head was being
        // written.
        FileSocketSender sender(::dup(int(m_socket->socketDescriptor())), file, start, end, follow->filled);
        follow->sender = &sender;
        // The download may have closed before there was a sender to tell, so the end is passed on
        // now.
        if (follow->ended)
            sender.endAt(follow->filled);
        connect(&sender, &FileSocketSender::changed, &context, [finish] { finish->complete(); });
        co_await finish->wait();
        // Cleared before the sender goes out of scope, so a later chunk or closed signal does not
        // reach a destroyed object.
        follow->sender = nullptr;
        sender.stop();
        if (!m_closed && !sender.done()) {
            // Missing bytes are the download's failure, reported with its own error or as a stop.
            // If the file had all of them, the sender's error text says what went wrong. A reader
            // that left is no error.
            if (follow->filled < end)
                error = follow->error ? follow->error : std::make_shared<DownloadStoppedException>(sourceUrl);
            else
                error = std::make_shared<CacheStreamError>(sender.error());
        }
    } else {
        ::close(file);
    }
    if (follow->live)
        follow->live->removeListener();
    co_return error;
}

void RequestHandler::answerUnsatisfiable(qint64 length)
{
    m_responder.writeStatusLine(QHttpServerResponder::StatusCode::RequestRangeNotSatisfiable);
    m_responder.writeHeader("content-range", "bytes */" + QByteArray::number(length));
    m_responder.writeHeader("content-length", "0");
    m_responder.writeBody(QByteArray());
    m_headersSent = true;
}

void RequestHandler::close(const CacheErrorPtr &error)
{
    // The reader has already gone or the handler was closed before, so nothing is logged or
    // written; only the body is ended.
    if (m_closed) {
        if (m_body)
            m_body->cancel();
        return;
    }
    m_closed = true;
    if (m_body)
        m_body->cancel();
    if (!error)
        return;
    CustomHttpClientzq::log(u"Req Error: "_s + error->toString());
    if (!m_socket)
        return;
    // An error status is possible only while no head has been sent; a second status line would be
    // read as body bytes.
    if (!m_headersSent) {
        m_responder.writeStatusLine(QHttpServerResponder::StatusCode::InternalServerError);
        m_responder.writeHeader("content-length", "0");
        m_responder.writeBody(QByteArray());
    } else {
        // The body cannot be completed: end the connection so the reader sees it cut short.
        m_socket->disconnectFromHost();
    }
}
