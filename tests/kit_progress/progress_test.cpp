// Progress bars (taps, drags, the trailing throttle, the bubble, fill lengths) and the drag-over
// container (bounds, haptics, limits, axes).
#include "kit_list/kit2_fixture.h"

#include "kit/misc/drag_over.h"
#include "kit/progress/progress_bar.h"
#include "kit/ticker.h"
#include "kit/text_views.h"

#include <QVBoxLayout>

#include <cmath>

namespace {
// Feeds progress bars and a drag-over container with taps, drags and mouse events, then checks the
// reports, bubbles, fill lengths and offsets that follow. Most bar tests log callbacks in a list:
// a position is computed from the bar's track rectangle in window coordinates, passed to a
// handler, and read back as a fraction. Delayed reports, bubble entries and animations need the
// test to advance time first. The container tests do the same with signed drag distances and a
// list of the actions that ran.
struct Report
{
    // 'm' for a report through onMove, 'c' for one through onChanged.
    char who;
    // Fraction along the track from 0 to 1, except in the unlaid bar's test, which stores x + y
    // here.
    double x;
    // The callbacks' third argument: false for a tap, true for a drag.
    bool moving;
    // Compares x exactly, so whole reports can be compared only where the value is exact, such as
    // a drag clamped to 1.0.
    bool operator==(const Report &) const = default;
};
} // namespace

class ProgressTest : public Kit2Test
{
protected:
    // The callbacks keep the log pointer, so the list must outlive every event sent to the bar.
    // The widget belongs to the given parent or to root, so tests do not delete it.
    MyProgressBase *bar(QList<Report> *log, bool input = true, bool bubble = false, QWidget *parent = nullptr)
    {
        MyProgressBase::Params p{MyDirection_e::LeftToRight};
        // With neither callback set the bar is display only and ignores taps and drags.
        if (input) {
            p.onChanged = [log](double x, double, bool m) { log->append({'c', x, m}); };
            p.onMove = [log](double x, double, bool m) { log->append({'m', x, m}); };
        }
        p.enablePositionView = bubble;
        // The cast truncates: 0.42 reads 42%, but a fraction slightly under it would read 41%.
        p.buildPositionText = [](double x, double) -> QString { return QString::number(int(x * 100)) + QLatin1Char('%'); };
        // Picks the flat look, which has no rim.
        p.useMusicWarpMaskStyle = true;
        auto *b = new MyProgressBase(p, {new MyProgressBar({0.5})}, parent ? parent : root.get());
        // A y of 1000 leaves room above the bar for the bubble; the bubble test moves its second
        // bar up to take that room away.
        b->setGeometry(40, 1000, 1000, 70);
        b->show();
        return b;
    }
    // Window x of a fraction along the track.
    static QPointF at(MyProgressBase *b, double f)
    {
        // Truncating to a whole pixel loses less than one pixel, below 0.001 of a 1000 pixel
        // track. That is why the tests compare fractions with a tolerance of 0.002.
        const QRectF t = b->trackRect();
        return QPointF(b->mapTo(b->window(), QPoint(int(t.x() + f * t.width()), int(t.center().y()))));
    }
};

TEST_F(ProgressTest, TapReportsMoveThenChange)
{
    QList<Report> log;
    auto *b = bar(&log);
    // A tap reports through both callbacks before the call returns, so no time has to pass before
    // the log is read.
    b->onTapDo(at(b, 0.25));
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].who, 'm');
    EXPECT_EQ(log[1].who, 'c');
    EXPECT_NEAR(log[1].x, 0.25, 0.002);
    EXPECT_FALSE(log[0].moving || log[1].moving);
    // Past either end: 0 and 1.
    log.clear();
    b->onTapDo(at(b, 0) - QPointF(300, 0));
    b->onTapDo(at(b, 1) + QPointF(300, 0));
    // Each tap logs a move and then a change, so index 1 is the left tap's change and index 3 the
    // right tap's. Clamped ends are exact and need no tolerance.
    EXPECT_EQ(log[1].x, 0.0);
    EXPECT_EQ(log[3].x, 1.0);
}

