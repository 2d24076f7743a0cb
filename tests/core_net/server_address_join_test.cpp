// The server address ends in "/" and the API paths begin with one: the request goes to the path
// with a single "/" between them, from the client's own address and from a given one.
#include "core/net/snv_net_client.h"
#include "net_test_support.h"

#include "support/run_task.h"
#include "support/stub_http_server.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

TEST(ServerAddressJoin, OneSlashBetweenTheAddressAndThePath)
{
    RecordingHooks hooks;
    AppHooksGuard_c guard{&hooks};
    StubHttpServer server;
    server.on(u"/api/global/available"_s, StubResponse::json(R"({"code":2000,"data":200,"tip":""})", 200));
    const QString base = u"http://127.0.0.1:%1/"_s.arg(server.port());
    SnvNetClient_c net(u"zh_Hans"_s, {}, u"127.0.0.1"_s, base.chopped(1), base, base);
    runTask(net.myGet(u"/api/global/available"_s, false));
    MyGetArgs_c given;
    given.prefix = base;
    runTask(net.myGet(u"/api/global/available"_s, false, given));
    ASSERT_EQ(server.requests().size(), 2);
    for (const StubRequest &r : server.requests())
        EXPECT_EQ(r.target, QByteArray("/api/global/available"));
}
