#pragma once
// The 115 addresses and the open-platform client id the client uses: the open API origin (file and
// account calls, the only place the account's Authorization goes), the passport origin (device-code
// login, token exchange and renewal) and the QR status origin. Defaults are the service's; each
// origin can be set (https, or http on a loopback address for a local stand-in).
// SONVIA_DRIVE115_API_ORIGIN sets all three when the module installs; SONVIA_DRIVE115_CLIENT_ID
// replaces the client id.
//
//   const QString url = Drive115Hosts_c::apiOrigin() + u"/open/ufile/files"_s;

#include <QString>

class Drive115Hosts_c
{
public:
    static const QString defaultApiOrigin;      // "https://proapi.115.com"
    static const QString defaultPassportOrigin; // "https://passportapi.115.com"
    static const QString defaultQrStatusOrigin; // "https://qrcodeapi.115.com"
    static const QString defaultClientId;

    static QString apiOrigin();
    static QString passportOrigin();
    static QString qrStatusOrigin();
    static QString clientId();

    // False (nothing changes) for an address that is not an origin: an https origin, or http only
    // on a loopback address. An empty text restores the default.
    static bool setApiOrigin(const QString &origin);
    static bool setPassportOrigin(const QString &origin);
    static bool setQrStatusOrigin(const QString &origin);
    // All three at once (a stand-in that serves them all); false changes nothing.
    static bool setAllOrigins(const QString &origin);
    // An empty text restores the default.
    static void setClientId(const QString &id);

    // Whether a URL is on the open API origin.
    static bool isApiUrl(const QString &url);
    // Reads SONVIA_DRIVE115_API_ORIGIN and SONVIA_DRIVE115_CLIENT_ID when they are set.
    static void readEnvironment();
};
