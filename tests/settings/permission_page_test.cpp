// The permission page and the storage checks: the checks' request sequences, the rows' requests
// and toasts, the offer of the system settings when storage is refused, the vibration flag's row,
// and the page's refreshes.
#include "settings_fixture.h"

#include "library/library_asks.h"
#include "settings/permission_setting_page.h"
#include "support/run_task.h"

using namespace Qt::StringLiterals;

namespace {

// Answers requests from a script of grants (grant once the script runs out) and records them.
class PermissionScript
{
public:
    explicit PermissionScript(QList<bool> answers) : m_answers(std::move(answers))
    {
        PermissionSettingPage::requestPermission = [this](QString permission, bool doErrTip, bool openAppSetting) {
            asked << Ask{permission, doErrTip, openAppSetting};
            const bool answer = m_answers.isEmpty() ? true : m_answers.takeFirst();
            return permissionScriptAnswer(answer);
        };
    }
    ~PermissionScript() { PermissionSettingPage::requestPermission = nullptr; }
    static QCoro::Task<bool> permissionScriptAnswer(bool answer) { co_return answer; }

    struct Ask
    {
        QString permission;
        bool doErrTip;
        bool openAppSetting;
    };
    QList<Ask> asked;

private:
    QList<bool> m_answers;
};

class PermissionPageTest : public SettingsTest
{
protected:
    std::unique_ptr<PermissionSettingPage> openPage()
    {
        auto page = std::make_unique<PermissionSettingPage>();
        page->resize(window->size());
        page->show();
        drain();
        return page;
    }
};

} // namespace

// Each check stops at the first refusal; otherwise the last answer counts (the normal check's
// middle answer is not used).
TEST_F(PermissionPageTest, StorageChecksFollowTheirRequestSequences)
{
    struct Case
    {
        bool normal;
        QList<bool> answers;
        bool expected;
        int requests;
    };
    const QList<Case> cases{
        {true, {false}, false, 1},         {true, {true, true, true}, true, 3}, {true, {true, false, true}, true, 3},
        {true, {true, true, false}, false, 3}, {false, {false}, false, 1},      {false, {true, false}, false, 2},
        {false, {true, true}, true, 2},
    };
    for (const Case &c : cases) {
        PermissionScript script(c.answers);
        auto check = c.normal ? PermissionSettingPage::requiredNormalStoragePermission()
                              : PermissionSettingPage::requiredExtStoragePermission();
        EXPECT_EQ(sonvia::test::runTask(std::move(check)), c.expected) << c.normal << " " << c.answers.size();
        EXPECT_EQ(script.asked.size(), c.requests);
        for (const auto &a : script.asked) {
            EXPECT_EQ(a.permission, u"storage"_s);
            EXPECT_FALSE(a.doErrTip);
            EXPECT_FALSE(a.openAppSetting);
        }
    }
}

// On the desktop (the settings store answers) both checks grant, also through the library's
// question that this module answers.
TEST_F(PermissionPageTest, DesktopGrantsAndTheLibraryAskIsAnswered)
{
    EXPECT_TRUE(sonvia::test::runTask(PermissionSettingPage::requiredNormalStoragePermission()));
    EXPECT_TRUE(sonvia::test::runTask(PermissionSettingPage::requiredExtStoragePermission()));
    EXPECT_TRUE(LibraryAsks::requiredNormalStoragePermission.installed());
    PermissionScript refuse({false});
    EXPECT_FALSE(sonvia::test::runTask(LibraryAsks::requiredNormalStoragePermission()));
    EXPECT_EQ(refuse.asked.size(), 1);
}

