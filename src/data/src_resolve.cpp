#include "data/src_resolve.h"

#include "core/logger.h"
#include "data/src_infos.h"
#include "data/src_type_table.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// The address headers of a kind's row for a raw text (nothing when the row has none).
QCoro::Task<std::optional<Httpzq_Header>> addressHeadersOf(MySrcType_e type, QString raw)
{
    // A copy: a module may replace the row while the answer is awaited.
    const auto headersOf = SnvSrcTypeTable_c::row(type).addressHeaders;
    if (!headersOf)
        co_return std::nullopt;
    auto task = headersOf(raw);
    std::optional<Httpzq_Header> headers = co_await std::move(task);
    co_return headers;
}

// A URL that carries a scheme, or nothing.
std::optional<QUrl> tryParseFullUri(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || text.contains(u'\n'))
        return std::nullopt;
    return url;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == u"https"_s ? 443 : 80) == b.port(b.scheme() == u"https"_s ? 443 : 80);
}
} // namespace

QString SnvSrcResolve_c::urlJoinPath(const QString &base, const QString &path)
{
    QString b = base;
    while (b.endsWith(u'/'))
        b.chop(1);
    QString p = path;
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    return b + u'/' + p;
}

QCoro::Task<std::optional<MySrc_c>> SnvSrcResolve_c::tryParseContentUrl(MySrc_c)
{
    co_return std::nullopt;
}

QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> SnvSrcResolve_c::webdavClient(MySrc_c fileSrc)
{
    std::shared_ptr<SnvWebdavClientView_i> client;
    static const QRegularExpression digits(u"^-?[0-9]+$"_s);
    if (fileSrc.type() != MySrcType_e::MyId || !digits.match(fileSrc.src).hasMatch())
        co_return client;
    const auto clientOf = SnvSrcTypeTable_c::row(MySrcType_e::Webdav).webdavClient;
    if (!clientOf)
        co_return client;
    auto task = clientOf(fileSrc.src.toLongLong());
    client = co_await std::move(task);
    co_return client;
}

QCoro::Task<QPair<std::optional<QString>, std::optional<Httpzq_Header>>> SnvSrcResolve_c::webdavHeaders(MySrc_c fileSrc)
{
    using Result = QPair<std::optional<QString>, std::optional<Httpzq_Header>>;
    try {
        auto clientTask = webdavClient(fileSrc);
        const std::shared_ptr<SnvWebdavClientView_i> client = co_await std::move(clientTask);
        if (!client)
            co_return Result();
        auto *info = fileSrc.infoAs<WebdavSrcInfo_c>();
        const QString path = info ? info->path : QString();
        static const QRegularExpression full(u"^(http|https)://"_s);
        const bool isFull = full.match(path).hasMatch();
        const QString address = isFull ? path : urlJoinPath(client->baseUrl(), path);
        const auto url = tryParseFullUri(address);
        if (!url)
            co_return Result();
        Httpzq_Header headers = Httpzq_c::createHeader();
        // The connection's credentials only go to the connection's own server.
        const auto base = tryParseFullUri(client->baseUrl());
        const bool ownServer = !isFull || (base && sameOrigin(*url, *base));
        if (ownServer) {
            switch (client->auth()) {
            case SnvWebdavClientView_i::Auth::Digest: {
                const QString uri = QString::fromLatin1(QUrl::toPercentEncoding(path, "!#$&'()*+,/:;=?@[]~"));
                const QString value = client->digestAuthorization(u"GET"_s, uri);
                if (!value.isEmpty())
                    headers.insert(u"Authorization"_s, value);
                break;
            }
            case SnvWebdavClientView_i::Auth::Basic:
                headers.insert(u"Authorization"_s,
                               u"Basic "_s
                                   + QString::fromLatin1((client->userName() + u':' + client->password()).toUtf8().toBase64()));
                break;
            case SnvWebdavClientView_i::Auth::None:
                break;
            }
        }
        headers.insert(u"skip_zrok_interstitial"_s, u"1"_s);
        co_return Result(url->toString(QUrl::FullyEncoded), headers);
    } catch (const std::exception &) {
        co_return Result();
    }
}

