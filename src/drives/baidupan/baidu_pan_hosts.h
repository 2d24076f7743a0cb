#pragma once
// The Baidu Netdisk address the Netdisk client uses: every call ("/rest/2.0/xpan/...") goes to one
// API origin. The default is the service's; it can be set (https, or http on a loopback address for
// a local stand-in) and is read from the environment variable SONVIA_BAIDUPAN_API_ORIGIN when the
// module installs.
//
//   const QString url = BaiduPanHosts_c::apiOrigin() + u"/rest/2.0/xpan/file"_s;

#include <QString>

class BaiduPanHosts_c
{
public:
    static const QString defaultApiOrigin; // "https://pan.baidu.com"

    static QString apiOrigin();
    // False (nothing changes) for an address that is not an origin: an https origin, or http only
    // on a loopback address. An empty text restores the default.
    static bool setApiOrigin(const QString &origin);
    // Reads SONVIA_BAIDUPAN_API_ORIGIN when it is set.
    static void readEnvironment();
};
