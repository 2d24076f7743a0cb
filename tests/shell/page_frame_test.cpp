#include "page_window_fixture.h"
#include "shell/page_frame.h"

#include "kit/theme.h"
#include "kit/content_blocks.h"
#include "shell/shell_asks.h"
#include "shell/shell_services.h"
#include "support/temp_dir.h"

#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "support/ui_events.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PageFrame = PageWindowFixture;

TEST_F(PageFrame, ContentHeightChoosesHeaderOrFooter)
{
    window(1080, 1330);  // content height exactly 1200 units
    EXPECT_EQ(MyPageBase::frameNow(), MyPageBase::Frame_e::FullHeader);
    window(1080, 1331);
    EXPECT_EQ(MyPageBase::frameNow(), MyPageBase::Frame_e::BottomBar);
    MyPageBase page(u"标题"_s, new QLabel());
    EXPECT_NE(page.findChild<QWidget *>(u"pageFooter"_s), nullptr);
    EXPECT_NE(page.findChild<QWidget *>(u"pageSimpleHeader"_s), nullptr);
}

TEST_F(PageFrame, WideLowWindowsGetTheLeftBar)
{
    window(2200, 1300);
    EXPECT_EQ(MyPageBase::frameNow(), MyPageBase::Frame_e::LeftBar);
    MyPageBase page(u"标题"_s, new QLabel());
    EXPECT_NE(page.findChild<QWidget *>(u"pageLeftBar"_s), nullptr);
    EXPECT_EQ(page.findChild<QWidget *>(u"pageFooter"_s), nullptr);
    // With a bottom bar there is no left bar however wide the window is.
    window(2200, 1400);
    EXPECT_EQ(MyPageBase::frameNow(), MyPageBase::Frame_e::BottomBar);
}

TEST_F(PageFrame, FooterButtonsByUsableWidth)
{
    window(1500, 1400);
    EXPECT_TRUE(MyPageBase::footerShowsNext());
    EXPECT_FALSE(MyPageBase::footerShowsPrev());
    window(1800, 1400);
    EXPECT_TRUE(MyPageBase::footerShowsPrev());
    window(1100, 1400);
    EXPECT_FALSE(MyPageBase::footerShowsNext());
}

TEST_F(PageFrame, LimitWidthCentresTheViewOnWideRowWindows)
{
    // Window width, units cut off the usable width, usable height, the limit; the box width
    // expected (none: the view takes the whole width).
    struct Row { double width; double cutWidth; double usable; double limit; std::optional<int> box; };
    const Row rows[] = {
        {1080, 0, 1920, 1200, std::nullopt},  // column layout
        {1920, 0, 1920, 1200, 1200},           // row, limit wider than half the window
        {3000, 0, 1920, 1200, 1500},           // row, half the window wider than the limit
        {1920, 864, 960, 1200, std::nullopt},  // row but narrower than the limit (1056)
        {1920, 864, 960, 1000, 1000},
        {1920, 720, 1200, 1200, 1200},         // exactly the limit
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " " << row.cutWidth << " " << row.limit);
        window(row.width, row.usable, row.cutWidth);
        auto *view = new QLabel();
        QWidget *got = MyPageBase::buildLimitWidth(view, row.limit);
        std::unique_ptr<QWidget> owner(got);
        ASSERT_NE(got, view);
        auto *inner = got->findChild<QWidget *>(u"limitWidthInner"_s);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(view->parentWidget(), inner);
        got->resize(int(row.width), 900);
        got->show();
        // The box sets the view's width as it is resized; its layout places it at the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(inner->width(), row.box.value_or(int(row.width)));
        EXPECT_EQ(inner->height(), 900);  // full height
        EXPECT_NEAR(inner->geometry().center().x(), got->rect().center().x(), 1);
    }
}

