#pragma once
// Shared pieces of the proxy tests: a manager with short timings over a temporary cache folder,
// and an HTTP reader that keeps the event loop (and so the proxy) running while it waits.

#include "playback/proxy/cache_config.h"
#include "playback/proxy/custom_http_client.h"
#include "playback/proxy/http_cache_manager.h"
#include "playback/proxy/http_cache_stream.h"

#include "support/temp_dir.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

struct Fetched
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool failed = false; // the transfer ended with an error (cut short, refused)
    QByteArray header(const QByteArray &name) const;
};

// GET (or another method) through QNetworkAccessManager, waiting at most `timeoutMs`.
Fetched fetchUrl(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers = {},
                 const QByteArray &method = "GET", int timeoutMs = 20000);
Fetched fetchRange(const QUrl &url, const QByteArray &range);
// Runs a program while the event loop keeps running; returns its standard output.
QByteArray runProgram(const QString &program, const QStringList &args, int *exitCode = nullptr, int timeoutMs = 60000);
// Bytes 0..n-1 of a fixed pattern (no two 4 KiB blocks alike).
QByteArray patternBytes(qint64 n, int seed = 1);
// Runs the loop until `pred` holds or the time is up.
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 10000);
void disposeStream(const std::shared_ptr<HttpCacheStream> &stream);

class ProxyTest : public ::testing::Test
{
protected:
    ProxyTest();
    ~ProxyTest() override;
    QString cacheFile(const QString &name = QStringLiteral("audio_hq")) const;

    sonvia::test::TempDataDir dir;
    std::shared_ptr<GlobalCacheConfig> config;
    std::unique_ptr<HttpCacheManager> manager;
    QStringList logLines;
};
