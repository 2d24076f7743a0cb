/*
 * Sends HEAD and GET requests and hands back each response as an HttpAnswer, a ChunkSource whose
 * body stays put until start(). send() walks the redirects: every hop is resolved and pinned to an
 * address, then fetched by reach() through QNetworkAccessManager or by reachPlain() through
 * PlainHttpFetch. getUrl(), probeFrom() and handleHttpRedirect() build on send(), the first two
 * after target() has settled address, headers and the inner-address permission. The client keeps
 * weak pointers to its replies and answers so that close() can abort them. Failures before the
 * headers are thrown by send(); failures of the body arrive as signals of the answer.
 */
#include "playback/proxy/custom_http_client.h"

#include "core/log_redact.h"
#include "core/net/redirect_policy.h"
#include "core/net/target_address.h"
#include "playback/proxy/cache_errors.h"
#include "playback/proxy/one_shot.h"
#include "playback/proxy/plain_http_fetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <tuple>

using namespace Qt::StringLiterals;

// Shared by all clients. The connect timeout is copied when a client is built, while the receive
// timeout is read at each request, so a later change reaches existing clients only in part.
HttpClientOptions CustomHttpClientzq::baseOptions;
QString CustomHttpClientzq::userAgent;
std::function<void(const QStringList &)> CustomHttpClientzq::errorLog;

namespace {

// Bounds what a reply holds while its reader is paused: after 4 << 20 = 4194304 unread bytes Qt
// stops taking data from the socket, which slows the server down.
constexpr qint64 kReadBufferSize = 4 << 20;

// Credentials (and Host) stay with the origin they were given for (SnvRedirectPolicy_c).
void dropCrossOriginHeaders(HttpHeaderMap &headers)
{
    const QList<HttpHeaderMap::Entry> entries = headers.entries(); // a copy: removal below
    for (const auto &e : entries) {
        if (SnvRedirectPolicy_c::dropsAcrossOrigins(QString::fromLatin1(e.name)))
            headers.remove(e.name);
    }
}

// For logging only: if a name occurs twice among the pairs, insert() keeps just the later value.
QMap<QString, QString> headersForLog(const HttpHeaderMap &headers)
{
    QMap<QString, QString> out;
    for (const auto &[k, v] : headers.toPairs())
        out.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return LogzqRedact_c::headers(out);
}

} // namespace

// Every text is redacted here, also those that send() has redacted in part, because other callers
// pass raw exception texts.
void CustomHttpClientzq::log(const QStringList &texts)
{
    if (!errorLog)
        return;
    QStringList safe;
    for (const QString &t : texts)
        safe.append(LogzqRedact_c::text(t));
    errorLog(safe);
}

bool CustomHttpClientzq::sameOrigin(const QUrl &a, const QUrl &b)
{
    return SnvRedirectPolicy_c::sameOrigin(a, b);
}

