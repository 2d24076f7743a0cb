#include "orvex/orvex_automation.h"

#include "core/detached_task.h"
#include "kit/popup/my_popup.h"
#include "orvex/orvex_add_pages.h"
#include "orvex/orvex_models_page.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

void orvexAutoList()
{
    OrvexAiModelsPage *page = snvAutoFindVisible<OrvexAiModelsPage>();
    if (!page) {
        ShellAutomation_c::say(u"orvex-list none"_s);
        return;
    }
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

QCoro::Task<> orvexAutoAddModel(QString name)
{
    SnvRoute_c::open(u"/plugins/orvexai/addModel"_s);
    QPointer<OrvexAiAddModelPage> page;
    for (int i = 0; i < 100 && !page; ++i) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        page = snvAutoFindVisible<OrvexAiAddModelPage>();
    }
    if (!page) {
        ShellAutomation_c::say(u"orvex-add no-page"_s);
        co_return;
    }
    *page->name = name;
    *page->depict = u"由自动化发布"_s;
    *page->viewText = name;
    // The confirmation sheet opens; its confirm publishes.
    snvDetach(page->doAddModel(), "OrvexAutomation.doAddModel");
    co_await QCoro::sleepFor(std::chrono::milliseconds(600));
    if (!page || MyPopup::modalCount() == 0) {
        ShellAutomation_c::say(u"orvex-add no-sheet"_s);
        co_return;
    }
    auto publish = page->publishConfirmed();
    const bool ok = co_await std::move(publish);
    ShellAutomation_c::say(ok ? u"orvex-add ok"_s : u"orvex-add fail"_s);
}

} // namespace

void OrvexAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"orvex"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1).trimmed();
        if (verb == u"page"_s) {
            SnvRoute_c::open(u"/plugins/orvexai"_s);
            ShellAutomation_c::say(u"orvex-page opened"_s);
        } else if (verb == u"list"_s) {
            orvexAutoList();
        } else if (verb == u"tap"_s) {
            if (OrvexAiModelsPage *page = snvAutoFindVisible<OrvexAiModelsPage>())
                page->onTapModel(arg.toInt());
            ShellAutomation_c::say(u"orvex-tapped "_s + arg);
        } else if (verb == u"addmodel"_s && !arg.isEmpty()) {
            snvDetach(orvexAutoAddModel(arg), "OrvexAutomation.addModel");
        } else {
            ShellAutomation_c::say(u"orvex unknown "_s + rest);
        }
    });
}
