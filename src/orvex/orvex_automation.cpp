/*
 * Registers the command word "orvex" with the shell's automation and answers "orvex list" with a
 * single line read from the visible catalogue page. Installing does nothing unless automation is
 * enabled. The page is looked up afresh for every command, so no page pointer is kept between two
 * commands.
 */
#include "orvex/orvex_automation.h"

#include "orvex/orvex_models_page.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

namespace {

void orvexAutoList()
{
    OrvexAiModelsPage *page = snvAutoFindVisible<OrvexAiModelsPage>();
    if (!page) {
        ShellAutomation_c::say(u"orvex-list none"_s);
        return;
    }
    // One list still in its shimmer state makes the whole answer "loading", so counts are reported
    // only when both lists have left it.
    if (page->modelsCtrl->isAllShimmer || page->songCtrl->isAllShimmer) {
        ShellAutomation_c::say(u"orvex-list loading"_s);
        return;
    }
    QStringList names;
    for (const OrvexAIModel_c &m : page->modelsCtrl->list)
        names << m.name;
    QStringList songs;
    for (const SongEntity_c &s : page->songCtrl->list)
        songs << s.name;
    ShellAutomation_c::say(u"orvex-list models=%1 names=%2 current=%3 songs=%4 songNames=%5"_s.arg(names.size())
                               .arg(names.join(u','))
                               .arg(page->currentIndex)
                               .arg(songs.size())
                               .arg(songs.join(u',')));
}

} // namespace

void OrvexAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"orvex"_s, [](const QString &rest) {
        if (rest.trimmed() == u"list"_s)
            orvexAutoList();
        else
            ShellAutomation_c::say(u"orvex unknown "_s + rest);
    });
}
