// The theme page's time sheet: the two wheels turn and wrap, and confirming stores the picked time
// (the starting time when nothing was turned); closing the sheet otherwise stores nothing.
#include "shell_pages_fixture.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "shell/theme_setting_page.h"
#include "shell/time_wheel_picker.h"

#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a shown 1280 by 720 widget as the overlay root and helpers that open the sheet,
// turn its wheels and confirm it.
class TimeSheetTest : public ShellPagesFixture
{
protected:
    void SetUp() override
    {
        ShellPagesFixture::SetUp();
        MyScreen_c::setWindowSize({1280, 720});
        host.resize(1280, 720);
        host.show();
        MyOverlayManager::setRoot(&host);
    }
    void TearDown() override
    {
        // Popups are closed while host is still the root. The root is cleared afterwards because
        // host dies with the fixture and must not stay registered.
        while (MyPopup::closeTop()) {
        }
        MyOverlayManager::setRoot(nullptr);
        ShellPagesFixture::TearDown();
    }
    // Runs the event loop for about 100 ms (10 waits of 10 ms), so that the detached sheet task
    // and the popup can move on before the test looks at them.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QTest::qWait(10);
    }
    // Aims at the widget's middle. Delta is the vertical angle, 120 being one notch; sendEvent
    // delivers before it returns, so the result can be checked at once.
    static void wheel(QWidget *w, int delta)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // Null when no modal popup is open or it holds no picker, so callers assert on the result
    // first.
    TimeWheelPicker *openSheet(bool night)
    {
        snvDetach(ThemeSettingPage::showTimeSheet(night), "test.timeSheet");
        settle();
        return MyPopup::topModal() ? MyPopup::topModal()->findChild<TimeWheelPicker *>() : nullptr;
    }
    // Needs an open sheet. ASSERT_TRUE leaves only this helper; the calling test goes on.
    static void confirm()
    {
        auto *btn = MyPopup::topModal()->findChild<MyBtn *>(u"sheetConfirm"_s);
        ASSERT_TRUE(btn);
        btn->painter.params.onTap();
    }
    QWidget host;
};

TEST_F(TimeSheetTest, WheelsTurnAndWrapAround)
{
    TimeWheelPicker picker(QTime(23, 59));
    QTime seen;
    picker.onChange = [&seen](QTime t) { seen = t; };
    // The wheels don't carry into each other: one minute past 23:59 gives 23:00, and only the hour
    // wheel's own turn wraps 23 to 0.
    picker.minutes()->turn(1);
    EXPECT_EQ(picker.time(), QTime(23, 0));
    picker.hours()->turn(1);
    EXPECT_EQ(picker.time(), QTime(0, 0));
    EXPECT_EQ(seen, QTime(0, 0));
    picker.hours()->turn(-1);
    // More than a full round: 0 - 61 is -61, which wraps to 59, while the hour stays at 23.
    picker.minutes()->turn(-61);
    EXPECT_EQ(picker.time(), QTime(23, 59));
    // One wheel notch back is one step forward; half notches add up.
    picker.resize(800, 600);
    wheel(picker.minutes(), -120);
    EXPECT_EQ(picker.time(), QTime(23, 0));
    wheel(picker.minutes(), 60);
    EXPECT_EQ(picker.time(), QTime(23, 0));
    wheel(picker.minutes(), 60);
    EXPECT_EQ(picker.time(), QTime(23, 59));
}

TEST_F(TimeSheetTest, ConfirmStoresThePickedTimeAndCloseStoresNothing)
{
    theme->lightStartTime = QTime(7, 0);
    theme->nightStartTime = QTime(18, 0);
    // Confirm without turning: the starting time again.
    ASSERT_TRUE(openSheet(false));
    confirm();
    settle();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_EQ(theme->lightStartTime, QTime(7, 0));

    TimeWheelPicker *picker = openSheet(true);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->time(), QTime(18, 0));
    // 18 + 3 is 21, and minute 0 - 1 wraps to 59 without borrowing an hour, hence 21:59 below.
    picker->hours()->turn(3);
    picker->minutes()->turn(-1);
    confirm();
    settle();
    EXPECT_EQ(theme->nightStartTime, QTime(21, 59));

    // Turned, then closed without the confirm: nothing changes.
    picker = openSheet(false);
    ASSERT_TRUE(picker);
    // Had this turn been stored, the light start would be 12:00.
    picker->hours()->turn(5);
    MyPopup::closeTop();
    settle();
    EXPECT_EQ(theme->lightStartTime, QTime(7, 0));
}

} // namespace
