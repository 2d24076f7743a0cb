#pragma once
// The site's base addresses (API host, passport host, main site, audio host) and the web-ticket
// key: settings of the client with the service's values as defaults. Tests point every base at one
// loopback stub (only a loopback address is accepted there); the release values stay otherwise.
// Credentials (login cookies, csrf) go only to the site's own hosts or to that stub.

#include <QString>

class BiliHosts_c
{
public:
    static QString apiBase();
    static QString passportBase();
    static QString mainSite();
    static QString audioBase();
    // The HMAC key of the web-ticket request; never logged.
    static QString ticketKey();
    static void setTicketKey(const QString &key);

    // Tests and automation: every base becomes `origin` (scheme, loopback host and port); false and
    // nothing changed for any other address. An empty text restores the defaults.
    static bool setStubOriginForTest(const QString &origin);

    // An address that may carry the login cookies and the csrf value.
    static bool mayCarryCredentials(const QString &url);
};
