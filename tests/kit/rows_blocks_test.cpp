/*
 * Builds lists of setting rows and content blocks, drives the rows with mouse clicks and reads the
 * result back from the widgets. A click reaches a row, the row calls the tap handler its data was
 * built with, and the handler changes a flag, a controller or the route; a switch in the row then
 * follows. Theme, controller manager and navigator are shared by the whole process, so the
 * fixtures set the light theme before each test, and the test that sets a navigator takes it away
 * again.
 */
#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/route.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"

#include <QStackedWidget>

class RowsTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        useTheme(MyThemeIndex_e::tavrelLight);
        // The manager is one object for the whole process; controllers or scopes left by an
        // earlier test would otherwise still be in it.
        MyRxCtrlManager_c::to().resetForTests();
    }
};

TEST_F(RowsTest, LeadingPartAndPalette)
{
    MySettingListItemData_c none;
    none.title = QStringLiteral("无图标");
    // Both names are set to null strings, and such a row must come out with no leading part; the
    // eight rows after it take list indices 1 to 8.
    none.leaderSvgName = QString();
    none.leaderSvgImg = QString();
    QList<MySettingListItemData_c> rows{none};
    for (int i = 0; i < 8; ++i) {
        MySettingListItemData_c d;
        d.title = QStringLiteral("行%1").arg(i);
        d.leaderSvgName = QStringLiteral("setting");
        rows << d;
    }
    MySettingList list(rows);
    EXPECT_EQ(list.row(0)->leading(), nullptr);
    EXPECT_NE(list.row(1)->leading(), nullptr);
    // The palette repeats: index 7 gives the colour of index 0 again.
    EXPECT_EQ(MySettingList::paletteColor(7), MySettingList::paletteColor(0));
    EXPECT_EQ(MySettingList::paletteColor(0).rgba(), 0xFF66CCFFu);
    EXPECT_EQ(MySettingList::paletteColor(3).rgba(), 0xFFFF9696u);
    EXPECT_EQ(list.effectivePadding(), (MyEdgeInsets{50, 50, 0, 0}));
    MySettingList inCard(rows, true);
    EXPECT_EQ(inCard.effectivePadding(), MyEdgeInsets{});
}

TEST_F(RowsTest, LongInfoThreshold)
{
    // 30 characters are still short, 31 are long. A switch row sets its flag for a text over that
    // limit, while a page row stays short even with 40.
    EXPECT_FALSE(MySettingListItemData_c::isLongInfo(QString(30, u'字')));
    EXPECT_TRUE(MySettingListItemData_c::isLongInfo(QString(31, u'字')));
    auto flag = std::make_shared<MyRxObj_c<bool>>(false);
    EXPECT_TRUE(MySettingListItemData_c::buildSwitchBoolObx(flag, QStringLiteral("t"), QString(31, u'字')).longInfo);
    EXPECT_FALSE(MySettingListItemData_c::buildPageRoute(QStringLiteral("t"), QStringLiteral("r"), QString(40, u'字')).longInfo);
}

TEST_F(RowsTest, SwitchRowTogglesFromRowAndSwitch)
{
    auto flag = std::make_shared<MyRxObj_c<bool>>(false);
    QList<bool> reported;
    MySettingList list({MySettingListItemData_c::buildSwitchBoolObx(flag, QStringLiteral("开关"), std::nullopt,
                                                                    [&](bool v) { reported << v; })});
    list.resize(800, 300);
    list.show();
    MySettingRow *row = list.row(0);
    auto *sw = dynamic_cast<MySwitchBool *>(row->control());
    ASSERT_TRUE(sw);
    // The click lands 5 pixels from the left edge, on the row and not on its switch. The list was
    // shown first, so the row has its real height here.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, row->height() / 2));
    EXPECT_EQ(flag->value(), true);
    EXPECT_TRUE(sw->value()); // the switch follows the flag
    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_EQ(flag->value(), false);
    EXPECT_EQ(reported, (QList<bool>{true, false}));
}

