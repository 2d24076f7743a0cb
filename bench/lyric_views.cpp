// The lyric views' hot paths: the current-line search on a 2,000-line lyric (one per position
// tick), one frame of the scrolling list with a word-by-word current line at 1920 x 1080, a frame
// of the now-playing screen's list of a line-timed lyric while the current line changes its look
// (and one at rest), the frames of that list in a window while lines scroll in, and a 10 MB
// ".lrc" (one endless line, or 142,000 short ones) from its text to the first frame shown.
#include "kit/kit_env.h"
#include "kit/design_units.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_line_search.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/word_lyric_controller.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

LyricSrcEntity_c benchLyric(int n, bool words)
{
    LyricSrcEntity_c l;
    for (int i = 0; i < n; ++i) {
        LyricSrcItemEntity_c line(QStringLiteral("第%1行 the quick brown fox 跳过懒狗").arg(i), 1.0 + i * 2.0);
        if (words)
            for (int k = 0; k < 6; ++k)
                line.timelist.append(LyricSrcTime_c(line.time + k * 0.3, qMin(int(line.content.size()), k * 4)));
        l.lrc.append(line);
        if (i % 3 == 0)
            l.lrc.append(LyricSrcItemEntity_c(QStringLiteral("translation of line %1").arg(i), -1));
    }
    return l;
}

void benchKit()
{
    static MyThemeStoreBase *s = [] {
        auto *st = new MyThemeStoreBase(true);
        MyKit_c::init();
        MyKit_c::setThemeStore(st);
        MyScreen_c::setWindowSize({1920, 1080});
        QCoro::waitFor(st->setIndex(MyThemeIndex_e::tavrelLight, false));
        return st;
    }();
    (void)s;
}

} // namespace

static void BM_CurrentLineSearch2000(benchmark::State &state)
{
    const LyricSrcEntity_c lyric = benchLyric(2000, false);
    const LyricTimeIndex_c index(lyric.lrc);
    double t = 0;
    for (auto _ : state) {
        t += 1.37;
        if (t > 4000)
            t = 0;
        const int list = index.find(t, 0.2);
        benchmark::DoNotOptimize(index.find(t, 1.7, list));
    }
}
BENCHMARK(BM_CurrentLineSearch2000);

static void BM_ScrollingListFrameWordByWord(benchmark::State &state)
{
    benchKit();
    WordLyricController words([] { return 0.0; });
    LyricScrollController controller(&words, [] { return std::optional<int>(2000); },
                                     ScrollLyricAnimateStyleType_e::Scale);
    LyricListBase list(&controller);
    LyricViewStyle_c style;
    style.enableWordAnimate = qEnvironmentVariableIsEmpty("BENCH_NO_WORDS");
    list.setLyricScrollStyle(style);
    auto lyric = std::make_shared<const LyricSrcEntity_c>(benchLyric(2000, true));
    list.setLyric(lyric);
    list.enableMask = state.range(0) != 0;
    list.resize(1920, 1080);
    const int current = 900;
    list.setSlrcShowIndex(current);
    list.jumpTo(list.itemTop(current) - 300);
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    list.render(&img); // the first frame lays the lines out once
    qint64 ms = qint64(lyric->lrc[current].time * 1000);
    for (auto _ : state) {
        ms = ms >= qint64(lyric->lrc[current].time * 1000) + 1800 ? qint64(lyric->lrc[current].time * 1000) : ms + 16;
        words.onUpdateWordAnimateController(ms);
        list.render(&img);
    }
}
BENCHMARK(BM_ScrollingListFrameWordByWord)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(0);

// The pixels of the paint events a widget receives.
class PaintedPixels_c : public QObject
{
public:
    qint64 pixels = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                pixels += qint64(r.width()) * r.height();
        return false;
    }
};

// A line-timed list's controllers on a clock of the bench's own (reset when the rig goes, after them).
struct ScaleListRig
{
    struct Clock
    {
        explicit Clock(qint64 *at) { MyTicker_c::to().setClock([at] { return *at; }); }
        ~Clock() { MyTicker_c::to().setClock({}); }
    };
    qint64 clock = 1000;
    Clock ticker{&clock};
    WordLyricController words{[] { return 0.0; }};
    LyricScrollController controller{&words, [] { return std::optional<int>(200); }, ScrollLyricAnimateStyleType_e::Scale};
};