TEST_F(PageFrame, PageBodyGetsPaddingAndWidthLimit)
{
    window(3000, 1920);
    MyPageBaseParams_c p;
    p.title = u"标题"_s;
    p.body = new QLabel();
    p.padding = MyEdgeInsets::only(10, 20, 30, 40);
    p.limitWidth = true;
    MyPageBase page(p);
    auto *pad = page.findChild<QWidget *>(u"pageBodyPadding"_s);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->layout()->contentsMargins(), QMargins(10, 20, 30, 40));
    auto *limit = page.findChild<QWidget *>(u"limitWidthBox"_s);
    ASSERT_NE(limit, nullptr);
    EXPECT_TRUE(limit->isAncestorOf(page.body()));
    EXPECT_TRUE(page.windowBase()->useGradient);
    // The short form keeps the full width.
    MyPageBase plain(u"标题"_s, new QLabel());
    EXPECT_EQ(plain.findChild<QWidget *>(u"limitWidthBox"_s), nullptr);
    EXPECT_FALSE(plain.limitWidth);
}

TEST_F(PageFrame, HeaderAndFooterSizes)
{
    window(1800, 1330);  // full header
    {
        MyPageBase page(u"标题"_s, new QLabel());
        page.resize(1800, 1920);
        page.show();
        auto *header = page.findChild<QWidget *>(u"pageFullHeader"_s);
        ASSERT_NE(header, nullptr);
        auto *card = qobject_cast<MySettingContentBlock *>(header->parentWidget());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->height(), 200);  // the card itself is the header's height
        EXPECT_EQ(header->findChild<QWidget *>(u"backArea"_s)->width(), 200);
        EXPECT_EQ(header->findChild<QWidget *>(u"songCover"_s)->size(), QSize(160, 160));
    }
    window(1800, 1400);  // simple header and footer
    MyPageBase page(u"标题"_s, new QLabel());
    page.resize(1800, 1920);
    page.show();
    auto *simple = page.findChild<QWidget *>(u"pageSimpleHeader"_s);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->height(), 130);
    EXPECT_EQ(simple->findChild<QWidget *>(u"backArea"_s)->width(), 100);
    auto *footer = page.findChild<MyPageBaseFooter *>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->height(), 200);
    EXPECT_EQ(footer->geometry().bottom(), footer->parentWidget()->height() - 1);  // at the bottom
    EXPECT_NE(footer->findChild<QWidget *>(u"songArtist"_s), nullptr);
    EXPECT_NE(footer->findChild<QWidget *>(u"footerPrev"_s), nullptr);
    // Rounded top corners: the top-left pixel is left to the page, the bottom-left is the bar.
    const QImage img = footer->grab().toImage();
    EXPECT_NE(img.pixelColor(0, 0), MyPageBaseFooter::decoration().color.value());
    EXPECT_EQ(img.pixelColor(0, img.height() - 1), MyPageBaseFooter::decoration().color.value());
}

// The frame's paint: colour, then gradient, then the background image scaled to cover.
class WindowBackground : public PageWindowFixture
{
protected:
    void SetUp() override
    {
        PageWindowFixture::SetUp();
        window(1080, 1920);
        red = dir.path() + u"/red.png"_s;
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(red));
    }
    // The colour of the page area's centre.
    static QColor pageColour(MyWindowBase &frame)
    {
        frame.resize(400, 600);
        const QImage img = frame.grab().toImage();
        return img.pixelColor(200, 500);
    }
    sonvia::test::TempDataDir dir;
    QString red;
};

TEST_F(WindowBackground, ImageAndGradientFollowTheFields)
{
    const QColor blue(Qt::blue);
    const QColor themeColour = MyKit_c::theme().backgroundColor;
    // Frame image, theme image, useBackgroundImage, useGradient: the colour seen.
    enum Img { None, Red, Missing };
    struct Row { Img frameImg; Img themeImg; bool useImage; bool useGradient; QColor seen; };
    const Row rows[] = {
        {None, None, true, false, themeColour},
        {Red, None, true, false, Qt::red},
        {None, Red, true, false, Qt::red},       // the theme's page background image
        {None, Red, false, false, themeColour},  // images off
        {Red, None, false, true, blue},
        {Missing, Red, true, false, themeColour},  // the frame's own image wins, even unreadable
        {None, None, true, true, blue},
        {Red, None, true, true, Qt::red},        // the image lies over the gradient
    };
    auto path = [this](Img i) -> std::optional<QString> {
        if (i == Red)
            return red;
        if (i == Missing)
            return dir.path() + u"/missing.png"_s;
        return std::nullopt;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.frameImg << row.themeImg << row.useImage << row.useGradient);
        store->lightBackground.img = store->nightBackground.img = path(row.themeImg);
        MyWindowBaseParams_c p;
        if (const auto f = path(row.frameImg))
            p.image = MySrcImage_c(*f, MySrcType_e::Local);
        p.useBackgroundImage = row.useImage;
        p.useGradient = row.useGradient;
        p.gradient = MyLinearGradient_c{{0, 0}, {0, 1}, {blue, blue}};
        MyWindowBase frame(new QLabel(), p);
        EXPECT_EQ(pageColour(frame), row.seen);
    }
    // No gradient given: only the colour, which may be the frame's own.
    MyWindowBaseParams_c p;
    p.useGradient = true;
    p.color = QColor(Qt::green);
    MyWindowBase frame(new QLabel(), p);
    EXPECT_EQ(pageColour(frame), QColor(Qt::green));
}