namespace {
// One access manager per thread for every client: making one per download costs a thread and
// milliseconds. A client's close() aborts its own replies only.
// Loopback sources skip the system proxy lookup, which costs milliseconds per request.
QNetworkAccessManager *sharedAccessManager(bool loopback)
{
    // The QPointer turns null when its manager is deleted, so the next call builds a new one
    // instead of using a dangling pointer.
    static thread_local QPointer<QNetworkAccessManager> nams[2];
    QPointer<QNetworkAccessManager> &nam = nams[loopback ? 1 : 0];
    if (!nam) {
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        // Redirects must come back as plain responses, because send() follows them itself and
        // judges the address of every hop.
        nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // A reply has to outlive its finished signal: HttpAnswer may still read its bytes and
        // error afterwards, and deletes it in its destructor.
        nam->setAutoDeleteReplies(false);
        if (loopback)
            nam->setProxy(QNetworkProxy::NoProxy);
    }
    return nam;
}

// Does no name lookup: a name other than localhost gives a null QHostAddress and counts as not
// loopback.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

CustomHttpClientzq::CustomHttpClientzq(std::optional<std::chrono::milliseconds> connectTimeout)
    : m_connectTimeout(connectTimeout.value_or(baseOptions.connectTimeout))
{
}

// This also aborts answers already handed out, since their entries stay in the lists as long as
// they live. Whoever reads a body must keep the client until the body ends.
CustomHttpClientzq::~CustomHttpClientzq()
{
    close();
}

void CustomHttpClientzq::close()
{
    if (m_closed)
        return;
    // Set before the aborts, so that a request woken by one of them reports itself as cancelled
    // and does not try another address.
    m_closed = true;
    // Works on a copy, because abort() emits finished() directly and code run by it may change the
    // member list.
    const auto replies = m_replies;
    m_replies.clear();
    for (const auto &r : replies) {
        if (r)
            r->abort();
    }
    const auto answers = m_plainAnswers;
    m_plainAnswers.clear();
    for (const auto &a : answers) {
        if (a)
            a->abort();
    }
}

// Parameters are taken by value because the coroutine frame must own them across suspensions. A
// non-2xx status is returned, not thrown; callers judge it.
QCoro::Task<std::shared_ptr<HttpAnswer>> CustomHttpClientzq::send(QByteArray method, QUrl url, HttpHeaderMap headers,
                                                                  int maxRedirects, bool writeErrorLog, bool mayBeInner)
{
    // Keeps the client alive while the coroutine is suspended. The client must therefore be owned
    // by a shared_ptr, or shared_from_this() throws.
    auto self = shared_from_this();
    if (!headers.contains("user-agent") && !userAgent.isEmpty())
        headers.set("user-agent", userAgent.toUtf8());
    // Captures by reference, so a failure after redirects is logged with the address and the
    // remaining headers of the hop that failed. Cancellation is not logged.
    const auto fail = [&](const QString &text, bool cancelled = false) {
        if (writeErrorLog && !cancelled)
            log({text, LogzqRedact_c::headersText(headersForLog(headers)), LogzqRedact_c::url(url)});
        return HttpClientFailure(text, cancelled);
    };
    for (int hop = 0;; ++hop) {
        if (m_closed)
            throw HttpClientFailure(u"HttpClient closed"_s, true);
        // An outside server never leads the proxy to this machine or link-local addresses, nor
        // does a host that a peer's song named.
        if (SnvTargetAddress_c::isChosenElsewhere(url))
            mayBeInner = false;
        // The host is resolved once: the request goes to an address judged here, the next one
        // of the name when connecting fails.
        auto pinning = SnvTargetAddress_c::pin(url, !mayBeInner);
        std::optional<SnvTargetAddress_c::Pinned> pinned = co_await std::move(pinning);
        // close() may have run during the lookup. It could not abort a request that did not exist
        // yet, so the flag must be read again before one is made.
        if (m_closed)
            throw HttpClientFailure(u"HttpClient closed"_s, true);
        if (!pinned)
            throw fail(u"DioException [connection error]: Host "_s + url.host() + u" not found"_s);
        // Example: hop 0 reaches an outside server, so reached.inner is false and becomes
        // mayBeInner; if the redirect then resolves to an inner address, hop 1 throws here before
        // anything is sent.
        if (pinned->inner && !mayBeInner)
            throw fail(hop == 0 ? u"DioException [bad response]: an inner address refused"_s
                                : u"DioException [bad response]: redirect to an inner address refused"_s);
        auto reaching = PlainHttpFetch::handles(pinned->connectUrl) ? reachPlain(method, url, headers, *pinned)
                                                                     : reach(method, url, headers, *pinned);
        const Reached reached = co_await std::move(reaching);
        if (!reached.answer)
            throw fail(reached.error, reached.cancelled);
        const std::shared_ptr<HttpAnswer> answer = reached.answer;
        const int status = answer->status;
        const QByteArray location = answer->headers.value("location");
        // A redirect status without a Location header cannot be followed and is returned as an
        // ordinary answer.
        if (SnvRedirectPolicy_c::isRedirect(status) && !location.isEmpty()) {
            answer->cancel();
            // With maxRedirects 5, hops 0 to 4 may redirect; a redirect answered at hop 5 throws.
            if (hop >= maxRedirects)
                throw fail(u"DioException [bad response]: Redirect loop detected"_s);
            const std::optional<QUrl> next = SnvRedirectPolicy_c::nextUrl(url, location);
            if (!next)
                throw fail(u"DioException [bad response]: bad redirect address"_s);
            // Headers dropped here stay dropped for the rest of the chain, even if a later hop
            // leads back to the first origin.
            if (!sameOrigin(url, *next))
                dropCrossOriginHeaders(headers);
            // Only 303 changes the method; a HEAD stays a HEAD so that no body is fetched.
            if (status == 303)
                method = method == "HEAD" ? "HEAD" : "GET";
            // Inward only from an inner address (a server of the user's own on this machine).
            mayBeInner = reached.inner;
            url = *next;
            continue;
        }
        // The address after all redirects. Callers read it to learn where the chain ended, and
        // body errors carry it.
        answer->url = url;
        answer->inner = reached.inner;
        if ((status < 200 || status >= 300) && writeErrorLog) {
            log({u"DioException [bad response]: status code %1"_s.arg(status),
                 LogzqRedact_c::headersText(headersForLog(headers)), LogzqRedact_c::url(url)});
        }
        co_return answer;
    }
}

// Returns as soon as the headers are in and leaves the body to the HttpAnswer. Any method but HEAD
// is sent as GET. Connection failures come back in Reached, so that send() logs and throws them in
// one place.
QCoro::Task<CustomHttpClientzq::Reached> CustomHttpClientzq::reach(QByteArray method, QUrl url, HttpHeaderMap headers,
                                                                   SnvTargetAddress_c::Pinned pinned)
{
    auto self = shared_from_this();
    for (;;) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setTransferTimeout(int(baseOptions.receiveTimeout.count()));
        for (const auto &[k, v] : headers.toPairs())
            request.setRawHeader(k, v);
        SnvTargetAddress_c::pinRequest(request, pinned);
        QNetworkAccessManager *nam = sharedAccessManager(isLoopbackHost(pinned.connectUrl.host()));
        QNetworkReply *raw = method == "HEAD" ? nam->head(request) : nam->get(request);
        raw->setReadBufferSize(kReadBufferSize);
        QPointer<QNetworkReply> reply(raw);
        m_replies.append(reply);
        bool timedOut = false;
        QTimer connectTimer;
        connectTimer.setSingleShot(true);
        // The flag tells a timeout from a close, as both abort the reply. It is declared before
        // the timer, so the timer is destroyed first and cannot write to a dead variable.
        QObject::connect(&connectTimer, &QTimer::timeout, raw, [&timedOut, reply] {
            timedOut = true;
            if (reply)
                reply->abort();
        });
        connectTimer.start(m_connectTimeout);
        // If the headers or the end came before this point, their signals are already gone and
        // waiting for them would never finish.
        if (!raw->isFinished() && !raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            // Resumed from the loop once the headers are in or the reply ended.
            auto arrived = std::make_shared<OneShot>();
            // The connections end with this object when the wait is over. destroyed is watched
            // too, because a deleted reply may send neither of the other signals.
            QObject context;
            QObject::connect(raw, &QNetworkReply::metaDataChanged, &context, [arrived] { arrived->complete(); });
            QObject::connect(raw, &QNetworkReply::finished, &context, [arrived] { arrived->complete(); });
            QObject::connect(raw, &QObject::destroyed, &context, [arrived] { arrived->complete(); });
            co_await arrived->wait();
        }
        // The connect timeout covers the time until the headers are in, not the body.
        connectTimer.stop();
        // A null QPointer equals every entry whose reply has been deleted, so this clears out the
        // dead ones.
        m_replies.removeAll(QPointer<QNetworkReply>());
        if (!reply)
            co_return Reached{{}, false, u"HttpClient closed"_s, true};
        // Checked before the error, because Qt also sets an error for statuses such as 404, and
        // these are still complete answers.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            co_return Reached{makeChunkSource<HttpAnswer>(reply.data()), pinned.inner, {}, false};
        const bool cancelled = !timedOut && (m_closed || reply->error() == QNetworkReply::OperationCanceledError);
        // Not reached at this address (nothing was sent): the next one of the name.
        if (!cancelled && !m_closed && (timedOut || SnvTargetAddress_c::connectFailed(reply->error())) && pinned.next()) {
            // No HttpAnswer has taken this reply, so it is deleted here. pinned.next() stands last
            // in the condition because it moves on to another address, which may happen only for a
            // retry.
            reply->deleteLater();
            continue;
        }
        const QString text = timedOut ? u"DioException [connection timeout]: "_s + url.host()
                                      : u"DioException [connection error]: "_s + reply->errorString();
        reply->deleteLater();
        co_return Reached{{}, pinned.inner, text, cancelled};
    }
}

