#include "plugins/plugins_automation.h"

#include "kit/list/list_body.h"
#include "kit/list/list_controller.h"
#include "plugins/plugins_manager_page.h"
#include "plugins/plugins_store.h"
#include "shell/automation.h"


using namespace Qt::StringLiterals;

namespace {

MyListBase *pluginsAutoList() { return snvAutoFindVisible<MyListBase>(u"pluginList"_s); }

QString pluginsAutoStateName(_PluginItemState_e s)
{
    switch (s) {
    case _PluginItemState_e::NotInstall: return u"NotInstall"_s;
    case _PluginItemState_e::Installed: return u"Installed"_s;
    case _PluginItemState_e::UpdateAvailable: return u"UpdateAvailable"_s;
    case _PluginItemState_e::NotAvailable: return u"NotAvailable"_s;
    }
    return QString();
}

void pluginsAutoState()
{
    const PluginsStore *s = PluginsStore::to();
    if (!s) {
        ShellAutomation_c::say(u"plugins none"_s);
        return;
    }
    QStringList tags;
    for (int tag : PluginsStore::supportPluginTags())
        if (s->hasInstall(tag))
            tags << QString::number(tag);
    QStringList flags;
    for (const QString &name : PluginsStore::flagNames())
        if (s->flag(name))
            flags << name;
    ShellAutomation_c::say(u"plugins installed=%1 flags=%2"_s.arg(tags.join(u','), flags.join(u',')));
}

void pluginsAutoRows()
{
    MyListBase *list = pluginsAutoList();
    auto ctrl = list ? std::dynamic_pointer_cast<PluginListCtrl>(list->controller) : nullptr;
    if (!ctrl || ctrl->isAllShimmer) {
        ShellAutomation_c::say(u"plugins rows none"_s);
        return;
    }
    QStringList rows;
    for (const MyPluginItemPtr &item : ctrl->list)
        rows << u"%1:%2"_s.arg(item->tag).arg(pluginsAutoStateName(PluginList::itemState(*item)));
    ShellAutomation_c::say(u"plugins rows "_s + rows.join(u'|'));
}

} // namespace

void PluginsAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"plugins"_s, [](const QString &rest) {
        const QString word = rest.trimmed();
        if (word == u"state"_s)
            pluginsAutoState();
        else if (word == u"rows"_s)
            pluginsAutoRows();
        else
            ShellAutomation_c::say(u"plugins unknown "_s + word);
    });
}
