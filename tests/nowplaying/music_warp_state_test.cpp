// The now-playing screen's page numbers, the immersion flag with its throttle and debounce, the
// pager's page moves and the physics of the drag that closes the screen.

#include "core/loop_clock.h"
#include "kit/design_units.h"
#include "kit/misc/pager.h"
#include "nowplaying/music_warp.h"

#include <gtest/gtest.h>

namespace {

// Pins down the arithmetic and the shared state behind the now-playing screen without building the
// screen itself. The page mapping and the drag physics are plain functions, tested with tables of
// inputs and results. The immersion flag, the page number and the attached pager are static state
// of MusicWarp, so the tests that touch them share a fixture that resets it before and after each
// one. Time moves there only through clock.advance, which makes the throttle and debounce edges
// exact.
TEST(MusicWarpIndex, NumbersOfEachPageInBothLayouts)
{
    struct Row
    {
        MusicWarpIndex_e page;
        int narrow;
        int wide;
    };
    // The wide layout has one page less: Lyric and ColumnIndex share number 1 and List moves down
    // to 2.
    const Row rows[] = {{MusicWarpIndex_e::MoreBtn, 0, 0},
                        {MusicWarpIndex_e::Lyric, 1, 1},
                        {MusicWarpIndex_e::ColumnIndex, 2, 1},
                        {MusicWarpIndex_e::List, 3, 2}};
    for (const Row &r : rows) {
        EXPECT_EQ(MusicWarpIndex_c::toIndex(r.page, true), r.narrow);
        EXPECT_EQ(MusicWarpIndex_c::toIndex(r.page, false), r.wide);
    }
    // A page number means something only together with its layout: 2 is ColumnIndex in the narrow
    // one and List in the wide one.
    EXPECT_EQ(MusicWarpIndex_c::toEnum(2, true), MusicWarpIndex_e::ColumnIndex);
    EXPECT_EQ(MusicWarpIndex_c::toEnum(2, false), MusicWarpIndex_e::List);
    // Out of range: the main page of the layout.
    EXPECT_EQ(MusicWarpIndex_c::toEnum(7, true), MusicWarpIndex_e::ColumnIndex);
    EXPECT_EQ(MusicWarpIndex_c::toEnum(-1, false), MusicWarpIndex_e::Lyric);
    EXPECT_EQ(MusicWarpIndex_c::getMaxIndex(true), 3);
    EXPECT_EQ(MusicWarpIndex_c::getMaxIndex(false), 2);
}

TEST(MusicWarpDrag, UpdateClampsToTheLiftLimitAndTheBottom)
{
    // The new value is the old one plus distance / height, kept within -0.07 and 1: -500 / 1000
    // gives -0.5, cut to -0.07, and 0.9 + 0.5 is cut to 1.
    EXPECT_DOUBLE_EQ(MusicWarpDrag_c::update(0.0, 100, 1000), 0.1);
    EXPECT_DOUBLE_EQ(MusicWarpDrag_c::update(0.0, -500, 1000), -0.07);
    EXPECT_DOUBLE_EQ(MusicWarpDrag_c::update(0.9, 500, 1000), 1.0);
    // A zero height changes nothing.
    EXPECT_DOUBLE_EQ(MusicWarpDrag_c::update(0.3, 50, 0), 0.3);
}

TEST(MusicWarpDrag, ReleaseClosesOrSpringsBackByPositionAndSpeed)
{
    struct Row
    {
        double value;
        double speed;
        bool close;
        int ms;
    };
    // Below half way the speed must exceed (0.6 - value) x 2400, so 0.2 needs more than 960 px/s
    // and 500 springs back. A close lasts (2 - k) x 150 ms, with k = speed / 1000 up to 1; the
    // fraction is dropped, so 191.85 becomes 191.
    const Row rows[] = {
        {0.5, 0, true, 300},     // half way closes whatever the speed
        {0.7, 2000, true, 150},  // fast: k = 1
        {0.3, 721, true, 191},   // above (0.6 - 0.3) x 2400 = 720 px/s; (2 - 0.721) x 150
        {0.3, 720, false, 400},  // at the bound: springs back
        {0.1, 5000, false, 400}, // at 0.1 always springs back
        {0.2, 500, false, 400},
    };
    for (const Row &r : rows) {
        const auto end = MusicWarpDrag_c::end(r.value, r.speed);
        EXPECT_EQ(end.close, r.close) << r.value << " " << r.speed;
        EXPECT_EQ(end.durationMs, r.ms) << r.value << " " << r.speed;
    }
}

class MusicWarpImmersion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoopClock_c::install(&clock);
        MusicWarp::resetForTest();
    }
    void TearDown() override
    {
        // Reset while the manual clock is still installed, then uninstall it, because the clock is
        // a member and dies with the fixture.
        MusicWarp::resetForTest();
        LoopClock_c::install(nullptr);
    }
    ManualLoopClock_c clock;
};

TEST_F(MusicWarpImmersion, ShowsAtOnceAndHidesThreeSecondsAfterTheLastRun)
{
    MusicWarp::setImmersionModelForTest(MyImmersionModel_e::OnlyHide);
    ASSERT_TRUE(MusicWarp::isHiddenMax().value());
    MusicWarp::setIsHideMax(false);
    EXPECT_FALSE(MusicWarp::isHiddenMax().value());
    // Requests inside the 500 ms window make one more run when it closes.
    clock.advance(200);
    // Asked at 0.2 s, this runs at 0.5 s and restarts the three-second wait, which moves the
    // hiding from 3.0 s to 3.5 s.
    MusicWarp::setIsHideMax(false);
    clock.advance(2900); // 3.1 s after the first run, 2.6 s after the trailing one
    EXPECT_FALSE(MusicWarp::isHiddenMax().value());
    // Now at 3.6 s, just past the restarted wait.
    clock.advance(500);
    EXPECT_TRUE(MusicWarp::isHiddenMax().value());
}

