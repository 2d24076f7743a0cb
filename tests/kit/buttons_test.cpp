/*
 * Checks the kit's buttons by building them from MyBtnParams, then reading their painter or
 * sending them mouse and key events. The fixture first fixes the window at factor 1 and picks a
 * theme, so widths and colours can be compared as plain numbers. The level, the shape recorder and
 * the URL opener are shared static state, so tests set what they need and the recorder and opener
 * are put back at the end. Asynchronous taps are held open by a local flag, which lets a test look
 * at a button in the middle of its work.
 */
#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/layout_views.h"
#include "kit/painted_shapes.h"
#include "kit/painted_texts.h"
#include "kit/text_views.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <qcoro/qcorotimer.h>

using sonvia::test::runTask;

namespace {
// The empty onTap matters: a button without an action can take the disabled colour, which would
// change what the callers look at.
MyBtnParams iconText(const QString &text, bool shadow)
{
    MyBtnParams p;
    p.svgName = QStringLiteral("help");
    p.text = text;
    p.shadow = shadow;
    p.onTap = [] {};
    return p;
}
} // namespace

class ButtonsTest : public KitTest
{
protected:
    void SetUp() override
    {
        // The base runs first, so the window size and theme chosen below are the ones that stand.
        KitTest::SetUp();
        MyScreen_c::setWindowSize({1080, 1920}); // factor 1: units are pixels
        useTheme(MyThemeIndex_e::tavrelLight);
    }
};

TEST_F(ButtonsTest, WidthRules)
{
    // The same text and icon are 340 wide flat and 384 raised, so the shadow flag itself adds 44
    // units to the width.
    MyBtn flat(iconText(QStringLiteral("四个字符"), false));
    EXPECT_DOUBLE_EQ(flat.painter.width(), 340);
    MyBtn raised(iconText(QStringLiteral("四个字符"), true));
    EXPECT_DOUBLE_EQ(raised.painter.width(), 384);
    // An explicit width replaces the computed one entirely: 222 is kept although the content alone
    // would ask for 384.
    MyBtnParams p = iconText(QStringLiteral("四个字符"), true);
    p.width = 222;
    EXPECT_DOUBLE_EQ(MyBtn(p).painter.width(), 222);
    MyBtnParams noIcon;
    noIcon.text = QStringLiteral("ab");
    // Two letters without an icon come out at 128, the same number the size hints below give as
    // the height.
    EXPECT_DOUBLE_EQ(MyBtn(noIcon).painter.width(), 128);
    // Doubled first and truncated once, as the size hint is expected to do; truncating each side
    // separately could lose a pixel. painter.width() leaves this room out, sizeHint() includes it,
    // and the flat button has none.
    const int pad = int(2 * raised.painter.shadowPad());
    EXPECT_GT(pad, 0); // room for the shadows around the button
    EXPECT_EQ(raised.sizeHint(), QSize(384 + pad, 128 + pad));
    EXPECT_EQ(flat.sizeHint(), QSize(340, 128));
}

TEST_F(ButtonsTest, ContentColours)
{
    const MyTheme_c &t = MyKit_c::theme();
    struct Case
    {
        bool selected, shadow, action, useDisable;
        std::optional<QColor> color;
        QColor expected;
    };
    // The rows set the precedence. Selection beats the shadow colour, and a missing action gives
    // the disabled colour unless useDisableColor is off, as in the fifth row. An explicit colour
    // wins even over disabled: the last row has the fourth row's flags but yields red.
    const Case cases[] = {
        {true, true, true, true, std::nullopt, t.btnSelectedColor},
        {false, true, true, true, std::nullopt, t.btnShadowColor},
        {false, false, true, true, std::nullopt, t.btnColor},
        {false, true, false, true, std::nullopt, t.btnDisableColor},
        {false, true, false, false, std::nullopt, t.btnShadowColor},
        {false, true, false, true, QColor(Qt::red), QColor(Qt::red)},
    };
    for (const Case &c : cases) {
        MyBtnParams p;
        p.svgName = QStringLiteral("help");
        p.selected = c.selected;
        p.shadow = c.shadow;
        p.useDisableColor = c.useDisable;
        p.color = c.color;
        if (c.action)
            p.onTap = [] {};
        // The flags are streamed as digits, so a failure in the second row ends in 0111.
        EXPECT_EQ(MyBtn(p).painter.contentColor(), c.expected) << c.selected << c.shadow << c.action << c.useDisable;
    }
}

