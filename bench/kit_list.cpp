// Building and scrolling a 20,000-row list: the time to build the list view and to move it by one
// screen (a frame), and the memory the list takes (reported as counters). BM_WheelBurst20k: a
// burst of wheel turns as a fast wheel queues them (8 notches) handled by the list of tiles, its
// rows made and dropped and the deleted ones freed, unpainted. BM_GrowWhileShown: the shown list
// handed its owner's list 1,000 items longer each time (a scan adding songs), up to 20,000.
#include "kit/kit_env.h"
#include "kit/list/list_widget.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>

#include <benchmark/benchmark.h>

namespace {
// Takes the number after "VmRSS:" (six characters, hence mid(6)): a line "VmRSS:   51200 kB" gives
// 51200, in KiB. An unreadable file or a missing line gives 0, which a caller cannot tell from a
// reading.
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

// Artists repeat every 97 rows (rows 0 and 97 share one), while each title holds its own row
// number.
QList<Song> songs(int n)
{
    QList<Song> l;
    l.reserve(n);
    for (int i = 0; i < n; ++i)
        l.append({QStringLiteral("第%1首歌").arg(i), QStringLiteral("歌手%1").arg(i % 97)});
    return l;
}

// The caller owns the returned list and deletes it. It comes back already shown and initialised,
// so the benchmarks can scroll it at once.
MyListWidget<Song> *makeList(const QList<Song> &items, MyListLayoutType_e layout = MyListLayoutType_e::ListBox)
{
    MyListControllerOptions_c co;
    co.layoutType = layout;
    auto ctrl = MyListController<Song>::make(items, co);
    MyListWidgetOptions_c<Song> o;
    o.onItemTap = [](const Song &, int) {};
    // Rows 0, 5, 10 and so on get a tag; the others return nullptr, so a list mixes rows with and
    // without the extra widget.
    o.itemTags = [](const Song &, int i) -> QWidget * { return i % 5 == 0 ? new MyTag(QStringLiteral("SQ")) : nullptr; };
    auto *list = new MyListWidget<Song>(
        ctrl, [](const Song &s, int) -> QWidget * { return new MyTextMain(s.title + QStringLiteral(" - ") + s.artist); }, o);
    // Must be set before show(): the widget then counts as visible to Qt without a window
    // appearing on the screen.
    list->setAttribute(Qt::WA_DontShowOnScreen);
    list->resize(layout == MyListLayoutType_e::GridBox ? 1900 : 1080, 1700);
    list->show();
    list->ensureInit();
    return list;
}

// Each benchmark calls this first, and the library may enter a benchmark function several times
// while it settles the iteration count, so only the first call does the work.
void setUpKit()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MyKit_c::init();
    MyScreen_c::setWindowSize({1080, 1920});
    // Static because its address is handed to the kit below and has to outlive this call.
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
        // Inside the loop, so the time covers tearing the list down as well as building it.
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
    // Allocated after the second memory reading: at 1080 x 1700 and 4 bytes a pixel it takes about
    // 7 MiB, which would otherwise count towards list_MB.
    QImage frame(list->size(), QImage::Format_ARGB32_Premultiplied);
    int value = 0;
    const int step = int(r(220) * 3);
    for (auto _ : state) {
        value += step;
        // The maximum is read again for each frame; a step past it starts over from the top.
        if (value > list->verticalScrollBar()->maximum())
            value = 0;
        list->verticalScrollBar()->setValue(value);
        list->render(&frame);
    }
    // KiB to MiB. The difference spans songs() and makeList(), so the song data counts along with
    // the widgets.
    state.counters["list_MB"] = double(after - before) / 1024.0;
    state.counters["live_rows"] = double(list->liveIndexes().size());
    delete list;
}
BENCHMARK(BM_ScrollFrame20k)->Unit(benchmark::kMillisecond);

static void BM_WheelBurst20k(benchmark::State &state)
{
    setUpKit();
    MyListWidget<Song> *list = makeList(songs(20000), MyListLayoutType_e::GridBox);
    QWidget *vp = list->viewport();
    const QPointF at(vp->width() / 2.0, vp->height() / 2.0);
    int delta = -120;
    for (auto _ : state) {
        // Turns the wheel round at either end and otherwise keeps the direction, so bursts keep
        // moving the list. A negative delta scrolls down.
        if (list->verticalScrollBar()->value() >= list->verticalScrollBar()->maximum())
            delta = 120;
        else if (list->verticalScrollBar()->value() <= 0)
            delta = -120;
        // sendEvent delivers each notch synchronously, so all eight are handled before the posted
        // events below are sent.
        for (int k = 0; k < 8; ++k) {
            QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &e);
        }
        QApplication::sendPostedEvents();
        // No event loop runs here, so objects given to deleteLater() are freed only when this
        // event type is asked for by name; without it they would pile up from burst to burst.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["live_rows"] = double(list->liveIndexes().size());
    delete list;
}
BENCHMARK(BM_WheelBurst20k)->Unit(benchmark::kMillisecond);

namespace {
// An item that tells a copy of itself, as songs do.
struct Track
{
    std::shared_ptr<const QString> title;
    // Compares pointers, not text: copies of one track match, two tracks built separately with
    // equal titles do not.
    bool sharesValueWith(const Track &o) const { return title == o.title; }
};
} // namespace

static void BM_GrowWhileShown(benchmark::State &state)
{
    setUpKit();
    QList<Track> owner;
    auto ctrl = MyListController<Track>::make();
    MyListWidgetOptions_c<Track> o;
    o.onItemTap = [](const Track &, int) {};
    auto *list = new MyListWidget<Track>(
        ctrl, [](const Track &t, int) -> QWidget * { return new MyTextMain(*t.title); }, o);
    list->setAttribute(Qt::WA_DontShowOnScreen);
    list->resize(1080, 1700);
    list->show();
    list->ensureInit();
    for (auto _ : state) {
        state.PauseTiming();
        // After 20 rounds of 1,000 the list starts again from empty. The old rows are freed here,
        // while the clock is stopped, so that the next timed update does not pay for them.
        if (owner.size() >= 20000) {
            owner.clear();
            ctrl->update_list({});
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Numbering goes on from the current size: the second round adds 1000 to 1999. Earlier
        // tracks keep their title pointers, so sharesValueWith() still matches them to the ones
        // handed over before.
        for (int i = 0; i < 1000; ++i)
            owner.append({std::make_shared<const QString>(QStringLiteral("第%1首歌").arg(owner.size()))});
        state.ResumeTiming();
        ctrl->update_list(owner);
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete list;
}
BENCHMARK(BM_GrowWhileShown)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
