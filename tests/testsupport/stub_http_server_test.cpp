/*
 * Registers answers on a stub HTTP server and fetches them with Qt's network client, checking the
 * bodies and status codes that arrive and the requests the server recorded. Each server test
 * builds its own server, so the counts start from zero, and registers its paths before the first
 * fetch. The last test needs no server: it checks that a temporary data folder takes over HOME and
 * gives it back.
 */
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

using namespace sonvia::test;

namespace {

// Blocks in a local event loop until the reply has finished, so the tests read top to bottom. The
// body is returned for error statuses too, and the status is 0 if no HTTP answer came.
QByteArray fetch(const QUrl &url, const QByteArray &range = {}, int *status = nullptr)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    if (!range.isEmpty())
        req.setRawHeader("Range", range);
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

TEST(StubHttpServer, AnswersScriptedPathsAndRecordsRequests)
{
    StubHttpServer server;
    server.on(QStringLiteral("/api/x"), StubResponse::json(R"({"code":2000})"));
    server.on(QStringLiteral("/files/*"), [](const StubRequest &r) { return StubResponse::text(r.path.toUtf8()); });

    int status = 0;
    EXPECT_EQ(fetch(server.url(QStringLiteral("/api/x?a=1")), {}, &status), R"({"code":2000})");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(fetch(server.url(QStringLiteral("/files/a.mp3"))), "/files/a.mp3");
    fetch(server.url(QStringLiteral("/nope")), {}, &status);
    EXPECT_EQ(status, 404);

    // An assertion that stops the test, since first() below needs a non-empty list. The
    // unregistered path is recorded as well, which makes three.
    ASSERT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.requests().first().query(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(server.requestCount(QStringLiteral("/api/x")), 1);
}

TEST(StubHttpServer, ServesByteRanges)
{
    StubHttpServer server;
    const QByteArray data = "0123456789";
    server.on(QStringLiteral("/bin"), [data](const StubRequest &r) { return serveBytes(r, data); });
    struct Case { QByteArray range; int status; QByteArray body; };
    // Both ends of a range count, so 2-4 is three bytes; "-2" means the last two. Byte 20 lies
    // past the ten available, hence 416 with no body. The empty range sends no header and gets
    // everything.
    const Case cases[] = {
        {{}, 200, data},
        {"bytes=2-4", 206, "234"},
        {"bytes=7-", 206, "789"},
        {"bytes=-2", 206, "89"},
        {"bytes=20-", 416, {}},
    };
    for (const Case &c : cases) {
        int status = 0;
        EXPECT_EQ(fetch(server.url(QStringLiteral("/bin")), c.range, &status), c.body) << c.range.constData();
        EXPECT_EQ(status, c.status) << c.range.constData();
    }
}

TEST(TempDataDir, RedirectsHomeAndRestores)
{
    const QByteArray before = qgetenv("HOME");
    {
        // The inner block ends this object's life before the final comparison, which checks what
        // its destructor put back.
        TempDataDir dir;
        EXPECT_TRUE(QString::fromLocal8Bit(qgetenv("HOME")).startsWith(dir.path()));
        const QString f = dir.writeFile(QStringLiteral("a/b.txt"), "x");
        EXPECT_TRUE(QFile::exists(f));
    }
    EXPECT_EQ(qgetenv("HOME"), before);
}
