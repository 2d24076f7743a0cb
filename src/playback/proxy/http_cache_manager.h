#pragma once
// The caching proxy of remote media: one loopback server and the live caching streams.
//
// Use (on the event loop):
//   HttpCacheManager *m = co_await HttpCacheManager::init();
//   auto stream = m->createStream(sourceUrl, cacheFile, headers);   // may throw CacheStreamError
//   player.open(stream->cacheUrl());                                // read through the proxy
//   ...
//   stream->dispose();                                              // when done with the source
//
// `cacheFile` is the complete cache file (its ".part" and ".metadata" companions follow from
// it); `headers` are the source type's request headers, sent upstream with every request of the
// stream, so readers (the player, ffprobe) need not carry them.

#include "playback/proxy/cache_config.h"
#include "playback/proxy/http_header_map.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <memory>

#include <qcoro/qcorotask.h>

class HttpCacheServer;
class HttpCacheStream;

class HttpCacheManager : public QObject
{
    Q_OBJECT
public:
    // Creates the one manager on the first call; later and concurrent calls get the same one.
    static QCoro::Task<HttpCacheManager *> init();
    // Throws CacheStateError before init() has finished.
    static HttpCacheManager &instance();
    static bool isInitialized();

    // A manager of its own (tests); binds its own server. Throws when binding fails.
    explicit HttpCacheManager(std::shared_ptr<GlobalCacheConfig> config = nullptr);
    ~HttpCacheManager() override;

    // Makes or reuses the stream of a source; the caller owns one reference (dispose()).
    std::shared_ptr<HttpCacheStream> createStream(const QUrl &sourceUrl, const QString &cacheFile,
                                                  const HttpHeaderMap &headers = {});

    GlobalCacheConfig &globalConfig() { return *m_config; }
    HttpCacheServer &server() { return *m_server; }
    quint16 port() const;
    int streamCount() const { return int(m_streams.size()); }

    // Streams are told apart by scheme, host, port, path and query.
    static QString requestKey(const QUrl &url);
    // The stream a proxy request URL belongs to, or none.
    std::shared_ptr<HttpCacheStream> lookup(const QUrl &requestUrl) const;

private:
    void releaseFreedMemory();
    std::shared_ptr<GlobalCacheConfig> m_config;
    std::unique_ptr<HttpCacheServer> m_server;
    QHash<QString, std::shared_ptr<HttpCacheStream>> m_streams; // by request key
    QHash<QString, QString> m_keysByToken;
};
