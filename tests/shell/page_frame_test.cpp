#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "shell/page_frame.h"
#include "shell/theme_store.h"

#include <QLabel>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PageFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyKit_c::resetForTests();
        store = ThemeStore::buildInstance(false);  // no rows written
        MyStore::put(store);
        MyKit_c::setThemeStore(store);
    }
    void TearDown() override
    {
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete store;
        MyScreen_c::setWindowSize({0, 0});
    }
    // A window of `width` x 1920 pixels (one design unit per pixel) whose usable height is
    // `usable` units.
    void window(double width, double usable)
    {
        MyScreen_c::setWindowSize({width, 1920});
        const double cut = (1920 - usable) / 1920;
        auto set = [this, cut]() -> QCoro::Task<> { co_await store->setWindowPadding(MyPadding_c{cut, 0, 0, 0}, false); };
        QCoro::waitFor(set());
    }
    ThemeStore *store = nullptr;
};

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
    ASSERT_FALSE(frame.fullScreenStrip()->isHidden());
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
    EXPECT_FALSE(windowed.titleBar()->isHidden());
    EXPECT_TRUE(windowed.fullScreenStrip()->isHidden());
    MyScreen_c::setWindowSize({0, 0});
}

} // namespace
