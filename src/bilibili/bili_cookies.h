#pragma once
// The anonymous cookie set the client presents like the site's web page: the main site's
// cookies, two device ids and the web ticket, in a cookie jar of the client's own (first-added
// order; a cookie of a name already present replaces that entry in place). Memory only.

#include "core/json_node.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <qcoro/qcorotask.h>

#include <optional>

class BiliCookieJar_c : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    void put(const QNetworkCookie &cookie);
    QList<QNetworkCookie> cookies() const { return allCookies(); }
    void clear() { setAllCookies({}); }
};

class BiliCookies_c
{
public:
    qint64 expiresTime = 0; // ms since the epoch; the set is fresh while now is below it
    BiliCookieJar_c cookieMap;
    std::optional<QString> buvid3;
    std::optional<QString> buvid4;
    std::optional<QString> biliTicket;
    std::optional<JsonNode_c> nav;

    bool isAvailable() const;
    // Makes sure the set is fresh (reloads the main site's cookies and the web ticket).
    QCoro::Task<bool> flushCookies(bool doErrTip);
    // Makes sure both device ids are present.
    QCoro::Task<bool> initBuvid_3_4(bool doErrTip);
    // Asks for a new web ticket.
    QCoro::Task<bool> initBiliTicket(std::optional<QString> csrf);
    // The Cookie header text of the set, nothing when it is empty.
    std::optional<QString> getString() const;
    static QString getHmacSha256(const QString &text);
    static std::optional<QString> getBiliCSRF();
};
