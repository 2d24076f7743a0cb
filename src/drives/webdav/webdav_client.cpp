/*
 * Sends each WebDAV operation through the one coroutine send(), which turns a path into a URL,
 * follows redirects itself and reduces the reply to a result struct. The public operations differ
 * mainly in verb, headers and body; write() also chains readDir() and mkdir() before its PUT.
 * Login state is shared: challenges seen in the authentication handler or on a 401 end up in
 * m_digest and m_sawBasic, which auth() and digestAuthorization() read. Those two therefore depend
 * on an earlier request having met a challenge, and ping() provokes one. Credentials and the extra
 * certificate are tied to the base URL's origin.
 */
#include "drives/webdav/webdav_client.h"

#include "core/net/capped_body.h"
#include "core/net/my_net_client.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>

#include <qcoro/qcoronetworkreply.h>

using namespace Qt::StringLiterals;

namespace {

// Counts followed redirects, not requests: send() may issue 11 requests, the first one plus 10
// more.
constexpr int kWebdavMaxRedirects = 10;
constexpr int kWebdavTransferTimeoutMs = 60000;

const QByteArray kPropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:displayname/><d:resourcetype/><d:getcontentlength/>"
    "<d:getcontenttype/><d:getlastmodified/><d:creationdate/></d:prop></d:propfind>";

int webdavPortOf(const QUrl &u)
{
    return u.port(u.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 ? 443 : 80);
}

QString webdavErrorText(QNetworkReply *reply, int status)
{
    // A status of 0 means no HTTP answer arrived (refused connection, timeout, TLS failure), and
    // then only Qt's own text describes the problem.
    if (status > 0)
        return u"HTTP %1"_s.arg(status);
    return reply->errorString();
}

} // namespace

