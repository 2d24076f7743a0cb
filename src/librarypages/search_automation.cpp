/*
 * Registers the "search" automation command; its "state" verb looks up a visible search page and
 * reports it in one line, and other verbs get an "unknown" reply.
 */
#include "librarypages/search_automation.h"

#include "kit/list/list_body.h"
#include "kit/search_history.h"
#include "librarypages/search_page.h"
#include "shell/automation.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

SearchPage *searchAutoTopPage()
{
    // With several visible search pages the last one in allWidgets() wins; null means none is
    // visible.
    SearchPage *top = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == u"SearchPage"_s && w->isVisible())
            if (SearchPage *s = SearchPage::of(w))
                top = s;
    return top;
}

void searchAutoState(SearchPage *page)
{
    if (!page) {
        ShellAutomation_c::say(u"search page=0"_s);
        return;
    }
    QString result = u"none"_s;
    if (QWidget *shown = page->shownResult()) {
        if (auto *list = qobject_cast<MyListBase *>(shown))
            result = shown->objectName() + u":"_s + QString::number(list->getItemCount());
        else
            result = shown->objectName();
    }
    // A copy of the list is reversed, so a history kept as a, b, c is reported as c,b,a.
    QStringList keywords = page->history()->list.value();
    std::reverse(keywords.begin(), keywords.end());
    // The last three values go in through one arg() call, so a typed "%4" is not taken for a
    // placeholder.
    ShellAutomation_c::say(u"search page=1 type=%1 count=%2 text=%3 result=%4 history=%5"_s
                               .arg(SearchTypes_c::linkWord(page->shownType()))
                               .arg(page->searchCount())
                               .arg(page->searchStr(), result, keywords.join(u","_s)));
}

} // namespace

void snvInstallSearchAutomation()
{
    ShellAutomation_c::addCommand(u"search"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        if (verb == u"state"_s)
            searchAutoState(searchAutoTopPage());
        else
            ShellAutomation_c::say(u"search unknown "_s + verb);
    });
}