// A red window counting its paints, as the window under a page frame.
class CountedRed : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::red);
    }
};

TEST_F(WindowBackground, WhatShowsUnderAFrameFollowsItsLooks)
{
    // The frame over a red window, one look after another as the screen shows it: what it paints
    // covers the red and the window is not painted under it, or the red shows through and is
    // painted again under it (not the frame's last pixels), also once the look turns so while shown.
    CountedRed window;
    auto *frame = new MyWindowBase(new QLabel(), false, QColor(Qt::green), &window);
    window.resize(400, 600);
    frame->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Once the repaints asked for have all been painted.
    const auto shown = [&] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QCoreApplication::processEvents();
        }
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(200, 500);
    };
    // `layers` painted in turn over red.
    const auto over = [](std::initializer_list<QColor> layers) {
        QImage mix(1, 1, QImage::Format_RGB32);
        mix.fill(Qt::red);
        QPainter p(&mix);
        for (const QColor &c : layers)
            p.fillRect(mix.rect(), c);
        p.end();
        return mix.pixelColor(0, 0);
    };
    const QColor green(Qt::green), yellow(Qt::yellow), halfBlue(0, 0, 255, 128);
    struct Look
    {
        const char *name;
        QColor color;
        QList<QColor> gradient; // none: no gradient
        bool covers;
        QColor seen;
    };
    const Look looks[] = {
        {"opaque colour", green, {}, true, green},
        {"translucent colour", halfBlue, {}, false, over({halfBlue})},
        {"opaque again", green, {}, true, green},
        {"translucent gradient over an opaque colour", green, {halfBlue, halfBlue}, true, over({green, halfBlue})},
        {"opaque gradient over a translucent colour", halfBlue, {yellow, yellow}, true, yellow},
        {"translucent gradient over a translucent colour", halfBlue, {halfBlue, halfBlue}, false, over({halfBlue, halfBlue})},
    };
    shown();
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        frame->useGradient = !look.gradient.isEmpty();
        frame->gradient = MyLinearGradient_c{{0, 0}, {0, 1}, look.gradient};
        frame->setColor(look.color);
        EXPECT_EQ(shown(), look.seen);
        // The frame alone repainted: the window under it only where it shows through.
        const int before = window.paints;
        frame->update();
        EXPECT_EQ(shown(), look.seen);
        EXPECT_EQ(window.paints > before, !look.covers);
    }
}

TEST_F(PageFrame, DropsReachTheFileDropHandling)
{
    window(1080, 1920);
    QList<QUrl> dropped;
    int drops = 0;
    std::optional<SnvProviderGuard_c<void(const QMimeData &)>> handling;
    handling.emplace(ShellAsks::handleDropFile, [&](const QMimeData &data) {
        ++drops;
        dropped = data.urls();
    });
    MyWindowBase frame(new QLabel());
    frame.resize(400, 600);
    QWidget *target = frame.dropTarget();
    EXPECT_TRUE(target->acceptDrops());
    EXPECT_TRUE(target->isAncestorOf(frame.child()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(u"/music/a.mp3"_s)});
    data.setText(u"any item"_s);
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(dropped, QList<QUrl>{QUrl::fromLocalFile(u"/music/a.mp3"_s)});
    // Without the handling installed a drop does nothing.
    handling.reset();
    QDropEvent again(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &again);
    EXPECT_EQ(drops, 1);
}

} // namespace

#include "core/utilzq.h"

