// The now-playing screen: opening it to its first frame, one frame of the cover page with the
// turning cover and the audio wave at 1920 x 1080 offscreen, and the share of one core the screen
// takes while it shows a playing song (the cover turning on the kit's ticker) for 3 s.
#include "core/provider.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/music_warp_page.h"
#include "nowplaying/nowplaying_asks.h"
#include "nowplaying/warp_audio_wave.h"
#include "nowplaying/warp_cover.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <ctime>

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

static void BM_CoverPageFrameTurningWithWave(benchmark::State &state)
{
    npBenchKit({1920, 1080});
    SnvProviderGuard_c<WarpWaveType_e()> type(NowplayingAsks::audioWaveType, [] { return WarpWaveType_e::IOS_Siri_9; });
    _BuildAudioWave::wave().notify(npBenchWave());
    CoverMotion_c::ctrl(true);
    QWidget host;
    host.resize(1920, 1080);
    auto *cover = new WarpIcon(&host);
    cover->setGeometry(host.rect());
    auto *wave = new _BuildAudioWave(&host);
    wave->setGeometry(0, 1080 - wave->height(), 1920, wave->height());
    host.show();
    QApplication::processEvents();
    QImage frame(host.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        host.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    CoverMotion_c::ctrl(false);
    _BuildAudioWave::wave().notify(std::nullopt);
}
BENCHMARK(BM_CoverPageFrameTurningWithWave)->Unit(benchmark::kMillisecond);

static void BM_MusicWarpIdlePlayingCpu(benchmark::State &state)
{
    npBenchKit({1920, 1080});
    CoverMotion_c::ctrl(true);
    auto *page = new MusicWarpPage;
    page->resize(1920, 1080);
    page->show();
    QApplication::processEvents();
    double share = 0;
    for (auto _ : state) {
        const std::clock_t c0 = std::clock();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        share = double(std::clock() - c0) / CLOCKS_PER_SEC / (wall.elapsed() / 1000.0);
    }
    state.counters["core_share_pct"] = share * 100;
    delete page;
    CoverMotion_c::ctrl(false);
}
BENCHMARK(BM_MusicWarpIdlePlayingCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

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
