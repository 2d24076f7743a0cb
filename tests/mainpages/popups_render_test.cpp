// Renders of the drawer's exit dialog and the home tab's custom-sort sheet, both themes, narrow and wide.
#include "mainpages_fixture.h"

#include "core/detached_task.h"
#include "kit/popup/my_popup.h"
#include "mainpages/home_page.h"
#include "mainpages/main_drawer.h"
#include "shell/shell_page_asks.h"

using namespace Qt::StringLiterals;

namespace {

class MainPopupsRender : public MainPagesFixture
{
protected:
    // Both resets run before the base teardown because these are static members: a plugin answer
    // or sort state left installed would carry over into the next test of the process.
    void TearDown() override
    {
        BuildSrcManager::resetForTest();
        ShellPageAsks::pluginEnabled.reset();
        MainPagesFixture::TearDown();
    }
};

TEST_F(MainPopupsRender, ExitDialog)
{
    renderPopupBoth(u"exit_dialog"_s, [] { snvDetach(MainDrawer::alertExitApp(), "test.exitDialog"); });
}

TEST_F(MainPopupsRender, HomeSortSheet)
{
    BuildSrcManager::resetForTest();
    // The hook says yes to these two flags and no to any other, which fixes the plugin answers for
    // the renders.
    ShellPageAsks::pluginEnabled.install([](const QString &flag) { return flag == u"enableWebdav"_s || flag == u"enableBili"_s; });
    renderPopupBoth(u"home_sort_sheet"_s, [] { BuildSrcManager::showSortSheet(); });
}

} // namespace