TEST_F(ProgressTest, DragIsThrottledButDeliversTheLastPosition)
{
    QList<Report> log;
    auto *b = bar(&log);
    b->onMoveDo(at(b, 0.1));
    b->onMoveDo(at(b, 0.1)); // the same fractions: dropped
    b->onMoveDo(at(b, 0.3));
    b->onMoveDo(at(b, 0.6));
    int moves = 0, changes = 0;
    for (const Report &r : log)
        (r.who == 'm' ? moves : changes)++;
    // Four calls, one of them a repeat, give moves for 0.1, 0.3 and 0.6: onMove is not throttled.
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(changes, 0) << "onChanged waits for the interval";
    // Lets the throttle interval run out. The change that then arrives carries the newest
    // position, 0.6, and not the one that started the wait.
    loop.advance(300);
    ASSERT_EQ(log.last().who, 'c');
    EXPECT_NEAR(log.last().x, 0.6, 0.002);
    EXPECT_TRUE(log.last().moving);
}

TEST_F(ProgressTest, DisplayOnlyAndUnlaidBars)
{
    QList<Report> log;
    auto *shown = bar(&log, false);
    shown->onTapDo(at(shown, 0.5));
    shown->onMoveDo(at(shown, 0.5));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(shown->cursor().shape(), Qt::ArrowCursor);

    MyProgressBase::Params p{MyDirection_e::LeftToRight};
    // Adding x and y makes either coordinate show up in the log if it is not zero. With onChanged
    // alone set, a tap logs one entry instead of two.
    p.onChanged = [&](double x, double y, bool) { log.append({'c', x + y, false}); };
    // Without geometry or a parent the bar has no laid-out track to divide by, so a tap at (50,
    // 50) must still give a finite fraction.
    MyProgressBase unlaid(p, {});
    unlaid.onTapDo(QPointF(50, 50));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].x, 0.0) << "(0, 0) before layout";
}

