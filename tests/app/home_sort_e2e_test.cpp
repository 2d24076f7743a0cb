// The real program: the home page's custom sort moves an entry by dragging its row's handle, and
// the grid follows the new order once the sheet closes.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Drives one drag through the sort sheet and judges it by screen positions, first among the
// sheet's rows and then in the grid. The starting order is asserted beforehand, so a reversed
// order at the end can't be one that was already there.
class HomeSortEndToEnd : public UserAppTest
{
};

// Whether `a` comes before `b` in a grid read row by row.
bool homeSortBefore(QPoint a, QPoint b) { return a.y() < b.y() - 5 || (std::abs(a.y() - b.y()) <= 5 && a.x() < b.x()); }

TEST_F(HomeSortEndToEnd, DraggingARowReordersTheHomeEntries)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s)) << hand.texts().toStdString();
    const QString first = u"本地歌曲"_s;
    const QString second = u"Orvex AI"_s;
    {
        const auto a = userStill(hand, first);
        const auto b = userStill(hand, second);
        ASSERT_TRUE(a && b) << hand.texts().toStdString();
        ASSERT_TRUE(homeSortBefore(*a, *b));
    }
    ASSERT_TRUE(userReveal(hand, u"排序"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"排序"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"自定义排序"_s)) << hand.texts().toStdString();

    // Positions are read again because those taken above belong to the grid, not to the sheet's
    // rows.
    const auto a = userStill(hand, first);
    const auto b = hand.find(second);
    // Just the handle's x is used, so it need not be the dragged row's own handle.
    const auto handle = hand.findRole(u"dragHandle"_s);
    ASSERT_TRUE(a && b && handle) << hand.texts().toStdString();
    ASSERT_GT(b->y(), a->y());
    // This equals one row's height only while the two entries are neighbours in the sheet.
    const int rowHeight = b->y() - a->y();
    // With the texts at y 200 and 260, the height is 60 and the drop lands at 296, 36 past the
    // second text.
    ASSERT_TRUE(hand.drag(QPoint(handle->x(), a->y()), QPoint(handle->x(), b->y() + rowHeight * 6 / 10), 12));
    QThread::msleep(500);
    {
        const auto a2 = userStill(hand, first);
        const auto b2 = hand.find(second);
        ASSERT_TRUE(a2 && b2) << hand.texts().toStdString();
        EXPECT_GT(a2->y(), b2->y()) << "the dragged row is below the other now";
    }
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.gone(u"自定义排序"_s)) << hand.texts().toStdString();
    const auto a3 = userStill(hand, first);
    const auto b3 = userStill(hand, second);
    ASSERT_TRUE(a3 && b3) << hand.texts().toStdString();
    // Entries at (100, 300) and (220, 302) count as one grid line, being 2 apart, so x decides.
    EXPECT_TRUE(homeSortBefore(*b3, *a3)) << "grid: " << hand.texts().toStdString();
}

} // namespace