TEST_F(ButtonsTest, DecorationChoice)
{
    MyBtnParams p = iconText(QStringLiteral("x"), false);
    EXPECT_FALSE(MyBtn(p).painter.decoration()); // flat and not selected
    p.shadow = true;
    EXPECT_EQ(MyBtn(p).painter.decoration()->color->rgba(), 0xFFFFFFFFu);
    p.selected = true;
    // The shadow is still on here, so the selected colour replaces the raised card's white. rgba()
    // packs alpha first, hence the leading FF for opaque.
    EXPECT_EQ(MyBtn(p).painter.decoration()->color->rgba(), 0xFF66CCFFu);
}

// A button given less than its design size (a strip lower than it, a row narrower) draws its
// card whole inside itself, not cut flat at its edges.
TEST_F(ButtonsTest, ACardGivenLessRoomIsDrawnWholeInside)
{
    // Recording has to be on before the button paints, since the boxes are collected during
    // painting.
    MyPaintedTexts_c::setRecording(true);
    struct Row { const char *name; QSize less; };
    const Row rows[] = {{"lower", {0, -40}}, {"narrower", {-60, 0}}, {"both", {-60, -40}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MyBtn b(iconText(QStringLiteral("使用"), true));
        // Only a raised or selected button has a card; without one there would be no box to look
        // for.
        ASSERT_TRUE(b.painter.decoration().has_value());
        // Less than the box itself (its shadow's room aside).
        b.resize(QSize(int(b.painter.width()), int(b.painter.size())) + row.less);
        b.show();
        (void)b.grab();
        // The recorder is shared, so its boxes are filtered by widget. Exactly one must remain, or
        // the check on its cut flag would not speak for the card.
        QList<MyPaintedShapes_c::Box> boxes;
        for (const MyPaintedShapes_c::Box &box : MyPaintedShapes_c::boxes())
            if (box.widget == &b)
                boxes << box;
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_FALSE(boxes[0].cut) << boxes[0].rect.x() << "," << boxes[0].rect.y() << " " << boxes[0].rect.width() << "x"
                                   << boxes[0].rect.height() << " in " << b.width() << "x" << b.height();
    }
    MyPaintedTexts_c::setRecording(false);
}

TEST_F(ButtonsTest, TapsAndKeyboard)
{
    int taps = 0;
    MyBtnParams p;
    p.svgName = QStringLiteral("help");
    p.onTap = [&] { ++taps; };
    MyBtn b(p);
    b.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    // Space and Return go to the button as keys, and each must count as one tap: with the mouse
    // click that makes 3.
    b.setFocus();
    QTest::keyClick(&b, Qt::Key_Space);
    QTest::keyClick(&b, Qt::Key_Return);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);

    MyBtnParams none;
    none.svgName = QStringLiteral("help");
    // With neither onTap nor onAsyncTap the button still accepts the click without harm, and shows
    // the disabled colour although useDisableColor was not set here.
    MyBtn dead(none);
    dead.show();
    QTest::mouseClick(&dead, Qt::LeftButton);
    EXPECT_FALSE(dead.hasAction());
    EXPECT_EQ(dead.painter.contentColor(), MyKit_c::theme().btnDisableColor);
}

