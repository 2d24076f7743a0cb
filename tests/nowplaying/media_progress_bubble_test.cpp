// The seek bar's waveform bubble: the chart's point, dot and play-line rules, its shared 150 ms
// change, where the bubble goes with and without a waveform, when a bar shows it instead of the
// kit's text bubble, and its renders in both themes (narrow and wide bars) under
// <build>/renders/nowplaying/.

#include "theme_env.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/provider.h"
#include "data/src_infos.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/progress/progress_bar.h"
#include "kit/route.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "nowplaying/media_progress.h"
#include "nowplaying/media_progress_asks.h"
#include "nowplaying/media_progress_bubble.h"
#include "nowplaying/warp_audio_wave.h"
#include "playback/my_player_mpvlink.h"
#include "shell/shell_page_asks.h"
#include "support/media_files.h"
#include "support/render_file.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Chart = MediaProgressChart_c;

// Two added sine waves give an uneven but repeatable shape, with values between about -10 and 510
// and so below maxPoint. As equal column counts give equal lists, a test can build the wave again
// to work out the points it expects.
SnvAudioWaveImage_c sampleWave(int columns)
{
    SnvAudioWaveImage_c w;
    w.width = columns;
    w.height = 512;
    for (int i = 0; i < columns; ++i)
        w.list << int(250 + 200 * std::sin(i / 9.0) + 60 * std::sin(i / 2.3));
    w.maxPoint = 512;
    return w;
}

TEST(MediaProgressChartRules, PointCountDotAndPlayLine)
{
    struct Row
    {
        int heights;
        double barWidth;
        double fraction;
        qint64 pos, dur;
        qsizetype wantN;
        std::optional<int> wantDot, wantPlay;
    };
    const std::optional<int> none;
    const Row rows[] = {
        {1000, 200, 0.5, 10000, 20000, 50, 25, 25},
        {1000, 203, 0.333, 7000, 21000, 50, 16, 16}, // 203 / 4 = 50 points; 50 * 7000 / 21000 = 16
        {1000, 200, 1.0, 20000, 20000, 50, 49, none}, // the end drags onto the last point; the play index 50 is past it
        {1000, 200, 0.0, 3000, 0, 50, 0, none},       // no duration: no play line
        {1000, 200, -0.2, -5, 20000, 50, 0, 0},       // out-of-range inputs stay on the chart
        {4, 200, 0.99, 19999, 20000, 4, 3, 3},        // fewer heights than points: one point per height
        {10, 1000, 0.55, 5500, 10000, 10, 5, 5},
        {1000, 3, 0.5, 1000, 2000, 0, none, none},    // a bar under 4 px: no chart
        {0, 200, 0.5, 1000, 2000, 0, none, none},
    };
    // Inside this loop `r` is the row and hides the design unit function r() used elsewhere in
    // these tests.
    for (const Row &r : rows) {
        QList<int> heights;
        // Just the number of heights matters to the row checks; the values are filler.
        for (int i = 0; i < r.heights; ++i)
            heights << i % 7;
        // The chart has one point per 4 px of bar, rounded down, but no more than there are
        // heights: 200 px gives 50 points from 1000 heights and 4 points from 4 heights.
        const QList<double> pts = MediaProgressBase::wavePoints(heights, r.barWidth);
        EXPECT_EQ(pts.size(), r.wantN) << r.heights << " heights, " << r.barWidth << " px";
        // The dot's index is the count times the fraction, cut to a whole number and held on the
        // chart: 50 * 0.333 = 16.65 gives 16, 50 * 1.0 gives 49 instead of 50, and -0.2 gives 0.
        // With no points there is no dot.
        EXPECT_EQ(Chart::dotIndex(pts.size(), r.fraction), r.wantDot) << "fraction " << r.fraction;
        // The play index is cut in the same way and a negative position is held at 0, but the end
        // is treated differently: at 20000 / 20000 the index 50 is dropped, where the dot would
        // stay on 49.
        EXPECT_EQ(Chart::playIndex(pts.size(), r.pos, r.dur), r.wantPlay) << r.pos << " / " << r.dur;
    }
    // The chart's upper bound does not go below 1, so an empty or very low wave still has a usable
    // scale; a higher point, such as 7.5, raises it.
    EXPECT_DOUBLE_EQ(Chart::upperBound({}), 1.0);
    EXPECT_DOUBLE_EQ(Chart::upperBound({0.2, 0.5}), 1.0);
    EXPECT_DOUBLE_EQ(Chart::upperBound({3, 7.5, 2}), 7.5);
}

