#pragma once
// A loopback stand-in for the maker's server's account family "/api/user": accounts with a salt
// and a password, sign-in by password, e-mail code and device code, access tokens that expire on
// demand (answer code 4000), refresh tokens that renew once, the account record and the drive and
// video-site tokens kept in it. Every answer is HTTP 200 with {"code", "data", "tip"}.
//
// It also answers what the program asks at every start and after a sign-in: the server's state
// "/api/global/available" (200), the playlist routes (tests/support/maker_stub_lists.h, over
// lists()) with an empty favourites list of every account ("/api/playlist/get/favory/pid"), and
// the WebDAV connection routes (tests/support/maker_stub_webdav.h, over webdav()). Routes that a
// test adds later take precedence.
//
// Other areas add their routes from their own files to the same server:
//
//   MakerServerStub maker;
//   installMakerStubUpdateRoutes(maker.http());   // tests/support/maker_stub_update.cpp
//   net.setPrefix(maker.prefix());
//   maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@x.org"_s, .password = u"secret_pass"_s});

#include "support/maker_stub_lists.h"
#include "support/maker_stub_webdav.h"
#include "support/stub_http_server.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

namespace sonvia::test {

struct MakerStubAccount
{
    qint64 uid = 0;
    QString name;
    QString email;
    QString password;               // empty: the account has no password (code 4020)
    QString salt = QStringLiteral("salt-7f3a");
    QJsonObject info;               // further keys of the account record ("icon", "level", tokens...)
};

class MakerServerStub
{
public:
    MakerServerStub();
    ~MakerServerStub();
    MakerServerStub(const MakerServerStub &) = delete;
    MakerServerStub &operator=(const MakerServerStub &) = delete;

    StubHttpServer &http() { return m_http; }
    // The server's base address ("http://127.0.0.1:<port>"); requests go to prefix + "/api/...".
    QString prefix() const;

    // Adds the account and its empty favourites list (pid favoryPidOf(uid)).
    void addAccount(const MakerStubAccount &account);
    static qint64 favoryPidOf(qint64 uid) { return 1000000 + uid; }
    // The playlists and WebDAV connections the server holds (their routes check the tokens issued here).
    MakerListsState &lists() { return m_lists; }
    MakerWebdavState &webdav() { return m_webdav; }
    // The account record as the server holds it now (tokens as their JSON texts).
    QJsonObject record(qint64 uid) const;
    void setRecordKey(qint64 uid, const QString &key, const QJsonValue &value);

    // Every access token issued so far stops being valid: requests that carry one get code 4000.
    void expireAccessTokens();
    bool isValidAccessToken(const QString &token) const;
    // The account whose valid access token a request carries (routes of other areas use it to
    // answer code 4000 the way the server does).
    std::optional<qint64> signedInUid(const StubRequest &request) const;
    bool isValidRefreshToken(const QString &token) const;
    // Tokens issued so far (tests look for them in logs, rows and files).
    QStringList issuedSecrets() const;
    int renewals() const;

    // The e-mail code that the next code request "sends", and the wait between two requests.
    void setEmailCode(qint64 code) { QMutexLocker l(&m_mutex); m_emailCode = code; }
    // The next answer of `path` (once): that code, data and tip instead of the route's own.
    void answerNextWith(const QString &path, int code, const QJsonValue &data = QJsonValue(), const QString &tip = {});
    // The next answer of `path` (once): this HTTP status with an empty body (the client reads -1).
    void failNextWithStatus(const QString &path, int status);
    // Answers of `path` wait this long (concurrency tests).
    void setDelay(const QString &path, int ms);

    // The device-code flow as a signed-in device would approve it.
    QString lastDeviceCode() const;
    // Another device asks for a device code, as its "zqcode/get" request would: the code.
    QString addDeviceCode(const QString &system, const QString &name);

    // The renewal answers of the drives: lifetime in seconds of a renewed drive token.
    void setDriveLifetime(qint64 seconds) { QMutexLocker l(&m_mutex); m_driveLifetime = seconds; }

    static QString proofOf(const QString &password, const QString &salt);

private:
    struct DeviceCode
    {
        QString code;
        QString sign;
        QString system;
        QString name;
        std::optional<qint64> loginUid;
        QString loginReflushToken;
    };
    using Route = std::function<QJsonObject(const StubRequest &)>;
    DeviceCode newDeviceCode(const QString &system, const QString &name); // under m_mutex

    void route(const QString &path, Route handler);
    QJsonObject signData(qint64 uid); // issues a pair of tokens
    std::optional<qint64> accountOf(const StubRequest &r) const; // by AccessToken
    std::optional<qint64> findAccount(const QString &key, const QString &value) const;
    QJsonObject publicRecord(qint64 uid) const;
    void installRoutes();

    mutable QMutex m_mutex;
    QMap<qint64, MakerStubAccount> m_accounts;
    QMap<QString, qint64> m_access;   // valid access tokens
    QMap<QString, qint64> m_refresh;  // valid refresh tokens
    QStringList m_issued;
    int m_serial = 0;
    int m_renewals = 0;
    qint64 m_emailCode = 123456;
    QMap<QString, qint64> m_sentEmailCodes; // address -> code
    QMap<QString, DeviceCode> m_deviceCodes;
    QString m_lastDeviceCode;
    qint64 m_driveLifetime = 7200;
    QMap<QString, QList<StubResponse>> m_scripted;
    QMap<QString, int> m_delays;
    MakerListsState m_lists;
    MakerWebdavState m_webdav;
    StubHttpServer m_http; // last: its thread reads the members above
};

} // namespace sonvia::test