namespace {

TEST(WindowFrame, FullScreenHidesTheTitleBarAndShowsButtonsUnderThePointer)
{
    MyScreen_c::setWindowSize({1080, 1920});
    QCoro::waitFor(SnvGlobalUtil_c::setFullScreen(true));
    MyWindowBase frame(new QLabel());
    frame.resize(1080, 1920);
    frame.show();
    EXPECT_TRUE(frame.titleBar()->isHidden());
    EXPECT_EQ(frame.dropTarget()->geometry(), QRect(0, 0, 1080, 1900));  // 20 units free at the bottom
    ASSERT_FALSE(frame.fullScreenStrip()->isHidden());
    EXPECT_EQ(frame.fullScreenStrip()->width(), 1080);
    auto *buttons = frame.fullScreenStrip()->findChild<QWidget *>(u"fullScreenButtons"_s);
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->isHidden());
    const int thin = frame.fullScreenStrip()->height();
    MyWindowBase::fullScreenShowHeader().notify(true);
    EXPECT_FALSE(buttons->isHidden());
    EXPECT_GT(frame.fullScreenStrip()->height(), thin);
    EXPECT_EQ(frame.fullScreenStrip()->geometry().right(), frame.width() - 1);
    MyWindowBase::fullScreenShowHeader().notify(false);
    EXPECT_TRUE(buttons->isHidden());
    QCoro::waitFor(SnvGlobalUtil_c::setFullScreen(false));
    MyWindowBase windowed(new QLabel());
    windowed.resize(1080, 1920);
    windowed.show();
    EXPECT_FALSE(windowed.titleBar()->isHidden());
    EXPECT_TRUE(windowed.fullScreenStrip()->isHidden());
    EXPECT_EQ(windowed.titleBar()->geometry(), QRect(0, 0, 1080, 130));
    EXPECT_EQ(windowed.dropTarget()->geometry(), QRect(0, 150, 1080, 1770));  // after a 20-unit gap
    MyScreen_c::setWindowSize({0, 0});
}

} // namespace

#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "shell/global_store.h"
#include "shell/main_window.h"
#include "shell/setting_store.h"
#include "store_fixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// The window buttons with the global and settings stores on a database, the popups on a main
// window, and the window operations counted.
class WindowButtons : public StoreRowsFixture
{
protected:
    void SetUp() override
    {
        StoreRowsFixture::SetUp();
        mainWindow = std::make_unique<MyMainWindow>();
        mainWindow->resize(1000, 700);
        mainWindow->show();
        MyScreen_c::setWindowSize(mainWindow->size());
        ShellServices_c::clear();
        ShellServices_c::get().hideWindow = [this] { ops << u"hide"_s; };
        ShellServices_c::get().minimizeWindow = [this] { ops << (u"minimize full="_s + (SnvGlobalUtil_c::isFullScreen() ? u"1"_s : u"0"_s)); };
        global.reset(GlobalStore::buildInstance());
        MyStore::put(global.get());
        run([this] { return global->initDo(); });
        setting.reset(SettingStore::buildInstance());
        MyStore::put(setting.get());
        run([this] { return setting->initDo(); });
    }
    void TearDown() override
    {
        while (MyPopup::topModal()) {
            MyPopup::closeTop();
            settle();
        }
        MyStore::forget<SettingStore>();
        MyStore::forget<GlobalStore>();
        setting.reset();
        global.reset();
        ShellServices_c::clear();
        mainWindow.reset();
        MyScreen_c::setWindowSize({0, 0});
        StoreRowsFixture::TearDown();
    }
    template<typename W = QWidget>
    static W *inDialog(const QString &name)
    {
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<W *>(name) : nullptr;
    }
    static void click(QWidget *w, std::optional<QPointF> where = std::nullopt)
    {
        ASSERT_TRUE(w);
        sonvia::test::click(w, where);
        settle();
    }
    std::unique_ptr<MyMainWindow> mainWindow;
    std::unique_ptr<GlobalStore> global;
    std::unique_ptr<SettingStore> setting;
    QStringList ops;
};

