#include "playlist_probe.h"
#include "route_host.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/misc/drag_over.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/ticker.h"
#include "shell/page_frame.h"
#include "shell/route_middlewares.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A 1080 x 1920 window (one design unit per pixel, usable height 1920) with the route table on
// a navigator, the ticker on a hand-driven clock, and the song switches counted.
class PageFrameGesture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyKit_c::resetForTests();
        store = ThemeStore::buildInstance(false);
        MyStore::put(store);
        MyKit_c::setThemeStore(store);
        MyScreen_c::setWindowScale(1.0);
        MyScreen_c::setWindowSize({1080, 1920});
        MyTicker_c::to().setClock([this] { return nowMs; });
        songs = std::make_unique<PlaylistProbe_c>();
        nav = attachRouteTable(host);
        position.emplace(ShellAsks::setMusicWarpPosition, [this](double p) { positions.push_back(p); });
        SnvRoute_c::open(u"/"_s);
        settle();
    }
    void TearDown() override
    {
        detachRouteTable(nav);
        position.reset();
        songs.reset();
        MyTicker_c::to().setClock({});
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete store;
        MyScreen_c::setWindowSize({0, 0});
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Lets every running animation of `w` end and paints its last frame.
    void finishAnimations(QWidget *w)
    {
        nowMs += 1000;
        w->repaint();
        settle();
    }
    ThemeStore *store = nullptr;
    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
    qint64 nowMs = 10'000;
    int prevs() const { return songs->count(u"prev"_s); }
    int nexts() const { return songs->count(u"next"_s); }
    // Per switch: whether it came within the playlist store's guard time (which it ignored).
    std::vector<bool> guardIgnored() const
    {
        std::vector<bool> out;
        for (const QString &s : songs->switches)
            out.push_back(s.endsWith(u'!'));
        return out;
    }
    std::unique_ptr<PlaylistProbe_c> songs;
    std::vector<double> positions;
    std::optional<SnvProviderGuard_c<void(double)>> position;
};

