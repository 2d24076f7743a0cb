#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/switches.h"
#include "kit/text_views.h"

#include <QApplication>

class SwitchesTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        useTheme(MyThemeIndex_e::tavrelLight);
    }
};

TEST_F(SwitchesTest, BoolSwitchTapsAndAnimation)
{
    std::vector<bool> taps;
    MySwitchBool sw(false, [&](bool v) { taps.push_back(v); });
    sw.show();
    EXPECT_EQ(sw.size(), QSize(int(std::ceil(r(190))), int(std::ceil(r(100)))));
    QTest::mouseClick(&sw, Qt::LeftButton);
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    EXPECT_EQ(taps, (std::vector<bool>{false, false})); // the tap reports the current flag

    setLevel(MyAnimatedLevel_e::Low); // below Medium: jumps
    sw.setValue(true);
    EXPECT_DOUBLE_EQ(sw.indicatorPos(), 1);
    setLevel(MyAnimatedLevel_e::Medium); // 500 ms
    sw.setValue(false);
    EXPECT_GT(sw.indicatorPos(), 0);
    advance(250);
    EXPECT_GT(sw.indicatorPos(), 0);
    advance(300);
    EXPECT_DOUBLE_EQ(sw.indicatorPos(), 0);

    sw.loading = true;
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_EQ(taps.size(), 2u); // loading: no reaction
}

TEST_F(SwitchesTest, TextSwitchChangesBySlot)
{
    int chosen = -1;
    MySwitchText sw({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}, 0, [&](int i) { chosen = i; });
    sw.resize(600, sw.height());
    sw.show();
    QTest::mouseClick(&sw, Qt::LeftButton, {}, sw.slotRect(2).center().toPoint());
    EXPECT_EQ(chosen, 2);
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Right);
    EXPECT_EQ(chosen, 1);
    // A value that is not among the values shows no slot as current.
    MySwitchRolling<int> odd({1, 2}, 7);
    EXPECT_EQ(odd.current(), -1);
}

TEST_F(SwitchesTest, AdaptSwitchPicksByWidth)
{
    MyScreen_c::setWindowSize({1080, 1920}); // units are pixels
    MyAdaptSwitchText<int> w({1, 2, 3}, [](const int &v) { return QString::number(v); }, [](int) {}, 2, 250);
    w.show();
    w.resize(740, 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.showsDropdown());
    w.resize(760, 100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.showsDropdown());
}

TEST_F(SwitchesTest, DropdownDefaultMarkAndChoice)
{
    QList<int> chosen;
    MyDropdownButton<int> dd([&](int v) { chosen << v; }, 1, [](const int &v) { return QStringLiteral("v%1").arg(v); }, {1, 2, 3}, 2);
    EXPECT_EQ(dd.entryTexts(), (QStringList{QStringLiteral("v1"), QStringLiteral("v2 (默认)"), QStringLiteral("v3")}));
    dd.resize(400, 80);
    dd.show();
    setLevel(MyAnimatedLevel_e::Medium);
    QTest::mouseClick(&dd, Qt::LeftButton);
    ASSERT_TRUE(dd.menu());
    dd.choose(2);
    EXPECT_EQ(chosen, QList<int>{3});
    // Keyboard: open, move down, choose.
    if (dd.menu())
        dd.menu()->close();
    QCoreApplication::processEvents();
    dd.setFocus();
    QTest::keyClick(&dd, Qt::Key_Space);
    ASSERT_TRUE(dd.menu());
    QTest::keyClick(dd.menu(), Qt::Key_Down);
    QTest::keyClick(dd.menu(), Qt::Key_Return);
    EXPECT_EQ(chosen.last(), 2);
}

