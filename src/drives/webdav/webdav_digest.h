#pragma once
// HTTP Digest authorization (RFC 7616, MD5 and MD5-sess, qop "auth" or none) for requests that a
// WebDAV client's own network stack does not send: the player's and the caching proxy's file
// requests carry the value computed from the server's last challenge.

#include <QByteArray>
#include <QString>

#include <optional>

class WebdavDigest_c
{
public:
    // The challenge of a "WWW-Authenticate: Digest ..." value; nothing for another scheme or an
    // unreadable value.
    static std::optional<WebdavDigest_c> fromChallenge(const QByteArray &header);

    // The "Authorization" value for one request (each call counts one more nonce use).
    QString authorization(const QString &user, const QString &password, const QString &method,
                          const QString &uri, const QByteArray &cnonce = {});

    QString realm;
    QString nonce;
    QString opaque;
    QString algorithm;  // "MD5" (also when absent) or "MD5-sess"
    bool qopAuth = false;
    int nonceCount = 0;
};