// Runs the bubble on a manual clock inside a host widget that also serves as the overlay root. The
// chart, the waveform, the preview value and the player instance are shared beyond one test, so
// they are cleared here to keep the tests independent of their order. Loading media is the
// exception to the manual clock: it waits in real time.
class MediaProgressBubbleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theme = snvTestThemeStore(false);
        ASSERT_EQ(MyKit_c::themeStoreOrNull(), theme.get());
        LoopClock_c::install(&clock);
        // The ticker reads the same manual clock as the loop, so one clock.advance() moves timers
        // and animations together.
        MyTicker_c::to().setClock([this] { return clock.nowMs(); });
        MyScreen_c::setWindowSize({1280, 720});
        Chart::shared().reset();
        _BuildAudioWave::wave().notify(std::nullopt);
        host = std::make_unique<QWidget>();
        host->resize(1280, 720);
        // The host counts as shown, so isVisible() works for its children, but no window appears
        // on the screen.
        host->setAttribute(Qt::WA_DontShowOnScreen);
        host->show();
        MyOverlayManager::setRoot(host.get());
    }
    void TearDown() override
    {
        // The overlay manager is cleared first so that it does not keep a pointer to the deleted
        // host.
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        // Widgets waiting for deleteLater() are destroyed now, while the clock and the theme they
        // may use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _BuildAudioWave::wave().notify(std::nullopt);
        Chart::shared().reset();
        // Cancelled before the value is reset, because a pending preview firing afterwards could
        // overwrite the -1.
        MediaProgressBase::viewDebounce().cancel();
        MediaProgressBase::viewValue().notify(-1.0);
        stopPlayer();
        // The ticker's lambda captures this fixture, so it must not outlive the test.
        MyTicker_c::to().setClock(nullptr);
        LoopClock_c::install(nullptr);
        MyKit_c::resetForTests();
        theme.reset();
    }
    void useNight(bool night) { snvTestUseNight(*theme, night); }
    // The plugin and its controller's flag, as the settings and plugin modules answer them.
    struct Flags
    {
        // Both answers are replaced for as long as this object lives. The lambdas copy the two
        // flags, since the constructor's parameters are gone by the time a provider is asked.
        Flags(bool plugin, bool progressWave)
            : enabled(ShellPageAsks::pluginEnabled, [plugin](const QString &f) { return plugin && f == u"enableAudioWave"_s; }),
              flag(MediaProgressAsks::showProgressWave, [progressWave] { return progressWave; })
        {
        }
        SnvProviderGuard_c<bool(const QString &)> enabled;
        SnvProviderGuard_c<bool()> flag;
    };
    // A window position at fraction `f` along the bar's track.
    static QPointF trackPoint(MediaProgressBase &bar, double f)
    {
        MyProgressBase *b = bar.base();
        const QRectF t = b->trackRect();
        // The track is in the bar's own coordinates and is mapped to the window. Rounding to a
        // whole pixel means the bar can see a fraction slightly off `f`, so exact checks should
        // read the fraction back from the bar.
        return QPointF(b->mapTo(b->window(), QPointF(t.left() + f * t.width(), t.center().y()).toPoint()));
    }
    // The mouse over the bar at fraction `f`, no button held.
    static void hover(MediaProgressBase &bar, double f)
    {
        MyProgressBase *b = bar.base();
        // A mouse event carries a position local to its receiver, so the window point is mapped
        // back into the bar.
        const QPointF local = b->mapFrom(b->window(), trackPoint(bar, f).toPoint());
        QMouseEvent move(QEvent::MouseMove, local, b->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b, &move);
    }
    static QRectF trackInWindow(MediaProgressBase &bar)
    {
        MyProgressBase *b = bar.base();
        const QRectF t = b->trackRect();
        // The corner is rounded to whole pixels while the size is not, which is why comparisons
        // with this rectangle allow 1 px.
        return QRectF(QPointF(b->mapTo(b->window(), t.topLeft().toPoint())), t.size());
    }
    // A wave-preview bar across the bottom of the host (50 units in from each side).
    MediaProgressBase *hostBar(bool wavePreview = true)
    {
        // The host is the parent, but tests that build several bars delete each one themselves
        // before adding the next.
        auto *bar = new MediaProgressBase({MyDirection_e::LeftToRight, false, wavePreview}, host.get());
        bar->setGeometry(int(r(50)), host->height() - int(r(150)), host->width() - int(r(100)), int(r(70)));
        bar->show();
        clock.advance(100); // the kit's text bubble joins the overlay
        return bar;
    }
    // The real player with a 20 s tone, paused at `ms`.
    bool loadTone(qint64 ms)
    {
        // Returns false instead of failing when ffmpeg is not there, so the caller can go on
        // without a play position.
        if (!sonvia::test::haveFfmpeg())
            return false;
        sonvia::test::MediaSpec spec;
        spec.fileName = u"tone.wav"_s;
        spec.seconds = 20;
        const QString audio = sonvia::test::makeMedia(media.path(), spec);
        if (audio.isEmpty())
            return false;
        // Null audio and video outputs let the player run on a machine with no sound device or
        // display.
        auto *p = new MyPlayerMpvlink_c(false, {{u"ao"_s, u"null"_s}, {u"vo"_s, u"null"_s}});
        p->initPlayer();
        // Stored before the loading starts, so that TearDown also stops and deletes a player whose
        // load failed halfway.
        player = p;
        MyMediaPlayer_c::setInstance(player);
        const MySrc_c src(audio, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
        if (!sonvia::test::runTask(player->resetSource(1, {src}, QString(), QString(), std::nullopt, u"tone"_s, {},
                                                       MyAudioQuality_e::Upper)))
            return false;
        // The length becomes known some time after the source is set, and the seek waits for it.
        // The limit is 19000 and not 20000 to allow for a slightly short reading.
        if (!waitFor([this] { return player->duration.value() >= 19000; }))
            return false;
        player->setCurrent(ms);
        // A seek need not land on the exact millisecond: for 8000, anything from 7940 to 8060 is
        // accepted.
        return waitFor([this, ms] { return std::abs(player->position.value() - ms) <= 60; });
    }
    void stopPlayer()
    {
        // Most tests load no player, so TearDown relies on this being harmless without one.
        if (!player)
            return;
        // The order matters: playback stops, the shared instance is cleared, and then the player
        // is deleted, so the instance never points at a deleted object.
        sonvia::test::runTask(player->stop());
        MyMediaPlayer_c::setInstance(nullptr);
        delete player;
        player = nullptr;
    }
    static bool waitFor(const std::function<bool()> &done)
    {
        // Real time is measured here because the manual clock does not move by itself and the 10 s
        // limit would never be reached. Waiting through qWait keeps the event loop running, so the
        // player's updates can arrive.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000)
            QTest::qWait(10);
        // Asked once more, so a condition met during the last wait still counts.
        return done();
    }

    std::unique_ptr<MyThemeStoreBase> theme;
    ManualLoopClock_c clock;
    std::unique_ptr<QWidget> host;
    // Deleted in stopPlayer(), not by a parent or a smart pointer.
    MyMediaPlayer_c *player = nullptr;
    sonvia::test::TempDataDir media;
};

