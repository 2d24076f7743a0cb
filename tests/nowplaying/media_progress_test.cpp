// The shared play controls: the seek bar's layers, drag preview and commits, the step time
// labels and the title and artist of the current song; over the real player (libmpv, ao=null)
// playing a generated tone where a player is needed, with a manual loop clock for the 300 ms
// throttle and debounce.
#include "library_fixture.h"

#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "data/src_infos.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_views.h"
#include "lyrics/lyric_view_asks.h"
#include "nowplaying/media_info_views.h"
#include "nowplaying/media_progress.h"
#include "playback/my_player_mpvlink.h"
#include "support/media_files.h"
#include "support/ui_events.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A window position at fraction `fx` along the track of `bar` (whole pixels: the fractions below
// are exact for the sizes used).
QPointF trackPoint(MediaProgressBase &bar, double fx, double fy = 0.5)
{
    MyProgressBase *b = bar.base();
    const QRectF t = b->trackRect();
    const QPointF local(t.left() + fx * t.width(), t.top() + fy * t.height());
    return QPointF(b->mapTo(b->window(), local.toPoint()));
}

class MediaProgressTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        LoopClock_c::install(&clock);
    }
    void TearDown() override
    {
        SnvLyricViewAsks::resumeAutoScroll.reset();
        MediaProgressBase::viewDebounce().cancel();
        MediaProgressBase::viewValue().notify(-1.0);
        if (player)
            runTask(player->stop());
        LibraryTest::TearDown();
        LoopClock_c::install(nullptr);
    }
    // The real player with a 20 s tone loaded and paused at 0.
    bool loadTone()
    {
        if (!sonvia::test::haveFfmpeg())
            return false;
        sonvia::test::MediaSpec spec;
        spec.fileName = u"tone.wav"_s;
        spec.seconds = 20;
        const QString audio = sonvia::test::makeMedia(media.path(), spec);
        if (audio.isEmpty())
            return false;
        auto *p = new MyPlayerMpvlink_c(false, {{u"ao"_s, u"null"_s}, {u"vo"_s, u"null"_s}});
        p->initPlayer();
        player = p;
        MyMediaPlayer_c::setInstance(player);
        const MySrc_c src(audio, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
        if (!runTask(player->resetSource(1, {src}, QString(), QString(), std::nullopt, u"tone"_s, {}, MyAudioQuality_e::Upper)))
            return false;
        return waitFor([this] { return player->duration.value() >= 19000; });
    }
    // Polls the real player's events (no clock time passes for the app's own timers).
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000)
            QTest::qWait(10);
        return done();
    }
    bool seekLandsAt(qint64 ms)
    {
        const bool ok = waitFor([&] { return std::abs(player->position.value() - ms) <= 60; });
        EXPECT_TRUE(ok) << "want " << ms << " at " << player->position.value();
        return ok;
    }
    void seekTo(qint64 ms)
    {
        player->setCurrentPercent(false, double(ms) / double(player->duration.value()));
        seekLandsAt(qint64(std::floor(double(player->duration.value()) * (double(ms) / double(player->duration.value())))));
    }
    ManualLoopClock_c clock;
    sonvia::test::TempDataDir media;
};

TEST(MediaProgressRules, LayerLengthsAndAxis)
{
    struct CacheRow
    {
        double cached;
        bool loading;
        double want;
    };
    const CacheRow caches[] = {{1.0, false, 1.0}, {0.4, true, 0.4}, {0.0, false, 0.77}, {0.0, true, 0.0}, {-1, false, 0.77}};
    for (const CacheRow &c : caches)
        EXPECT_DOUBLE_EQ(MediaProgressBase::cacheLength(c.cached, c.loading), c.want) << c.cached << c.loading;

    struct PlayRow
    {
        double view;
        qint64 pos, dur;
        bool loading;
        double want;
    };
    const PlayRow plays[] = {
        {0.3, 9000, 20000, false, 0.3},  // a drag wins over the player
        {0.0, 9000, 20000, false, 0.0},  // a drag at the start is a drag
        {-1, 9999, 20999, false, 0.45},  // whole seconds: 9 / 20
        {-1, 0, 999, false, 0.5},        // no duration yet
        {-1, 0, 999, true, 0.0},
    };
    for (const PlayRow &p : plays)
        EXPECT_DOUBLE_EQ(MediaProgressBase::playLength(p.view, p.pos, p.dur, p.loading), p.want) << p.view << p.pos << p.dur;

    EXPECT_DOUBLE_EQ(MediaProgressBase::axisFraction(MyDirection_e::LeftToRight, 0.2, 0.9), 0.2);
    EXPECT_DOUBLE_EQ(MediaProgressBase::axisFraction(MyDirection_e::RightToLeft, 0.2, 0.9), 0.2);
    EXPECT_DOUBLE_EQ(MediaProgressBase::axisFraction(MyDirection_e::TopToBottom, 0.2, 0.9), 0.9);
    EXPECT_DOUBLE_EQ(MediaProgressBase::axisFraction(MyDirection_e::BottomToTop, 0.2, 0.9), 0.9);
}

