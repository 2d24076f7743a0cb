// Online-source benchmarks:
//   BM_SignWbiQuery      signing a search query (clean, sort, encode, MD5 with the mixing key)
//                        (target >= 1 million a second)
//   BM_EncodeWbiQuery    the client's signing with a valid day key (the coroutine included)
//   BM_AvToBv, BM_BvToAv the id conversions, finding the id in its text included (>= 1 million a second)
//   BM_ResolveCached     the playlist store's resolution of a source whose entry is cached
//                        (target <= 5 us)

#include "bilibili/bili_ids.h"
#include "bilibili/bili_plugin.h"
#include "bilibili/bili_resolve.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

const QString kBenchMixin = u"ea1db124af3c7062474693fa704f4ff8"_s;

void BM_SignWbiQuery(benchmark::State &state)
{
    const BiliQuery params{{u"keyword"_s, u"晴天 周杰伦"_s}, {u"search_type"_s, u"video"_s}, {u"page"_s, 1}};
    for (auto _ : state)
        benchmark::DoNotOptimize(BiliSign_c::signQuery(params, 1702204169, kBenchMixin));
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SignWbiQuery);

void BM_EncodeWbiQuery(benchmark::State &state)
{
    BiliPlugin_c &bili = BiliPlugin_c::to();
    bili.biliWbi.imgKey = u"7cd084941338484aae1ad9425b84077c"_s;
    bili.biliWbi.subKey = u"4932caff0ff746eab6f01bf08b70ac45"_s;
    bili.biliWbi.mixinKey = kBenchMixin;
    bili.biliWbi.day = QDate::currentDate().day();
    // One loop run for the whole batch: every call completes without waiting.
    auto batch = [&state, &bili]() -> QCoro::Task<> {
        for (auto _ : state) {
            auto task = bili.encodeWbiQuery({{u"keyword"_s, u"晴天 周杰伦"_s}, {u"search_type"_s, u"video"_s}, {u"page"_s, 1}});
            benchmark::DoNotOptimize(co_await std::move(task));
        }
    };
    QCoro::waitFor(batch());
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeWbiQuery);

void BM_AvToBv(benchmark::State &state)
{
    const QString text = u"AV170001"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(BiliIds_c::biliAvidToBvid(text));
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AvToBv);

void BM_BvToAv(benchmark::State &state)
{
    const QString text = u"BV17x411w7KC"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(BiliIds_c::biliBvidToAvid(text));
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BvToAv);

void BM_ResolveCached(benchmark::State &state)
{
    PlaylistStore store;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    info->appInfo1 = u"1"_s;
    const MySrc_c src(u"BV17x411w7KC"_s, info);
    SongSrcCacheValue_c value;
    value.deadline = QDateTime::currentSecsSinceEpoch() + 3600;
    value.audio << MySrc_c(u"https://upos.example/a.m4s"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili));
    store.songSrcCache.set(src.toString(), value);
    auto batch = [&state, &store, &src]() -> QCoro::Task<> {
        for (auto _ : state) {
            auto task = store.mediaSrcToUrl(src);
            benchmark::DoNotOptimize(co_await std::move(task));
        }
    };
    QCoro::waitFor(batch());
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResolveCached);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