// Same contract as reach(), but the request is put together by hand: address, port, target and
// Host are set here instead of by Qt.
QCoro::Task<CustomHttpClientzq::Reached> CustomHttpClientzq::reachPlain(QByteArray method, QUrl url, HttpHeaderMap headers,
                                                                        SnvTargetAddress_c::Pinned pinned)
{
    auto self = shared_from_this();
    for (;;) {
        const QUrl &to = pinned.connectUrl;
        PlainHttpFetch::Request request;
        request.method = method;
        request.address = QHostAddress(to.host());
        request.port = quint16(to.port(80));
        // Path and query come from the original URL, not the pinned one: "/a/b?x=1#t" is sent as
        // "/a/b?x=1".
        request.target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        // A URL of a host alone leaves nothing here, and a request line needs a target.
        if (request.target.isEmpty())
            request.target = "/";
        request.receiveTimeout = baseOptions.receiveTimeout;
        QByteArray host = pinned.hostHeader;
        if (host.isEmpty()) {
            // An IPv6 literal gets brackets so that its colons are not read as the port separator.
            // Port 8080 is appended; port 80 or none is not.
            host = url.host(QUrl::FullyEncoded).toLatin1();
            if (host.contains(':'))
                host = '[' + host + ']';
            if (url.port() > 0 && url.port() != 80)
                host += ':' + QByteArray::number(url.port());
        }
        // A Host given by the caller wins over the derived one. The loop below skips it, so that
        // it is not sent twice.
        request.headers.append(qMakePair(QByteArray("Host"), headers.value("host", host)));
        for (const auto &[k, v] : headers.toPairs()) {
            if (k.compare("host", Qt::CaseInsensitive) != 0)
                request.headers.append(qMakePair(k, v));
        }
        if (!headers.contains("connection"))
            request.headers.append(qMakePair(QByteArray("Connection"), QByteArray("keep-alive")));
        auto answer = makeChunkSource<HttpAnswer>(std::make_unique<PlainHttpFetch>(request));
        const QPointer<HttpAnswer> guard(answer.get());
        m_plainAnswers.append(guard);
        bool timedOut = false;
        QTimer connectTimer;
        connectTimer.setSingleShot(true);
        QObject::connect(&connectTimer, &QTimer::timeout, answer.get(), [&timedOut, guard] {
            timedOut = true;
            if (guard)
                guard->abort();
        });
        connectTimer.start(m_connectTimeout);
        if (!answer->headArrived()) {
            auto arrived = std::make_shared<OneShot>();
            QObject context;
            QObject::connect(answer.get(), &HttpAnswer::headOrEnd, &context, [arrived] { arrived->complete(); });
            co_await arrived->wait();
        }
        connectTimer.stop();
        m_plainAnswers.removeAll(QPointer<HttpAnswer>());
        // An answer whose head arrived just as the client was closed is dropped and reported as
        // cancelled.
        if (answer->headArrived() && !m_closed)
            co_return Reached{answer, pinned.inner, {}, false};
        // The local shared_ptr still holds this answer, so the sweep for null entries did not
        // remove it.
        m_plainAnswers.removeAll(guard);
        const bool cancelled = !timedOut && m_closed;
        // Not reached at this address (nothing was sent): the next one of the name.
        if (!cancelled && !m_closed && (timedOut || answer->connectFailed()) && pinned.next())
            continue;
        const QString text = timedOut ? u"DioException [connection timeout]: "_s + url.host()
                                      : u"DioException [connection error]: "_s + answer->fetchError();
        co_return Reached{{}, pinned.inner, text, cancelled};
    }
}

