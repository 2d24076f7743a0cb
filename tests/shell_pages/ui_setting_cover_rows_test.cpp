// The cover-motion switches of the interface settings page: a tap flips the setting, and once the
// page's rebuild has passed (500 ms) the cover animations are told to follow the player's state.

#include "shell/shell_asks.h"
#include "shell/ui_setting_page.h"
#include "shell_pages_fixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class UISettingCoverRows : public ShellPagesFixture
{
};

TEST_F(UISettingCoverRows, SwitchTapsAskTheCoversToFollowThePlayerHalfASecondLater)
{
    struct Case
    {
        QString title;
        bool SettingStore::*flag;
    };
    const Case cases[] = {
        {u"歌曲图旋转"_s, &SettingStore::enable_icon_rotate},
        {u"歌曲图波浪"_s, &SettingStore::enable_icon_wave},
    };
    int asked = 0;
    ShellAsks::coverCtrlAnimation.install([&asked] { ++asked; });
    const QList<MySettingListItemData_c> rows = UISettingPage::firstRows() + UISettingPage::secondRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const auto row = std::find_if(rows.begin(), rows.end(), [&c](const MySettingListItemData_c &d) { return d.title == c.title; });
        ASSERT_NE(row, rows.end());
        ASSERT_TRUE(row->onItemTap);
        const bool before = setting->*c.flag;
        asked = 0;
        QElapsedTimer t;
        t.start();
        row->onItemTap(nullptr, *row, 0);
        EXPECT_NE(setting->*c.flag, before);
        while (asked == 0 && t.elapsed() < 5000)
            QTest::qWait(20);
        EXPECT_EQ(asked, 1);
        EXPECT_GE(t.elapsed(), 450) << "asked before the rebuild had passed";
    }
    ShellAsks::coverCtrlAnimation.reset();
}

} // namespace