TEST_F(MusicWarpImmersion, HideAndLockIgnoresTouchesButNotHoverOrPullUp)
{
    MusicWarp::setImmersionModelForTest(MyImmersionModel_e::HideAndLock);
    MusicWarp::setIsHideMax(false);
    EXPECT_TRUE(MusicWarp::isHiddenMax().value());
    // No clock time passes in this test, so the ignored request above must not delay this one.
    MusicWarp::setIsHideMax(false, /*ignoreLock=*/true);
    EXPECT_FALSE(MusicWarp::isHiddenMax().value());
    MusicWarp::setIsHideMax(true);
    EXPECT_TRUE(MusicWarp::isHiddenMax().value());
    // A pull above the rest position: isMust brings them back.
    MusicWarp::setIsHideMax(false, false, true);
    EXPECT_FALSE(MusicWarp::isHiddenMax().value());
}

TEST_F(MusicWarpImmersion, DisableFreezesTheFlag)
{
    MusicWarp::setImmersionModelForTest(MyImmersionModel_e::Disable);
    MusicWarp::setIsHideMax(false, true, true);
    EXPECT_TRUE(MusicWarp::isHiddenMax().value());
    // Long enough for both the 500 ms window and the three-second wait to end, so a postponed
    // change would show up here.
    clock.advance(5000);
    EXPECT_TRUE(MusicWarp::isHiddenMax().value());
}

TEST_F(MusicWarpImmersion, PageStepsWrapAroundWithoutAPager)
{
    const bool column = MusicWarpIndex_c::getMaxIndex() == 3;
    const int last = column ? 3 : 2;
    MusicWarp::setCurrentIndex(MusicWarpIndex_c::toEnum(last), true);
    MusicWarp::addCurrentIndex();
    EXPECT_EQ(MusicWarp::currentIndex().value(), 0);
    MusicWarp::subCurrentIndex();
    EXPECT_EQ(MusicWarp::currentIndex().value(), last);
    // A stored page out of range or not a number is ignored.
    MusicWarp::restoreIndex(QStringLiteral("9"));
    EXPECT_EQ(MusicWarp::currentIndex().value(), last);
    MusicWarp::restoreIndex(QStringLiteral("x"));
    EXPECT_EQ(MusicWarp::currentIndex().value(), last);
    // A valid number is still accepted, so the two calls above were refused for their values.
    MusicWarp::restoreIndex(QStringLiteral("0"));
    EXPECT_EQ(MusicWarp::currentIndex().value(), 0);
}

} // namespace

TEST_F(MusicWarpImmersion, ThePagerAnimatesOnlyToANeighbourPage)
{
    // The narrow layout is needed for four pages, numbered 0 to 3, and for the toIndex calls below
    // that pass true.
    MyScreen_c::setWindowSize({540, 960});
    MyPager pager;
    pager.resize(540, 600);
    for (int i = 0; i < 4; ++i)
        pager.addPage(new QWidget);
    pager.show();
    // Set before the pager is attached: attaching must bring the pager to the page already chosen,
    // number 2.
    MusicWarp::setCurrentIndex(MusicWarpIndex_e::ColumnIndex, true);
    MusicWarp::initPageInnerController(&pager, 3);
    ASSERT_EQ(pager.currentIndex(), 2);
    struct Row
    {
        const char *name;
        MusicWarpIndex_e from, to;
        bool animated, moves;
    };
    const Row rows[] = {
        {"next page, animated", MusicWarpIndex_e::ColumnIndex, MusicWarpIndex_e::List, true, true},
        {"previous page, animated", MusicWarpIndex_e::ColumnIndex, MusicWarpIndex_e::Lyric, true, true},
        {"two pages apart jumps", MusicWarpIndex_e::MoreBtn, MusicWarpIndex_e::ColumnIndex, true, false},
        {"without the flag jumps", MusicWarpIndex_e::Lyric, MusicWarpIndex_e::ColumnIndex, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Puts the number and the pager on the row's starting page, so the distance to the target
        // is known: MoreBtn to ColumnIndex is 0 to 2, too far to animate.
        MusicWarp::setCurrentIndex(r.from, true);
        MusicWarp::setCurrentIndex(r.to, true, r.animated);
        const int n = MusicWarpIndex_c::toIndex(r.to, true);
        EXPECT_EQ(MusicWarp::currentIndex().value(), n);
        EXPECT_EQ(pager.currentIndex(), n);
        EXPECT_EQ(pager.isMoving(), r.moves);
        // currentIndex names the target at once, while position travels there; the two agree here
        // only after a jump.
        EXPECT_EQ(pager.position() == n, !r.moves);
    }
    // A swipe has moved the pager already: the page number follows, the pager stays.
    pager.jumpTo(1);
    // With false as second argument only the number changes. This call matches it to the pager's
    // page 1; the next takes it to 3 and leaves the pager behind.
    MusicWarp::setCurrentIndex(MusicWarpIndex_e::Lyric, false);
    MusicWarp::setCurrentIndex(MusicWarpIndex_e::List, false);
    EXPECT_EQ(MusicWarp::currentIndex().value(), 3);
    EXPECT_EQ(pager.currentIndex(), 1);
    // The pager is a local while MusicWarp's state is static, so it must be detached before this
    // function ends.
    MusicWarp::disposePageInnerController();
    // The window size outlives the test, so a wide one is set again for whatever runs next.
    MyScreen_c::setWindowSize({1920, 1080});
}
