/*
 * Renders the tabs page offscreen to four PNG files, one for each pairing of light or night theme
 * with a tall or wide window. Theme and window size are process-wide, so both are set before each
 * page is built.
 */
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/theme_store_base.h"
#include "shell/tabs_page.h"
#include "support/render_file.h"

#include <QCoreApplication>
#include <QDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Saves the main tabs in both themes and both layouts under <build>/renders/shell/.
TEST(MainTabsRenders, BothThemesBothLayouts)
{
    MyKit_c::init();
    MyKit_c::resetForTests();
    auto *store = new MyThemeStoreBase(false);
    ASSERT_TRUE(MyKit_c::setThemeStore(store));
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/shell"_s;
    QDir().mkpath(dir);
    for (bool night : {false, true}) {
        // The coroutine reads its captures from the lambda object, so sw is a named variable that
        // outlives waitFor().
        auto sw = [store, night]() -> QCoro::Task<> {
            if (night)
                co_await store->useNight(false);
            else
                co_await store->useLight(false);
        };
        QCoro::waitFor(sw());
        for (const QSize size : {QSize(540, 960), QSize(960, 540)}) {
            MyScreen_c::setWindowSize(size);
            TabsPage page;
            page.resize(size);
            page.adaptive()->relayout();
            page.show();
            // Lets pending show and layout events run before the grab.
            QCoreApplication::processEvents();
            const QImage img = page.grab().toImage();
            EXPECT_FALSE(img.isNull());
            // For example, night at 540 x 960 gives tabs_night_column.png.
            const QString name = u"%1/tabs_%2_%3.png"_s.arg(dir, night ? u"night"_s : u"light"_s,
                                                            size.width() < size.height() ? u"column"_s : u"row"_s);
            EXPECT_TRUE(sonvia::test::saveRender(img, name));
        }
    }
    // The kit still holds the store's pointer, so it is reset before the delete.
    MyKit_c::resetForTests();
    delete store;
}

} // namespace