TEST(MediaProgressRules, WavePointReduction)
{
    // 1000 heights under a 200 px bar: 50 points of 20 heights each.
    QList<int> heights;
    for (int i = 0; i < 1000; ++i)
        heights.append(i / 20 * 2 + (i % 2)); // each group of 20 averages to 2k + 0.5
    const QList<double> pts = MediaProgressBase::wavePoints(heights, 200);
    ASSERT_EQ(pts.size(), 50);
    for (int k = 0; k < 49; ++k)
        EXPECT_DOUBLE_EQ(pts[k], 2 * k + 0.5) << k;
    // The last range stops before the last height.
    EXPECT_DOUBLE_EQ(pts[49], (19 * 98 + 9 * 1) / 19.0);

    // Fewer heights than points: one point per height.
    const QList<int> few{3, 9, 1, 7};
    EXPECT_EQ(MediaProgressBase::wavePoints(few, 200), (QList<double>{3, 9, 1, 7}));
    EXPECT_TRUE(MediaProgressBase::wavePoints({}, 200).isEmpty());
    EXPECT_TRUE(MediaProgressBase::wavePoints(few, 3).isEmpty());
}

TEST(MediaProgressRules, DurationTypesAndTexts)
{
    using std::chrono::milliseconds;
    const milliseconds long_(((87 * 60) + 37) * 1000);
    EXPECT_EQ(Parsezq_c::formatDurationToStr(long_, FormatzqDurationType_e::MMSS), u"87:37"_s);
    EXPECT_EQ(Parsezq_c::formatDurationToStr(long_, FormatzqDurationType_e::hhMMSS), u"01:27:37"_s);
    EXPECT_EQ(Parsezq_c::formatDurationToStr(milliseconds(187000), FormatzqDurationType_e::hhMMSS), u"03:07"_s);
    EXPECT_EQ(Parsezq_c::formatDurationToStr(milliseconds(187000), FormatzqDurationType_e::MMSS), u"03:07"_s);
    // Without the settings store the setting is off.
    EXPECT_EQ(MediaProgressCurrent::formatDurationType(), FormatzqDurationType_e::hhMMSS);
    EXPECT_EQ(MediaProgressCurrent::typeToDepict(true), u"示例『03:07』、『87:37』"_s);
    EXPECT_EQ(MediaProgressCurrent::typeToDepict(false), u"示例『03:07』、『01:27:37』"_s);
    EXPECT_NE(MediaProgressCurrent::typeToName(true), MediaProgressCurrent::typeToName(false));
}

TEST_F(MediaProgressTest, DragPreviewIsSharedAndReturnsToThePlayer300msAfterTheLastMove)
{
    MediaProgressBase bar({MyDirection_e::LeftToRight, true, false});
    MediaProgressBase other({MyDirection_e::LeftToRight, false, false});
    bar.resize(1000, 70);
    bar.show();
    // No player: the play layer shows 0.5 (no duration, not loading).
    EXPECT_DOUBLE_EQ(bar.playBar()->length(), 0.5);

    bar.base()->onMoveDo(trackPoint(bar, 0.2));
    clock.advance(200);
    bar.base()->onMoveDo(trackPoint(bar, 0.3));
    for (MediaProgressBase *b : {&bar, &other}) {
        EXPECT_NEAR(b->playBar()->length(), 0.3, 0.002);
        EXPECT_NEAR(b->playBar()->shownLength(), 0.3, 0.002) << "drawn without animation";
    }
    clock.advance(299);
    EXPECT_NEAR(MediaProgressBase::viewValue().value(), 0.3, 0.002);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(MediaProgressBase::viewValue().value(), -1.0);
    EXPECT_DOUBLE_EQ(bar.playBar()->length(), 0.5);
    EXPECT_DOUBLE_EQ(other.playBar()->length(), 0.5);

    // A tap previews nothing.
    bar.base()->onTapDo(trackPoint(bar, 0.8));
    EXPECT_DOUBLE_EQ(MediaProgressBase::viewValue().value(), -1.0);
}

TEST_F(MediaProgressTest, DragCommitsWithTheEndCheckAndATapSeeksExactly)
{
    if (!loadTone())
        GTEST_SKIP() << "no ffmpeg or player";
    const qint64 dur = player->duration.value();
    MediaProgressBase bar({MyDirection_e::LeftToRight, true, false});
    bar.resize(1000, 70);
    bar.show();

    // Every commit first resumes the lyric auto-scroll: count them.
    int commits = 0;
    SnvLyricViewAsks::resumeAutoScroll.install([&commits] { ++commits; });
    // A drag: nothing is committed until the throttle's interval ends, then the latest fraction.
    bar.base()->onMoveDo(trackPoint(bar, 0.3));
    bar.base()->onMoveDo(trackPoint(bar, 0.6));
    clock.advance(299);
    EXPECT_EQ(commits, 0);
    clock.advance(1);
    EXPECT_EQ(commits, 1);
    seekLandsAt(qint64(std::floor(double(dur) * 0.6)));

    // A drag released in the last 5 s lands 5 s before the end.
    bar.base()->onMoveDo(trackPoint(bar, 0.99));
    clock.advance(300);
    seekLandsAt(dur - 5000);

    // A tap at the same place seeks exactly there.
    bar.base()->onTapDo(trackPoint(bar, 0.99));
    seekLandsAt(qint64(std::floor(double(dur) * 0.99)));
    EXPECT_EQ(commits, 3);
    SnvLyricViewAsks::resumeAutoScroll.reset();
}

