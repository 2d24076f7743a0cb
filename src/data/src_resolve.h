#pragma once
// Turning sources into something a media engine opens: an address, its request headers and,
// for remote sources, a caching stream on the loopback proxy. Headers and WebDAV clients come from
// the source-type table (src_type_table.h); caching streams, image paths and the LAN server's
// addresses from the providers of src_asks.h.

#include "core/containers.h"
#include "core/media_src/my_src.h"
#include "data/src_asks.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What a WebDAV client of a connection offers for building file requests.
class SnvWebdavClientView_i
{
public:
    enum class Auth { None, Basic, Digest };
    virtual ~SnvWebdavClientView_i() = default;
    virtual QString baseUrl() const = 0;
    virtual Auth auth() const = 0;
    virtual QString userName() const = 0;
    virtual QString password() const = 0;
    // The Digest "Authorization" value for a request, from the client's digest state ("": none).
    virtual QString digestAuthorization(const QString &method, const QString &requestUri) = 0;
};

struct SnvResolvedSrc
{
    std::optional<QString> address;
    std::optional<Httpzq_Header> headers;
    std::shared_ptr<SnvCacheStream_i> stream;
    bool isEmpty() const { return !address && !headers && !stream; }
};

class SnvSrcResolve_c
{
public:
    // SongAudioSrcInfo_c::parsedAudioSrc2PathAndHeaders.
    static QCoro::Task<SnvResolvedSrc> parsedAudioSrc2PathAndHeaders(std::optional<MySrc_c> cacheSrc,
                                                                     MySrc_c src, bool needFilePath,
                                                                     bool enableBili = false,
                                                                     bool toCacheStream = true);
    // Content URLs have no file path on this platform.
    static QCoro::Task<std::optional<MySrc_c>> tryParseContentUrl(MySrc_c src);

    // WebdavSrcInfo_c::getClient and getHeaders for a WebDAV file source (the inner source).
    static QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> webdavClient(MySrc_c fileSrc);
    static QCoro::Task<QPair<std::optional<QString>, std::optional<Httpzq_Header>>> webdavHeaders(MySrc_c fileSrc);

    // MySrcImageExtend_c::toUri and toUriWithDefaultAndTryProxy.
    static QCoro::Task<std::optional<QUrl>> imageToUri(MySrcImage_c image);
    static QCoro::Task<QPair<bool, QString>> imageToUriWithDefaultAndTryProxy(std::optional<MySrcImage_c> image);

    // The base URL and the path joined with exactly one "/".
    static QString urlJoinPath(const QString &base, const QString &path);
};

// Image sources to URIs for image views, the OS media controls and peers.
class MySrcImageExtend_c
{
public:
    static QCoro::Task<std::optional<QUrl>> toUri(MySrcImage_c image)
    {
        return SnvSrcResolve_c::imageToUri(std::move(image));
    }
    static QCoro::Task<QPair<bool, QString>> toUriWithDefaultAndTryProxy(std::optional<MySrcImage_c> image)
    {
        return SnvSrcResolve_c::imageToUriWithDefaultAndTryProxy(std::move(image));
    }
};
