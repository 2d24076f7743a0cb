// The song list over 10,000 songs: building the view, one scrolled frame with covers loading,
// searching; song title analysis (titles per second as a counter); a frame of the favourites card
// with its moving background.
#include "data/src_infos.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "lists/favory_background.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/playlist_songs.h"
#include "lists/song_name_analyse.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void listsBenchKit()
{
    // Several benchmarks call this, and each may be entered more than once, but the kit is set up
    // a single time. A benchmark that changes the window size must therefore put it back itself.
    static bool done = false;
    if (done)
        return;
    done = true;
    MyKit_c::init();
    MyScreen_c::setWindowSize({1080, 1920});
    // Static because the kit is handed its address and still gives the store out in later
    // benchmarks.
    static MyThemeStoreBase store(true);
    store.setReady(true);
    MyKit_c::setThemeStore(&store);
}

// 10,000 songs; every song has a cover file of its own among 50 real images.
QList<SongEntity_c> listsBenchSongs(int n)
{
    // Kept for the whole process, since rows read their covers only when they are painted. The 50
    // images are written on the first call and reused afterwards.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 50; ++i) {
            QImage img(300, 300, QImage::Format_RGB32);
            img.fill(QColor::fromHsv((i * 7) % 360, 180, 220));
            img.save(dir.filePath(QStringLiteral("c%1.png").arg(i)));
        }
    }
    QList<SongEntity_c> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        SongEntity_c s(QStringLiteral("第%1首歌 Song %1").arg(i), QStringLiteral("歌手%1").arg(i % 97),
                       {MySrc_c(QStringLiteral("/music/%1.mp3").arg(i), info)}, i + 1);
        // Song 0, 50, 100 and so on share c0.png, so 10,000 songs spread over 50 files, 200 songs
        // to each.
        s.icon = MySrcImage_c(dir.filePath(QStringLiteral("c%1.png").arg(i % 50)), MySrcType_e::Local);
        out << s;
    }
    return out;
}

// The view has no parent, so the caller must delete it. WA_DontShowOnScreen lets show() do its
// layout work without a window appearing.
PlaylistSongs *listsBenchView(const QList<SongEntity_c> &songs)
{
    auto ctrl = SongListCtrl::make(songs);
    PlaylistSongsOptions_c o;
    o.enable_indexBar = true;
    auto *w = new PlaylistSongs(ctrl, [] { return PlaylistEntity_c(); }, o);
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->resize(1080, 1700);
    w->show();
    w->ensureInit();
    return w;
}

} // namespace

static void BM_SongListBuild10k(benchmark::State &state)
{
    listsBenchKit();
    const auto songs = listsBenchSongs(10000);
    for (auto _ : state) {
        PlaylistSongs *w = listsBenchView(songs);
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->liveIndexes().size());
        // Deleting is inside the timed loop, so the figure covers building and tearing down the
        // view.
        delete w;
    }
}
BENCHMARK(BM_SongListBuild10k)->Unit(benchmark::kMillisecond);

static void BM_SongListScrollFrame10k(benchmark::State &state)
{
    listsBenchKit();
    PlaylistSongs *w = listsBenchView(listsBenchSongs(10000));
    QImage frame(w->size(), QImage::Format_ARGB32_Premultiplied);
    int value = 0;
    const int step = int(r(220) * 3);
    for (auto _ : state) {
        value += step;
        // Past the end the list jumps back to the top; otherwise the scroll bar would clamp the
        // value and later frames would repaint the same rows.
        if (value > w->verticalScrollBar()->maximum())
            value = 0;
        w->verticalScrollBar()->setValue(value);
        w->render(&frame); // new rows read their covers
    }
    delete w;
}
BENCHMARK(BM_SongListScrollFrame10k)->Unit(benchmark::kMillisecond);

static void BM_SongSearch10k(benchmark::State &state)
{
    // The artist searched for below belongs to 103 of these songs: 42, 139 and so on in steps of
    // 97, up to 9936.
    const auto songs = listsBenchSongs(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaylistSongs::searchSongs(songs, QStringLiteral("歌手42")).size());
}
BENCHMARK(BM_SongSearch10k)->Unit(benchmark::kMillisecond);

static void BM_TitleAnalysis(benchmark::State &state)
{
    const QStringList titles{QStringLiteral("【4K修复】晴天 周杰伦 官方MV"), QStringLiteral("《稻香》DJ版 [钢琴版][REMIX]"),
                             QStringLiteral("Shape of You (feat. Someone) [Official Music Video]"),
                             QStringLiteral("“我们的歌”夜曲 無損音質"), QStringLiteral("七里香 !!!")};
    const auto &a = SongNameAnalyse_c::songNameAnalyse();
    qint64 n = 0;
    for (auto _ : state)
        for (const QString &t : titles) {
            benchmark::DoNotOptimize(a.analyse(t).name.size());
            // Counts titles, not iterations: one pass of the outer loop adds five, and kIsRate
            // divides the total by the elapsed time.
            ++n;
        }
    state.counters["titles_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TitleAnalysis);

// One frame of the favourites card's moving background and the content over it, the card as
// wide as a window of Arg pixels (what a ticker frame repaints, less the page under it).
static void BM_FavoryCardFrame(benchmark::State &state)
{
    listsBenchKit();
    MyKit_c::themeStoreOrNull()->setEnableAnimatedLevel(MyAnimatedLevel_e::Max, false);
    qint64 now = 1000;
    // The clock reads the local `now` by reference, so it has to be reset before this function
    // returns.
    MyTicker_c::to().setClock([&now] { return now; });
    const int width = int(state.range(0));
    MyScreen_c::setWindowSize({double(width), width * 9 / 16.0});
    QWidget *card = BuildPlaylistFavory::build(true);
    card->setAttribute(Qt::WA_DontShowOnScreen);
    card->resize(width, card->sizeHint().height());
    card->show();
    QApplication::processEvents();
    auto *bg = card->findChild<FavoryBackground *>();
    QImage frame(card->size(), QImage::Format_ARGB32_Premultiplied);
    // Showing the card may already have drawn the mesh; those draws are subtracted so that the
    // counter holds the loop's alone. Without a background child it stays 0.
    const int draws0 = bg ? bg->meshDraws() : 0;
    for (auto _ : state) {
        // Each pass moves the clock on by one frame interval, so the background is asked for a new
        // moment instead of the same one.
        now += FavoryBackground::frameMs;
        // DrawChildren alone leaves out the card's own background, so the previous frame has to be
        // cleared by hand.
        frame.fill(Qt::transparent);
        card->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["mesh_frames"] = double(bg ? bg->meshDraws() - draws0 : 0);
    // The card goes while the clock still reads a live variable; only then is the clock reset. The
    // size set last is the one from listsBenchKit, which returns early on later calls and would
    // not restore it.
    delete card;
    MyTicker_c::to().setClock({});
    MyScreen_c::setWindowSize({1080, 1920});
}
BENCHMARK(BM_FavoryCardFrame)->Unit(benchmark::kMillisecond)->Arg(960)->Arg(1920);

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