TEST_F(MediaProgressTest, VerticalBarSeeksByTheVerticalFraction)
{
    if (!loadTone())
        GTEST_SKIP() << "no ffmpeg or player";
    const qint64 dur = player->duration.value();
    MediaProgressBase bar({MyDirection_e::TopToBottom, true, false});
    bar.resize(400, 400);
    bar.show();
    // Far right (the horizontal fraction clamps to 1), a quarter down.
    MyProgressBase *b = bar.base();
    const QRectF t = b->trackRect();
    b->onTapDo(QPointF(b->mapTo(b->window(), QPointF(t.right() - 1, t.top() + 0.25 * t.width()).toPoint())));
    seekLandsAt(qint64(std::floor(double(dur) * 0.25)));
    EXPECT_EQ(MediaProgressBase::defBuildOnChangeViewStr(MyDirection_e::TopToBottom, 1.0, 0.5), u"00:10"_s);
    EXPECT_EQ(MediaProgressBase::defBuildOnChangeViewStr(MyDirection_e::LeftToRight, 0.5, 1.0), u"00:10"_s);
}

TEST_F(MediaProgressTest, StepLabelsMoveByTheStepAndNeverIntoTheLastFiveSeconds)
{
    if (!loadTone())
        GTEST_SKIP() << "no ffmpeg or player";
    const qint64 dur = player->duration.value();
    MediaProgress row(true);
    row.resize(1200, row.sizeHint().height());
    row.show();
    EXPECT_EQ(row.durationLabel()->text(), Parsezq_c::formatDurationToStr(std::chrono::milliseconds(dur)));
    struct Row
    {
        qint64 from;
        bool forward;
        qint64 want;
    };
    const Row rows[] = {{10000, false, 5000}, {3000, false, 0}, {5000, true, 10000}, {14000, true, dur - 5000}, {16000, true, dur - 5000}};
    for (const Row &r : rows) {
        seekTo(r.from);
        sonvia::test::click(r.forward ? static_cast<QWidget *>(row.durationLabel()) : row.current());
        seekLandsAt(r.want);
        // The current-time label follows the position; the duration label keeps the duration.
        EXPECT_TRUE(waitFor([&] { return row.current()->text() == Parsezq_c::formatDurationToStr(std::chrono::milliseconds(player->position.value())); }));
        EXPECT_EQ(row.durationLabel()->text(), Parsezq_c::formatDurationToStr(std::chrono::milliseconds(dur)));
    }
}

TEST_F(MediaProgressTest, CacheLayerFullForLocalFilesAndByTheStreamsCache)
{
    if (!loadTone())
        GTEST_SKIP() << "no ffmpeg or player";
    MediaProgressBase bar({MyDirection_e::LeftToRight, false, false});
    bar.resize(1000, 70);
    EXPECT_DOUBLE_EQ(bar.cacheBar()->length(), 1.0);
    // A stream without cache information: 0.77 when not loading, 0 while loading.
    player->isLoading.notify(false);
    player->cacheProgress.notify(0.0);
    EXPECT_DOUBLE_EQ(bar.cacheBar()->length(), 0.77);
    player->isLoading.notify(true);
    EXPECT_DOUBLE_EQ(bar.cacheBar()->length(), 0.0);
    player->cacheProgress.notify(0.4);
    EXPECT_DOUBLE_EQ(bar.cacheBar()->length(), 0.4);
    player->isLoading.notify(false);
    player->cacheProgress.notify(1.0);
}

TEST_F(MediaProgressTest, TitleAndArtistFollowTheCurrentSongWithDefaults)
{
    MeidaInfoName name;
    MeidaInfoArtist artist;
    EXPECT_EQ(name.marquee()->text, SnvLangs::songInfo_name_default());
    EXPECT_EQ(artist.textView()->text, SnvLangs::songInfo_artist_default());
    store->currentSong.notify(SongEntity_c(u"晴天"_s, u"歌手甲"_s, {}, 7));
    store->update(QStringList{u"CurrentSong"_s});
    EXPECT_EQ(name.marquee()->text, u"晴天"_s);
    EXPECT_EQ(artist.textView()->text, u"歌手甲"_s);
    store->currentSong.notify(SongEntity_c(QString(), u"歌手乙"_s, {}, 8));
    store->update(QStringList{u"SongInfo"_s});
    EXPECT_EQ(name.marquee()->text, SnvLangs::songInfo_name_default());
    EXPECT_EQ(artist.textView()->text, u"歌手乙"_s);
    EXPECT_DOUBLE_EQ(name.marquee()->effectiveStyle().fontSize(), MyTextStyle::main(38).fontSize());
}

} // namespace
