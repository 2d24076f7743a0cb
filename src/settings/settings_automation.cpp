/*
 * Adds one "settings" command that reads the page on top of the navigator's stack and prints a
 * single line for each call, without changing the page.
 */
#include "settings/settings_automation.h"

#include "core/i18n/snv_langs.h"
#include "kit/route.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "settings/open_source_pages.h"
#include "shell/automation.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

QWidget *settingsAutoTopPage()
{
    MyNavigator_c *nav = MyRoute_c::navigator();
    // Null before a navigator or its host exists, and also when the stack is empty; callers handle
    // that as no page.
    return nav && nav->host() ? nav->host()->currentWidget() : nullptr;
}

QList<MySettingRow *> settingsAutoRows()
{
    QWidget *page = settingsAutoTopPage();
    // Without a page the list is empty, and the rows command still prints its route.
    return page ? page->findChildren<MySettingRow *>() : QList<MySettingRow *>();
}

QString settingsAutoTitle(const MySettingRow *row)
{
    const auto *title = row->findChild<MyText *>(u"title"_s);
    // A row without a title label gives an empty string, so the printed positions still match the
    // rows.
    return title ? title->text : QString();
}

} // namespace

void snvInstallSettingsAutomation()
{
    ShellAutomation_c::addCommand(u"settings"_s, [](const QString &rest) {
        const QString word = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1).trimmed();
        if (word == u"rows"_s) {
            QStringList titles;
            for (const MySettingRow *row : settingsAutoRows())
                titles << settingsAutoTitle(row);
            ShellAutomation_c::say(u"settings rows route="_s + MyRoute_c::currentRoute() + u' ' + titles.join(u'|'));
        } else if (word == u"licence"_s) {
            auto *page = qobject_cast<OpenSourceLicensePage *>(settingsAutoTopPage());
            const QString text = page ? page->text.value() : QString();
            // A text equal to the empty-list tip counts as not loaded, though chars still reports
            // the tip's length. With another page on top the answer is loaded=0 chars=0.
            const bool loaded = page && text != SnvLangs::tip_list_empty();
            ShellAutomation_c::say(u"settings licence loaded="_s + (loaded ? u"1"_s : u"0"_s) + u" chars="_s +
                                   QString::number(text.size()));
        } else {
            ShellAutomation_c::say(u"settings unknown "_s + rest);
        }
    });
}
