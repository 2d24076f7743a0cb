// Building and scrolling a 20,000-row list: the time to build the list view and to move it by one
// screen (a frame), and the memory the list takes (reported as counters).
#include "kit/kit_env.h"
#include "kit/list/list_widget.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct Song
{
    QString title;
    QString artist;
};

QList<Song> songs(int n)
{
    QList<Song> l;
    l.reserve(n);
    for (int i = 0; i < n; ++i)
        l.append({QStringLiteral("第%1首歌").arg(i), QStringLiteral("歌手%1").arg(i % 97)});
    return l;
}

MyListWidget<Song> *makeList(const QList<Song> &items)
{
    auto ctrl = MyListController<Song>::make(items);
    MyListWidgetOptions_c<Song> o;
    o.onItemTap = [](const Song &, int) {};
    o.itemTags = [](const Song &, int i) -> QWidget * { return i % 5 == 0 ? new MyTag(QStringLiteral("SQ")) : nullptr; };
    auto *list = new MyListWidget<Song>(
        ctrl, [](const Song &s, int) -> QWidget * { return new MyTextMain(s.title + QStringLiteral(" - ") + s.artist); }, o);
    list->setAttribute(Qt::WA_DontShowOnScreen);
    list->resize(1080, 1700);
    list->show();
    list->ensureInit();
    return list;
}

void setUpKit()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MyKit_c::init();
    MyScreen_c::setWindowSize({1080, 1920});
    static MyThemeStoreBase store(true);
    store.setReady(true);
    MyKit_c::setThemeStore(&store);
}
} // namespace

static void BM_BuildList20k(benchmark::State &state)
{
    setUpKit();
    const QList<Song> items = songs(20000);
    for (auto _ : state) {
        MyListWidget<Song> *list = makeList(items);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list->liveIndexes().size());
        delete list;
    }
}
BENCHMARK(BM_BuildList20k)->Unit(benchmark::kMillisecond);

// One frame of scrolling: move the list by a few rows and paint the viewport.
static void BM_ScrollFrame20k(benchmark::State &state)
{
    setUpKit();
    const long before = rssKb();
    MyListWidget<Song> *list = makeList(songs(20000));
    const long after = rssKb();
    QImage frame(list->size(), QImage::Format_ARGB32_Premultiplied);
    int value = 0;
    const int step = int(r(220) * 3);
    for (auto _ : state) {
        value += step;
        if (value > list->verticalScrollBar()->maximum())
            value = 0;
        list->verticalScrollBar()->setValue(value);
        list->render(&frame);
    }
    state.counters["list_MB"] = double(after - before) / 1024.0;
    state.counters["live_rows"] = double(list->liveIndexes().size());
    delete list;
}
BENCHMARK(BM_ScrollFrame20k)->Unit(benchmark::kMillisecond);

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
