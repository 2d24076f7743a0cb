// The /getSrc route: files (with HTTP ranges), cached files, and relayed remote sources.
#include "lan/lan_http_types.h"
#include "lan/lan_log.h"
#include "lan/lan_src_urls.h"
#include "lan/lan_stream_body.h"
#include "lan/lan_stream_env.h"
#include "lan/snv_net_server_ext.h"

#include "core/logger.h"
#include "core/net/redirect_policy.h"
#include "core/net/target_address.h"
#include "data/src_asks.h"
#include "data/src_infos.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {

QPair<QByteArray, QByteArray> lanGetSrcHeader(const QByteArray &name, const QByteArray &value)
{
    return qMakePair(name, value);
}

QByteArray lanGetSrcHttpDate(const QDateTime &t)
{
    return QLocale::c().toString(t.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss"_s).toLatin1() + " GMT";
}

std::optional<MySrc_c> lanGetSrcParam(const SnvLanRequest_c &request, const QString &key)
{
    const std::optional<QString> text = request.queryValue(key);
    if (!text || text->isEmpty() || *text == u"null"_s)
        return std::nullopt;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Undefined);
    info->quality = MyAudioQuality_e::Undefined;
    MySrc_c src = MySrc_c::fromString(*text, info);
    if (src.src.isEmpty())
        return std::nullopt;
    return src;
}

bool lanGetSrcIsImagePath(const QString &path)
{
    static const QStringList exts{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"tif"_s, u"bmp"_s, u"gif"_s};
    return exts.contains(QFileInfo(path).suffix().toLower());
}

QNetworkAccessManager &lanGetSrcNam()
{
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return m;
    }();
    return *nam;
}

// Waits until an upstream answer has its status and headers, has ended, or 30 s went by.
QCoro::Task<bool> lanGetSrcWaitHead(QPointer<QNetworkReply> reply)
{
    if (!reply)
        co_return false;
    if (reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return true;
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(30000);
    QObject gate;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &gate, [&limit] { limit.stop(); limit.start(0); });
    QObject::connect(reply, &QNetworkReply::finished, &gate, [&limit] { limit.stop(); limit.start(0); });
    co_await qCoro(&limit, &QTimer::timeout);
    co_return reply && (reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
}

void lanGetSrcDrop(QPointer<QNetworkReply> reply)
{
    if (!reply)
        return;
    reply->abort();
    reply->deleteLater();
}

// The upstream answer with its status and headers in, redirects followed by hand: each request
// connects to the address its host was judged by, and while `mayBeInner` is false (a peer's
// source) never to this device or link-local addresses. `first` is the judged address of `url`
// when the caller has it. None when refused or failed.
QCoro::Task<QPointer<QNetworkReply>> lanGetSrcFetch(QUrl url, Httpzq_Header headers, bool mayBeInner,
                                                    std::optional<SnvTargetAddress_c::Pinned> first)
{
    for (int hop = 0; hop <= SnvRedirectPolicy_c::maxRedirects; ++hop) {
        std::optional<SnvTargetAddress_c::Pinned> pinned = std::exchange(first, std::nullopt);
        if (!pinned) {
            auto pinning = SnvTargetAddress_c::pin(url, !mayBeInner);
            pinned = co_await std::move(pinning);
        }
        if (!pinned || (pinned->inner && !mayBeInner)) {
            snvLanLog().warning(LogzqItem(hop == 0 ? u"[HttpServer] getSrc relay refused"_s
                                                   : u"[HttpServer] getSrc relay redirect refused"_s,
                                          QStringList{url.host()}));
            co_return {};
        }
        QNetworkRequest req(url);
        for (const auto &[k, v] : headers.entries())
            if (k.compare(u"host"_s, Qt::CaseInsensitive) != 0)
                req.setRawHeader(k.toUtf8(), v.toUtf8());
        QPointer<QNetworkReply> reply;
        int status = 0;
        // The name's next address while connecting fails (nothing was sent).
        for (bool more = true; more; more = reply && SnvTargetAddress_c::connectFailed(reply->error()) && pinned->next()) {
            lanGetSrcDrop(reply);
            SnvTargetAddress_c::pinRequest(req, *pinned);
            reply = lanGetSrcNam().get(req);
            auto head = lanGetSrcWaitHead(reply);
            const bool gotHead = co_await std::move(head);
            status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
            if (gotHead && status != 0)
                break;
        }
        if (!reply || status == 0) {
            lanGetSrcDrop(reply);
            co_return {};
        }
        const QByteArray location = reply->rawHeader("Location");
        if (!SnvRedirectPolicy_c::isRedirect(status) || location.isEmpty())
            co_return reply;
        lanGetSrcDrop(reply);
        const std::optional<QUrl> next = SnvRedirectPolicy_c::nextUrl(url, location);
        if (!next) {
            snvLanLog().warning(LogzqItem(u"[HttpServer] getSrc relay redirect refused"_s, QStringList{url.host()}));
            co_return {};
        }
        if (!SnvRedirectPolicy_c::sameOrigin(url, *next))
            SnvRedirectPolicy_c::dropCrossOriginHeaders(headers);
        url = *next;
    }
    co_return {};
}

} // namespace

