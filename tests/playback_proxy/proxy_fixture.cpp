/*
 * Runs HTTP transfers, child processes and stream disposal from test code while Qt events keep
 * flowing, so a proxy on the same thread can answer the request being waited for. fetchUrl and
 * runProgram spin a local event loop that a completion signal or a timer ends; waitUntil instead
 * polls a predicate and pumps events between checks. ProxyTest builds the manager from a config
 * shared with the tests and collects the client's log lines. Its destructor unhooks the log before
 * the manager goes, then pumps events for 20 ms.
 */
#include "proxy_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

// The first match wins. A missing header gives an empty array, just like a header with an empty
// value.
QByteArray Fetched::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

Fetched fetchUrl(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &method, int timeoutMs)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto &[k, v] : headers)
        request.setRawHeader(k, v);
    QNetworkReply *reply = method == "GET" ? nam.get(request) : method == "HEAD" ? nam.head(request)
                                                                                 : nam.sendCustomRequest(request, method);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    Fetched f;
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    f.body = reply->readAll();
    f.headers = reply->rawHeaderPairs();
    // Qt reports a 4xx or 5xx status as an error too, so those count as answered: a 404 leaves
    // failed false, a 200 cut short sets it, and so does a timeout.
    f.failed = !reply->isFinished() || (reply->error() != QNetworkReply::NoError && f.status < 400);
    if (!reply->isFinished())
        reply->abort();
    delete reply;
    return f;
}

Fetched fetchRange(const QUrl &url, const QByteArray &range)
{
    return fetchUrl(url, {{"Range", range}});
}

QByteArray runProgram(const QString &program, const QStringList &args, int *exitCode, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A start that failed at once has already emitted its signal, so entering the loop then would
    // wait for the whole timeout.
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    // A crash, or the kill after a timeout, is reported as -1.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

QByteArray patternBytes(qint64 n, int seed)
{
    QByteArray out(n, Qt::Uninitialized);
    // Xorshift state: seed 1 starts from 2463542161. The same seed gives the same bytes, and a
    // shorter n gives a prefix of a longer one.
    quint32 x = 2463534242u + quint32(seed) * 7919u;
    for (qint64 i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x & 0xff);
    }
    return out;
}

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deleteLater requests pending, so they are delivered here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void disposeStream(const std::shared_ptr<HttpCacheStream> &stream)
{
    bool done = false;
    // The stream is passed as a parameter, which the coroutine frame copies, so it stays alive
    // until dispose has finished.
    auto run = [](std::shared_ptr<HttpCacheStream> s, bool *flag) -> QCoro::Task<void> {
        co_await s->dispose();
        *flag = true;
    };
    run(stream, &done);
    waitUntil([&] { return done; }, 10000);
}

ProxyTest::ProxyTest() : config(std::make_shared<GlobalCacheConfig>())
{
    config->stallTimeout = std::chrono::milliseconds(400);
    config->retryDelay = std::chrono::milliseconds(150);
    config->connectTimeout = std::chrono::milliseconds(3000);
    config->setRangeRequestSplitThreshold(5242880);
    manager = std::make_unique<HttpCacheManager>(config);
    CustomHttpClientzq::errorLog = [this](const QStringList &texts) { logLines.append(texts.join(u" | "_s)); };
}

ProxyTest::~ProxyTest()
{
    if (HasFailure() || qEnvironmentVariableIsSet("PROXY_TEST_LOG"))
        std::fprintf(stderr, "proxy log:\n%s\n", qPrintable(logLines.join(u'\n')));
    CustomHttpClientzq::errorLog = nullptr;
    manager.reset();
    waitUntil([] { return false; }, 20); // let deferred deletes run
}

QString ProxyTest::cacheFile(const QString &name) const
{
    return dir.filePath(u"cache/123/"_s + name);
}