QCoro::Task<CustomHttpClientzq::Target> CustomHttpClientzq::target(QUrl sourceUrl, HttpHeaderMap headers)
{
    auto self = shared_from_this();
    Target target{sourceUrl, std::move(headers), true};
    // A marker for this client, taken out so that it does not go to the server. Its presence
    // forbids inner addresses: remove() returns true and mayBeInner becomes false.
    target.mayBeInner = !target.headers.remove(SnvTargetAddress_c::outsideOnlyHeader);
    // Another marker, removed before sending. It asks for a HEAD that follows the redirects first,
    // so that the real request goes straight to the final address.
    if (target.headers.remove("X-PRE-Head")) {
        try {
            auto head = send("HEAD", sourceUrl, target.headers, baseOptions.maxRedirects, false, target.mayBeInner);
            const std::shared_ptr<HttpAnswer> answer = co_await std::move(head);
            answer->cancel();
            target.url = answer->url;
            // The request that follows goes where the last redirect pointed, under its rule.
            target.mayBeInner = answer->inner;
        } catch (const CacheStreamError &e) {
            // A failed HEAD is not fatal: address and permission keep their earlier values and the
            // following request goes to the source address.
            log(e.toString());
        }
        if (target.url != sourceUrl) {
            // send() dropped headers from its own copy only, so the same rule is applied again
            // here. The referer is set afterwards and refers to the source address.
            if (!sameOrigin(sourceUrl, target.url))
                dropCrossOriginHeaders(target.headers);
            target.headers.set("referer", sourceUrl.toEncoded());
        }
    }
    co_return target;
}

