#pragma once
// The maker's server's WebDAV connection routes on a StubHttpServer, answering {code, data, tip}:
//   GET  /api/webdav/get/create/webdav   -> the caller's connections (link, username, passwd as
//                                           hexadecimal RSA ciphertext under the state's key)
//   GET  /api/webdav/get/webdav          ?id -> one connection, encrypted the same way
//   POST /api/webdav/add/create/webdav   query access, name, depict, link, username, passwd, pem, appinfo
//   POST /api/webdav/set/webdav          form id, access, name, ...
//   POST /api/webdav/remove/create/webdav query id
// The key pair is made once per process (2048-bit RSA, PKCS#1 v1.5 padding).

#include "support/stub_http_server.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>

#include <functional>

namespace sonvia::test {

// The test key pair: the private half as a PKCS#1 PEM text; encryption with the public half.
struct WebdavTestKey
{
    static QByteArray privatePem();
    static QString encryptHex(const QString &plain);
    // Writes the private key where the program reads it (below $XDG_CONFIG_HOME of `home`, or of
    // the current environment when `configHome` is empty), owner-only.
    static QString install(const QString &configHome = QString());
};

struct MakerWebdavState
{
    struct Record
    {
        qint64 id = 0;
        qint64 uid = 0;
        qint64 access = 0;
        QString name, depict, link, username, passwd, pem;
    };
    QList<Record> records;
    qint64 nextId = 1;
    // Whether a request comes from a signed-in user (the maker stub's signedInUid); none: anyone is uid 12.
    std::function<std::optional<qint64>(const StubRequest &)> uidOf;
    // Forces an answer code on a path (-1: HTTP 500 with an empty body).
    QMap<QString, int> forceCode;
    // What the routes received: path and parameters.
    QList<QPair<QString, QMap<QString, QString>>> calls;

    mutable QMutex mutex;
};

void installWebdavRoutes(StubHttpServer &server, MakerWebdavState &state);

} // namespace sonvia::test
