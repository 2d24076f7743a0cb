#pragma once
// The AliDrive addresses the client uses: the open API origin (every API path and the QR status
// go there) and the membership offer page. Defaults are the service's; the API origin can be set
// (https, or http on a loopback address for a local stand-in) and is read from the environment
// variable SONVIA_ALIDRIVE_API_ORIGIN when the module installs.
//
//   const QString url = AliDriveHosts_c::apiOrigin() + u"/adrive/v1.0/openFile/list"_s;

#include <QString>

class AliDriveHosts_c
{
public:
    static const QString defaultApiOrigin;   // "https://openapi.alipan.com"
    static const QString defaultVipOfferUrl;

    static QString apiOrigin();
    static QString vipOfferUrl();
    // False (nothing changes) for an address that is not an origin: an https origin, or http only
    // on a loopback address. An empty text restores the default.
    static bool setApiOrigin(const QString &origin);
    // Whether a URL is on the API origin: the only place the account's Authorization goes.
    static bool isApiUrl(const QString &url);
    // Reads SONVIA_ALIDRIVE_API_ORIGIN when it is set.
    static void readEnvironment();
};
