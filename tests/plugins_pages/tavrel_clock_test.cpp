// The clock: the time chip, the date line and the hands' angles; the tick's haptic feedback; the
// control row shown by the pointer and hidden on leaving; the style following the theme (the
// minute hand keeping its colour); the settings page's switches writing their rows; renders of
// the clock full window and of the settings page.

#include "kit/rx_controller.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "plugins/plugin_pages.h"
#include "plugins/tavrel_clock_page.h"
#include "plugin_pages_fixture.h"
#include "shell/page_frame.h"
#include "shell/shell_asks.h"
#include "support/ui_events.h"

#include <QTest>

#include <numbers>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class TavrelClockTest : public PluginPagesFixture
{
protected:
    void SetUp() override
    {
        PluginPagesFixture::SetUp();
        TavrelClockPage::timeSource() = [this] { return now; };
        HapticFeedbackUtil_c::setPerformer([this](HapticFeedbackUtil_c::Kind) { ++haptics; });
    }
    void TearDown() override
    {
        TavrelClockPage::cancelTick();
        TavrelClockPage::timeSource() = [] { return QDateTime::currentDateTime(); };
        HapticFeedbackUtil_c::setPerformer({});
        PluginPagesFixture::TearDown();
    }
    static QDateTime at(int h, int m, int s, QDate d = QDate(2026, 3, 7)) { return QDateTime(d, QTime(h, m, s)); }
    // Lets the 100 ms tick run `ticks` times.
    static void ticks(int n) { QTest::qWait(100 * n + 50); }

    QDateTime now = at(9, 5, 0);
    int haptics = 0;
};

TEST_F(TavrelClockTest, TheChipTheDateLineAndTheHands)
{
    EXPECT_EQ(TavrelClockTime_c::formatTimeStr(at(9, 5, 30)), u"09 : 05"_s);
    EXPECT_EQ(TavrelClockTime_c::formatTimeStr(at(23, 59, 0)), u"23 : 59"_s);
    EXPECT_EQ(TavrelClockTime_c::formatTimeStr(at(0, 0, 0)), u"00 : 00"_s);
    struct DateCase { QDate date; QString line; };
    for (const DateCase &c : QList<DateCase>{{QDate(2026, 3, 7), u"3月7日  周六"_s},
                                             {QDate(2026, 3, 8), u"3月8日  周日"_s},
                                             {QDate(2026, 12, 14), u"12月14日  周一"_s}})
        EXPECT_EQ(TavrelClockTime_c::dateLine(c.date), c.line);

    const double turn = 2 * std::numbers::pi;
    // 13:00 points at one o'clock; 00:59 still at twelve: minutes do not move the hour hand.
    EXPECT_NEAR(std::fmod(TavrelClockTime_c::hourAngle(at(13, 0, 0)), turn), turn / 12, 1e-9);
    EXPECT_NEAR(std::fmod(TavrelClockTime_c::hourAngle(at(0, 59, 0)), turn), 0, 1e-9);
    // The minute hand jumps with the minute only.
    EXPECT_EQ(TavrelClockTime_c::minuteAngle(at(10, 20, 1)), TavrelClockTime_c::minuteAngle(at(10, 20, 59)));
    EXPECT_NEAR(TavrelClockTime_c::minuteAngle(at(10, 15, 0)), turn / 4, 1e-9);
    // Across the minute the second hand goes one sixtieth of a turn forward, never back.
    const double before = TavrelClockTime_c::secondTurns(at(10, 20, 59));
    const double after = TavrelClockTime_c::secondTurns(at(10, 21, 0));
    EXPECT_NEAR(after - before, 1.0 / 60, 1e-9);
}

TEST_F(TavrelClockTest, OneHapticTickPerSecondAndOneAtOnceOnlyWhileTheFlagIsOn)
{
    {
        TavrelClockPage page;
        EXPECT_TRUE(TavrelClockPage::tickRunning());
        ticks(1);
        EXPECT_EQ(haptics, 1); // the first tick after the start
        ticks(3);
        EXPECT_EQ(haptics, 1); // the same second
        now = now.addSecs(1);
        ticks(2);
        EXPECT_EQ(haptics, 2);
        EXPECT_EQ(page.nowTime, now);
    }
    // The page's tick goes with it.
    EXPECT_FALSE(TavrelClockPage::tickRunning());
    store->setTavrelClockFeedback(false);
    haptics = 0;
    TavrelClockPage quiet;
    pump(20); // the page's reload of the rows
    ticks(2);
    now = now.addSecs(1);
    ticks(2);
    EXPECT_EQ(haptics, 0);
}

TEST_F(TavrelClockTest, ASecondPageReplacesTheTickAndTheMiddlewareCancelsIt)
{
    installPluginPages();
    TavrelClockPage first;
    TavrelClockPage second;
    ticks(2);
    now = now.addSecs(5);
    ticks(2);
    EXPECT_EQ(second.nowTime, now);
    EXPECT_NE(first.nowTime, now);
    ShellAsks::cancelClockTick();
    EXPECT_FALSE(TavrelClockPage::tickRunning());
}

