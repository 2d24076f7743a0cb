#pragma once
// A thin WebDAV client of one connection on QNetworkAccessManager: OPTIONS (ping), PROPFIND
// (folder listing), PUT (with the missing parent folders made by MKCOL), DELETE, MKCOL and MOVE.
// The connection's credentials answer the server's Basic or Digest challenge, only for the
// connection's own scheme, host and port (never after a redirect to another origin). A
// self-signed certificate of the connection is trusted by this client only. Redirects are
// followed, at most 10. Operations never throw; each answers a WebdavResult_c.
//
//   WebdavClient_c client({.baseUrl = u"http://127.0.0.1:8080/dav/"_s, .user = u, .password = p});
//   if ((co_await client.ping()).ok) { auto files = co_await client.readDir(u"/"_s); ... }

#include "core/net/http_types.h"
#include "data/src_resolve.h"
#include "drives/webdav/webdav_digest.h"
#include "drives/webdav/webdav_multistatus.h"

#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct WebdavClientOptions_c
{
    QString baseUrl;  // ends with "/"
    QString user;
    QString password;
    QString selfSignedCertPEM;
};

struct WebdavResult_c
{
    bool ok = false;
    int status = 0;    // HTTP status, 0 without an answer
    QString error;     // for the logs: never holds credentials
    QByteArray body;
    bool tooLarge = false; // the answer was larger than the call allows; nothing of it is kept
};

struct WebdavListing_c
{
    std::optional<QList<WebdavFile_c>> files;
    QString error;
    bool tooLarge = false; // the listing was over WebdavClient_c::maxListingBytes
};

class WebdavClient_c : public QObject, public SnvWebdavClientView_i
{
    Q_OBJECT
public:
    // A folder listing (PROPFIND) larger than this is refused, never read whole: about 50,000
    // entries.
    static constexpr qint64 maxListingBytes = 16 * 1024 * 1024;
    // The user's text for such a folder.
    static QString listingTooLargeText();

    explicit WebdavClient_c(WebdavClientOptions_c options, QObject *parent = nullptr);
    ~WebdavClient_c() override;

    // ---- SnvWebdavClientView_i: what file requests of the player and the proxy carry
    QString baseUrl() const override { return m_options.baseUrl; }
    Auth auth() const override;
    QString userName() const override { return m_options.user; }
    QString password() const override { return m_options.password; }
    QString digestAuthorization(const QString &method, const QString &requestUri) override;

    // The absolute URL of a path below the base.
    QUrl urlOf(const QString &path) const;
    // Whether a URL has the base's scheme, host and port.
    bool isOwnOrigin(const QUrl &url) const;
    const QSslConfiguration &sslConfiguration() const { return m_ssl; }

    QCoro::Task<WebdavResult_c> ping();
    QCoro::Task<WebdavListing_c> readDir(QString path);
    // Writes the bytes to `path`, creating the missing parent folders first.
    QCoro::Task<WebdavResult_c> write(QString path, QByteArray bytes, QString contentType,
                                      std::shared_ptr<MyCancelToken_c> cancel = {}, MyProgressFn onProgress = {});
    QCoro::Task<WebdavResult_c> remove(QString path);
    QCoro::Task<WebdavResult_c> mkdir(QString path);
    QCoro::Task<WebdavResult_c> move(QString from, QString to);

private:
    struct Call
    {
        Call(QByteArray m, QString p, QList<QPair<QByteArray, QByteArray>> h = {})
            : method(std::move(m)), path(std::move(p)), headers(std::move(h))
        {
        }
        QByteArray method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::shared_ptr<MyCancelToken_c> cancel;
        MyProgressFn onProgress;
        bool noCredentials = false; // the server's challenge comes back as the answer
        qint64 maxBodyBytes = 0;    // above it the answer is aborted (0: no cap)
    };
    void takeChallenge(const QByteArray &challenge);
    QCoro::Task<WebdavResult_c> send(Call call);
    void onAuthenticationRequired(QNetworkReply *reply, class QAuthenticator *auth);

    WebdavClientOptions_c m_options;
    QUrl m_base;
    QSslConfiguration m_ssl;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::optional<WebdavDigest_c> m_digest;
    bool m_sawBasic = false;
};
