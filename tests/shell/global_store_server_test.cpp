/*
 * Runs the store's availability check against a local HTTP server and compares both the returned
 * number and the store's serverAvailable field. One test varies the answer's body and status on a
 * single server; the other asks a port whose server has gone.
 */
#include "shell/global_store.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using sonvia::test::StubHttpServer;
using sonvia::test::StubResponse;

namespace {

QString prefixOf(quint16 port) { return u"http://127.0.0.1:%1"_s.arg(port); }

int check(GlobalStore &g, const QString &prefix)
{
    // No case expects -1, so a call that never delivers its answer shows as a mismatch.
    int answer = -1;
    sonvia::test::runTask([&]() -> QCoro::Task<> { answer = co_await g.getServerAvailable(prefix); });
    return answer;
}

// The availability check against a real server: the answer's data, read as a number, else 500.
TEST(GlobalStoreServer, AvailabilityCheckReadsTheAnswer)
{
    struct Case
    {
        QByteArray body;
        int status;
        int want;
    };
    // Data counts as a number or as numeric text: "404" gives 404, while "down" and [1] give 500.
    // Code 4000 gives 500 although its data says 200.
    const QList<Case> cases = {
        {R"({"code":2000,"data":200,"tip":""})", 200, 200},
        {R"({"code":2000,"data":"404","tip":""})", 200, 404},
        {R"({"code":2000,"data":"down","tip":""})", 200, 500},
        {R"({"code":2000,"data":[1],"tip":""})", 200, 500},
        {R"({"code":4000,"data":200,"tip":"no"})", 200, 500},
        {"not json", 502, 500},
    };
    std::unique_ptr<GlobalStore> g(GlobalStore::buildInstance());
    StubHttpServer server;
    for (const Case &c : cases) {
        server.on(u"/api/global/available"_s, StubResponse::json(c.body, c.status));
        EXPECT_EQ(check(*g, prefixOf(server.port())), c.want) << c.body.toStdString();
        EXPECT_EQ(g->serverAvailable, c.want);
    }
    // The count runs over all six cases: one request for each check, with no retry after a bad
    // answer.
    EXPECT_EQ(server.requestCount(u"/api/global/available"_s), int(cases.size()));
}

TEST(GlobalStoreServer, NetworkFailureGives500)
{
    std::unique_ptr<GlobalStore> g(GlobalStore::buildInstance());
    quint16 port = 0;
    {
        StubHttpServer gone;
        // The port is kept past the server's end, so the request below finds the listener closed.
        port = gone.port();
    }
    EXPECT_EQ(check(*g, prefixOf(port)), 500);
    EXPECT_EQ(g->serverAvailable, 500);
}

} // namespace
