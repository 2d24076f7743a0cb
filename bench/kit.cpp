// Paint costs of the kit: a raised button (decoration with blurred shadows, icon, label) and a
// setting row, drawn offscreen the way a list paints its rows; a frame of the turning cover and
// of the moving mesh background as the now-playing screen draws them into its window.
#include "kit/buttons.h"
#include "kit/decoration.h"
#include "kit/kit_env.h"
#include "kit/mesh_gradient.h"
#include "kit/setting_rows.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/turned_image.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {
MyThemeStoreBase *store()
{
    static MyThemeStoreBase *s = [] {
        auto *st = new MyThemeStoreBase(true);
        MyKit_c::init();
        MyKit_c::setThemeStore(st);
        MyScreen_c::setWindowSize({1920, 1080});
        QCoro::waitFor(st->setIndex(MyThemeIndex_e::tavrelLight, false));
        return st;
    }();
    return s;
}
} // namespace

static void BM_RaisedButtonPaint(benchmark::State &state)
{
    store();
    MyBtnPainter painter;
    painter.params.svgName = QStringLiteral("help");
    painter.params.text = QStringLiteral("使用帮助");
    painter.params.onTap = [] {};
    QImage img(400, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        painter.paint(p, QRectF(40, 40, painter.width(), painter.size()));
    }
}
BENCHMARK(BM_RaisedButtonPaint);

static void BM_DecorationShadows(benchmark::State &state)
{
    store();
    const MyBoxDecoration_c d = *MyKit_c::theme().btnShadowDecoration(r(128), r(384), MyBoxShape_e::rectangle, false);
    QImage img(400, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        MyDecorationPainter::paint(p, QRectF(40, 40, r(384), r(128)), d);
    }
}
BENCHMARK(BM_DecorationShadows);

static void BM_SettingRowRender(benchmark::State &state)
{
    store();
    MySettingListItemData_c row;
    row.title = QStringLiteral("设置项");
    row.leaderSvgName = QStringLiteral("setting");
    row.infoCross = QStringLiteral("一行说明文字");
    MySettingList list({row});
    list.resize(900, list.sizeHint().height());
    QImage img(list.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        list.render(&img);
}
BENCHMARK(BM_SettingRowRender);

// A cover picture of `side` pixels with colour changing across it in both directions.
static QImage turnPicture(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, qRgb((x * 255) / side, (y * 255) / side, ((x + y) * 97) & 255));
    return picture;
}

// Frames of the turning cover: a picture of `side` pixels turned a little further each frame,
// drawn straight into a 1920 x 1080 window image over the disc it covers. `evict`: a large buffer
// is written between frames (outside the timing), as in the program, where the rest of the screen
// is painted and other programs run in the 33 ms between two frames of the turn.
static void turnFrames(benchmark::State &state, bool evict)
{
    const int side = int(state.range(0));
    const SnvTurnSource_c source(turnPicture(side));
    QImage window(1920, 1080, QImage::Format_RGB32);
    window.fill(Qt::black);
    const QPointF centre(700.5, 540);
    const QRegion area(QRect(0, 0, 1920, 1080));
    std::vector<char> other(evict ? size_t(64) << 20 : 0);
    double degrees = 0;
    int pass = 0;
    for (auto _ : state) {
        if (evict) {
            state.PauseTiming();
            std::memset(other.data(), ++pass, other.size());
            benchmark::DoNotOptimize(other.data());
            state.ResumeTiming();
        }
        degrees += 0.8;
        source.draw(degrees, centre, side / 2.0 + 1, area, window);
        benchmark::DoNotOptimize(window.constBits());
    }
    const double pixels = 3.14159265 * (side / 2.0) * (side / 2.0);
    // Pixels of the disc drawn per second.
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * pixels, benchmark::Counter::kIsRate);
}

// The picture stays in the cache between frames.
static void BM_TurnedPictureFrame(benchmark::State &state) { turnFrames(state, false); }
BENCHMARK(BM_TurnedPictureFrame)->Unit(benchmark::kMillisecond)->Arg(300)->Arg(600);

// The same frame as the program meets it: the picture no longer in the cache.
static void BM_TurnedPictureFrameFromMemory(benchmark::State &state) { turnFrames(state, true); }
BENCHMARK(BM_TurnedPictureFrameFromMemory)->Unit(benchmark::kMillisecond)->Arg(600)->Arg(800);

// The mesh benches' window: a 1920 x 1080 image painted with one set of colours and options.
struct MeshWindow {
    const MyMeshGradient_c::Colors colors{QColor(80, 35, 35), QColor(27, 85, 92), QColor(70, 180, 200),
                                          QColor(20, 40, 80)};
    const MyMeshGradientOptions_c options{0.1, 5, 1, 0};
    MyMeshGradientFrame_c frame;
    QImage window{1920, 1080, QImage::Format_RGB32};
    QPainter p{&window};

    void paint(const QRegion &region, double time)
    {
        frame.paint(p, region, window.size(), 1.0, colors, options, time);
    }
};

// One frame of the moving mesh background at 1920 x 1080: the small smooth picture drawn at the
// frame's time and enlarged into the window's image; with 1, less the round hole a still cover
// of 733 pixels leaves (bands of whole pixels inside its ring).
static void BM_MeshGradientFrame(benchmark::State &state)
{
    MeshWindow mesh;
    QRegion region(mesh.window.rect());
    if (state.range(0) == 1) {
        const QPointF c(480, 470);
        const double r = 733 / 2.0 - 18;
        for (int y = int(c.y() - r) + 8; y < int(c.y() + r) - 8; y += 12) {
            const double dy = std::max(std::abs(y - c.y()), std::abs(y + 12 - c.y()));
            const double h = std::sqrt(std::max(0.0, r * r - dy * dy));
            region -= QRect(int(std::ceil(c.x() - h)), y, std::max(0, int(2 * h) - 1), 12);
        }
    }
    double time = 0;
    for (auto _ : state) {
        time += 0.09;
        mesh.paint(region, time);
        benchmark::DoNotOptimize(mesh.window.constBits());
    }
}
BENCHMARK(BM_MeshGradientFrame)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// A frame of the moving mesh at 1920 x 1080 and, before the next one, the lyric list beside the
// cover repainted twice over it as it scrolls (its 950 x 1013 box, the window's pixels there
// painted over in between): what the program meets while a line changes.
static void BM_MeshGradientFrameWithListRepaints(benchmark::State &state)
{
    MeshWindow mesh;
    const QRegion whole(mesh.window.rect());
    const QRect list(970, 28, 950, 1013);
    double time = 0;
    for (auto _ : state) {
        time += 0.09;
        mesh.paint(whole, time);
        for (int i = 0; i < 2; ++i) {
            mesh.p.fillRect(list, Qt::black);
            mesh.paint(QRegion(list), time);
        }
        benchmark::DoNotOptimize(mesh.window.constBits());
    }
}
BENCHMARK(BM_MeshGradientFrameWithListRepaints)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
