/*
 * Keeps the live caching streams and finds the one a loopback request belongs to. createStream()
 * files a stream under its source's request key and gives it a random token, which becomes the
 * first path segment of the proxy URL. lookup(), handed to the server as a callback, goes from
 * token to key to stream and then compares the full path and query. Both maps lose their entries
 * together when the stream emits disposed.
 */
#include "playback/proxy/http_cache_manager.h"

#include "core/net/target_address.h"

#include "playback/proxy/cache_errors.h"
#include "playback/proxy/cache_files.h"
#include "playback/proxy/http_cache_server.h"
#include "playback/proxy/http_cache_stream.h"

#include <QRandomGenerator>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {
HttpCacheManager *s_instance = nullptr;
} // namespace

QCoro::Task<HttpCacheManager *> HttpCacheManager::init()
{
    // Binding is synchronous here, so concurrent callers always share the first instance.
    if (!s_instance)
        s_instance = new HttpCacheManager();
    co_return s_instance;
}

HttpCacheManager &HttpCacheManager::instance()
{
    if (!s_instance)
        throw CacheStateError(u"HttpCacheManager not initialized. Call HttpCacheManager.init() first."_s);
    return *s_instance;
}

bool HttpCacheManager::isInitialized()
{
    return s_instance != nullptr;
}

HttpCacheManager::HttpCacheManager(std::shared_ptr<GlobalCacheConfig> config)
    : m_config(config ? std::move(config) : std::make_shared<GlobalCacheConfig>())
    , m_server(HttpCacheServer::init())
{
    m_server->start([this](const QUrl &url) { return lookup(url); });
}

HttpCacheManager::~HttpCacheManager()
{
    // A manager built directly is not the shared one, and destroying it must leave the shared
    // pointer in place.
    if (s_instance == this)
        s_instance = nullptr;
    // A stream that is disposed while the members are torn down would otherwise run the lambda
    // from createStream() on maps that are going away.
    for (const auto &stream : std::as_const(m_streams))
        stream->disconnect(this);
}

quint16 HttpCacheManager::port() const
{
    return m_server->port();
}

QString HttpCacheManager::requestKey(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The default port is written out, so an https source with port 443 spelled out and the same
    // one without a port share a key. Path and query keep their case.
    const int port = url.port(scheme == u"https"_s ? 443 : 80);
    return scheme + u"://"_s + url.host().toLower() + u':' + QString::number(port) + url.path(QUrl::FullyEncoded)
        + u'?' + url.query(QUrl::FullyEncoded);
}

std::shared_ptr<HttpCacheStream> HttpCacheManager::lookup(const QUrl &requestUrl) const
{
    const QString path = requestUrl.path(QUrl::FullyEncoded);
    const qsizetype next = path.indexOf(u'/', 1);
    // For "/ab12/v/a.mp4" the second slash is at 5, and the four characters from 1 give "ab12";
    // without a second slash the rest of the path is the token.
    const QString token = path.mid(1, next < 0 ? -1 : next - 1);
    const QString key = m_keysByToken.value(token);
    if (key.isEmpty())
        return nullptr;
    auto stream = m_streams.value(key);
    if (!stream)
        return nullptr;
    // The rest of the request must be the source's own path (the proxy URL has no query).
    const QUrl expected = m_server->getCacheUrl(stream->sourceUrl(), token);
    if (expected.path(QUrl::FullyEncoded) != path || expected.query(QUrl::FullyEncoded) != requestUrl.query(QUrl::FullyEncoded))
        return nullptr;
    return stream;
}

std::shared_ptr<HttpCacheStream> HttpCacheManager::createStream(const QUrl &sourceUrl, const QString &cacheFile,
                                                                const HttpHeaderMap &headers)
{
    const QString key = requestKey(sourceUrl);
    if (auto existing = m_streams.value(key)) {
        // Each caller owes one dispose(), so reuse takes another reference. The stream keeps the
        // cache file it was made with; `cacheFile` is not looked at here.
        existing->retain();
        // New headers replace the stream's own; the outside-only mark alone adds itself to them,
        // and once given it stays.
        const QByteArray mark(SnvTargetAddress_c::outsideOnlyHeader);
        const HttpHeaderMap &own = existing->config().sourceHeaders();
        const bool onlyMark = headers.size() == 1 && headers.contains(mark);
        if (!headers.isEmpty()) {
            // A copy, because `own` refers to the headers that setSourceHeaders() replaces. Own
            // {A} with only the mark given becomes {A, mark}; own {A, mark} with {B} given becomes
            // {B, mark}.
            HttpHeaderMap next = onlyMark ? own : headers;
            if (headers.contains(mark) || own.contains(mark))
                next.set(mark, "1");
            existing->config().setSourceHeaders(next);
        }
        return existing;
    }
    // Padded to 16 hex digits, so a small number such as 0x2f still gives a token of full length.
    const QString token = QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
    auto config = std::make_shared<StreamCacheConfig>(m_config);
    config->setSourceHeaders(headers);
    // The last reference can be dropped inside the stream's own disposed signal, where the map
    // entry is removed; deleteLater() keeps the object alive until that call has returned.
    std::shared_ptr<HttpCacheStream> stream(
        new HttpCacheStream(sourceUrl, m_server->getCacheUrl(sourceUrl, token), CacheFiles::fromFile(cacheFile), config),
        [](HttpCacheStream *s) { s->deleteLater(); });
    connect(stream.get(), &HttpCacheStream::disposed, this, [this, key, token] {
        m_streams.remove(key);
        m_keysByToken.remove(token);
        releaseFreedMemory();
    });
    m_streams.insert(key, stream);
    m_keysByToken.insert(token, key);
    return stream;
}

void HttpCacheManager::releaseFreedMemory()
{
    // A finished download leaves large freed blocks in the allocator; once the stream's objects
    // are gone (they are deleted from the loop), give them back to the system.
    QTimer::singleShot(200, this, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}
