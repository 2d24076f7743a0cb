#pragma once
// The application server's address settings (settings row 1200007) and the site addresses the
// header sets use. Read once at start (initDo); a change applies at the next start.

#include "core/net/redirect_policy.h"
#include "core/setting_key.h"

#include <QString>

#include <chrono>

#include <qcoro/qcorotask.h>

class MyUrl_e
{
public:
    // The JSON text of the four values below (no row: the defaults).
    static inline const SnvSettingKey_c<QString> settingsRow{1200007, QString()};

    // The four server address values (JSON keys "prefix", "referer", "origin", "host").
    static QString prefix;
    static QString referer;
    static QString origin;
    static QString host;

    // Site addresses, without a final "/".
    static QString musicSite;
    static QString biliSite;
    static QString biliSpaceSite;

    // Defaults of the caching stream client, read by the playback engine when it builds one.
    struct StreamClientDefaults
    {
        std::chrono::milliseconds connect{16000};
        std::chrono::milliseconds send{24000};
        std::chrono::milliseconds receive{600000};
        bool followRedirects = true;
        int maxRedirects = SnvRedirectPolicy_c::maxRedirects;
        bool keepErrorBodies = true;
        QString userAgent;
    };
    static const StreamClientDefaults &streamClientDefaults();
    // The error log of the caching stream client: each text at severe level, prefix "CacheStream.log".
    static void streamClientLog(const QString &message);

    // Reads row 1200007 over the defaults; a damaged row is logged and leaves them in force.
    static QCoro::Task<void> initDo();
    // Writes row 1200007 with the four current values.
    static QCoro::Task<void> save_myServer();
    // A server is set: the prefix names a host outside the reserved ".invalid" names. Without one
    // the server client sends nothing.
    static bool hasServer();
    // The JSON text of the four values, keys in order.
    static QString toJsonStr();
    // Back to the defaults, no server (the server setting page's reset; tests).
    static void resetDefaults();
};
