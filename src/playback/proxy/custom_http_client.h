#pragma once
// The HTTP client of every upstream request of the caching proxy: GET of a byte range with the
// answer's body as a chunk source, redirect pre-resolution ("X-PRE-Head") and a closed state
// that drops its connections. Redirects are followed here by the shared policy
// (core/net/redirect_policy.h): headers that carry credentials never follow a redirect to another
// origin, and a redirect from an outside address never leads to this machine
// (core/net/target_address.h). Each request connects to the address its host was judged by, so
// a name that answers otherwise a moment later cannot lead inward either.

#include "core/net/redirect_policy.h"
#include "core/net/target_address.h"
#include "playback/proxy/buffer_pool.h"
#include "playback/proxy/byte_range.h"
#include "playback/proxy/chunk_source.h"
#include "playback/proxy/http_header_map.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include <QNetworkReply>

class PlainHttpFetch;
class QNetworkAccessManager;

struct HttpClientOptions
{
    std::chrono::milliseconds connectTimeout{16000};
    std::chrono::milliseconds sendTimeout{24000};
    std::chrono::milliseconds receiveTimeout{600000};
    int maxRedirects = SnvRedirectPolicy_c::maxRedirects;
};

// An upstream answer: status, headers (lower-case names), the URL reached, and the body, read
// by QNetworkAccessManager or, for plain http, by a socket on a thread of its own.
class HttpAnswer : public ChunkSource
{
    Q_OBJECT
public:
    explicit HttpAnswer(QNetworkReply *reply);
    // Filled in once the fetch's head arrives (headOrEnd()).
    explicit HttpAnswer(std::unique_ptr<PlainHttpFetch> fetch);
    ~HttpAnswer() override;

    int status = 0;
    HttpHeaderMap headers;
    QUrl url;
    bool inner = false; // the address answering is this machine's or link-local

    void start() override;
    void pause() override;
    void resume() override;
    void cancel() override;
    // Ends the transfer as failed (the client was closed).
    void abort();
    // Has the body written to `path` from `offset` on before each chunk is passed on, on the
    // reading thread (call before start()). False when this answer cannot: the caller writes.
    // A failed write ends the body and is reported to `onStoreFailed` instead of failed().
    bool storeBodyAt(const QString &path, qint64 offset, std::function<void(const CacheErrorPtr &)> onStoreFailed);

    // Of a fetch: whether its head arrived, whether its address was not reached, and why it failed.
    bool headArrived() const { return m_headSeen; }
    bool connectFailed() const;
    QString fetchError() const;

Q_SIGNALS:
    // A fetch's head arrived or it ended without one.
    void headOrEnd();

private:
    void onFetchChanged();
    void readAvailable();
    void onFinished();
    void readFetched();
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<PlainHttpFetch> m_fetch;
    QList<QByteArray> m_fetched; // taken from the fetch, not passed on yet
    std::function<void(const CacheErrorPtr &)> m_onStoreFailed;
    BufferPool m_buffers;
    bool m_started = false, m_paused = false, m_done = false, m_headSeen = true;
    qint64 m_delivered = 0;
};

class CustomHttpClientzq : public std::enable_shared_from_this<CustomHttpClientzq>
{
public:
    // Set once at start-up by the program's HTTP set-up.
    static HttpClientOptions baseOptions;
    static QString userAgent;
    // The error log hook; nothing is written while it is unset. Texts reach it redacted.
    static std::function<void(const QStringList &)> errorLog;
    static void log(const QString &text) { log(QStringList{text}); }
    static void log(const QStringList &texts);

    explicit CustomHttpClientzq(std::optional<std::chrono::milliseconds> connectTimeout = std::nullopt);
    ~CustomHttpClientzq();
    CustomHttpClientzq(const CustomHttpClientzq &) = delete;
    CustomHttpClientzq &operator=(const CustomHttpClientzq &) = delete;

    // GET of `range` (whole source when it starts at 0 without an end). Throws
    // InvalidRangeRequestException for a mismatched ranged answer, InvalidHttpStatusCode for a
    // whole request answered outside 2xx, HttpClientFailure when the request itself failed.
    QCoro::Task<std::shared_ptr<HttpAnswer>> getUrl(QUrl sourceUrl, IntRange range, HttpHeaderMap headers);
    // GET of "bytes=start-" answered as the source answers it (any status, no range check): asks
    // whether the source has bytes from there on. The caller cancels the body.
    QCoro::Task<std::shared_ptr<HttpAnswer>> probeFrom(QUrl sourceUrl, qint64 start, HttpHeaderMap headers);
    // HEAD with redirects followed: the URL reached, or none when the request failed.
    QCoro::Task<std::optional<QUrl>> handleHttpRedirect(QUrl sourceUrl, HttpHeaderMap headers);

    void close();
    bool isClosed() const { return m_closed; }

    // True when two URLs share scheme, host and port.
    static bool sameOrigin(const QUrl &a, const QUrl &b);

private:
    struct Target
    {
        QUrl url;
        HttpHeaderMap headers;
        bool mayBeInner = true; // the first request may connect to this machine
    };
    // The URL to ask and its headers: "X-PRE-Head" resolves redirects first.
    QCoro::Task<Target> target(QUrl sourceUrl, HttpHeaderMap headers);
    // One request and the redirects it is sent on to. An inner address is connected to only
    // while `mayBeInner` holds, and after a redirect only from an inner address.
    QCoro::Task<std::shared_ptr<HttpAnswer>> send(QByteArray method, QUrl url, HttpHeaderMap headers,
                                                  int maxRedirects, bool writeErrorLog, bool mayBeInner);
    // A request sent to the pinned address, then to the name's next ones while connecting fails:
    // the reply with its status in (`inner`: the address that answered is inner), or none with
    // what failed.
    struct Reached
    {
        std::shared_ptr<HttpAnswer> answer;
        bool inner = false;
        QString error;
        bool cancelled = false;
    };
    QCoro::Task<Reached> reach(QByteArray method, QUrl url, HttpHeaderMap headers, SnvTargetAddress_c::Pinned pinned);
    // The same over a plain socket (PlainHttpFetch::handles(pinned.connectUrl)).
    QCoro::Task<Reached> reachPlain(QByteArray method, QUrl url, HttpHeaderMap headers, SnvTargetAddress_c::Pinned pinned);
    QList<QPointer<QNetworkReply>> m_replies;
    QList<QPointer<HttpAnswer>> m_plainAnswers;
    std::chrono::milliseconds m_connectTimeout;
    bool m_closed = false;
};
