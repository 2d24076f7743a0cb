#pragma once
// The main of a bench whose programs run with the network shim preloaded: everything they start
// reaches the loopback network only.

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace sonvia::bench {

inline int runWithNetworkShim(int argc, char **argv)
{
    const QByteArray preload = qgetenv("LD_PRELOAD");
    qputenv("LD_PRELOAD", QByteArray(SONVIA_NETWORK_SHIM) + (preload.isEmpty() ? QByteArray() : ":" + preload));
    qputenv("SONVIA_NETWORK_GUARD_LOG", SONVIA_NETWORK_GUARD_LOG);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace sonvia::bench
