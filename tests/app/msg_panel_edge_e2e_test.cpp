// Two real programs on loopback addresses of their own. Once the first hears the second, its
// message panel holds the LAN notice; the panel's tab lies over no text of the pages at any window
// size, in both themes, and opens to its count and icon under the pointer; it still goes to the
// other edge by a drag and opens the notice's sheet by a tap.

#include "app_process.h"
#include "lan_signed_in_home.h"
#include "user_steps.h"

#include "data/snv_database.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class MsgPanelEdgeEndToEnd : public ::testing::TestWithParam<bool>
{
};

// A listening device with the LAN plugin; `light` fixes the light theme (night is the default).
void msgEdgeHome(const QString &home, bool light)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    lanPluginRow();
    if (light)
        SnvDataBase::setSingleSync(SnvSingleValue(u"1"_s), 1210000);
    SnvDataBase::closeForTests();
}

// The texts the tab lies over once two looks agree ("ui over <n> ...").
QString msgEdgeOver(UserHand &hand)
{
    QString last;
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(200);
        const QString now = hand.ask(u"ui over msgPanel"_s, u"ui "_s);
        if (now == last && hand.still())
            return now;
        last = now;
    }
    return last;
}

TEST_P(MsgPanelEdgeEndToEnd, TheTabCoversNoTextOfThePages)
{
    const bool light = GetParam();
    TempDataDir dirA, dirB;
    msgEdgeHome(dirA.path() + u"/home"_s, light);
    lanControlledHome(dirB.path() + u"/home"_s);
    UserDisplay displayA, displayB;
    QProcess a, b;
    ASSERT_EQ(lanStartPair(a, dirA.path(), displayA, b, dirB.path(), displayB), "");
    UserHand hand(a, displayA);
    ASSERT_TRUE(hand.findRole(u"msgTab"_s, 90000)) << hand.ask(u"lan"_s, u"lan"_s).toStdString();

    const QString theme = light ? u"light"_s : u"night"_s;
    const QString shots = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app"_s;
    QDir().mkpath(shots);
    struct Page
    {
        QString name;
        QString route;
        QString shows; // a text that is on the page once it is open
    };
    const QList<Page> pages{{u"home"_s, u"/"_s, u"主页"_s}, {u"settings"_s, u"/setting"_s, u"设置"_s}};
    for (const Page &page : pages) {
        if (page.route == u"/setting"_s) {
            ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
        }
        for (const QSize size : {QSize(400, 400), QSize(960, 540), QSize(1920, 1080)}) {
            const QString where = u"%1 %2 %3x%4"_s.arg(page.name, theme).arg(size.width()).arg(size.height());
            ASSERT_TRUE(userResizeWindow(hand, QString(), size.width(), size.height())) << where.toStdString();
            ASSERT_TRUE(hand.find(page.shows)) << where.toStdString() << ": " << hand.texts().toStdString();
            ASSERT_TRUE(hand.findRole(u"msgTab"_s)) << where.toStdString();
            EXPECT_EQ(msgEdgeOver(hand).toStdString(), "ui over 0") << where.toStdString();
            const QString shot = u"%1/msg_panel_edge_%2_%3_%4x%5.png"_s.arg(shots, page.name, theme).arg(size.width()).arg(size.height());
            EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot) << where.toStdString();
        }
    }

    // Under the pointer the tab opens to its count and icon; away from it, it is a handle again.
    const QRect handle = userRoleRect(hand, u"msgTab"_s);
    ASSERT_TRUE(handle.isValid());
    ASSERT_TRUE(hand.moveTo(handle.center()));
    const QString wide = userAskUntil(hand, u"ui rect msgTab"_s, u"ui "_s, [&](const QString &line) {
        const QStringList w = line.split(u' ');
        return w.size() >= 6 && w[4].toInt() > 2 * handle.width();
    }, 5000, 200);
    const int open = wide.split(u' ').value(4).toInt();
    EXPECT_GT(open, 2 * handle.width()) << wide.toStdString();
    ASSERT_TRUE(hand.moveTo(handle.center() + QPoint(300, 0)));
    const QString slim = userAskUntil(hand, u"ui rect msgTab"_s, u"ui "_s, [&](const QString &line) {
        return 2 * line.split(u' ').value(4).toInt() < open;
    }, 5000, 200);
    EXPECT_LT(2 * slim.split(u' ').value(4).toInt(), open) << slim.toStdString();
    EXPECT_EQ(msgEdgeOver(hand).toStdString(), "ui over 0");

    // Dragged past the window's middle, the tab goes to the right edge, again a handle there once
    // the pointer leaves it, over no text.
    const QRect win = userWindowRect(hand);
    ASSERT_TRUE(win.isValid());
    ASSERT_TRUE(hand.drag(handle.center(), QPoint(win.right() - 150, handle.center().y() + 60)));
    ASSERT_TRUE(hand.moveTo(win.center()));
    const QString right = userAskUntil(hand, u"ui rect msgTab"_s, u"ui "_s, [&](const QString &line) {
        const QStringList w = line.split(u' ');
        return w.size() >= 6 && w[2].toInt() + w[4].toInt() == win.x() + win.width() && 2 * w[4].toInt() < open;
    }, 5000, 200);
    const QStringList w = right.split(u' ');
    ASSERT_GE(w.size(), 6) << right.toStdString();
    EXPECT_EQ(w[2].toInt() + w[4].toInt(), win.x() + win.width()) << right.toStdString();
    EXPECT_LT(2 * w[4].toInt(), open) << right.toStdString();
    EXPECT_EQ(msgEdgeOver(hand).toStdString(), "ui over 0");

    // A tap on the handle opens the notice's sheet, as before.
    ASSERT_TRUE(userClickRole(hand, u"msgTab"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"已连接"_s)) << hand.texts().toStdString();

    appQuit(b);
    appQuit(a);
}

INSTANTIATE_TEST_SUITE_P(Themes, MsgPanelEdgeEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Light" : "Night"; });

} // namespace