TEST_F(RowsTest, DisabledRowIsGreyButTappable)
{
    int taps = 0;
    MySettingListItemData_c d;
    d.title = QStringLiteral("灰");
    d.enable = false;
    d.onItemTap = [&](MySettingList *, const MySettingListItemData_c &, int) { ++taps; };
    MySettingList list({d});
    list.show();
    auto *title = list.row(0)->findChild<MyText *>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->style.kind, MyTextStyleKind_e::Cross);
    EXPECT_DOUBLE_EQ(title->style.fontSize(), sp(50));
    QTest::mouseClick(list.row(0), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(RowsTest, PageRouteChecksFirst)
{
    QStackedWidget host;
    MyNavigator_c nav(&host);
    MyRoute_c::setNavigator(&nav);
    // The row's check reads this variable through a reference, so changing it between two clicks
    // changes the answer: false keeps the route shut.
    std::optional<bool> check = false;
    MySettingList list({MySettingListItemData_c::buildPageRoute(QStringLiteral("去"), QStringLiteral("page"), std::nullopt,
                                                                std::nullopt, [&] { return check; })});
    list.show();
    QTest::mouseClick(list.row(0), Qt::LeftButton);
    EXPECT_EQ(nav.depth(), 0);
    check.reset(); // an absent answer opens the route
    QTest::mouseClick(list.row(0), Qt::LeftButton);
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(MyRoute_c::currentRoute(), QStringLiteral("page"));
    MyRoute_c::back();
    QCoreApplication::processEvents();
    // The navigator lives on this test's stack, so the shared pointer to it must go before the
    // test ends.
    MyRoute_c::setNavigator(nullptr);
}

TEST_F(RowsTest, GetBuilderRowFollowsController)
{
    class Ctrl : public MyRxControllerAdapt<Ctrl>
    {
    public:
        using MyRxControllerAdapt::MyRxControllerAdapt;
        bool on = false;
    };
    auto ctrl = Ctrl::make(false);
    int taps = 0;
    auto row = MySettingListItemData_c::buildSwitchBoolGetBuilder(
        ctrl, [](MyRxControllerBase &c) { return static_cast<Ctrl &>(c).on; }, QStringLiteral("控制器"),
        [&](MyRxControllerBase &c) {
            ++taps;
            static_cast<Ctrl &>(c).on = !static_cast<Ctrl &>(c).on;
            // The tag must be the one the row is given as its last argument; a watcher with a tag
            // is not called for an update that names other tags.
            c.update(QStringList{QStringLiteral("sw")});
        },
        QStringLiteral("sw"));
    // A tap before the control was built has no controller to call.
    row.onItemTap(nullptr, row, 0);
    EXPECT_EQ(taps, 0);
    MySettingList list({row});
    list.show();
    auto *sw = dynamic_cast<MySwitchBool *>(list.row(0)->control());
    ASSERT_TRUE(sw);
    QTest::mouseClick(list.row(0), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(sw->value());
}

TEST_F(RowsTest, SelectedRowsAreCards)
{
    MySettingListItemData_c a, b;
    a.title = QStringLiteral("a");
    b.title = QStringLiteral("b");
    MySettingList list({a, b});
    list.isSelect = [](const MySettingListItemData_c &, int i) { return i == 1; };
    list.rebuild();
    EXPECT_FALSE(list.row(0)->isSelected());
    EXPECT_TRUE(list.row(1)->isSelected());
}

class BlocksTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        useTheme(MyThemeIndex_e::tavrelLight);
    }
};

TEST_F(BlocksTest, ColourRules)
{
    const auto &cd = MyKit_c::theme().contentDecoration;
    MySettingContentBlock plain(nullptr);
    MySettingContentBlock::Options o;
    o.color = QColor(Qt::green);
    MySettingContentBlock given(nullptr, o);
    // The options are reused: with the colour cleared, the next block differs from the plain one
    // in isTranslucent alone.
    o.color.reset();
    o.isTranslucent = false;
    MySettingContentBlock opaque(nullptr, o);
    std::unique_ptr<MySettingContentBlock> inContent(MySettingContentBlock::inContent(nullptr));

    EXPECT_EQ(plain.color(), cd.blockColor);
    // A background picture turns the plain block to the mask colour without a rebuild. A given
    // colour, isTranslucent = false and a block made by inContent each keep theirs.
    store->lightBackground.img = QStringLiteral("bg.png");
    EXPECT_EQ(plain.color(), cd.maskBlockColor);
    EXPECT_EQ(given.color(), QColor(Qt::green));
    EXPECT_EQ(opaque.color(), cd.blockColor);
    EXPECT_EQ(inContent->color(), MyKit_c::theme().blockColor);
    // Colours follow a theme switch: nothing was stored at construction.
    useTheme(MyThemeIndex_e::tavrelNight);
    EXPECT_EQ(inContent->color(), MyKit_c::theme().blockColor);
    EXPECT_EQ(inContent->color().rgba(), 0xFF2F363Eu);
}

TEST_F(BlocksTest, TitleBlockColumn)
{
    MySettingTitleContentBlock bare(QStringLiteral("标题"));
    EXPECT_EQ(bare.columnWidgets().size(), 1); // the title alone, no gaps
    MySettingTitleContentBlock::TitleOptions o;
    o.info = QStringLiteral("说明");
    MySettingTitleContentBlock full(QStringLiteral("标题"), new QWidget, o);
    // Title, info and content are three parts, and a gap between neighbours makes 3 + 2 = 5.
    EXPECT_EQ(full.columnWidgets().size(), 5);
}