TEST_F(PermissionPageTest, RowsInOrder)
{
    auto page = openPage();
    const QStringList titles{u"显示通知"_s, u"显示悬浮窗"_s, u"文件读写"_s, u"振动"_s, u"网络访问"_s, u"屏幕常亮"_s};
    ASSERT_EQ(page->list()->rows.size(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(page->list()->rows[i].title, titles[i]);
    EXPECT_EQ(page->list()->rows[0].infoCross, u"• 点击检查获取权限\n• 用于在系统通知栏显示音乐通知"_s);
    // The network and screen rows react to nothing and show nothing at the right.
    for (int i : {4, 5}) {
        EXPECT_FALSE(page->list()->rows[i].onItemTap) << i;
        EXPECT_FALSE(page->list()->rows[i].normalAction) << i;
    }
}

// On the desktop: the file row counts 4 of 4 and offers nothing; the notification and overlay
// rows say the permission was obtained.
TEST_F(PermissionPageTest, DesktopRowsToastTheirResults)
{
    auto page = openPage();
    tapRow(page->list(), u"文件读写"_s);
    EXPECT_EQ(MyPopup::currentToastText(), u"共申请4个权限，成功4个"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0);
    for (const QString &title : {u"显示通知"_s, u"显示悬浮窗"_s}) {
        MyPopup::showEasyToast(QString());
        tapRow(page->list(), title);
        EXPECT_EQ(MyPopup::currentToastText(), u"权限获取成功"_s) << title.toStdString();
    }
}

// Refused storage: the count, then an offer of the system settings; confirming opens them.
TEST_F(PermissionPageTest, RefusedStorageOffersTheSystemSettings)
{
    auto page = openPage();
    {
        PermissionScript script({true, false, true, false});
        tapRow(page->list(), u"文件读写"_s);
        EXPECT_EQ(MyPopup::currentToastText(), u"共申请4个权限，成功2个"_s);
        ASSERT_EQ(MyPopup::modalCount(), 1);
        EXPECT_EQ(alertTitle(), u"前往系统设置"_s);
        answerAlert(false);
        EXPECT_EQ(MyPopup::modalCount(), 0);
        EXPECT_EQ(script.asked.size(), 4);
    }
    {
        PermissionScript script({false, false, false, false});
        tapRow(page->list(), u"文件读写"_s);
        EXPECT_EQ(MyPopup::currentToastText(), u"共申请4个权限，成功0个"_s);
        answerAlert(true);
        EXPECT_EQ(MyPopup::modalCount(), 0);
        ASSERT_EQ(script.asked.size(), 5);
        EXPECT_TRUE(script.asked.last().openAppSetting);
    }
    // A refused notification says nothing.
    PermissionScript refuse({false});
    MyPopup::showEasyToast(QString());
    tapRow(page->list(), u"显示通知"_s);
    EXPECT_NE(MyPopup::currentToastText(), u"权限获取成功"_s);
}

// Off writes "false" to row 1400010; on again deletes it and gives one pulse.
TEST_F(PermissionPageTest, VibrationRowTogglesTheHapticFlag)
{
    QList<HapticFeedbackUtil_c::Kind> pulses;
    HapticFeedbackUtil_c::setPerformer([&pulses](HapticFeedbackUtil_c::Kind k) { pulses << k; });
    auto page = openPage();
    ASSERT_TRUE(HapticFeedbackUtil_c::isEnabled());
    tapRow(page->list(), u"振动"_s);
    EXPECT_FALSE(HapticFeedbackUtil_c::isEnabled());
    EXPECT_EQ(row(1400010), u"false"_s);
    EXPECT_TRUE(pulses.isEmpty());
    auto *sw = page->list()->row(3)->control();
    ASSERT_TRUE(sw);
    tapRow(page->list(), u"振动"_s);
    EXPECT_TRUE(HapticFeedbackUtil_c::isEnabled());
    EXPECT_EQ(row(1400010), std::nullopt);
    EXPECT_EQ(pulses, QList<HapticFeedbackUtil_c::Kind>{HapticFeedbackUtil_c::Kind::mediumImpact});
    HapticFeedbackUtil_c::setPerformer({});
}

// The list refreshes once 500 ms after the page is built and after each request.
TEST_F(PermissionPageTest, RefreshesAfterBuildAndAfterRequests)
{
    auto page = openPage();
    ASSERT_TRUE(page->flushTimer()->isSingleShot());
    ASSERT_TRUE(waitFor([&page] { return page->flushCount() == 1; }));
    tapRow(page->list(), u"显示悬浮窗"_s);
    EXPECT_EQ(page->flushCount(), 2);
    tapRow(page->list(), u"文件读写"_s);
    EXPECT_EQ(page->flushCount(), 3);
    tapRow(page->list(), u"显示通知"_s);
    EXPECT_EQ(page->flushCount(), 4);
}

TEST_F(PermissionPageTest, Renders)
{
    const QStringList files = renderBoth(u"permission"_s, [] { return new PermissionSettingPage(); });
    EXPECT_EQ(files.size(), 4);
}