TEST_F(ButtonsTest, AsyncTapRunsOnceWhileLoading)
{
    int runs = 0;
    bool release = false;
    MyBtnParams p;
    p.text = QStringLiteral("保存");
    // The coroutine refers to runs and release by reference and polls release every 5 ms, so the
    // test decides when the work ends. Both locals must outlive every run that was started.
    p.onAsyncTap = [&]() -> QCoro::Task<> {
        ++runs;
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    std::unique_ptr<MyBtn> b(MyBtn::loading(p));
    // loading() supplies the isLoading flag itself, as p never set one.
    ASSERT_TRUE(b->params().isLoading);
    b->show();
    QTest::mouseClick(b.get(), Qt::LeftButton);
    // The flag is already up when the click returns, before any event loop has turned; that is
    // what lets the next click be dropped and runs stay at 1.
    EXPECT_TRUE(b->painter.isLoadingNow());
    QTest::mouseClick(b.get(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    release = true;
    // Spins the event loop so the sleeping coroutine can wake, see release and finish; 2000 ms is
    // only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b->painter.isLoadingNow(); }, 2000));

    // allowLoadingTextAndClick: every tap runs, the flag is the caller's.
    runs = 0;
    release = false;
    p.allowLoadingTextAndClick = true;
    std::unique_ptr<MyBtn> c(MyBtn::loading(p));
    c->show();
    QTest::mouseClick(c.get(), Qt::LeftButton);
    QTest::mouseClick(c.get(), Qt::LeftButton);
    // Two runs are now pending side by side, and neither has raised the loading flag.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(c->painter.isLoadingNow());
    release = true;
    // Gives both pending runs several 5 ms polls to finish before the locals they refer to go out
    // of scope.
    QTest::qWait(30);
}

TEST_F(ButtonsTest, FailedWorkClearsTheFlag)
{
    MyBtnParams p;
    p.text = QStringLiteral("x");
    // The throw comes after a suspension, so the flag has to be cleared when the work resumes and
    // fails, not in the call that started it.
    p.onAsyncTap = []() -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw std::runtime_error("fail");
    };
    std::unique_ptr<MyBtn> b(MyBtn::loading(p));
    runTask(b->onAsyncDo());
    EXPECT_FALSE(b->painter.isLoadingNow());
}

TEST_F(ButtonsTest, LoadingCrossFadeFollowsTheLevel)
{
    // The test and the button share this observable; setting its value is all that starts a fade.
    auto flag = std::make_shared<MyRxObj_c<bool>>(false);
    MyBtnParams p;
    p.text = QStringLiteral("x");
    p.onTap = [] {};
    p.isLoading = flag;
    MyBtn b(p);
    setLevel(MyAnimatedLevel_e::Low); // below Medium: immediate
    flag->setValue(true);
    EXPECT_DOUBLE_EQ(b.loadingT(), 1);
    flag->setValue(false);
    EXPECT_DOUBLE_EQ(b.loadingT(), 0);
    setLevel(MyAnimatedLevel_e::Max); // 300 ms cross-fade
    flag->setValue(true);
    // Not yet 1 straight after the change, which tells a running fade from the immediate jump at
    // Low.
    EXPECT_LT(b.loadingT(), 1);
    advance(150);
    EXPECT_GT(b.loadingT(), 0);
    EXPECT_LT(b.loadingT(), 1);
    // 150 + 200 = 350 ms is past the 300 ms fade, so the value must rest at exactly 1.
    advance(200);
    EXPECT_DOUBLE_EQ(b.loadingT(), 1);
}

TEST_F(ButtonsTest, SteppingRow)
{
    std::vector<std::optional<double>> got;
    // An empty optional is a real report here: it means back to the default, not a missing value.
    auto onChange = [&](std::optional<double> v) { got.push_back(v); };
    auto label = [](double v) { return QString::number(v); };
    MySetBtnsOptions o;
    o.interval = 0.1;
    o.upper = 1.0;
    o.lower = 0.1;
    std::unique_ptr<QWidget> row(MyCtrlBtns::buildSetBtns(onChange, label, 0.95, o));
    // Looked up by object name, so the spelling must match the one the row gives its button.
    auto *add = row->findChild<MyBtn *>(QStringLiteral("addtion"));
    ASSERT_TRUE(add);
    row->show();
    QTest::mouseClick(add, Qt::LeftButton);
    // 0.95 + 0.1 = 1.05 is held at the upper bound 1.0. Below, 0.15 - 0.1 = 0.05 is raised to the
    // lower bound 0.1.
    EXPECT_DOUBLE_EQ(*got.back(), 1.0);
    EXPECT_DOUBLE_EQ(MyCtrlBtns::step(0.15, -0.1, o), 0.1);
    auto *mid = row->findChild<MyBtn *>(QStringLiteral("middle"));
    QTest::mouseClick(mid, Qt::LeftButton);
    EXPECT_FALSE(got.back().has_value()); // reset to default
    EXPECT_EQ(row->findChildren<MyBtn *>().size(), 5);
    // Without the little interval the row drops two of its five buttons.
    o.littleInterval.reset();
    std::unique_ptr<QWidget> three(MyCtrlBtns::buildSetBtns(onChange, label, 1, o));
    EXPECT_EQ(three->findChildren<MyBtn *>().size(), 3);
}

TEST_F(ButtonsTest, InkOnlyAtMax)
{
    int taps = 0, longs = 0, seconds = 0;
    MyAutoInkWell ink(nullptr, [&] { ++taps; });
    ink.onLongPress = [&] { ++longs; };
    ink.onSecondaryTap = [&] { ++seconds; };
    ink.resize(100, 100);
    ink.show();
    setLevel(MyAnimatedLevel_e::Max);
    EXPECT_TRUE(ink.inkEnabled());
    QTest::mouseClick(&ink, Qt::LeftButton);
    EXPECT_TRUE(ink.splashProgress().has_value());
    // Below Max the splash goes, but the gestures must keep working, so the clicks that follow are
    // still counted.
    setLevel(MyAnimatedLevel_e::High);
    EXPECT_FALSE(ink.inkEnabled());
    EXPECT_FALSE(MyAutoMaterial::hasSurface());
    QTest::mouseClick(&ink, Qt::RightButton);
    QTest::mousePress(&ink, Qt::LeftButton);
    // Real time, long enough for the press to become a long press. The release afterwards must not
    // count as a tap: taps stays at 1 from the earlier click.
    QTest::qWait(600);
    QTest::mouseRelease(&ink, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longs, 1);
    EXPECT_EQ(seconds, 1);
    // The widget's own switch wins over the level: even Max gives no ink.
    ink.enableInk = false;
    setLevel(MyAnimatedLevel_e::Max);
    EXPECT_FALSE(ink.inkEnabled());
}

TEST_F(ButtonsTest, FullButtonAndContentButton)
{
    MyFullBtn full([] {}, QStringLiteral("确定"));
    full.resize(600, full.sizeHint().height());
    // 144 for the box plus 100 for the margins, 50 of it above the box, gives 244 at factor 1.
    EXPECT_EQ(full.sizeHint().height(), int(std::ceil(144 + 100)));
    MyContentButton card(new QWidget);
    EXPECT_EQ(card.color(), MyKit_c::theme().contentDecoration.contentBtnColor);
    // color() is worked out when asked, so the same card changes its colour once a background
    // image is set, without being rebuilt.
    store->lightBackground.img = QStringLiteral("bg.png");
    EXPECT_EQ(card.color(), MyKit_c::theme().contentDecoration.maskBlockColor);
}

// The full-width button rounds every corner by 48 units, keeps its box the size high inside the
// margin whatever height it is given, and follows a resize.
TEST_F(ButtonsTest, FullButtonCornersAndBoxFollowTheWidth)
{
    MyFullBtn full([] {}, QStringLiteral("确定"));
    const auto d = full.painter.decoration();
    ASSERT_TRUE(d);
    for (double corner : {d->borderRadius.topLeft(), d->borderRadius.topRight(), d->borderRadius.bottomRight(), d->borderRadius.bottomLeft()})
        EXPECT_DOUBLE_EQ(corner, std::trunc(r(48)));
    // 400 is more than the 244 the button asks for. The box still starts at 50 and stays 144 high;
    // its width is 600 - 60 = 540.
    full.resize(600, 400);
    QRectF box = full.hitRect();
    EXPECT_DOUBLE_EQ(box.left(), r(30));
    EXPECT_DOUBLE_EQ(box.top(), r(50));
    EXPECT_DOUBLE_EQ(box.width(), 600 - 2 * r(30));
    EXPECT_DOUBLE_EQ(box.height(), r(144));
    full.resize(900, full.sizeHint().height());
    box = full.hitRect();
    EXPECT_DOUBLE_EQ(box.width(), 900 - 2 * r(30));
    EXPECT_DOUBLE_EQ(box.height(), r(144));
    // A plain button keeps its theme's corners.
    MyBtnParams p;
    p.text = QStringLiteral("普通");
    // Selected so that there is a decoration at all; a flat, unselected button has none.
    p.selected = true;
    MyBtn plain(p);
    const auto pd = plain.painter.decoration();
    ASSERT_TRUE(pd);
    EXPECT_NE(pd->borderRadius.topLeft(), std::trunc(r(48)));
}

TEST_F(ButtonsTest, HelpOpensOnlyWebAddresses)
{
    QList<QUrl> opened;
    // Stands in for the system's opener and records each address that gets through to it.
    MyKit_c::setUrlOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    std::unique_ptr<MyBtn> help(MyBtn::build_help(QUrl(QStringLiteral("https://example.org/help"))));
    help->show();
    QTest::mouseClick(help.get(), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(MyKit_c::openUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(MyKit_c::openUrl(QUrl(QStringLiteral("javascript:alert(1)"))));
    // Still 1: both refused addresses were turned away before the opener was called.
    EXPECT_EQ(opened.size(), 1);
    // The opener is static and its lambda refers to the local list, so it must be dropped before
    // the list goes.
    MyKit_c::setUrlOpener({});
}