// The list of the wide now-playing screen (its lyric column at 1920 x 1080), a line-timed lyric:
// Arg 1 a frame every 16 ms with a new current line every 704 ms (the scale change takes 700),
// Arg 0 frames at rest.
static void BM_LineListFrameWhileTheLookChanges(benchmark::State &state)
{
    benchKit();
    ScaleListRig rig;
    {
        LyricListBase list(&rig.controller);
        auto lyric = std::make_shared<const LyricSrcEntity_c>(benchLyric(200, false));
        list.setLyric(lyric);
        list.resize(900, 1000);
        int current = 40;
        list.setSlrcShowIndex(current);
        list.jumpTo(list.itemTop(current) - 400);
        QImage img(900, 1000, QImage::Format_ARGB32_Premultiplied);
        list.render(&img);
        const bool changes = state.range(0) != 0;
        int frame = 0;
        for (auto _ : state) {
            if (changes && ++frame % 44 == 0) {
                current = current >= 60 ? 40 : current + 1;
                list.setSlrcShowIndex(current);
            }
            rig.clock += 16;
            list.render(&img);
        }
    }
}
BENCHMARK(BM_LineListFrameWhileTheLookChanges)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(0);

// The now-playing screen's list in a window (its lyric column at 1920 x 1080 over the page), as
// the window paints it: a frame every 16 ms while each new line scrolls into place (500 ms) and
// changes its look, a new line every 2 s. Time per frame, through the window's backing store;
// `px_per_frame`: the pixels the list repainted per frame (each is also the page's and the
// display's to copy).
static void BM_ScrollingListFramesInAWindow(benchmark::State &state)
{
    benchKit();
    ScaleListRig rig;
    {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(900, 1000);
        LyricListBase list(&rig.controller, &window);
        list.setGeometry(window.rect());
        list.setLyric(std::make_shared<const LyricSrcEntity_c>(benchLyric(200, false)));
        int current = 40;
        list.setSlrcShowIndex(current);
        list.jumpTo(list.itemTop(current) - 400);
        window.show();
        QCoreApplication::processEvents();
        PaintedPixels_c painted;
        list.installEventFilter(&painted);
        int frame = 0;
        for (auto _ : state) {
            if (++frame % 125 == 0) {
                current = current >= 100 ? 40 : current + 1;
                list.setSlrcShowIndex(current);
                list.animateToItem(current, 500);
            }
            rig.clock += 16;
            MyTicker_c::to().tick();
            QCoreApplication::processEvents();
        }
        list.removeEventFilter(&painted);
        state.counters["px_per_frame"] = benchmark::Counter(double(painted.pixels) / std::max<int64_t>(1, state.iterations()));
    }
}
BENCHMARK(BM_ScrollingListFramesInAWindow)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The text of a 10 MB ".lrc": `lines` lines of `units` text units each.
static QString benchLrcText(int lines, int units)
{
    const QString words = QStringLiteral("夜色温柔 the night is tender 星光落在河面上 ");
    QString out;
    out.reserve(qsizetype(lines) * (units + 12));
    QString text;
    while (text.size() < units)
        text += words;
    text.truncate(units);
    for (int i = 0; i < lines; ++i) {
        const int cs = (i % 6000) * 10;
        out += QStringLiteral("[%1:%2.%3]").arg(cs / 6000, 2, 10, QLatin1Char('0')).arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
                   .arg(cs % 100, 2, 10, QLatin1Char('0'));
        out += text;
        out += QLatin1Char('\n');
    }
    return out;
}

// Decoding (off the loop in the program) and the list's first frame (on the loop).
static void BM_LargeLyricFirstFrame(benchmark::State &state)
{
    benchKit();
    const bool oneLine = state.range(0) == 1;
    const QString text = oneLine ? benchLrcText(1, 10'500'000) : benchLrcText(142'000, 36);
    WordLyricController words([] { return 0.0; });
    LyricScrollController controller(&words, [] { return std::optional<int>(142'000); },
                                     ScrollLyricAnimateStyleType_e::Scale);
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        LyricListBase list(&controller);
        list.resize(1920, 1080);
        state.ResumeTiming();
        auto lyric = std::make_shared<const LyricSrcEntity_c>(Lyriczq_c::decodeLrcString(text));
        list.setLyric(lyric);
        list.setSlrcShowIndex(0);
        list.render(&img);
        benchmark::DoNotOptimize(img.bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_LargeLyricFirstFrame)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0);

// The list's first frame alone (the loop's share), then one frame while the rest is measured.
static void BM_LargeLyricListFrames(benchmark::State &state)
{
    benchKit();
    const QString text = state.range(0) == 1 ? benchLrcText(1, 10'500'000) : benchLrcText(142'000, 36);
    auto lyric = std::make_shared<const LyricSrcEntity_c>(Lyriczq_c::decodeLrcString(text));
    WordLyricController words([] { return 0.0; });
    LyricScrollController controller(&words, [] { return std::optional<int>(142'000); },
                                     ScrollLyricAnimateStyleType_e::Scale);
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        LyricListBase list(&controller);
        list.resize(1920, 1080);
        list.setLyric(lyric);
        list.setSlrcShowIndex(0);
        list.render(&img);
        list.render(&img);
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_LargeLyricListFrames)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