// Asks for everything from start on. Neither the status nor the returned range is checked, so the
// caller must do both.
QCoro::Task<std::shared_ptr<HttpAnswer>> CustomHttpClientzq::probeFrom(QUrl sourceUrl, qint64 start, HttpHeaderMap headers)
{
    auto self = shared_from_this();
    Target t = co_await target(sourceUrl, std::move(headers));
    t.headers.set("range", HttpRangeRequest::inclusive(start, std::nullopt).header().toLatin1());
    co_return co_await send("GET", t.url, t.headers, baseOptions.maxRedirects, false, t.mayBeInner);
}

// A range must be confirmed by the response headers; a request for the whole source carries no
// range header and needs a 2xx status instead.
QCoro::Task<std::shared_ptr<HttpAnswer>> CustomHttpClientzq::getUrl(QUrl sourceUrl, IntRange range, HttpHeaderMap headers)
{
    auto self = shared_from_this();
    Target t = co_await this->target(sourceUrl, std::move(headers));
    if (range.start != 0 || range.end) {
        const HttpRangeRequest request = HttpRangeRequest::inclusive(range.start, range.end);
        t.headers.set("range", request.header().toLatin1());
        auto answer = co_await send("GET", t.url, t.headers, baseOptions.maxRedirects, true, t.mayBeInner);
        const auto response = HttpRangeResponse::parse(answer->headers);
        // A response without a readable range, or one starting elsewhere, is refused: bytes from 0
        // taken for bytes from 500 would corrupt the data. End and total length are compared only
        // when both sides state them.
        bool ok = response && response->start == request.start;
        if (ok && response->end && request.end)
            ok = *response->end == *request.end;
        if (ok && response->sourceLength && request.sourceLength)
            ok = *response->sourceLength == *request.sourceLength;
        if (!ok) {
            answer->cancel();
            throw InvalidRangeRequestException(request.toString(), response ? response->toString() : u"null"_s);
        }
        co_return answer;
    }
    auto answer = co_await send("GET", t.url, t.headers, 5, true, t.mayBeInner);
    // Integer division keeps the first digit: 206 gives 2 and passes, 304 gives 3 and throws.
    if (answer->status / 100 != 2) {
        answer->cancel();
        throw InvalidHttpStatusCode(answer->status, sourceUrl);
    }
    co_return answer;
}