WebdavClient_c::WebdavClient_c(WebdavClientOptions_c options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_manager(std::make_unique<QNetworkAccessManager>())
{
    // urlOf() and digestAuthorization() append relative paths directly to the base path. Without
    // the slash, "/dav" and "a.txt" would join to "/dava.txt".
    if (!m_options.baseUrl.endsWith(u'/'))
        m_options.baseUrl += u'/';
    // A malformed base URL does not fail here; strict parsing leaves m_base invalid and send()
    // reports it on each call.
    m_base = QUrl(m_options.baseUrl, QUrl::StrictMode);
    m_ssl = QSslConfiguration::defaultConfiguration();
    if (!m_options.selfSignedCertPEM.trimmed().isEmpty()) {
        // Trusted for this connection only, besides the system's roots.
        const QList<QSslCertificate> certs = QSslCertificate::fromData(m_options.selfSignedCertPEM.toUtf8(), QSsl::Pem);
        if (!certs.isEmpty())
            m_ssl.addCaCertificates(certs);
    }
    // Replies are deleted by the owner in send(), so the manager must not delete them as well.
    m_manager->setAutoDeleteReplies(false);
    connect(m_manager.get(), &QNetworkAccessManager::authenticationRequired, this,
            &WebdavClient_c::onAuthenticationRequired);
}

WebdavClient_c::~WebdavClient_c() = default;

SnvWebdavClientView_i::Auth WebdavClient_c::auth() const
{
    if (m_options.user.isEmpty())
        return Auth::None;
    // Before any challenge has been seen a user name alone gives Basic. A Basic challenge that
    // follows a Digest one also gives Basic, although m_digest still holds the older state.
    return m_digest && !m_sawBasic ? Auth::Digest : Auth::Basic;
}

// Not const in effect: each call advances the nonce count inside m_digest, so the returned header
// belongs to one request. It is empty until a Digest challenge has been stored.
QString WebdavClient_c::digestAuthorization(const QString &method, const QString &requestUri)
{
    if (!m_digest)
        return QString();
    // The request URI of the file as the server sees it: the base's path followed by the path
    // (a full URL gives its own path).
    QString uri;
    if (requestUri.startsWith(u"http://"_s) || requestUri.startsWith(u"https://"_s)) {
        uri = QUrl(requestUri).path(QUrl::FullyEncoded);
    } else {
        // With base path "/dav/", both "/a/b" and "a/b" give "/dav/a/b". The relative part is
        // joined unchanged while the base is encoded, so it has to arrive in the encoded form the
        // request line carries, or the hash will not match.
        QString rel = requestUri;
        while (rel.startsWith(u'/'))
            rel.remove(0, 1);
        uri = m_base.path(QUrl::FullyEncoded) + rel;
    }
    return m_digest->authorization(m_options.user, m_options.password, method, uri);
}

QUrl WebdavClient_c::urlOf(const QString &path) const
{
    QUrl u = m_base;
    QString p = path;
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    // Decoded mode takes the path as plain text: a file called "100%.txt" is sent as "100%25.txt"
    // rather than having its percent sign read as an escape.
    u.setPath(m_base.path() + p, QUrl::DecodedMode);
    return u;
}

bool WebdavClient_c::isOwnOrigin(const QUrl &url) const
{
    return url.scheme().compare(m_base.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(m_base.host(), Qt::CaseInsensitive) == 0 && webdavPortOf(url) == webdavPortOf(m_base);
}

void WebdavClient_c::onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *auth)
{
    // Qt emits this signal again when the server rejects the credentials. The mark on the reply
    // limits it to one attempt, and leaving the authenticator untouched ends the exchange. Each
    // redirect hop has a new reply and so gets its own attempt.
    if (m_options.user.isEmpty() || !isOwnOrigin(reply->url()) || reply->property("snvAuthTried").toBool())
        return; // the request ends with its 401
    reply->setProperty("snvAuthTried", true);
    // Qt computes the answer to this request itself from the user and password set below; the
    // challenge is stored for digestAuthorization(), which serves requests made elsewhere.
    takeChallenge(reply->rawHeader("WWW-Authenticate"));
    auth->setUser(m_options.user);
    auth->setPassword(m_options.password);
}

void WebdavClient_c::takeChallenge(const QByteArray &challenge)
{
    // A usable Digest challenge replaces the whole stored object, so the count kept for the
    // previous nonce is not carried over. Schemes other than Digest and Basic leave the state as
    // it was.
    if (const auto digest = WebdavDigest_c::fromChallenge(challenge)) {
        m_digest = digest;
        m_sawBasic = false;
    } else if (challenge.trimmed().toLower().startsWith("basic")) {
        m_sawBasic = true;
    }
}

QCoro::Task<WebdavResult_c> WebdavClient_c::send(Call call)
{
    WebdavResult_c result;
    if (!m_base.isValid() || m_base.scheme().isEmpty() || m_base.host().isEmpty()) {
        result.error = u"invalid base URL"_s;
        co_return result;
    }
    if (call.cancel && call.cancel->isCancelled()) {
        result.error = u"cancelled"_s;
        co_return result;
    }
    QUrl url = urlOf(call.path);
    QByteArray method = call.method;
    // One request per pass: a redirect changes url, and perhaps method, and continues, while the
    // other outcomes return from inside the loop.
    for (int hop = 0; hop <= kWebdavMaxRedirects; ++hop) {
        QNetworkRequest req(url);
        req.setRawHeader("User-Agent", MyNetClient_c::plainUserAgent.toUtf8());
        // Set after the User-Agent, so a call's own header of the same name would replace it.
        for (const auto &[name, value] : call.headers)
            req.setRawHeader(name, value);
        // Qt must not follow redirects itself, because the choice of certificates and credentials
        // is made anew for each hop's origin.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setTransferTimeout(kWebdavTransferTimeoutMs);
        if (url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0)
            req.setSslConfiguration(isOwnOrigin(url) ? m_ssl : QSslConfiguration::defaultConfiguration());
        QPointer<QNetworkReply> reply = m_manager->sendCustomRequest(req, method, call.body);
        // The coroutine resumes inside the reply's `finished`: deleting it there would pull it from
        // under its own signal, so it goes at the next loop turn.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
        // Marking the attempt as already made keeps onAuthenticationRequired() from answering, so
        // the 401 comes back to the caller.
        if (call.noCredentials)
            reply->setProperty("snvAuthTried", true);
        // Aborting makes the reply finish, which resumes the co_await below. With the reply as
        // context, the connection ends when the reply is destroyed.
        if (call.cancel)
            connect(call.cancel.get(), &MyCancelToken_c::cancelled, reply.data(), &QNetworkReply::abort);
        if (call.onProgress) {
            auto progress = call.onProgress;
            connect(reply.data(), &QNetworkReply::uploadProgress, reply.data(),
                    [progress](qint64 sent, qint64 total) { progress(sent, total); });
        }
        SnvCappedBody_c *capped = call.maxBodyBytes > 0 ? new SnvCappedBody_c(reply.data(), call.maxBodyBytes) : nullptr;
        co_await reply.data();
        // The reply can be destroyed during the wait. The owner must then let go of its pointer,
        // or its deleter would call deleteLater() on freed memory.
        if (!reply) {
            (void)owner.release(); // gone with its manager
            co_return result;
        }
        if (capped && capped->tooLarge()) {
            result.tooLarge = true;
            result.error = u"answer larger than %1 bytes"_s.arg(call.maxBodyBytes);
            co_return result;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.status = status;
        // The probe in ping() depends on this line, since the handler returns before recording
        // anything for a marked reply. It also picks up a fresh nonce when credentials were
        // refused.
        if (status == 401 && isOwnOrigin(url))
            takeChallenge(reply->rawHeader("WWW-Authenticate"));
        // 304 is in the 3xx range but is no redirect, so it falls through and ends as a plain
        // failure.
        if (status >= 300 && status < 400 && status != 304) {
            const QUrl next = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (next.isEmpty()) {
                result.error = webdavErrorText(reply.data(), status);
                co_return result;
            }
            url = url.resolved(next);
            // 303 asks for the result to be fetched with GET; other redirects repeat the original
            // method, so a PROPFIND stays a PROPFIND.
            if (status == 303 && method != "HEAD")
                method = "GET";
            continue;
        }
        // An aborted reply looks like a network error, so the token is asked first. A cancel
        // arriving just after the server answered is reported as cancelled too, with the status
        // still filled in.
        if (call.cancel && call.cancel->isCancelled()) {
            result.error = u"cancelled"_s;
            co_return result;
        }
        result.body = capped ? capped->take() : reply->readAll();
        result.ok = status >= 200 && status < 300;
        if (!result.ok)
            result.error = webdavErrorText(reply.data(), status);
        co_return result;
    }
    result.error = u"too many redirects"_s;
    co_return result;
}

QString WebdavClient_c::listingTooLargeText()
{
    return u"文件夹的列表过大（超过 %1 MB），未能加载"_s.arg(maxListingBytes / (1024 * 1024));
}

QCoro::Task<WebdavResult_c> WebdavClient_c::ping()
{
    // Skipped once either kind of challenge is known. A server that never sends one is probed
    // again at each ping.
    if (!m_options.user.isEmpty() && !m_digest && !m_sawBasic) {
        // One request without credentials: its challenge tells Basic from Digest, whose state the
        // player's and the proxy's file requests need.
        Call probe("OPTIONS", u"/"_s, {{"Depth", "0"}});
        probe.noCredentials = true;
        auto probing = send(std::move(probe));
        co_await std::move(probing);
    }
    // The probe's result is dropped; this request may use the credentials, and its outcome is what
    // the caller gets.
    Call call("OPTIONS", u"/"_s, {{"Depth", "0"}});
    auto task = send(std::move(call));
    co_return co_await std::move(task);
}

QCoro::Task<WebdavListing_c> WebdavClient_c::readDir(QString path)
{
    WebdavListing_c out;
    QString p = WebdavMultistatus_c::normalPath(path);
    // Depth 1 asks for the folder and its direct children, not the whole tree. "/a" is requested
    // as "/a/", while the root stays "/".
    Call call("PROPFIND", p == u"/"_s ? p : p + u'/', {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}});
    call.body = kPropfindBody;
    call.maxBodyBytes = maxListingBytes;
    auto task = send(std::move(call));
    const WebdavResult_c r = co_await std::move(task);
    if (!r.ok) {
        out.error = r.error;
        out.tooLarge = r.tooLarge;
        co_return out;
    }
    QString why;
    out.files = WebdavMultistatus_c::parse(r.body, m_base.path(QUrl::FullyEncoded), p, &why);
    // An empty optional means failure; an empty folder is a present but empty list, and write()
    // relies on that difference.
    if (!out.files)
        out.error = why.isEmpty() ? u"unreadable listing"_s : u"unreadable listing: "_s + why;
    co_return out;
}

QCoro::Task<WebdavResult_c> WebdavClient_c::mkdir(QString path)
{
    // MKCOL makes one level only and fails when the parent is missing, which is why write() goes
    // from the top down.
    Call call("MKCOL", WebdavMultistatus_c::normalPath(path) + u'/');
    auto task = send(std::move(call));
    co_return co_await std::move(task);
}

QCoro::Task<WebdavResult_c> WebdavClient_c::remove(QString path)
{
    // On a folder, DELETE covers everything below it.
    Call call("DELETE", path);
    auto task = send(std::move(call));
    co_return co_await std::move(task);
}

QCoro::Task<WebdavResult_c> WebdavClient_c::move(QString from, QString to)
{
    // The header needs an absolute, percent-encoded URL. With Overwrite "F" an existing target is
    // kept and the server answers 412.
    const QByteArray destination = urlOf(to).toEncoded();
    Call call("MOVE", from, {{"Destination", destination}, {"Overwrite", "F"}});
    auto task = send(std::move(call));
    co_return co_await std::move(task);
}

QCoro::Task<WebdavResult_c> WebdavClient_c::write(QString path, QByteArray bytes, QString contentType,
                                                  std::shared_ptr<MyCancelToken_c> cancel, MyProgressFn onProgress)
{
    // The parent folders, from the top; a folder that exists answers 405, which is fine.
    const QString file = WebdavMultistatus_c::normalPath(path);
    const QStringList parts = file.split(u'/', Qt::SkipEmptyParts);
    QString sofar;
    // The last part is the file itself: for "/a/b/c.txt" the loop checks "/a", then "/a/b". A file
    // directly in the root skips the loop.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        sofar += u'/' + parts[i];
        auto listing = readDir(sofar);
        const WebdavListing_c exists = co_await std::move(listing);
        // A listing that fails for another reason, such as being too large, also leads to MKCOL;
        // the 405 accepted below lets an existing folder pass.
        if (exists.files)
            continue;
        const QString folder = sofar;
        auto make = mkdir(folder);
        const WebdavResult_c made = co_await std::move(make);
        if (!made.ok && made.status != 405) {
            co_return made;
        }
    }
    const QByteArray type = (contentType.isEmpty() ? u"application/octet-stream"_s : contentType).toUtf8();
    // Taken before the bytes are moved into the call, after which size() would no longer give the
    // file's length.
    const QByteArray length = QByteArray::number(bytes.size());
    Call call("PUT", file, {{"Content-Type", type}, {"Content-Length", length}});
    call.body = std::move(bytes);
    call.cancel = std::move(cancel);
    call.onProgress = std::move(onProgress);
    auto task = send(std::move(call));
    co_return co_await std::move(task);
}