TEST_F(PageFrameGesture, ReleaseDecidesBetweenClosingAndOpening)
{
    struct Row { double p; std::optional<double> v; bool closes; };
    const Row rows[] = {
        {0.95, -5000, true},        // far down closes whatever the speed
        {0.91, -100000, true},
        {0.5, std::nullopt, false}, // half-way or less always opens
        {0.5, 5000, false},
        {0.2, 3000, false},
        {-0.07, std::nullopt, false},
        {0.7, std::nullopt, true},  // no fling: closes
        {0.7, -719, true},          // slower than 720 px/s upwards: closes
        {0.7, -721, false},
        {0.7, 0, true},
        {0.51, -263, true},
        {0.51, -265, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(MyPageBaseFooter::dragEndCloses(r.p, r.v), r.closes) << r.p << " " << r.v.value_or(-1);
}

TEST_F(PageFrameGesture, OpeningIsFasterForFasterFlings)
{
    struct Row { std::optional<double> v; int ms; };
    const Row rows[] = {{std::nullopt, 400}, {0, 400}, {-1000, 300}, {1000, 300}, {-2000, 200}, {-9000, 200}};
    for (const Row &r : rows)
        EXPECT_EQ(MyPageBaseFooter::openDurationMs(r.v), r.ms) << r.v.value_or(-1);
}

TEST_F(PageFrameGesture, FooterDragFollowsTheFingerAndSettles)
{
    // Pixels moved before the release, a pause before the release (ends the fling), the
    // position at release, and whether the now-playing screen ends closed.
    struct Row { int dy; int pauseMs; double atRelease; bool closed; };
    const double start = 1.0 - 200.0 / 1920.0;
    const Row rows[] = {
        {104, 0, start + 104 / 1920.0, true},     // dragged down to 0.95
        {-800, 0, start - 800 / 1920.0, false},   // dragged up past half-way
        {-376, 150, start - 376 / 1920.0, true},  // stopped at 0.7, then released
        {-376, 0, start - 376 / 1920.0, false},   // flung up from 0.7
        {-2000, 0, -0.07, false},                 // clamped above the top
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dy);
        positions.clear();
        MyPageBaseFooter footer;
        footer.resize(1080, 200);
        footer.show();
        const QPoint at(10, 100);
        QTest::mousePress(&footer, Qt::LeftButton, {}, at);
        QTest::mouseMove(&footer, at + QPoint(0, row.dy));
        settle();
        ASSERT_TRUE(footer.isDragging());
        EXPECT_EQ(nav->currentRoute(), u"/musicWarp"_s);
        ASSERT_GE(positions.size(), 2u);
        EXPECT_DOUBLE_EQ(positions.front(), start);
        EXPECT_NEAR(positions.back(), row.atRelease, 1e-9);
        QTest::mouseRelease(&footer, Qt::LeftButton, {}, at + QPoint(0, row.dy), row.pauseMs);
        settle();
        EXPECT_FALSE(footer.isDragging());
        finishAnimations(&footer);
        settle();
        EXPECT_DOUBLE_EQ(positions.back(), row.closed ? 1.0 : 0.0);
        EXPECT_EQ(nav->currentRoute() == u"/musicWarp"_s, !row.closed);
        if (!row.closed)
            SnvRoute_c::back();
        settle();
    }
}

TEST_F(PageFrameGesture, TapOpensTheNowPlayingScreen)
{
    MyPageBaseFooter footer;
    footer.resize(1080, 200);
    footer.show();
    QTest::mouseClick(&footer, Qt::LeftButton, {}, QPoint(10, 100));
    settle();
    EXPECT_FALSE(footer.isDragging());
    EXPECT_EQ(nav->currentRoute(), u"/musicWarp"_s);
    EXPECT_EQ(positions, std::vector<double>{0.0});  // opens fully, not from the footer
}

TEST_F(PageFrameGesture, FooterTitleTakesSwipesAndLeavesDragsAndTapsToTheFooter)
{
    // Movement on the footer's song title: sideways switches songs, upwards pulls the
    // now-playing screen, none is a tap that opens it.
    struct Row { QPoint move; int nexts; bool dragged; bool opened; };
    const Row rows[] = {
        {{-220, 0}, 1, false, false},
        {{0, -800}, 0, true, true},
        {{0, 0}, 0, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.move.x() << "," << row.move.y());
        songs->switches.clear();
        positions.clear();
        MyPageBaseFooter footer;
        footer.resize(1080, 200);
        footer.show();
        settle();
        MyDragOver *title = footer.findChild<SwitchSongDrag *>()->dragOver();
        ASSERT_GT(title->width(), 250);
        const QPoint at = title->rect().center();
        QTest::mousePress(title, Qt::LeftButton, {}, at);
        if (!row.move.isNull())
            QTest::mouseMove(title, at + row.move);
        EXPECT_EQ(footer.isDragging(), row.dragged);
        QTest::mouseRelease(title, Qt::LeftButton, {}, at + row.move);
        settle();
        finishAnimations(&footer);
        EXPECT_EQ(nexts(), row.nexts);
        EXPECT_EQ(nav->currentRoute() == u"/musicWarp"_s, row.opened);
        if (row.opened) {
            EXPECT_DOUBLE_EQ(positions.back(), 0.0);
            SnvRoute_c::back();
            settle();
        }
    }
}

TEST_F(PageFrameGesture, SwipeSwitchesSongsBeyondTheBound)
{
    struct Row { Qt::Orientation axis; int dx; int dy; int prevs; int nexts; };
    const Row rows[] = {
        {Qt::Horizontal, -199, 0, 0, 0},
        {Qt::Horizontal, -200, 0, 0, 1},
        {Qt::Horizontal, -240, 0, 0, 1},
        {Qt::Horizontal, 199, 0, 0, 0},
        {Qt::Horizontal, 200, 0, 1, 0},
        {Qt::Horizontal, 0, 300, 0, 0},  // the wrong axis does nothing
        {Qt::Vertical, 0, -200, 0, 1},
        {Qt::Vertical, 0, 200, 1, 0},
        {Qt::Vertical, 0, 150, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy);
        songs->switches.clear();
        // A swipe switches even within the guard time after the last switch.
        songs->armGuard();
        SwitchSongDrag swipe(row.axis, new QLabel(u"歌名"_s));
        swipe.resize(600, 600);
        swipe.show();
        MyDragOver *d = swipe.dragOver();
        const QPoint at(300, 300);
        QTest::mousePress(d, Qt::LeftButton, {}, at);
        QTest::mouseMove(d, at + QPoint(row.dx, row.dy));
        QTest::mouseRelease(d, Qt::LeftButton, {}, at + QPoint(row.dx, row.dy));
        EXPECT_EQ(prevs(), row.prevs);
        EXPECT_EQ(nexts(), row.nexts);
        finishAnimations(d);
        EXPECT_EQ(guardIgnored(), std::vector<bool>(size_t(row.prevs + row.nexts), true));
        songs->releaseGuard();
        EXPECT_DOUBLE_EQ(d->offset(), 0.0);  // springs back in every case
    }
}

TEST_F(PageFrameGesture, FooterButtonsAndHeaderTitleSwitchSongs)
{
    MyPageBaseFooter footer;
    ASSERT_NE(footer.findChild<SwitchSongDrag *>(), nullptr);
    MyPageBaseFooter::prev();
    MyPageBaseFooter::next();
    EXPECT_EQ(prevs(), 1);
    EXPECT_EQ(nexts(), 1);
    EXPECT_EQ(guardIgnored(), (std::vector<bool>{false, false}));
    // Buttons keep the guard time.
    songs->armGuard();
    MyPageBaseFooter::prev();
    MyPageBaseFooter::next();
    EXPECT_EQ(songs->switches.size(), 2);
    songs->releaseGuard();
    // A usable height of 1330 units (content height 1200): the full header.
    auto set = [this]() -> QCoro::Task<> { co_await store->setWindowPadding(MyPadding_c{590.0 / 1920, 0, 0, 0}, false); };
    QCoro::waitFor(set());
    MyPageBase page(u"标题"_s, new QLabel());
    ASSERT_EQ(page.frame(), MyPageBase::Frame_e::FullHeader);
    EXPECT_NE(page.findChild<SwitchSongDrag *>(), nullptr);
}

TEST_F(PageFrameGesture, FullHeaderIsOneTouchAreaThatOpensTheNowPlayingScreen)
{
    auto set = [this]() -> QCoro::Task<> { co_await store->setWindowPadding(MyPadding_c{590.0 / 1920, 0, 0, 0}, false); };
    QCoro::waitFor(set());
    // Where the press lands and how far it moves; whether the screen opens, songs switched.
    enum Where { Card, Title, Back };
    struct Row { Where where; int dx; bool opens; int nexts; };
    const Row rows[] = {
        {Card, 0, true, 0},
        {Title, 0, true, 0},
        {Title, -220, false, 1},  // a swipe switches the song instead
        {Back, 0, false, 0},      // the back button keeps its own tap
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.where));
        songs->switches.clear();
        MyPageBase page(u"标题"_s, new QLabel());
        page.resize(1080, 1330);
        page.show();
        settle();
        auto *header = page.findChild<MyPageBaseHeader *>();
        ASSERT_NE(header, nullptr);
        QWidget *target = header;
        QPoint at(header->width() - 5, 5);
        if (row.where == Title) {
            target = header->switchSong()->dragOver();
            at = target->rect().center();
        } else if (row.where == Back) {
            target = header->findChild<MyBtn *>(u"backBtn"_s);
            ASSERT_NE(target, nullptr);
            at = target->rect().center();
        }
        SnvRoute_c::open(u"/setting"_s);
        settle();
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        if (row.dx)
            QTest::mouseMove(target, at + QPoint(row.dx, 0));
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(row.dx, 0));
        settle();
        EXPECT_EQ(nav->currentRoute() == u"/musicWarp"_s, row.opens);
        EXPECT_EQ(nexts(), row.nexts);
        if (row.where == Back) {
            EXPECT_EQ(nav->currentRoute(), u"/"_s);
        }
        while (nav->currentRoute() != u"/"_s) {
            SnvRoute_c::back();
            settle();
        }
    }
}

} // namespace