// Returns the address after all redirects, or nullopt when the request fails. The status is not
// looked at, so a 404 yields its address too.
QCoro::Task<std::optional<QUrl>> CustomHttpClientzq::handleHttpRedirect(QUrl sourceUrl, HttpHeaderMap headers)
{
    auto self = shared_from_this();
    const bool mayBeInner = !headers.remove(SnvTargetAddress_c::outsideOnlyHeader);
    try {
        auto answer = co_await send("HEAD", sourceUrl, headers, baseOptions.maxRedirects, false, mayBeInner);
        const QUrl url = answer->url;
        answer->cancel();
        co_return url;
    } catch (const CacheStreamError &e) {
        log(e.toString());
    }
    co_return std::nullopt;
}

// ---- HttpAnswer ----

HttpAnswer::HttpAnswer(QNetworkReply *reply) : m_reply(reply)
{
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Names are stored in lower case whichever transport delivered them.
    for (const auto &[k, v] : reply->rawHeaderPairs())
        headers.add(k.toLower(), v);
    // Signals that come before start() do nothing; the bytes wait in the reply until then.
    connect(reply, &QNetworkReply::readyRead, this, &HttpAnswer::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &HttpAnswer::onFinished);
}

HttpAnswer::~HttpAnswer()
{
    // Disconnected first, because abort() emits finished() and would call back into an object
    // under destruction.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

HttpAnswer::HttpAnswer(std::unique_ptr<PlainHttpFetch> fetch) : m_fetch(std::move(fetch)), m_headSeen(false)
{
    connect(m_fetch.get(), &PlainHttpFetch::changed, this, &HttpAnswer::onFetchChanged);
}

// Until the head is seen, a change can only report the head or an early end; later changes deliver
// body data. After headOrEnd, headArrived() tells the two apart: an end without a head leaves
// m_headSeen false.
void HttpAnswer::onFetchChanged()
{
    if (!m_headSeen) {
        if (m_fetch->hasHead()) {
            m_headSeen = true;
            status = m_fetch->status();
            for (const auto &[k, v] : m_fetch->headers())
                headers.add(k.toLower(), v);
            Q_EMIT headOrEnd();
        } else if (m_fetch->bodyEnded()) {
            Q_EMIT headOrEnd();
        }
        return;
    }
    readFetched();
}

bool HttpAnswer::connectFailed() const
{
    return m_fetch && m_fetch->connectFailed();
}

QString HttpAnswer::fetchError() const
{
    return m_fetch ? m_fetch->error() : QString();
}

// Works only before start() and only for a PlainHttpFetch; on false the caller has to store the
// body itself. A storage failure then goes to the callback, if one is set, in place of failed().
bool HttpAnswer::storeBodyAt(const QString &path, qint64 offset, std::function<void(const CacheErrorPtr &)> onStoreFailed)
{
    if (!m_fetch || m_started)
        return false;
    m_fetch->storeBodyAt(path, offset);
    m_onStoreFailed = std::move(onStoreFailed);
    return true;
}

void HttpAnswer::readFetched()
{
    if (!m_started || m_paused || m_done)
        return;
    // A slot of chunk() may delete this answer, so the pointer is tested after each emit before
    // any member is touched.
    QPointer<HttpAnswer> self(this);
    for (;;) {
        // Chunks left over from a pause are delivered before new ones are taken, which keeps the
        // order.
        if (m_fetched.isEmpty())
            m_fetched = m_fetch->takeBody();
        if (m_fetched.isEmpty())
            break;
        while (!m_fetched.isEmpty()) {
            const QByteArray bytes = m_fetched.takeFirst();
            m_delivered += bytes.size();
            Q_EMIT chunk(bytes);
            if (!self || m_paused || m_done)
                return;
        }
    }
    // Reached only when no chunk is left, so the end or the error comes after the last byte.
    if (!m_fetch->bodyEnded())
        return;
    m_done = true;
    const QString error = m_fetch->error();
    if (error.isEmpty())
        Q_EMIT finished();
    else if (m_fetch->storeFailed() && m_onStoreFailed)
        m_onStoreFailed(std::make_shared<CacheStreamError>(error));
    else
        Q_EMIT failed(std::make_shared<DownloadException>(error, url));
}

void HttpAnswer::start()
{
    if (m_started || m_done)
        return;
    m_started = true;
    if (m_fetch) {
        m_fetch->startBody();
        readFetched();
        return;
    }
    readAvailable();
    // If the reply ended before start(), its finished signal was ignored and will not come again.
    // The end is queued so that it does not arrive inside start().
    if (m_reply && m_reply->isFinished())
        QTimer::singleShot(0, this, &HttpAnswer::onFinished);
}

void HttpAnswer::pause()
{
    m_paused = true;
}

void HttpAnswer::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    if (!m_started || m_done)
        return;
    if (m_fetch) {
        readFetched();
        return;
    }
    readAvailable();
    // A finish that came during the pause was ignored by onFinished(), so it is made up for here.
    if (m_reply && m_reply->isFinished())
        onFinished();
}