TEST_F(ProgressTest, MouseTapAndDrag)
{
    QList<Report> log;
    auto *b = bar(&log);
    // Mouse events carry widget coordinates, unlike the window positions given to the handlers; 35
    // is half the bar's height of 70.
    const QPointF local(b->trackRect().x() + b->trackRect().width() * 0.5, 35);
    QMouseEvent press(QEvent::MouseButtonPress, local, b->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    const QPointF to = local + QPointF(2000, 0);
    // In a Qt move event no button changes, so the first argument is NoButton, and the held left
    // button appears in the second. The handler can recognise a drag only from the held one.
    QMouseEvent move(QEvent::MouseMove, to, b->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, b->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
    loop.advance(300);
    // At least a move and a change for the tap at 0.5, then a move and a change for the drag.
    ASSERT_GE(log.size(), 4);
    EXPECT_NEAR(log[1].x, 0.5, 0.002);
    EXPECT_EQ(log.last(), (Report{'c', 1.0, true})) << "a drag past the end reports 1";
}

TEST_F(ProgressTest, BubbleAboveOrBelowTheTrack)
{
    QList<Report> log;
    auto *low = bar(&log, true, true);
    loop.advance(100); // the bubble's entry joins the overlay
    low->onMoveDo(at(low, 0.42));
    ASSERT_TRUE(low->bubble() && low->bubble()->isVisible());
    EXPECT_EQ(low->bubbleText(), QStringLiteral("42%"));
    EXPECT_LT(low->bubble()->y(), low->y());
    auto *high = bar(&log, true, true);
    high->move(40, 20);
    // The second bar has its own bubble entry, so it needs its own wait before the drag.
    loop.advance(100);
    high->onMoveDo(at(high, 0.8));
    ASSERT_TRUE(high->bubble());
    EXPECT_GT(high->bubble()->y(), high->y()) << "near the top the bubble goes below";
}

TEST_F(ProgressTest, CustomBubbleGetsThePositionAndTrack)
{
    QList<double> args;
    MyProgressBase::Params p{MyDirection_e::LeftToRight};
    p.onChanged = [](double, double, bool) {};
    p.enablePositionView = true;
    p.useMusicWarpMaskStyle = true;
    // The builder gets the fraction (x, y), the position (px, py) and then the track's left, top,
    // width and height.
    p.buildPositionView = [&args](double x, double y, double px, double py, double l, double t, double w, double h) -> QWidget * {
        args = {x, y, px, py, l, t, w, h};
        return new QWidget;
    };
    auto *b = new MyProgressBase(p, {}, root.get());
    b->setGeometry(40, 1000, 1000, 70);
    b->show();
    loop.advance(100);
    b->onMoveDo(at(b, 0.5));
    ASSERT_EQ(args.size(), 8);
    EXPECT_NEAR(args[0], 0.5, 0.002);
    // The track's left equals the bar's own x of 40 and its width the full 1000, so here the track
    // has no side margins.
    EXPECT_DOUBLE_EQ(args[4], 40);
    EXPECT_DOUBLE_EQ(args[6], 1000);
    EXPECT_TRUE(b->customBubble());
}

TEST_F(ProgressTest, CustomBubbleAnsweringNoneLeavesTheTextBubble)
{
    // Captured by reference, so the test can switch the builder between a widget and null while
    // the bar lives.
    bool custom = false;
    MyProgressBase::Params p{MyDirection_e::LeftToRight};
    p.onChanged = [](double, double, bool) {};
    p.enablePositionView = true;
    // Rounding keeps a fraction a hair below 0.3 from reading as 29%.
    p.buildPositionText = [](double x, double) -> QString { return QString::number(int(std::round(x * 100))) + QLatin1Char('%'); };
    p.buildPositionView = [&custom](double, double, double, double, double, double, double, double) -> QWidget * {
        return custom ? new QWidget : nullptr;
    };
    auto *b = new MyProgressBase(p, {}, root.get());
    b->setGeometry(40, 1000, 1000, 70);
    b->show();
    loop.advance(100);
    b->onMoveDo(at(b, 0.3));
    ASSERT_TRUE(b->bubble());
    EXPECT_TRUE(b->bubble()->isVisible());
    EXPECT_FALSE(b->customBubble());
    EXPECT_EQ(b->bubbleText(), QStringLiteral("30%"));
    // The builder's bubble takes the text bubble's place, and gives it back.
    custom = true;
    b->onMoveDo(at(b, 0.6));
    EXPECT_TRUE(b->customBubble());
    EXPECT_FALSE(b->bubble()->isVisible());
    custom = false;
    b->onMoveDo(at(b, 0.7));
    // Qt destroys widgets released with deleteLater when this event is delivered. Flushing it here
    // makes the check see the state after such a deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(b->customBubble());
    EXPECT_TRUE(b->bubble()->isVisible());
}

TEST_F(ProgressTest, FillLengthIsClamped)
{
    // Lengths outside 0 to 1 are clamped before the fill is measured: 1.5 fills all 200 pixels,
    // -0.2 none, and 0.3 fills 60.
    for (auto [len, expected] : {std::pair{1.5, 1.0}, std::pair{-0.2, 0.0}, std::pair{0.3, 0.3}}) {
        MyProgressBar b({len});
        EXPECT_DOUBLE_EQ(b.length(), expected);
        EXPECT_DOUBLE_EQ(b.fillRect(QRectF(0, 0, 200, 30)).width(), 200 * expected);
    }
    MyProgressBar animated({0.0, {}, {}, {}, true});
    setLevel(MyAnimatedLevel_e::Max);
    animated.setLength(1);
    // length and shownLength differ while an animation runs: the shown one still trails the target
    // right after setLength.
    EXPECT_LT(animated.shownLength(), 1.0);
    advance(300);
    EXPECT_DOUBLE_EQ(animated.shownLength(), 1.0);
}

// A step of the fill shorter than a pixel jumps (its frames would look alike); a step of a few
// pixels animates with few frames, a long one with every frame.
TEST_F(ProgressTest, AStepShorterThanAPixelJumpsAndAFewPixelsTakeFewFrames)
{
    setLevel(MyAnimatedLevel_e::Max);
    MyProgressBar bar({0.0, {}, {}, {}, true});
    // At 400 pixels wide, a fraction of 1/400 is one pixel, which the row targets are written in.
    bar.resize(400, 10);
    struct Row
    {
        const char *name;
        double to;
        bool animates;
        // Expected milliseconds between frames, read only for rows that animate.
        int interval;
    };
    // Each row starts where the one before ended, so the order matters: 0 to 0.5 pixel, then 2
    // pixels on to 2.5, then 357.5 pixels on to 360, then 0.1 back. 300 / 8 is an integer division
    // and gives 37.
    const Row rows[] = {
        {"half a pixel", 0.5 / 400, false, 0},
        {"two pixels", 2.5 / 400, true, 300 / 8},
        {"most of the bar", 0.9, true, MyTicker_c::frameMs},
        {"a tenth of a pixel back", 0.9 - 0.1 / 400, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bar.setLength(row.to);
        if (row.animates) {
            EXPECT_NE(bar.shownLength(), row.to);
            EXPECT_EQ(MyTicker_c::to().frameInterval(&bar), row.interval);
        } else {
            EXPECT_DOUBLE_EQ(bar.shownLength(), row.to);
        }
        // Finishes the animation so that the next row's step is measured from this row's target.
        advance(300);
        EXPECT_DOUBLE_EQ(bar.shownLength(), row.to);
    }
}

class DragOverTest : public Kit2Test
{
protected:
    std::unique_ptr<MyDragOver> make(bool vertical, bool horizontal, QStringList *ran)
    {
        MyDragOver::Params p;
        if (vertical) {
            p.onVerticalLower = [ran] { ran->append(QStringLiteral("vLower")); };
            p.onVerticalUpper = [ran] { ran->append(QStringLiteral("vUpper")); };
        }
        // The horizontal upper side gets no action on purpose, for the test of a side that cannot
        // trigger.
        if (horizontal)
            p.onHorizontalLower = [ran] { ran->append(QStringLiteral("hLower")); };
        p.verticalUpperTip = new MyTextCross(QStringLiteral("上一首"));
        // A side with an action can be dragged to bound + extend, 190; a side without one only to
        // extend, 50.
        p.bound = 140;
        p.extend = 50;
        auto d = std::make_unique<MyDragOver>(p, new QWidget);
        d->resize(500, 500);
        return d;
    }
};

TEST_F(DragOverTest, BoundsActionsAndSpringBack)
{
    QStringList ran;
    auto d = make(true, false, &ran);
    using A = MyDragOver::Axis;
    d->onDragUpdate(A::Vertical, 139);
    d->onDragEnd(A::Vertical);
    EXPECT_TRUE(ran.isEmpty()) << "short of the bound nothing runs";
    advance(500);
    EXPECT_DOUBLE_EQ(d->offset(), 0);
    // Positive distances lead to the upper action and negative ones to the lower.
    d->onDragUpdate(A::Vertical, 140);
    d->onDragEnd(A::Vertical);
    EXPECT_EQ(ran, QStringList{QStringLiteral("vUpper")}) << "exactly the bound counts";
    advance(500);
    d->onDragUpdate(A::Vertical, -1000);
    EXPECT_DOUBLE_EQ(d->offset(), -190) << "no further than extend past a bound";
    d->onDragEnd(A::Vertical);
    EXPECT_EQ(ran.last(), QStringLiteral("vLower"));
}

TEST_F(DragOverTest, HapticOncePerCrossing)
{
    QStringList ran;
    auto d = make(true, false, &ran);
    using A = MyDragOver::Axis;
    d->onDragUpdate(A::Vertical, 150);
    // Updates add up: 150 + 10 = 160 stays past the bound of 140, so there is no second haptic.
    // Then -50 goes back to 110, and +50 crosses again at 160.
    d->onDragUpdate(A::Vertical, 10);
    EXPECT_EQ(haptics.size(), 1);
    d->onDragUpdate(A::Vertical, -50);
    d->onDragUpdate(A::Vertical, 50);
    EXPECT_EQ(haptics.size(), 2);
    EXPECT_EQ(haptics.first(), HapticFeedbackUtil_c::Kind::mediumImpact);
}

TEST_F(DragOverTest, AxesAndSidesWithoutActions)
{
    QStringList ran;
    auto v = make(true, false, &ran);
    using A = MyDragOver::Axis;
    v->onDragUpdate(A::Horizontal, 300);
    EXPECT_DOUBLE_EQ(v->offset(), 0) << "only vertical actions: horizontal drags ignored";

    auto h = make(false, true, &ran);
    h->onDragUpdate(A::Horizontal, 500);
    EXPECT_DOUBLE_EQ(h->offset(), 50) << "a side without actions moves only extend far";
    h->onDragEnd(A::Horizontal);
    EXPECT_TRUE(ran.isEmpty());

    auto both = make(true, true, &ran);
    // Starting on one axis locks the drag to it, so the vertical update that follows moves nothing
    // although vertical actions exist.
    both->onDragStart(A::Horizontal);
    both->onDragUpdate(A::Vertical, 200);
    EXPECT_DOUBLE_EQ(both->offset(), 0);
    both->onDragUpdate(A::Horizontal, -200);
    both->onDragEnd(A::Horizontal);
    EXPECT_EQ(ran, QStringList{QStringLiteral("hLower")});
}

// The theme look draws the theme's rim in front of the bar's layers; the flat look has none.
TEST_F(ProgressTest, ThemeLookDrawsTheRimInFront)
{
    for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
        useTheme(idx);
        MyProgressBase::Params p{MyDirection_e::LeftToRight};
        auto *b = new MyProgressBase(p, {new MyProgressBar({1.0})}, root.get());
        b->setGeometry(40, 1000, 1000, 70);
        b->show();
        drain();
        ASSERT_TRUE(b->rim());
        EXPECT_EQ(b->rim()->geometry(), QRect(0, 0, 1000, 70));
        // Qt paints sibling widgets in child order, so the last child lies on top.
        EXPECT_EQ(b->children().last(), b->rim()) << "drawn after the layers";
        QImage img(b->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // DrawChildren leaves out the window background, so the sampled pixel comes from the bar
        // and its child widgets over the transparent image.
        b->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // Over the full bar's left end, inside the rim's width: the rim colour.
        const QColor rim = idx == MyThemeIndex_e::tavrelLight ? QColor::fromRgba(0xFFF7F8FC) : QColor::fromRgba(0xFF353B45);
        const QColor at = img.pixelColor(int(r(35)), 2);
        // The summed difference of the three channels may reach 12, which leaves room for blending
        // at the edge.
        EXPECT_LE(std::abs(at.red() - rim.red()) + std::abs(at.green() - rim.green()) + std::abs(at.blue() - rim.blue()), 12)
            << at.name().toStdString();
        delete b;
    }
    MyProgressBase::Params flat{MyDirection_e::LeftToRight};
    flat.useMusicWarpMaskStyle = true;
    MyProgressBase plain(flat, {});
    EXPECT_EQ(plain.rim(), nullptr);
}

TEST_F(ProgressTest, RendersOfTheThemeLook)
{
    render2(QStringLiteral("progress_rim"), []() -> QWidget * {
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        for (double f : {0.0, 0.35, 1.0}) {
            MyProgressBase::Params p{MyDirection_e::LeftToRight};
            // Created without a parent; adding it to the layout makes it a child of box.
            auto *b = new MyProgressBase(p, {new MyProgressBar({f})});
            b->setFixedHeight(int(r(70)));
            col->addWidget(b);
        }
        return box;
    }, QSize(800, 400));
}
