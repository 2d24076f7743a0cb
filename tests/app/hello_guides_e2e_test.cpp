// The real program: the greeting page's guide tips open sheets that explain each heading, not
// placeholder lines.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Opens the greeting page from the drawer's help row, then handles its guide tips one after
// another: open the sheet, check its heading and one explaining line, check that the placeholder
// line is absent, and close it.
class HelloGuidesEndToEnd : public UserAppTest
{
};

TEST_F(HelloGuidesEndToEnd, GuideSheetsExplainTheirHeadings)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClickDrawerRow(hand, u"使用帮助"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/hello"_s), u"route /hello"_s);

    const QString filler = u"在设置中找到对应的选项"_s;
    struct Case
    {
        QString tip;
        // Must hold at least one entry, since the first is what the loop waits for on opening and
        // on closing.
        QStringList headings;  // the first ones, shown without scrolling
        QString line;  // a part of one explaining line
    };
    const QList<Case> cases{
        {u"WebDAV 使用指南"_s, {u"添加 WebDAV 插件"_s}, u"钥匙串"_s},
        {u"车机/电视 使用指南"_s, {u"扫描外部存储卡"_s}, u"U盘"_s},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(userReveal(hand, c.tip)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, c.tip)) << hand.texts().toStdString();
        // Waits for the sheet to settle first; the checks after it, including the one for absent
        // text, would mean little on a sheet still opening.
        ASSERT_TRUE(userStill(hand, c.headings.first())) << c.tip.toStdString() << ": " << hand.texts().toStdString();
        for (const QString &h : c.headings)
            EXPECT_TRUE(hand.shows(h)) << h.toStdString() << ": " << hand.texts().toStdString();
        EXPECT_TRUE(hand.shows(c.line)) << c.tip.toStdString() << ": " << hand.texts().toStdString();
        EXPECT_FALSE(hand.shows(filler)) << c.tip.toStdString() << ": " << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        // The next round clicks a tip on the page beneath, so this sheet has to be gone first.
        ASSERT_TRUE(hand.gone(c.headings.first())) << hand.texts().toStdString();
    }
}

} // namespace