// The menu stays inside the window: below the button when there is room, upward from a button
// near the bottom edge, and never past the window's right edge.
TEST_F(SwitchesTest, DropdownMenuStaysInsideTheWindow)
{
    MyScreen_c::setWindowSize({960, 540});
    QWidget window;
    window.resize(960, 540);
    auto *dd = new MyDropdownButton<int>([](int) {}, 1, [](const int &v) { return QStringLiteral("entry %1").arg(v); }, {1, 2, 3, 4}, std::nullopt,
                                         std::nullopt, &window);
    window.show();
    struct Case
    {
        QRect button;
        bool upward;
    };
    const QList<Case> cases{
        {{40, 40, 300, 60}, false},   // room below
        {{40, 460, 300, 60}, true},   // near the bottom edge
        {{800, 440, 300, 60}, true},  // near the bottom right corner
        {{40, 200, 300, 60}, false},  // middle: more room below
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button.y());
        dd->setGeometry(c.button);
        QCoreApplication::processEvents();
        dd->openMenu();
        QWidget *menu = dd->menu();
        ASSERT_TRUE(menu);
        const QRect win(window.mapToGlobal(QPoint(0, 0)), window.size());
        EXPECT_TRUE(win.contains(menu->geometry())) << menu->geometry().y() << "+" << menu->height();
        EXPECT_GT(menu->height(), r(180)) << "at least one entry shows";
        const QPoint buttonTop = dd->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(menu->geometry().bottom() < buttonTop.y(), c.upward);
        menu->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(SwitchesTest, SelectionsReportTaps)
{
    QList<int> tapped;
    std::unique_ptr<QWidget> lines(
        MySelectTextLineList<int>::build({1, 2, 3}, [&](int v) { tapped << v; }, 2, [](const int &v) { return QString::number(v); }));
    lines->resize(800, 200);
    lines->show();
    const auto items = lines->findChildren<MySelectTextLine *>();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->selected);
    EXPECT_FALSE(items[0]->selected);
    QTest::mouseClick(items[2], Qt::LeftButton);
    EXPECT_EQ(tapped, QList<int>{3});

    std::unique_ptr<QWidget> adapt(MyAdaptSelectText<int>::build(false, {1, 2}, [&](int v) { tapped << v; }, 1,
                                                                  [](const int &v) { return QString::number(v); }, 300, true));
    const auto cards = adapt->findChildren<MySelectTextItem *>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(cards[0]->selected);
    EXPECT_EQ(cards[0]->cardColor(), MyKit_c::theme().blockColor);
    EXPECT_FALSE(cards[0]->inkEnabled()); // the selected item has no ink
}

TEST_F(SwitchesTest, TimePickerWheels)
{
    std::chrono::seconds last{};
    MyTimePicker picker(std::chrono::seconds(3600 + 60 * 59 + 5), [&](std::chrono::seconds s) { last = s; });
    picker.stepWheel(1, 1); // 59 -> 0 minutes (wraps)
    EXPECT_EQ(last.count(), 3600 + 5);
    picker.show();
    picker.setFocus();
    QTest::keyClick(&picker, Qt::Key_Right);
    QTest::keyClick(&picker, Qt::Key_Right);
    QTest::keyClick(&picker, Qt::Key_Up);
    EXPECT_EQ(last.count(), 3600 + 4);
}

TEST_F(SwitchesTest, AbilityStateAndShadowChooser)
{
    EXPECT_EQ(MyAbilityState_c::toEnum(2), MyAbilityState_e::Enable);
    EXPECT_EQ(MyAbilityState_c::toEnum(4), std::nullopt);
    EXPECT_EQ(MyAbilityState_c::toName(MyAbilityState_e::Auto), QStringLiteral("自动"));
    std::optional<MyTextShadowStyle_e> got;
    std::unique_ptr<QWidget> chooser(
        MyTextShadowStyle_c::buildSetTextShadowStyle(MyTextShadowStyle_e::BlackShimmer, [&](MyTextShadowStyle_e e) { got = e; }));
    const auto btns = chooser->findChildren<MyBtn *>();
    ASSERT_EQ(btns.size(), 5);
    EXPECT_TRUE(btns[2]->params().selected);
    EXPECT_FALSE(btns[0]->params().selected);
    chooser->show();
    QTest::mouseClick(btns[3], Qt::LeftButton);
    EXPECT_EQ(got, MyTextShadowStyle_e::LightShadow);
}
