// The ticker's frame intervals: a slow host is repainted only once its interval has passed (the
// timer's jitter tolerated), its last frame always; the timer runs at the shortest interval among
// the watched hosts; a destroyed host leaves nothing behind, also one woken while it was being torn
// down.

#include "kit_fixture.h"

#include "kit/ticker.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PaintCountWidget : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// The address of a widget about to be deleted, only to be compared, never followed.
[[gnu::noinline]] const QWidget *goneAddress(const QWidget *w) { return reinterpret_cast<const QWidget *>(reinterpret_cast<quintptr>(w)); }

class TickerTest : public KitTest
{
protected:
    // Steps the clock by `ms`, ticks, and lets the asked repaints happen.
    void frame(qint64 ms)
    {
        advance(ms);
        QApplication::processEvents();
    }
    static std::unique_ptr<PaintCountWidget> shownWidget()
    {
        auto w = std::make_unique<PaintCountWidget>();
        w->resize(40, 40);
        w->show();
        QApplication::processEvents();
        w->paints = 0;
        return w;
    }
};

TEST_F(TickerTest, ASlowHostSkipsTicksUntilItsIntervalHasPassed)
{
    MyTicker_c &t = MyTicker_c::to();
    auto fast = shownWidget();
    auto slow = shownWidget();
    t.setFrameInterval(slow.get(), 48);
    t.watch(fast.get());
    t.watch(slow.get());
    EXPECT_EQ(t.interval(), MyTicker_c::frameMs);
    // Ticks 16 ms apart: the slow host paints on the first and then every third tick (a tick
    // 36 ms late or more counts, so a timer a little early still paints it).
    const int rounds = 9;
    for (int i = 0; i < rounds; ++i)
        frame(16);
    EXPECT_EQ(fast->paints, rounds);
    EXPECT_EQ(slow->paints, 3);

    // Alone, the slow host sets the timer's pace; each of its ticks paints.
    t.unwatch(fast.get());
    EXPECT_EQ(t.interval(), 48);
    slow->paints = 0;
    for (int i = 0; i < 4; ++i)
        frame(47);
    EXPECT_EQ(slow->paints, 4);
    t.unwatch(slow.get());
}

TEST_F(TickerTest, TheLastFrameOfAnAnimationIsAlwaysPainted)
{
    MyTicker_c &t = MyTicker_c::to();
    auto w = shownWidget();
    t.setFrameInterval(w.get(), 100);
    t.wake(w.get(), clockMs + 120);
    frame(100); // painted, still running
    EXPECT_EQ(w->paints, 1);
    EXPECT_TRUE(t.isWatching(w.get()));
    frame(20); // only 20 ms later, but the animation ends: its end state is painted
    EXPECT_EQ(w->paints, 2);
    EXPECT_FALSE(t.isWatching(w.get()));
    EXPECT_FALSE(t.isRunning());
}

TEST_F(TickerTest, IntervalsAreForgottenWithTheHost)
{
    MyTicker_c &t = MyTicker_c::to();
    auto w = shownWidget();
    QWidget *raw = w.get();
    t.setFrameInterval(raw, 33);
    EXPECT_EQ(t.frameInterval(raw), 33);
    // The interval outlives watching and unwatching.
    t.watch(raw);
    t.unwatch(raw);
    EXPECT_EQ(t.frameInterval(raw), 33);
    t.watch(raw);
    EXPECT_EQ(t.interval(), 33);
    const QWidget *gone = goneAddress(raw);
    w.reset();
    EXPECT_EQ(t.hostCount(), 0);
    EXPECT_EQ(t.frameInterval(gone), MyTicker_c::frameMs);
    EXPECT_EQ(t.interval(), MyTicker_c::frameMs);
    // 0 (or anything not above a frame) restores every frame.
    auto v = shownWidget();
    t.setFrameInterval(v.get(), 40);
    t.setFrameInterval(v.get(), 0);
    EXPECT_EQ(t.frameInterval(v.get()), MyTicker_c::frameMs);
}

// Starts an animation hosted by its parent from its destructor: the parent's destroyed() has gone
// out by then (Qt deletes children after it), so the ticker hears of no end.
class WakesParentWhenDeleted : public QWidget
{
public:
    WakesParentWhenDeleted(QWidget *parent, MyAnimValue_c *anim) : QWidget(parent), m_anim(anim) {}
    ~WakesParentWhenDeleted() override { m_anim->animateAlways(1, 300); }

private:
    MyAnimValue_c *m_anim;
};

TEST_F(TickerTest, AHostWokenWhileItIsTornDownIsDroppedOnceGone)
{
    MyTicker_c &t = MyTicker_c::to();
    auto *parent = new PaintCountWidget;
    MyAnimValue_c anim;
    anim.setHost(parent);
    new WakesParentWhenDeleted(parent, &anim);
    parent->show();
    QApplication::processEvents();
    const QWidget *gone = goneAddress(parent);
    delete parent;
    ASSERT_FALSE(t.isWatching(gone));
    // The next frame drops the entry without touching the widget.
    frame(16);
    EXPECT_EQ(t.hostCount(), 0);
    EXPECT_FALSE(t.isRunning());
}

} // namespace