TEST_F(MediaProgressBubbleTest, ChartChangesMoveOnFromWhatIsShownOverAHundredFiftyMs)
{
    Chart &c = Chart::shared();
    // A frame holds the points, the dot's index and the play line's index. Advancing the full 150
    // ms gives the next change a settled start.
    c.setTarget({{1, 1, 1, 1}, 0, 1});
    clock.advance(150);
    EXPECT_DOUBLE_EQ(c.shownValue(2), 1);
    c.setTarget({{3, 3, 3, 3}, 2, 1});
    EXPECT_DOUBLE_EQ(c.shownValue(2), 1) << "a change starts where the chart is";
    clock.advance(75);
    // Halfway through the 150 ms, the value has gone from 1 to 2 on its way to 3, and the dot from
    // 0 to 1 on its way to 2. The play line had the same index in both frames and stays at 1.
    EXPECT_DOUBLE_EQ(c.shownValue(2), 2) << "linear";
    EXPECT_DOUBLE_EQ(*c.shownDotX(), 1);
    EXPECT_DOUBLE_EQ(*c.shownPlayX(), 1);
    // The next bubble brings a new target halfway: it moves on from the blended values.
    c.setTarget({{3, 3, 3, 3}, 3, 1});
    // The new change starts from the blended dot at 1, not from the old target 2, so the dot does
    // not jump when targets arrive faster than 150 ms.
    EXPECT_DOUBLE_EQ(*c.shownDotX(), 1);
    // A new target gets a full 150 ms of its own, not the 75 ms left over from the change it
    // replaced.
    clock.advance(150);
    EXPECT_DOUBLE_EQ(*c.shownDotX(), 3);
    EXPECT_DOUBLE_EQ(c.shownValue(0), 3);
    EXPECT_FALSE(c.isRunning());
    // The same target again starts nothing.
    c.setTarget({{3, 3, 3, 3}, 3, 1});
    // Repeated hover updates with an equal frame must not keep the animation alive.
    EXPECT_FALSE(c.isRunning());
    // Another number of points (another bar width or song) shows the new points at once.
    c.setTarget({{5, 6}, 0, std::nullopt});
    // Four points cannot be blended into two, so the values are read here without advancing the
    // clock.
    EXPECT_DOUBLE_EQ(c.shownValue(1), 6);
    EXPECT_DOUBLE_EQ(*c.shownDotX(), 0);
    // A frame with no play index removes the line; the earlier one is not kept.
    EXPECT_FALSE(c.shownPlayX());
    // Without animations the change jumps.
    theme->animatedLevel = MyAnimatedLevel_e::Disable;
    // The point count stays at two, so this change would normally be animated. Reading the end
    // values without advancing the clock shows that the disabled level is what makes it jump.
    c.setTarget({{7, 8}, 1, std::nullopt});
    EXPECT_DOUBLE_EQ(c.shownValue(0), 7);
    EXPECT_DOUBLE_EQ(*c.shownDotX(), 1);
}