QCoro::Task<SnvResolvedSrc> SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(std::optional<MySrc_c> cacheSrc,
                                                                           MySrc_c src, bool needFilePath,
                                                                           bool enableBili, bool toCacheStream)
{
    const MySrcType_e type = src.type();
    if (!SnvSrcTypeTable_c::row(type).playable)
        co_return SnvResolvedSrc();
    SnvResolvedSrc out;
    QString address = src.src;
    switch (type) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::Asset:
        out.address = address;
        co_return out;
    case MySrcType_e::LocalContentUrl:
        if (needFilePath) {
            auto task = tryParseContentUrl(src);
            const std::optional<MySrc_c> file = co_await std::move(task);
            if (!file)
                co_return SnvResolvedSrc();
            out.address = file->src;
        } else {
            out.address = address;
        }
        co_return out;
    case MySrcType_e::Bili:
    case MySrcType_e::Orvexzq:
        if (!enableBili)
            co_return SnvResolvedSrc();
        break;
    case MySrcType_e::BaiduPan:
        if (address.isEmpty())
            co_return SnvResolvedSrc();
        break;
    default:
        break;
    }
    if (type == MySrcType_e::Webdav) {
        // The connection's file address and headers, completed by the link-header rules.
        auto task = webdavHeaders(WebdavSrcInfo_c::fromString(address));
        const QPair<std::optional<QString>, std::optional<Httpzq_Header>> file = co_await std::move(task);
        if (!file.first)
            co_return SnvResolvedSrc();
        address = *file.first;
        out.headers = file.second;
        if (out.headers)
            out.headers = SnvSrcAsks::resetHttpHeader(*out.headers);
    } else {
        auto task = addressHeadersOf(type, address);
        out.headers = co_await std::move(task);
    }
    // Remote addresses play through a caching stream when one can be made.
    out.address = address;
    if (!toCacheStream || !cacheSrc)
        co_return out;
    const auto uri = tryParseFullUri(address);
    if (!uri || uri->scheme() == u"file"_s || uri->scheme() == u"content"_s)
        co_return out;
    // A played copy that is not cached itself (a local cache file) binds the stream to the
    // song's own source, whose cache files it has.
    const MySrc_c streamSrc = SnvSrcTypeTable_c::row(cacheSrc->type()).cacheable ? *cacheSrc : src;
    auto streamTask = SnvSrcAsks::getCacheStream(streamSrc, *uri, out.headers.value_or(Httpzq_Header()));
    std::shared_ptr<SnvCacheStream_i> stream = co_await std::move(streamTask);
    if (stream) {
        out.address = stream->proxyUrl();
        out.stream = std::move(stream);
    }
    co_return out;
}

QCoro::Task<std::optional<QUrl>> SnvSrcResolve_c::imageToUri(MySrcImage_c image)
{
    if (image.src.isEmpty())
        co_return std::nullopt;
    try {
        switch (image.type()) {
        case MySrcType_e::AliDrive:
        case MySrcType_e::BaiduPan:
        case MySrcType_e::Webdav:
            co_return std::nullopt;
        case MySrcType_e::Local:
        case MySrcType_e::LocalCache:
            if (!QFileInfo::exists(image.src))
                co_return std::nullopt;
            co_return QUrl::fromLocalFile(image.src);
        case MySrcType_e::LocalCacheId: {
            const QString path = SnvSrcAsks::imageCachePath(image.src);
            if (path.isEmpty() || !QFileInfo::exists(path))
                co_return std::nullopt;
            co_return QUrl::fromLocalFile(path);
        }
        case MySrcType_e::LocalContentUrl:
            co_return std::nullopt; // no document access on this platform
        case MySrcType_e::Asset: {
            QFile f(image.src.startsWith(u':') ? image.src : u":/"_s + image.src);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("asset not found");
            co_return QUrl(u"data:application/octet-stream;base64,"_s + QString::fromLatin1(f.readAll().toBase64()));
        }
        default: {
            const QUrl url(image.src, QUrl::StrictMode);
            if (!url.isValid())
                co_return std::nullopt;
            co_return url;
        }
        }
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem(u"MySrcImage_c.toUri"_s, QStringList{QString::fromUtf8(e.what()), image.src}));
        co_return std::nullopt;
    }
}

QCoro::Task<QPair<bool, QString>> SnvSrcResolve_c::imageToUriWithDefaultAndTryProxy(std::optional<MySrcImage_c> image)
{
    auto lan = [](const MySrc_c &img) { return SnvSrcAsks::lanGetSrcUrl(img); };
    auto defaultCover = [&]() {
        return QPair<bool, QString>(true, lan(MySrcImage_c(SnvSrcAsks::defaultCoverPath(), MySrcType_e::Local)));
    };
    if (!image)
        co_return defaultCover();
    switch (image->type()) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::Asset:
        co_return QPair<bool, QString>(true, lan(*image));
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Webdav:
        co_return defaultCover();
    default:
        if (const auto uri = co_await imageToUri(*image))
            co_return QPair<bool, QString>(false, uri->toString());
        co_return defaultCover();
    }
}

QCoro::Task<SnvResolvedSrc> SongAudioSrcInfo_c::parsedAudioSrc2PathAndHeaders(std::optional<MySrc_c> cacheSrc,
                                                                              MySrc_c src, bool needFilePath,
                                                                              bool enableBili, bool toCacheStream)
{
    return SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(std::move(cacheSrc), std::move(src), needFilePath,
                                                          enableBili, toCacheStream);
}

QCoro::Task<std::optional<MySrc_c>> SongAudioSrcInfo_c::tryParseContentUrl(MySrc_c src)
{
    return SnvSrcResolve_c::tryParseContentUrl(std::move(src));
}

QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> WebdavSrcInfo_c::getClient(MySrc_c fileSrc)
{
    return SnvSrcResolve_c::webdavClient(std::move(fileSrc));
}

QCoro::Task<QPair<std::optional<QString>, std::optional<Httpzq_Header>>> WebdavSrcInfo_c::getHeaders(MySrc_c fileSrc)
{
    return SnvSrcResolve_c::webdavHeaders(std::move(fileSrc));
}
