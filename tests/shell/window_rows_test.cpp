#include "core/loop_clock.h"
#include "shell/main_window.h"
#include "store_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

using WindowRows = StoreRowsFixture;

TEST_F(WindowRows, RestoredFromRowsAndSavedAfterTheDebounce)
{
    put(MyWindowGeometry_c::sizeKey, u"{\"width\":300.0,\"height\":800.0}"_s);
    ManualLoopClockGuard_c clock;
    MyMainWindow w;
    run([&w] { return w.initDesktopWindow(true); });
    EXPECT_EQ(w.size(), QSize(400, 400));
    EXPECT_TRUE(w.isVisible());
    clock.clock.advance(1000);  // the restore's own moves settle

    w.resize(820, 610);
    clock.clock.advance(MyMainWindow::saveDelayMs - 1);
    const auto before = QJsonDocument::fromJson(row(MyWindowGeometry_c::sizeKey).value_or(QString()).toUtf8()).object();
    EXPECT_NE(before.value(u"width"_s).toDouble(), 820.0);
    clock.clock.advance(1);
    const auto after = QJsonDocument::fromJson(row(MyWindowGeometry_c::sizeKey).value_or(QString()).toUtf8()).object();
    EXPECT_EQ(after.value(u"width"_s).toDouble(), 820.0);
    EXPECT_EQ(after.value(u"height"_s).toDouble(), 610.0);
    EXPECT_TRUE(hasRow(MyWindowGeometry_c::positionKey));
    w.hide();
}

} // namespace