TEST_F(WindowButtons, RememberedBackgroundChoiceHidesWithoutAsking)
{
    ASSERT_EQ(global->exitAppBtnClickEventType, ExitAppBtnClickEventType_e::AskForUser);
    MyWindowBase frame(new QLabel());
    frame.resize(1000, 700);
    frame.show();
    click(frame.titleBar()->findChild<MyBtn *>(u"closeBtn"_s));
    ASSERT_TRUE(MyPopup::topModal());
    EXPECT_EQ(inDialog<MyTextInnerLine>(u"alertTitle"_s)->text, u"退出应用"_s);
    EXPECT_EQ(*inDialog<MyBtn>(u"alertCancel"_s)->params().text, u"退出应用"_s);
    EXPECT_EQ(*inDialog<MyBtn>(u"alertConfirm"_s)->params().text, u"后台播放"_s);
    auto *sw = MyPopup::topModal()->findChild<MySwitchBool *>();
    ASSERT_TRUE(sw);
    EXPECT_FALSE(sw->value());
    // A tap on the row's text toggles the switch.
    QWidget *rememberRow = inDialog(u"exitRememberRow"_s);
    ASSERT_TRUE(rememberRow);
    click(rememberRow, QPointF(5, rememberRow->height() / 2.0));
    EXPECT_TRUE(sw->value());
    // The switch takes its own clicks and stays what the choice is.
    click(sw);
    EXPECT_FALSE(sw->value());
    click(sw);
    EXPECT_TRUE(sw->value());
    click(inDialog(u"alertConfirm"_s));
    EXPECT_FALSE(MyPopup::topModal());
    EXPECT_EQ(ops, QStringList{u"hide"_s});
    EXPECT_EQ(row(GlobalStore::exitBtnKey), u"3"_s);
    // Later clicks hide the window at once.
    click(frame.titleBar()->findChild<MyBtn *>(u"closeBtn"_s));
    EXPECT_FALSE(MyPopup::topModal());
    EXPECT_EQ(ops, (QStringList{u"hide"_s, u"hide"_s}));
}

TEST_F(WindowButtons, MinimiseLeavesFullScreenFirst)
{
    ManualLoopClockGuard_c clock;
    run([] { return SnvGlobalUtil_c::setFullScreen(true); });
    MyWindowBase frame(new QLabel());
    frame.resize(1000, 700);
    frame.show();
    MyWindowBase::fullScreenShowHeader().notify(true);
    click(frame.fullScreenStrip()->findChild<MyBtn *>(u"minBtn"_s));
    EXPECT_FALSE(SnvGlobalUtil_c::isFullScreen());
    EXPECT_TRUE(ops.isEmpty());  // waits for the window to leave full screen
    clock.clock.advance(300);
    settle();
    EXPECT_EQ(ops, QStringList{u"minimize full=0"_s});
    MyWindowBase::fullScreenShowHeader().notify(false);
    // Not in full screen: minimises at once.
    ops.clear();
    MyWindowBase windowed(new QLabel());
    click(windowed.titleBar()->findChild<MyBtn *>(u"minBtn"_s));
    EXPECT_EQ(ops, QStringList{u"minimize full=0"_s});
}

TEST_F(WindowButtons, PinIconFollowsTheAlwaysOnTopState)
{
    bool onTop = false;
    ShellServices_c::get().setAlwaysOnTop = [&](bool v) { onTop = v; };
    ShellServices_c::get().isAlwaysOnTop = [&] { return onTop; };
    MyWindowBase frame(new QLabel());
    frame.resize(1000, 700);
    frame.show();
    auto *pin = frame.titleBar()->findChild<MyBtn *>(u"pinBtn"_s);
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->params().svgName->endsWith(u"/pin_d"_s));
    click(pin);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(global->alwaysTopWindow);
    EXPECT_TRUE(pin->params().svgName->endsWith(u"/pin_l"_s));
    click(pin);
    EXPECT_FALSE(onTop);
    EXPECT_TRUE(pin->params().svgName->endsWith(u"/pin_d"_s));
}

using WindowButtonsDeathTest = WindowButtons;

TEST_F(WindowButtonsDeathTest, QuittingWithoutRememberingKeepsTheBehaviour)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            MyWindowBase::onCloseTap();
            settle();
            click(inDialog(u"alertCancel"_s));
            for (int i = 0; i < 200; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::_Exit(3);  // not reached when the program ends itself
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(hasRow(GlobalStore::exitBtnKey));
    EXPECT_EQ(global->exitAppBtnClickEventType, ExitAppBtnClickEventType_e::AskForUser);
}

} // namespace