TEST_F(TavrelClockTest, PointerActivityShowsTheRowAndLeavingHidesIt)
{
    MyScreen_c::setWindowSize({1280, 720});
    TavrelClockPage page;
    page.resize(1280, 720);
    page.show();
    pump();
    EXPECT_TRUE(page.isHideMax());
    TavrelClockFace *face = page.face();
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), face->mapToGlobal(QPointF(100, 100)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(face, &move);
    EXPECT_FALSE(page.isHideMax());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(face, &leave);
    EXPECT_TRUE(page.isHideMax());
    // Within the 500 ms guard a move does not show it again.
    QApplication::sendEvent(face, &move);
    EXPECT_TRUE(page.isHideMax());
    QTest::qWait(600);
    QApplication::sendEvent(face, &move);
    EXPECT_FALSE(page.isHideMax());
    // The hide timer ends the row 3 s after the last accepted move.
    QTRY_VERIFY_WITH_TIMEOUT(page.isHideMax(), 5000);
}

TEST_F(TavrelClockTest, TheStyleFollowsTheThemeButTheMinuteHandKeepsItsColour)
{
    useNight(false);
    TavrelClockPage page;
    EXPECT_TRUE(page.isLightStyle);
    EXPECT_EQ(page.clockStyle.pageColor, QColor(0xFFE1EBF5));
    const QColor minute = page.minuteHandColor();
    EXPECT_EQ(minute, QColor(0xFF465A6E));
    useNight(true);
    page.flushTheme();
    EXPECT_FALSE(page.isLightStyle);
    EXPECT_EQ(page.clockStyle.pageColor, QColor(0xFF2F363E));
    EXPECT_EQ(page.clockStyle.textColor, QColor(0xFFDDE8FC));
    EXPECT_EQ(page.windowBase()->colorNow(), QColor(0xFF2F363E));
    EXPECT_EQ(page.minuteHandColor(), minute);
    // A page made at night builds its minute hand in the night colour.
    TavrelClockPage night;
    EXPECT_EQ(night.minuteHandColor(), QColor(0xFF4B555F));
}

TEST_F(TavrelClockTest, TheHandsSitInTheUpperHalfOfTheDialLessItsInset)
{
    MyScreen_c::setWindowSize({1080, 1920}); // one design unit is one pixel
    const QRectF second = TavrelClockFace::handRect(880, 0.95);
    EXPECT_DOUBLE_EQ(second.width(), 10);
    EXPECT_DOUBLE_EQ(second.center().x(), 440);
    EXPECT_DOUBLE_EQ(second.bottom(), 400); // (880 - 80) / 2
    EXPECT_DOUBLE_EQ(second.height(), 400 * 0.95);
    EXPECT_DOUBLE_EQ(TavrelClockFace::handRect(880, 0.5).height(), 200);
}

TEST_F(TavrelClockTest, TheSettingsSwitchesToggleTheFlagsAndTheirRows)
{
    std::unique_ptr<QWidget> page(TavrelClockSetting::build());
    page->resize(540, 960);
    page->show();
    pump();
    auto *list = page->findChild<MySettingList *>(u"tavrelClockSettingList"_s);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 2);
    EXPECT_EQ(list->rows.at(0).title, u"显示歌曲图"_s);
    EXPECT_EQ(list->rows.at(1).title, u"跟随指针震动"_s);
    auto sw = [list](int i) { return list->row(i) ? dynamic_cast<MySwitchBool *>(list->row(i)->control()) : nullptr; };
    ASSERT_TRUE(sw(0) && sw(1));
    EXPECT_FALSE(sw(0)->value());
    EXPECT_TRUE(sw(1)->value());
    // A tap on the row, as the pointer gives it.
    click(list->row(0));
    pump();
    EXPECT_TRUE(store->tavrelClockShowIcon);
    EXPECT_EQ(row(PluginsStore::rowTavrelClockShowIcon), u"true"_s);
    click(list->row(1));
    pump();
    EXPECT_FALSE(store->tavrelClockFeedback);
    EXPECT_EQ(row(PluginsStore::rowTavrelClockFeedback), u"false"_s);
    // Back to the defaults: both rows go.
    click(list->row(0));
    click(list->row(1));
    pump();
    EXPECT_FALSE(row(PluginsStore::rowTavrelClockShowIcon));
    EXPECT_FALSE(row(PluginsStore::rowTavrelClockFeedback));
}

TEST_F(TavrelClockTest, ATickRedrawsOnlyWhatMovesAndTheCoverFlagRedrawsTheDial)
{
    MyScreen_c::setWindowSize({540, 960});
    TavrelClockPage page;
    page.resize(540, 960);
    page.show();
    pump();
    ticks(1);
    const int built = page.face()->stillBuilds;
    EXPECT_GE(built, 1);
    for (int i = 0; i < 3; ++i) {
        now = now.addSecs(61);
        ticks(1);
    }
    EXPECT_EQ(page.nowTime, now);
    EXPECT_EQ(page.face()->stillBuilds, built);
    store->setTavrelClockShowIcon(true);
    ticks(1);
    EXPECT_EQ(page.face()->stillBuilds, built + 1);
}

TEST_F(TavrelClockTest, OpeningTheClockReloadsTheRows)
{
    putRow(PluginsStore::rowTavrelClockShowIcon, u"true"_s);
    TavrelClockPage page;
    QTRY_VERIFY_WITH_TIMEOUT(store->tavrelClockShowIcon, 2000);
}

TEST_F(TavrelClockTest, RendersOfTheClockAndItsSettings)
{
    now = at(10, 8, 42);
    store->setTavrelClockShowIcon(true);
    renderBoth(u"tavrel_clock"_s, [] {
        auto *page = new TavrelClockPage();
        page->setIsHideMax(false);
        return page;
    });
    renderBoth(u"tavrel_clock_setting"_s, [] { return TavrelClockSetting::build(); });
}

} // namespace