TEST_F(MediaProgressBubbleTest, PlacementWithAndWithoutTheWaveform)
{
    const double left = 300, top = 600, width = 800;
    struct Row
    {
        double pointer;
        double wantLabelLeft;
    };
    // The label's left edge follows the pointer (30 units left of it); left of the bar it stays
    // 30 units left of the bar.
    const Row rows[] = {{700, 700 - r(30)}, {left + 1, left + 1 - r(30)}, {left - 50, left - r(30)}};
    for (bool withWave : {false, true}) {
        _BuildAudioWave::wave().notify(withWave ? std::optional(sampleWave(600)) : std::nullopt);
        for (const Row &row : rows) {
            // The widget is returned without a parent and the caller owns it; `b` below just
            // borrows it for this pass.
            std::unique_ptr<QWidget> w(MediaProgressBase::defBuildOnChangeWidget(MyDirection_e::LeftToRight, 0.5, 0.5,
                                                                                 row.pointer, top + 10, left, top, width, 30));
            auto *b = qobject_cast<MediaProgressBubble *>(w.get());
            ASSERT_TRUE(b);
            // The bubble must not take mouse events, or it could interrupt the hover or drag that
            // is showing it.
            EXPECT_TRUE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
            const MediaProgressBubble::Place &pl = b->placed();
            // The label's left edge is the larger of the pointer and the bar's left, less 30
            // units: 700 gives 700 - r(30), while 250 is held at 300 - r(30).
            EXPECT_DOUBLE_EQ(pl.label.left(), row.wantLabelLeft) << withWave << " pointer " << row.pointer;
            EXPECT_LT(pl.label.bottom(), top) << "the bubble stays above the bar";
            EXPECT_EQ(b->label()->text(), MediaProgressBase::defBuildOnChangeViewStr(MyDirection_e::LeftToRight, 0.5, 0.5));
            // Children sit where the place says, in window coordinates.
            EXPECT_EQ(b->label()->geometry().translated(b->pos()).topLeft(), pl.label.toRect().topLeft());
            if (!withWave) {
                EXPECT_EQ(b->chart(), nullptr);
                // Without a chart the label's top is 80 units above the bar. With one it hangs 10
                // units below the panel, whose bottom is 100 units above the bar, so its top is at
                // 90.
                EXPECT_DOUBLE_EQ(pl.label.top(), top - r(90) + r(10));
                continue;
            }
            ASSERT_TRUE(b->chart());
            // The panel reaches 30 units past the bar on both sides and runs from 400 to 100 units
            // above it.
            EXPECT_EQ(pl.panel, QRectF(left - r(30), top - r(400), width + r(60), r(300)));
            EXPECT_DOUBLE_EQ(pl.label.top(), pl.panel.bottom() + r(10));
            // Children are clipped to their parent, so a bubble that did not cover both rectangles
            // would cut off the panel or the label.
            EXPECT_TRUE(pl.geometry.contains(pl.panel) && pl.geometry.contains(pl.label));
            // Two offsets are needed: the panel lies inside the chart widget, and the chart inside
            // the bubble. Widget positions are whole pixels, hence the tolerance of 1 px below.
            const QRectF panelInWindow = b->chart()->panelRect().translated(b->chart()->geometry().translated(b->pos()).topLeft());
            EXPECT_NEAR(panelInWindow.left(), pl.panel.left(), 1.0);
            EXPECT_NEAR(panelInWindow.top(), pl.panel.top(), 1.0);
            EXPECT_NEAR(panelInWindow.width(), pl.panel.width(), 1.0);
        }
    }
    // An empty waveform is no waveform.
    SnvAudioWaveImage_c empty;
    // This differs from std::nullopt: a value is present but its list is empty, and it must still
    // give the bubble without a chart.
    _BuildAudioWave::wave().notify(empty);
    std::unique_ptr<QWidget> w(MediaProgressBase::defBuildOnChangeWidget(MyDirection_e::LeftToRight, 0.5, 0.5, 700, 610, left, top, width, 30));
    EXPECT_EQ(qobject_cast<MediaProgressBubble *>(w.get())->chart(), nullptr);
}

