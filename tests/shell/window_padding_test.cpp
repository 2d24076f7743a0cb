// The window padding setting moves the page stack inside the main window.
#include "core/my_global_store_base.h"
#include "kit/kit_env.h"
#include "kit/route.h"
#include "page_window_fixture.h"
#include "shell/main_window.h"

#include <QStackedWidget>

namespace {

class WindowPadding : public PageWindowFixture
{
};

TEST_F(WindowPadding, PagesSitInsideThePadding)
{
    // The app's rebuild reaches every widget (what the shell's rebuild handler does too).
    MyGlobalStoreBase::installRebuildHandler([] { MyKit_c::repaintAll(); });
    MyMainWindow w;
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.resize(1000, 800);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.host()->geometry(), QRect(0, 0, 1000, 800));
    // top 0.1, bottom 0.05, left 0.2, right 0: set with the app rebuild a setting change makes.
    QCoro::waitFor(store->setWindowPadding(MyPadding_c{0.1, 0.05, 0.2, 0}));
    EXPECT_EQ(w.host()->geometry(), QRect(200, 80, 800, 680));
    EXPECT_EQ(w.overlay()->geometry(), w.host()->geometry());
    // A resize keeps the fractions.
    w.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.host()->geometry(), QRect(100, 40, 400, 340));
    QCoro::waitFor(store->setWindowPadding(MyPadding_c{}));
    EXPECT_EQ(w.host()->geometry(), QRect(0, 0, 500, 400));
}

TEST_F(WindowPadding, FractionsThatLeaveNothingAreDropped)
{
    struct Case
    {
        MyPadding_c padding;
        QRect expected;
    };
    const Case cases[] = {
        {{0.5, 0.5, 0.1, 0.1}, QRect(100, 0, 800, 500)},
        {{0, 0, 0.7, 0.4}, QRect(0, 0, 1000, 500)},
        {{-0.2, 0.1, 0, 0}, QRect(0, 0, 1000, 450)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyMainWindow::pagesRect(QRect(0, 0, 1000, 500), c.padding), c.expected);
}

} // namespace
