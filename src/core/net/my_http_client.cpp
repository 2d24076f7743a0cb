/*
 * Sends HTTP requests through QNetworkAccessManager and reports failures as result values. send()
 * is a coroutine whose loop makes one network attempt per pass: it builds the request, waits for
 * the reply under a watchdog, then returns, tries another pinned address or moves on to a redirect
 * target. The url, method, body, headers and pinned address carry over between passes, while the
 * reply, timer and download file belong to a single pass. createHttpClient() sets up the manager
 * so that redirects and the deletion of replies are left to send().
 */
#include "core/net/my_http_client.h"

#include "core/net/capped_body.h"
#include "core/net/redirect_policy.h"
#include "core/net/target_address.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {

QString errorText(QNetworkReply *reply)
{
    return reply->errorString();
}

} // namespace

MyHttpClient_c::MyHttpClient_c(std::unique_ptr<QNetworkAccessManager> manager) : m_manager(std::move(manager)) {}

MyHttpClient_c::~MyHttpClient_c() = default;

QCoro::Task<MyHttpResult_c> MyHttpClient_c::send(MyHttpRequest_c request)
{
    // Shared because the response keeps a pointer to it after this coroutine ends. Redirects
    // change only the local copies below, so resp->request still shows what the caller asked for.
    auto req = std::make_shared<MyHttpRequest_c>(std::move(request));
    QUrl url = req->url;
    QByteArray method = req->method;
    QByteArray body = req->body;
    MyHttpHeaders headers = req->headers;

    auto fail = [&](MyHttpFailure_e kind, const QString &message, MyHttpResponsePtr resp = {}) {
        return MyHttpResult_c{resp, MyHttpError_c{kind, message, resp}};
    };

    if (req->cancelToken && req->cancelToken->isCancelled())
        co_return fail(MyHttpFailure_e::Cancel, u"request cancelled"_s);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        co_return fail(MyHttpFailure_e::ConnectionError, u"invalid address: "_s + url.toString());

    // After a redirect, where its host was judged: the request connects to that address.
    std::optional<SnvTargetAddress_c::Pinned> pinnedHop;
    // A host named by a peer's song (its cover, its lyric) is judged now and never leads inward.
    if (SnvTargetAddress_c::isChosenElsewhere(url)) {
        auto pinning = SnvTargetAddress_c::pin(url, true);
        pinnedHop = co_await std::move(pinning);
        if (!pinnedHop)
            co_return fail(MyHttpFailure_e::ConnectionError, u"address not found: "_s + url.host());
        if (pinnedHop->inner)
            co_return fail(MyHttpFailure_e::ConnectionError, u"a peer's address on this machine refused"_s);
    }
    // Counts redirects followed, not attempts: a retry at another address does --redirects before
    // continue, which cancels the ++ here.
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest nr(url);
        // Qt must not follow a redirect by itself, or the address checks and header removal
        // further down would be skipped.
        nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        nr.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 120);
        // Cookies travel only in the headers a caller sets: answers never fill a shared jar whose
        // cookies would go out with later requests (to other ports of the same host as well).
        nr.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        nr.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        for (const auto &[k, v] : headers) {
            QByteArray value = v.toUtf8();
            if (value.isNull())
                value = QByteArray(""); // an empty header still goes out
            nr.setRawHeader(k.toUtf8(), value);
        }
        if (pinnedHop)
            SnvTargetAddress_c::pinRequest(nr, *pinnedHop);

        QNetworkReply *reply = (method == "GET" && body.isEmpty()) ? m_manager->get(nr)
                                                                    : m_manager->sendCustomRequest(nr, method, body);
        // The reply can be deleted along with its manager while this coroutine waits, so it is
        // checked through the guard before it is used again.
        QPointer<QNetworkReply> guard(reply);
        QObject ctx; // every connection below dies with this iteration
        // The reply may be gone with its manager before a time-out fires.
        auto abortLater = [guard] {
            // Queued because abort() emits finished, which could resume the coroutine and end this
            // pass while one of its own handlers is still running.
            if (guard)
                QMetaObject::invokeMethod(guard.data(), &QNetworkReply::abort, Qt::QueuedConnection);
        };

        // Phase watchdog: connect, then send (while the body goes out), then receive (between
        // chunks of the answer). A phase that makes no progress within its time-out aborts.
        std::optional<MyHttpFailure_e> stopped;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        MyHttpFailure_e phase = MyHttpFailure_e::ConnectTimeout;
        auto arm = [&](MyHttpFailure_e p) {
            phase = p;
            const auto t = p == MyHttpFailure_e::ConnectTimeout ? req->connectTimeout
                         : p == MyHttpFailure_e::SendTimeout    ? req->sendTimeout
                                                                : req->receiveTimeout;
            // Restarting the timer makes the limit one on silence, not on total time: with 30 s to
            // receive, an answer sending a chunk every 20 s may go on for minutes.
            watchdog.start(t);
        };
        QObject::connect(&watchdog, &QTimer::timeout, &ctx, [&] {
            // Noted before the abort, so that the code after the wait can tell a time-out from a
            // network error.
            stopped = phase;
            abortLater();
        });
        QObject::connect(reply, &QNetworkReply::uploadProgress, &ctx, [&](qint64 sent, qint64 total) {
            // 400 of 1000 bytes keeps the send phase going; 1000 of 1000 starts the wait for the
            // answer. Once receiving, further upload reports do not restart the timer here.
            if (sent > 0 && sent < total)
                arm(MyHttpFailure_e::SendTimeout);
            else if (sent > 0 && phase != MyHttpFailure_e::ReceiveTimeout)
                arm(MyHttpFailure_e::ReceiveTimeout);
            if (req->onSendProgress && sent > 0)
                req->onSendProgress(sent, total);
        });
        QObject::connect(reply, &QNetworkReply::requestSent, &ctx, [&] { arm(MyHttpFailure_e::ReceiveTimeout); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &ctx, [&] { arm(MyHttpFailure_e::ReceiveTimeout); });

        std::unique_ptr<QFile> file;
        bool fileFailed = false;
        // A download goes to disk piece by piece, so maxBodyBytes does not limit it.
        const bool toFile = !req->downloadPath.isEmpty();
        // A body held in memory stays within its cap (the reply owns the reader).
        SnvCappedBody_c *capped = !toFile && req->maxBodyBytes > 0 ? new SnvCappedBody_c(reply, req->maxBodyBytes) : nullptr;
        QObject::connect(reply, &QNetworkReply::readyRead, &ctx, [&] {
            arm(MyHttpFailure_e::ReceiveTimeout);
            if (!toFile)
                return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status > 299)
                return; // error bodies stay in the reply
            // Opened only when the first bytes of a 2xx answer come in, so a failed connection or
            // an error answer does not truncate a file already at that path.
            if (!file && !fileFailed) {
                file = std::make_unique<QFile>(req->downloadPath);
                if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    fileFailed = true;
                    file.reset();
                    abortLater();
                    return;
                }
            }
            if (file && file->write(reply->readAll()) < 0) {
                fileFailed = true;
                abortLater();
            }
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, &ctx, [&](qint64 got, qint64 total) {
            if (got > 0)
                arm(MyHttpFailure_e::ReceiveTimeout);
            if (req->onReceiveProgress)
                req->onReceiveProgress(got, total);
        });
        QMetaObject::Connection cancelConn;
        if (req->cancelToken) {
            cancelConn = QObject::connect(req->cancelToken.get(), &MyCancelToken_c::cancelled, &ctx, [&] {
                stopped = MyHttpFailure_e::Cancel;
                abortLater();
            });
        }
        // Armed only now, with every handler connected; each sign of progress then switches the
        // phase.
        arm(MyHttpFailure_e::ConnectTimeout);

        // A reply that has already finished will not emit the signal again, and waiting for it
        // would never end.
        if (!reply->isFinished())
            co_await qCoro(reply, &QNetworkReply::finished);
        // The address lookup for a redirect suspends this pass again, and a watchdog still running
        // could fire during it.
        watchdog.stop();
        QObject::disconnect(cancelConn);
        if (!guard)
            co_return fail(MyHttpFailure_e::Unknown, u"request lost"_s);
        // deleteLater, because the coroutine may have been resumed from inside the reply's
        // finished signal.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });

        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // 0 stands for no HTTP status at all, which is handled below as a connection failure.
        const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;

        auto makeResponse = [&] {
            auto resp = std::make_shared<MyHttpResponse_c>();
            resp->statusCode = status;
            resp->statusMessage = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
            resp->headers = reply->rawHeaderPairs();
            resp->realUri = url;
            resp->request = req;
            // Three cases: a capped body comes from its reader, a body going to a file stays out
            // of memory, and the rest is read here. An error answer to a download has no open
            // file, so its text still lands in body.
            if (capped)
                resp->body = capped->take();
            else if (!(toFile && file))
                resp->body = reply->readAll();
            switch (req->responseType) {
            case MyResponseType_e::Bytes:
                resp->data = resp->body;
                break;
            // Json and Plain are both just decoded as UTF-8; no JSON is parsed here.
            default:
                resp->data = QString::fromUtf8(resp->body);
            }
            return resp;
        };

        // Checked before the reply's own error, since the abort leaves an error there that would
        // hide the real cause.
        if (stopped) {
            if (file) {
                // A half-written download is not left behind.
                file->close();
                file->remove();
            }
            switch (*stopped) {
            case MyHttpFailure_e::Cancel:
                co_return fail(MyHttpFailure_e::Cancel, u"request cancelled"_s);
            case MyHttpFailure_e::ConnectTimeout:
                // Still in the connect phase, so the next pinned address gets a try with a fresh
                // time-out. Without one left, the time-out is reported.
                if (pinnedHop && pinnedHop->next()) {
                    --redirects;
                    continue;
                }
                co_return fail(*stopped, u"connection timed out"_s);
            case MyHttpFailure_e::SendTimeout:
                co_return fail(*stopped, u"sending timed out"_s);
            default:
                co_return fail(MyHttpFailure_e::ReceiveTimeout, u"receiving timed out"_s);
            }
        }

        // Also ahead of the error check, as going over the cap aborts the reply too.
        if (capped && capped->tooLarge())
            co_return fail(MyHttpFailure_e::TooLarge, u"answer larger than %1 bytes"_s.arg(req->maxBodyBytes));
        const QNetworkReply::NetworkError err = reply->error();
        // Likewise a failed open or write aborted the reply, and the caller should hear about the
        // file and not about the network.
        if (fileFailed) {
            if (file) {
                file->close();
                file->remove();
            }
            co_return fail(MyHttpFailure_e::Unknown, u"cannot write "_s + req->downloadPath);
        }
        if (status == 0) {
            // Not reached at this address: the next one of the name, nothing having been sent.
            if (pinnedHop && SnvTargetAddress_c::connectFailed(err) && pinnedHop->next()) {
                --redirects;
                continue;
            }
            const bool tls = err == QNetworkReply::SslHandshakeFailedError;
            co_return fail(tls ? MyHttpFailure_e::BadCertificate : MyHttpFailure_e::ConnectionError,
                           errorText(reply));
        }

        // Redirects, followed by hand (SnvRedirectPolicy_c).
        const QByteArray location = reply->rawHeader("Location");
        // With following turned off or no Location header, a 3xx answer falls through and ends as
        // BadResponse with the response attached.
        if (req->followRedirects && SnvRedirectPolicy_c::isRedirect(status) && !location.isEmpty()) {
            // With maxRedirects at 2, two redirects are followed and the third fails; 0 refuses
            // the first.
            if (redirects >= req->maxRedirects)
                co_return fail(MyHttpFailure_e::ConnectionError, u"too many redirects"_s);
            const std::optional<QUrl> next = SnvRedirectPolicy_c::nextUrl(url, location);
            if (!next)
                co_return fail(MyHttpFailure_e::ConnectionError, u"bad redirect address"_s);
            // An outside server never leads inward (SnvTargetAddress_c::redirectAllowed's rule),
            // judged on the addresses the requests go to: the one that answered, and each one
            // the next request may connect to.
            auto pinning = SnvTargetAddress_c::pin(*next);
            std::optional<SnvTargetAddress_c::Pinned> target = co_await std::move(pinning);
            if (!target)
                co_return fail(MyHttpFailure_e::ConnectionError, u"redirect address not found: "_s + next->host());
            if (target->anyInner()) {
                bool fromInner = pinnedHop && pinnedHop->inner;
                // Without a pinned address the request went out by name, so the origin has to be
                // looked up now.
                if (!pinnedHop) {
                    auto origin = SnvTargetAddress_c::isInnerUrl(url);
                    fromInner = co_await std::move(origin);
                }
                if (!fromInner) {
                    // Coming from outside, only outer addresses may remain; the redirect is
                    // refused if the target is still an inner one afterwards.
                    target->dropInner();
                    if (target->inner)
                        co_return fail(MyHttpFailure_e::ConnectionError, u"redirect to an inner address refused"_s);
                }
            }
            // The next pass connects to the addresses judged here, not to a fresh lookup that
            // could answer differently.
            pinnedHop = std::move(target);
            // A POST answered with 301, 302 or 303 goes on as a GET without body, so the headers
            // describing the body go too. Other redirect codes repeat the method and body, and
            // HEAD stays HEAD.
            if (status == 303 || ((status == 301 || status == 302) && method != "GET" && method != "HEAD")) {
                if (method != "HEAD")
                    method = "GET";
                body.clear();
                MyHttpHeader_c::remove(headers, u"Content-Type");
                MyHttpHeader_c::remove(headers, u"Content-Length");
            }
            // Compared before url is overwritten. The removed headers stay gone for the rest of
            // the chain, even if a later hop returns to the first origin.
            if (!SnvRedirectPolicy_c::sameOrigin(url, *next))
                SnvRedirectPolicy_c::dropCrossOriginHeaders(headers);
            url = *next;
            continue;
        }

        // Built before the last write: with a file open it leaves the remaining bytes in the reply
        // for the lines below.
        auto resp = makeResponse();
        if (file) {
            file->write(reply->readAll());
            file->close();
        }
        if (status < 200 || status > 299) {
            if (file)
                QFile::remove(req->downloadPath);
            // The response goes along with the error, so a caller can still read the status,
            // headers and body of a refused request.
            co_return fail(MyHttpFailure_e::BadResponse,
                           u"status %1 %2"_s.arg(status).arg(resp->statusMessage), resp);
        }
        co_return MyHttpResult_c{resp, std::nullopt};
    }
}

std::unique_ptr<MyHttpClient_c> MyHttpOverrides::createHttpClient(const QSslConfiguration *context)
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // send() schedules the deletion of each reply itself and still reads from it after finished.
    manager->setAutoDeleteReplies(false);
    if (context)
        Q_UNUSED(context); // per-request configurations are set by the callers that need one
    return std::make_unique<MyHttpClient_c>(std::move(manager));
}