TEST_F(MediaProgressBubbleTest, ABarShowsTheWaveBubbleOnlyWhenEveryFlagIsOn)
{
    struct Row
    {
        bool wavePreview, plugin, progressWave, want;
    };
    // After the row with all three on, each flag is switched off alone, so a flag left out of the
    // condition would show up; the last row switches off two together.
    const Row rows[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {true, true, false, false},
                        {true, false, false, false}};
    // A waveform is present for all the rows, so a missing bubble can be explained by the flags
    // and not by missing data.
    _BuildAudioWave::wave().notify(sampleWave(600));
    for (const Row &row : rows) {
        // Lives until the end of the pass, so the bar is created, dragged and deleted under the
        // same answers.
        Flags flags(row.plugin, row.progressWave);
        EXPECT_EQ(MediaProgressBase::useWaveBubble(row.wavePreview), row.want) << row.wavePreview << row.plugin << row.progressWave;
        // The same answer through the kit: a drag shows the waveform bubble or the kit's text.
        MediaProgressBase *bar = hostBar(row.wavePreview);
        bar->base()->onMoveDo(trackPoint(*bar, 0.5));
        QWidget *custom = bar->base()->customBubble();
        QWidget *text = bar->base()->bubble();
        // The kit's text bubble exists in both cases; the flags decide whether it is visible or
        // gives way to the custom one.
        ASSERT_TRUE(text);
        if (row.want) {
            auto *b = qobject_cast<MediaProgressBubble *>(custom);
            ASSERT_TRUE(b);
            // The bubble belongs to the overlay root and not to the bar, so it can be drawn
            // outside the bar's rectangle.
            EXPECT_EQ(b->parentWidget(), host.get());
            EXPECT_FALSE(text->isVisible());
            ASSERT_TRUE(b->chart());
            // The dot is under the dragged point of the bar's own points.
            const QList<double> pts = MediaProgressBase::wavePoints(sampleWave(600).list, trackInWindow(*bar).width());
            // The chart's points depend on the track's width, so the expected list is worked out
            // from this bar's track and not from a fixed number.
            EXPECT_EQ(Chart::shared().target().points, pts);
            // Uses the fraction the bar itself recorded, because 0.5 was rounded to a pixel on its
            // way there and could fall on a neighbouring point.
            EXPECT_EQ(Chart::shared().target().dot, Chart::dotIndex(pts.size(), bar->base()->lastFractions().first));
            EXPECT_NEAR(b->placed().panel.left(), trackInWindow(*bar).left() - r(30), 1.0);
        } else {
            EXPECT_EQ(custom, nullptr);
            EXPECT_TRUE(text->isVisible());
            EXPECT_EQ(bar->base()->bubbleText(), MediaProgressBase::defBuildOnChangeViewStr(MyDirection_e::LeftToRight, 0.5, 0.5));
        }
        clock.advance(300); // the drag's preview and commit run out
        delete bar;
        // Deferred deletions run here so that no widget of this bar is still in the host when the
        // next row adds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MediaProgressBubbleTest, RendersWithAndWithoutTheChart)
{
    // A play position for the play line (when the player can run here).
    const bool playing = loadTone(8000);
    // Both flags stay on for the whole test, so whether the chart appears depends on the waveform
    // alone.
    Flags flags(true, true);
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/nowplaying"_s;
    QDir().mkpath(dir);
    for (bool night : {false, true}) {
        useNight(night);
        for (const int width : {540, 1280}) {
            // Set before the bar is built, since hostBar() takes its geometry from r() and from
            // the host's current size.
            MyScreen_c::setWindowSize(QSizeF(width, 720));
            host->resize(width, 720);
            host->setAutoFillBackground(true);
            QPalette pal = host->palette();
            // The host paints a plain window background, so the theme's colour is copied into its
            // palette again after each change of theme.
            pal.setColor(QPalette::Window, MyKit_c::theme().backgroundColor);
            host->setPalette(pal);
            for (bool withWave : {true, false}) {
                _BuildAudioWave::wave().notify(withWave ? std::optional(sampleWave(900)) : std::nullopt);
                // Without this, a chart with the same number of points could start by blending
                // from the frame the previous bar left behind.
                Chart::shared().reset();
                MediaProgressBase *bar = hostBar();
                hover(*bar, 0.62); // a hover previews without seeking
                // Twice the chart's 150 ms change, so the image shows the settled chart.
                clock.advance(300);
                auto *b = qobject_cast<MediaProgressBubble *>(bar->base()->customBubble());
                ASSERT_TRUE(b);
                EXPECT_EQ(b->chart() != nullptr, withWave);
                // The play line can be checked only with a chart on show and a tone loaded;
                // without the player the images are still made.
                if (withWave && playing) {
                    const Chart::Frame &f = Chart::shared().target();
                    EXPECT_NEAR(double(player->position.value()), 8000, 60) << "a hover does not seek";
                    // At about 8000 of 20000 ms the line is two fifths along: 100 points would put
                    // it at index 40, or 39 if the position reads slightly low.
                    EXPECT_EQ(f.play, Chart::playIndex(f.points.size(), player->position.value(), player->duration.value()));
                }
                QCoreApplication::processEvents();
                const QImage img = host->grab().toImage();
                // The bubble is drawn: its label's light blue is where the label is.
                const QPoint labelCentre = b->label()->geometry().translated(b->pos()).center();
                // The image is in device pixels and the geometry in logical ones, so both
                // coordinates are multiplied by the ratio: at 2, a label top of 300 is read at
                // 604. Two pixels below the top edge, the sample is meant to meet the label's fill
                // and not its text.
                const QColor c = img.pixelColor(int(labelCentre.x() * img.devicePixelRatio()), int((b->label()->geometry().translated(b->pos()).top() + 2) * img.devicePixelRatio()));
                EXPECT_GT(c.blue(), 200) << "label drawn";
                // Theme, width and chart each have two values, giving eight files, such as
                // bubble_chart_night_narrow.png; leaving one out of the name would make images
                // overwrite each other.
                const QString name = u"%1/bubble_%2_%3_%4.png"_s.arg(dir, withWave ? u"chart"_s : u"time"_s,
                                                                    night ? u"night"_s : u"light"_s,
                                                                    width < 1000 ? u"narrow"_s : u"wide"_s);
                EXPECT_TRUE(sonvia::test::saveRender(img, name)) << name.toStdString();
                delete bar;
                // Clears what the deleted bar left in the queue, so that the next image does not
                // show an old bubble.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
}

} // namespace
