// The now-playing screen: opening it to its first frame, one frame of the cover page with the
// turning cover and the audio wave at 1920 x 1080 offscreen (the whole page drawn, and what one
// tick of the ticker repaints in the shown screen), and the share of one core the screen takes
// while it shows a playing song for 3 s of the event loop (plain and moving backgrounds).
#include "core/provider.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/music_warp_page.h"
#include "nowplaying/nowplaying_asks.h"
#include "nowplaying/warp_audio_wave.h"
#include "nowplaying/warp_background.h"
#include "nowplaying/warp_cover.h"
#include "nowplaying/warp_cover_layer.h"
#include "shell/music_warp_background.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

void npBenchKit(QSize window)
{
    static bool done = false;
    if (!done) {
        done = true;
        MyKit_c::init();
        static MyThemeStoreBase store(true);
        store.setReady(true);
        MyKit_c::setThemeStore(&store);
        MusicWarp::setImmersionModelForTest(MyImmersionModel_e::Disable);
    }
    MyScreen_c::setWindowSize(window);
}

SnvAudioWaveImage_c npBenchWave()
{
    SnvAudioWaveImage_c w;
    w.width = 600;
    w.height = 512;
    for (int i = 0; i < w.width; ++i)
        w.list << 100 + (i * 37) % 400;
    w.maxPoint = 512;
    return w;
}

// CPU seconds used by the process or the calling thread.
double npBenchCpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

static void BM_MusicWarpOpenToFirstFrame(benchmark::State &state)
{
    npBenchKit({1920, 1080});
    for (auto _ : state) {
        auto *page = new MusicWarpPage;
        page->resize(1920, 1080);
        page->show();
        QApplication::processEvents();
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
        page->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        delete page;
    }
}
BENCHMARK(BM_MusicWarpOpenToFirstFrame)->Unit(benchmark::kMillisecond);

// The whole cover page drawn at once (its first frame, or a frame of the moving mesh): the page
// at 1920 x 1080 with the turning cover and the wave. Arg 0: the plain background; 1: the mesh.
static void BM_CoverPageFrameTurningWithWave(benchmark::State &state)
{
    npBenchKit({1920, 1080});
    SnvProviderGuard_c<WarpWaveType_e()> type(NowplayingAsks::audioWaveType, [] { return WarpWaveType_e::IOS_Siri_9; });
    _BuildAudioWave::wave().notify(npBenchWave());
    CoverMotion_c::ctrl(true);
    auto *page = new MusicWarpPage;
    page->background()->setForcedType(state.range(0) == 0 ? MusicWarpBackgroundType_e::None
                                                          : MusicWarpBackgroundType_e::MaskDynamicColorful);
    page->resize(1920, 1080);
    page->show();
    QApplication::processEvents();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    delete page;
    CoverMotion_c::ctrl(false);
    _BuildAudioWave::wave().notify(std::nullopt);
}
BENCHMARK(BM_CoverPageFrameTurningWithWave)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

static void BM_CoverPageTickerFrame(benchmark::State &state)
{
    npBenchKit({1920, 1080});
    SnvProviderGuard_c<WarpWaveType_e()> type(NowplayingAsks::audioWaveType, [] { return WarpWaveType_e::IOS_Siri_9; });
    _BuildAudioWave::wave().notify(npBenchWave());
    CoverMotion_c::ctrl(true);
    auto *page = new MusicWarpPage;
    page->background()->setForcedType(MusicWarpBackgroundType_e::None);
    page->resize(1920, 1080);
    page->show();
    QApplication::processEvents();
    // The ticker's clock steps one frame of the turn per round.
    qint64 clock = MyTicker_c::to().now();
    MyTicker_c::to().setClock([&clock] { return clock; });
    for (auto _ : state) {
        // One tick, then the repaint it asked for (what the window draws for the frame).
        clock += WarpCoverLayer::frameMs;
        MyTicker_c::to().tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(page->windowHandle(), QEvent::UpdateRequest);
    }
    MyTicker_c::to().setClock({});
    delete page;
    CoverMotion_c::ctrl(false);
    _BuildAudioWave::wave().notify(std::nullopt);
}
BENCHMARK(BM_CoverPageTickerFrame)->Unit(benchmark::kMillisecond);

// Arg 0: the plain background; 1: the moving mesh.
static void BM_MusicWarpIdlePlayingCpu(benchmark::State &state)
{
    npBenchKit({1920, 1080});
    CoverMotion_c::ctrl(true);
    auto *page = new MusicWarpPage;
    page->background()->setForcedType(state.range(0) == 0 ? MusicWarpBackgroundType_e::None
                                                          : MusicWarpBackgroundType_e::MaskDynamicColorful);
    page->resize(1920, 1080);
    page->show();
    QApplication::processEvents();
    double share = 0;
    double mainShare = 0;
    for (auto _ : state) {
        const double all0 = npBenchCpuSeconds(RUSAGE_SELF);
        const double main0 = npBenchCpuSeconds(RUSAGE_THREAD);
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        const double secs = wall.elapsed() / 1000.0;
        share = (npBenchCpuSeconds(RUSAGE_SELF) - all0) / secs;
        mainShare = (npBenchCpuSeconds(RUSAGE_THREAD) - main0) / secs;
    }
    // The whole process (the painter's helper threads too) and the event loop's thread alone.
    state.counters["core_share_pct"] = share * 100;
    state.counters["loop_thread_pct"] = mainShare * 100;
    state.counters["ticker_hosts"] = MyTicker_c::to().hostCount();
    delete page;
    CoverMotion_c::ctrl(false);
}
BENCHMARK(BM_MusicWarpIdlePlayingCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