std::tuple<bool, qint64, qint64> SnvNetServer_c::handleRequestRange(qint64 size, const std::optional<QString> &lastModified,
                                                                    const SnvLanRequest_c &request, SnvLanAnswer_c &answer,
                                                                    const QByteArray &contentType)
{
    answer.headers.append(lanGetSrcHeader("Date", lanGetSrcHttpDate(QDateTime::currentDateTimeUtc())));
    answer.headers.append(lanGetSrcHeader("Accept-Ranges", "bytes"));
    qint64 start = 0;
    qint64 end = size - 1;
    answer.status = 200;
    const std::optional<QByteArray> range = request.header("Range");
    if (range) {
        static const QRegularExpression pattern(u"\\s*([\\d]*)\\s*-\\s*([\\d]*)"_s);
        const auto m = pattern.match(QString::fromLatin1(*range));
        if (m.hasMatch()) {
            const QString first = m.captured(1);
            const QString second = m.captured(2);
            bool ok = false;
            if (!first.isEmpty()) {
                start = first.toLongLong(&ok);
                if (!ok)
                    start = 0;
                const qint64 e = second.toLongLong(&ok);
                end = !second.isEmpty() && ok ? e : size - 1;
            } else {
                const qint64 n = second.toLongLong(&ok);
                start = second.isEmpty() ? 0 : size - (ok ? n : size);
                end = size - 1;
            }
            if (start < 0 || start >= size || end < 0 || end >= size || end < start) {
                if (!request.header("If-Range")) {
                    answer.headers.append(lanGetSrcHeader("Content-Range", "*/" + QByteArray::number(size)));
                    answer.status = 416;
                    answer.body.clear();
                    return {false, 0, 0};
                }
                start = 0;
                end = size - 1;
            } else {
                if (lastModified)
                    answer.headers.append(lanGetSrcHeader("Last-Modified", lastModified->toLatin1()));
                answer.status = 206;
            }
        }
    }
    answer.headers.append(lanGetSrcHeader("Content-Type", contentType));
    answer.headers.append(lanGetSrcHeader("Content-Length", QByteArray::number(std::max<qint64>(0, end - start + 1))));
    if (range)
        answer.headers.append(lanGetSrcHeader("Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                                    + QByteArray::number(size)));
    return {true, start, end};
}

QCoro::Task<SnvLanAnswer_c> SnvNetServerExt::_onRequest_getSrc(SnvLanRequest_c request)
{
    SnvLanStreamEnv_c &env = SnvLanStreamEnv_c::to();
    const std::optional<QString> mediaParam = request.queryValue(u"isMediaSrc"_s);
    const bool isMediaSrc = !(mediaParam && *mediaParam == u"false"_s);
    const std::optional<MySrc_c> crude = lanGetSrcParam(request, u"crudeSrc"_s);
    std::optional<MySrc_c> parsed = lanGetSrcParam(request, u"parsedSrc"_s);
    // A parsed source named by the asker is checked; one this device parsed itself is not.
    const bool askerParsed = parsed.has_value();
    if (!crude && !parsed)
        co_return jsonAnswer(4010);
    // The program's own loopback reads carry the run's token; everybody else gets only what the
    // program holds as its own sources.
    const bool own = SnvLanSrcUrls_c::isOwnRequest(request);
    if (crude && !parsed) {
        if (!own && !env.isKnownSource(*crude) && !SnvLanSrcUrls_c::isGrantedSource(*crude))
            co_return jsonAnswer(4011);
        auto parse = env.parseCrude(*crude);
        parsed = co_await std::move(parse);
    }
    if (!parsed)
        co_return jsonAnswer(4011);

    const MySrcType_e type = parsed->type();
    switch (type) {
    case MySrcType_e::Asset:
    case MySrcType_e::Disable:
        co_return jsonAnswer(4011);
    case MySrcType_e::LocalContentUrl:
        // No document provider on this platform: the document cannot be read.
        co_return SnvLanAnswer_c::status_(404);
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId: {
        QString path = parsed->src;
        if (type == MySrcType_e::LocalCacheId) {
            path = env.cachePath(parsed->src, isMediaSrc);
        } else if (!own) {
            // The same check whether the asker named the file or this device parsed it from a
            // crude source; a copy parsed here may also be a file of the program's cache.
            const bool rightKind = isMediaSrc ? routeEnv.isFileMedia(path) : lanGetSrcIsImagePath(path);
            const bool known = SnvLanSrcUrls_c::isGrantedFile(path) || routeEnv.isKnownSourceFile(path)
                            || (!isMediaSrc && env.isKnownImageFile(path))
                            || (!askerParsed && env.isCacheFile(path, isMediaSrc));
            if (!rightKind || !known)
                co_return jsonAnswer(4011);
        }
        // A picture not (or no longer) there is the default cover, as the program shows it.
        if (!isMediaSrc && (path.isEmpty() || !QFileInfo(path).isFile()))
            path = SnvSrcAsks::defaultCoverPath();
        const QFileInfo fi(path);
        if (path.isEmpty() || !fi.isFile())
            co_return SnvLanAnswer_c::status_(404);
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            co_return SnvLanAnswer_c::status_(404);
        // A picture is served as the kind its bytes are.
        const QByteArray type =
            isMediaSrc ? QByteArray("audio/*") : QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).name().toLatin1();
        SnvLanAnswer_c answer;
        const auto [ok, start, end] = handleRequestRange(
            fi.size(), QString::fromLatin1(lanGetSrcHttpDate(fi.lastModified())), request, answer, type);
        if (!ok || start > end)
            co_return answer;
        if (!file->seek(start))
            co_return SnvLanAnswer_c::status_(404);
        answer.stream = SnvLanStreamBody_c::fromDevice(std::move(file), end - start + 1);
        co_return answer;
    }
    default:
        break;
    }

    // A relayed source: for a peer only sources this device resolves itself, never to this
    // device's inner addresses.
    if (!own && askerParsed && !env.isKnownSource(*parsed) && !SnvLanSrcUrls_c::isGrantedSource(*parsed))
        co_return jsonAnswer(4011);
    auto resolve = env.resolveRelay(crude.value_or(*parsed), *parsed);
    const SnvResolvedSrc resolved = co_await std::move(resolve);
    if (!resolved.address || resolved.address->isEmpty())
        co_return SnvLanAnswer_c::empty();
    const QUrl sourceUrl(*resolved.address);
    bool refused = !sourceUrl.isValid() || (sourceUrl.scheme() != u"http"_s && sourceUrl.scheme() != u"https"_s);
    // The source's host is judged once; a direct fetch connects to that very address.
    std::optional<SnvTargetAddress_c::Pinned> pinned;
    if (!refused) {
        auto pinning = SnvTargetAddress_c::pin(sourceUrl, !own);
        pinned = co_await std::move(pinning);
        refused = !pinned || (pinned->inner && !own);
    }
    if (refused) {
        snvLanLog().warning(LogzqItem(u"[HttpServer] getSrc relay refused"_s, QStringList{sourceUrl.host()}));
        co_return SnvLanAnswer_c::empty();
    }
    Httpzq_Header headers = resolved.headers.value_or(Httpzq_Header());
    // Of the asker's headers only the range travels on: the rest stays with this device.
    for (const QByteArray &name : {QByteArray("Range"), QByteArray("If-Range")})
        if (const auto v = request.header(name))
            headers.insert(QString::fromLatin1(name), QString::fromLatin1(*v));
    resetHttpHeader(headers, sourceUrl.toString());

    QUrl fetchUrl = sourceUrl;
    std::shared_ptr<SnvCacheStream_i> cacheStream;
    if (isMediaSrc && crude) {
        const MySrc_c key = *crude;
        // The caching proxy fetches a peer's source under the same rule.
        Httpzq_Header streamHeaders;
        if (!own)
            streamHeaders.insert(QString::fromLatin1(SnvTargetAddress_c::outsideOnlyHeader), u"1"_s);
        auto open = SnvSrcAsks::getCacheStream(key, sourceUrl, streamHeaders);
        cacheStream = co_await std::move(open);
        if (cacheStream && !cacheStream->proxyUrl().isEmpty())
            fetchUrl = QUrl(cacheStream->proxyUrl());
    }
    const bool direct = fetchUrl == sourceUrl;
    auto fetch = lanGetSrcFetch(fetchUrl, headers, own || !direct, direct ? pinned : std::nullopt);
    QPointer<QNetworkReply> reply = co_await std::move(fetch);
    if (!reply) {
        if (cacheStream)
            cacheStream->dispose();
        co_return SnvLanAnswer_c::empty();
    }
    const int upstreamStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    SnvLanAnswer_c answer;
    // A partial answer keeps its status, so that the asker's player can seek.
    answer.status = upstreamStatus == 206 || upstreamStatus == 416 ? upstreamStatus : 200;
    bool hasLength = false;
    for (const auto &[k, v] : reply->rawHeaderPairs()) {
        const QByteArray name = k.toLower();
        if (name == "transfer-encoding" || name == "connection" || name == "keep-alive")
            continue;
        if (name == "content-length")
            hasLength = true;
        answer.headers.append(lanGetSrcHeader(k, v));
    }
    if (!hasLength)
        answer.headers.append(lanGetSrcHeader("Connection", "close"));
    answer.stream = SnvLanStreamBody_c::fromReply(reply, !hasLength);
    answer.stream->onEnd = [cacheStream](bool) {
        if (cacheStream)
            cacheStream->dispose();
    };
    co_return answer;
}
