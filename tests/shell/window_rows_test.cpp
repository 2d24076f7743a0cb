/*
 * Checks how the main window's size, position and maximised flag pass between database rows and
 * the window. Three tests start a window through initDesktopWindow() and compare the rows before
 * and after, with a manual clock standing in for the save delay; the table test feeds row texts
 * straight to fromRows() and needs no window. Size changes wait for the delay while the flag is
 * written at once, which is why only some steps advance the clock.
 */
#include "core/loop_clock.h"
#include "platform/display_lookup.h"
#include "shell/main_window.h"
#include "shell/shell_asks.h"
#include "store_fixture.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

using WindowRows = StoreRowsFixture;

PlatformDisplay_c primaryDisplay()
{
    // The point lies far off any screen, which makes indexOf() fall back to the primary display.
    const auto all = DisplayLookup_c::displays();
    return all[DisplayLookup_c::indexOf(all, {-1e9, -1e9})];
}

TEST_F(WindowRows, RestoredFromRowsAndSavedAfterTheDebounce)
{
    // One side under 400 resets both: 300 by 800 comes back as 400 by 400, not as 400 by 800.
    put(MyWindowGeometry_c::sizeKey, u"{\"width\":300.0,\"height\":800.0}"_s);
    ManualLoopClockGuard_c clock;
    MyMainWindow w;
    run([&w] { return w.initDesktopWindow(true); });
    EXPECT_EQ(w.size(), QSize(400, 400));
    EXPECT_TRUE(w.isVisible());
    clock.clock.advance(1000);  // the restore's own moves settle

    w.resize(820, 610);
    // One tick short of the delay the row must still be the old one; the next tick writes it.
    clock.clock.advance(MyMainWindow::saveDelayMs - 1);
    EXPECT_NE(row(MyWindowGeometry_c::sizeKey), u"{\"width\":820.0,\"height\":610.0}"_s);
    clock.clock.advance(1);
    // Reals keep their fraction, the keys their order.
    EXPECT_EQ(row(MyWindowGeometry_c::sizeKey), u"{\"width\":820.0,\"height\":610.0}"_s);
    // Only the form is checked, since the platform has a say in where the window lands.
    const QString at = row(MyWindowGeometry_c::positionKey).value_or(QString());
    EXPECT_TRUE(at.startsWith(u"{\"dx\":"_s) && at.contains(u",\"dy\":"_s)) << at.toStdString();
    w.hide();
}

// The three row texts and the geometry they must give. An empty optional is a missing row on the
// input side and no stored position on the expected side.
struct RowsCase
{
    std::optional<QString> maximized, size, position;
    bool expectMax;
    QSizeF expectSize;
    std::optional<QPointF> expectPosition;
};

TEST_F(WindowRows, RowsReadWithTheirFallbacks)
{
    const PlatformDisplay_c d = primaryDisplay();
    const QSizeF physical = d.geometry.size() * d.scale();
    // A value of the wrong type or a missing key discards its whole row, so a width given as text
    // also loses the valid height. A position off every display is pulled back until 240 of the
    // width shows: -720 + 960 = 240 on the left. On a physical 1920 by 1080 the far corner gives
    // 1680 and 880; a display no taller than 200 would use three quarters of its height.
    const QList<RowsCase> cases = {
        {std::nullopt, std::nullopt, std::nullopt, false, {960, 540}, std::nullopt},
        {u"yes"_s, u"{bad"_s, u"[1,2]"_s, false, {960, 540}, std::nullopt},  // unreadable: defaults
        {u"true"_s, u"{\"width\":1200,\"height\":700}"_s, u"{\"dx\":0.0,\"dy\":0.0}"_s, true, {1200, 700}, QPointF(0, 0)},
        {u"false"_s, u"{\"width\":\"1200\",\"height\":700}"_s, u"{\"dx\":10.5}"_s, false, {960, 540}, std::nullopt},
        {std::nullopt, u"{\"width\":800.0,\"height\":399.0}"_s, std::nullopt, false, {400, 400}, std::nullopt},
        // Off every display: against the primary one.
        {std::nullopt, std::nullopt, u"{\"dx\":-5000.0,\"dy\":-5000.0}"_s, false, {960, 540}, QPointF(-720, 0)},
        {std::nullopt, std::nullopt, u"{\"dx\":1e9,\"dy\":1e9}"_s, false, {960, 540},
         QPointF(physical.width() - 240, physical.height() - 200 > 0 ? physical.height() - 200 : physical.height() / 4 * 3)},
    };
    for (const RowsCase &c : cases) {
        const MyWindowGeometry_c g = MyWindowGeometry_c::fromRows(c.maximized, c.size, c.position);
        EXPECT_EQ(g.maximized, c.expectMax) << c.maximized.value_or(u"-"_s).toStdString();
        EXPECT_EQ(g.size, c.expectSize) << c.size.value_or(u"-"_s).toStdString();
        EXPECT_EQ(g.position, c.expectPosition) << c.position.value_or(u"-"_s).toStdString();
    }
}

TEST_F(WindowRows, MaximisedIsRestoredBeforeThePositionAndWrittenAtOnce)
{
    put(MyWindowGeometry_c::maximizedKey, u"true"_s);
    put(MyWindowGeometry_c::positionKey, u"{\"dx\":0.0,\"dy\":0.0}"_s);
    ManualLoopClockGuard_c clock;
    bool toolbarBeforeShow = false;
    MyMainWindow w;
    // Starts as false, so the check fails both when the toolbar is never set and when it is set
    // after the window is shown.
    SnvProviderGuard_c<void()> toolbar(ShellAsks::setWindowToolbar, [&] { toolbarBeforeShow = !w.isVisible(); });
    run([&w] { return w.initDesktopWindow(true); });
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(toolbarBeforeShow);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));

    // The manual clock is not advanced from here on, so a delayed write would not reach the row.
    w.showNormal();
    settle();
    EXPECT_EQ(row(MyWindowGeometry_c::maximizedKey), u"false"_s);  // no debounce for the flag
    w.showMaximized();
    settle();
    EXPECT_EQ(row(MyWindowGeometry_c::maximizedKey), u"true"_s);
    w.hide();
}

TEST_F(WindowRows, WithoutConfigNoRowIsReadOrWritten)
{
    // This size must be neither applied, as the window opens at 960 by 540, nor overwritten by the
    // later resize.
    put(MyWindowGeometry_c::sizeKey, u"{\"width\":1200.0,\"height\":800.0}"_s);
    ManualLoopClockGuard_c clock;
    MyMainWindow w;
    run([&w] { return w.initDesktopWindow(false); });
    EXPECT_EQ(w.size(), QSize(960, 540));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::FramelessWindowHint));  // the platform's title bar
    EXPECT_GE(w.minimumWidth(), 400);
    w.resize(700, 500);
    w.showMaximized();
    // Twice the delay and then a forced flush cover both ways in which a save could happen.
    clock.clock.advance(MyMainWindow::saveDelayMs * 2);
    w.flushGeometry();
    EXPECT_EQ(row(MyWindowGeometry_c::sizeKey), u"{\"width\":1200.0,\"height\":800.0}"_s);
    EXPECT_FALSE(hasRow(MyWindowGeometry_c::maximizedKey));
    EXPECT_FALSE(hasRow(MyWindowGeometry_c::positionKey));
    w.hide();
}

} // namespace
