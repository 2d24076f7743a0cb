#pragma once
// What address resolution (src_resolve.h) asks of the modules above the data layer (see
// core/provider.h). Header rules and WebDAV clients by source kind are rows of the source-type
// table (src_type_table.h), not questions here.

#include "core/containers.h"
#include "core/media_src/my_src.h"
#include "core/provider.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

// A caching stream opened for a remote source; its owner disposes it when done reading.
class SnvCacheStream_i
{
public:
    virtual ~SnvCacheStream_i() = default;
    virtual QString proxyUrl() const = 0;
    virtual void dispose() = 0;
};

struct SnvSrcAsks
{
    using CacheStreamTask = QCoro::Task<std::shared_ptr<SnvCacheStream_i>>;

    // A caching stream on the loopback proxy for a remote address, its files bound to the song's
    // source (`cacheSrc`), fetched with `headers` (the source's credentials stay in the program);
    // nothing: the address is opened directly.
    static inline SnvProvider_c<CacheStreamTask(MySrc_c cacheSrc, QUrl uri, Httpzq_Header headers)> getCacheStream{
        "getCacheStream", "playback",
        [](MySrc_c, QUrl, Httpzq_Header) -> CacheStreamTask { co_return std::shared_ptr<SnvCacheStream_i>(); }};
    // The path of an image in the image file cache by its local cache id ("" when unknown).
    static inline SnvProvider_c<QString(const QString &cacheId)> imageCachePath{
        "imageCachePath", "playback", [](const QString &) { return QString(); }};
    // The path of the default cover file.
    static inline SnvProvider_c<QString()> defaultCoverPath{"defaultCoverPath", "playback",
                                                            [] { return QString(); }};
    // The loopback address of the LAN server's "/getSrc" route for an image ("" without it).
    static inline SnvProvider_c<QString(const MySrc_c &image)> lanGetSrcUrl{
        "lanGetSrcUrl", "lan", [](const MySrc_c &) { return QString(); }};
    // The link-header rules applied to resolved WebDAV request headers (unchanged without them).
    static inline SnvProvider_c<Httpzq_Header(Httpzq_Header headers)> resetHttpHeader{
        "resetHttpHeader", "lan", [](Httpzq_Header headers) { return headers; }};
};