void HttpAnswer::readAvailable()
{
    if (!m_started || m_paused || m_done || !m_reply)
        return;
    // All conditions are tested again for each chunk, because a slot may pause or cancel in
    // between.
    while (m_reply && !m_paused && !m_done && m_reply->bytesAvailable() > 0) {
        const QByteArray bytes = m_buffers.read(m_reply->bytesAvailable(),
                                                [this](char *to, qint64 n) { return m_reply->read(to, n); });
        if (bytes.isEmpty())
            break;
        m_delivered += bytes.size();
        Q_EMIT chunk(bytes);
    }
}

void HttpAnswer::onFinished()
{
    if (!m_started || m_done || m_paused || !m_reply)
        return;
    // Takes the bytes still buffered before judging the end. If a slot pauses meanwhile, resume()
    // calls this method again.
    readAvailable();
    if (m_paused || m_done || !m_reply)
        return;
    m_done = true;
    const auto error = m_reply->error();
    // An error status is an answer like any other; only a failed transfer fails the body.
    const int code = int(error);
    // Qt reports a 404 as error 203 and a 503 as error 403, so both bodies finish normally. A
    // connection lost during a 200 answer has a code outside these ranges and fails.
    const bool statusError = status >= 400
        && ((code >= 201 && code <= 299) || (code >= 401 && code <= 499) || error == QNetworkReply::ProtocolInvalidOperationError);
    if (error != QNetworkReply::NoError && !statusError) {
        Q_EMIT failed(std::make_shared<DownloadException>(m_reply->errorString(), url));
        return;
    }
    // A connection closed before the announced length is a failed body, not its end.
    const auto announced = headers.get("content-length");
    // With 1000 bytes announced and 600 delivered the body fails. Encoded bodies are left out,
    // since Qt may decompress them and the delivered count then differs from the announced one.
    if (announced && !headers.contains("content-encoding") && !headers.contains("transfer-encoding")
        && m_delivered < announced->trimmed().toLongLong()) {
        Q_EMIT failed(std::make_shared<DownloadException>(u"Connection closed while receiving data"_s, url));
        return;
    }
    Q_EMIT finished();
}

void HttpAnswer::cancel()
{
    // Set first, so that no signal follows a cancel.
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_fetch)
        m_fetch->cancel();
}

// Unlike cancel(), this keeps the connections to the reply, so a reader in the middle of a body
// learns of the abort through failed().
void HttpAnswer::abort()
{
    if (m_reply)
        m_reply->abort();
    if (m_fetch)
        m_fetch->cancel();
}

