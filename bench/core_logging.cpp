// Cost of one log call end to end (item JSON, redaction check, record JSON, append to the file),
// of redacting a text that holds secrets, and of notifying an observable value's listeners.
#include "core/log_redact.h"
#include "core/logger.h"
#include "core/stream.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// Only the call to info() is timed. The logger is started on the temporary folder before the loop
// and shut down before the function returns, while dir, whose destructor deletes the folder, still
// exists.
static void BM_LogRecordToFile(benchmark::State &state)
{
    QTemporaryDir dir;
    SnvLogger::initDo(dir.path());
    const Loggerzq log(u"Bench"_s);
    const LogzqItem item(u"MyNet_c.get"_s, QStringList{u"status 404"_s, u"GET /v1/songs/list failed"_s});
    for (auto _ : state)
        log.info(item);
    state.SetItemsProcessed(state.iterations());
    SnvLogger::shutdown();
}
BENCHMARK(BM_LogRecordToFile);

static void BM_RedactText(benchmark::State &state)
{
    // Secrets appear in three shapes: a URL query parameter, an Authorization header and a JSON
    // field, next to the ordinary fields page and name.
    const QString text = u"GET https://api.example.com/v1/a?access_token=abc&page=2 "
                         u"Authorization: Bearer xyz {\"AccessToken\":\"t\",\"name\":\"n\"}"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(LogzqRedact_c::text(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedactText);

static void BM_RedactPlainText(benchmark::State &state)
{
    const QString text = u"scan finished: 1234 songs in 56 folders, 3 skipped"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(LogzqRedact_c::text(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedactPlainText);

static void BM_StreamNotify(benchmark::State &state)
{
    // s and sink are declared before subs, so they outlive the subscriptions and the listeners'
    // reference to sink stays valid.
    Streamzq_c<int> s(0, true);
    int sink = 0;
    std::vector<StreamzqSubscription_c> subs;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(s.watch([&](const int &v) { sink += v; }));
    int v = 0;
    for (auto _ : state)
        s.notify(++v);
    benchmark::DoNotOptimize(sink);
    // Items are listener calls, not notifications: with Arg(16) one notify counts as 16, so the
    // rates for 1 and 16 listeners compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StreamNotify)->Arg(1)->Arg(16);

BENCHMARK_MAIN();
