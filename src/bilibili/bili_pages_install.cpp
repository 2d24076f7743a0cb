#include "bilibili/bili_pages_install.h"

#include "bilibili/bili_pages_automation.h"
#include "bilibili/bili_setting_page.h"
#include "bilibili/bili_video_list_search.h"
#include "lists/search_bili_asks.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

void installBiliPages()
{
    SnvRoute_c::registerPage(u"/plugins/bilibiliSetting"_s,
                             SnvRoutePage::Builder([](const QVariant &) { return BilibiliSetting::build(); }));
    SearchBiliAsks::results.install([](std::function<QString()> currentText) -> std::shared_ptr<SearchBiliResults_c> {
        return std::make_shared<BiliSearchResults_c>(std::move(currentText));
    });
    if (ShellAutomation_c::enabled())
        installBiliPagesAutomation();
}
