#include "librarypages/search_automation.h"

#include "core/detached_task.h"
#include "kit/inputs.h"
#include "kit/list/list_body.h"
#include "kit/search_history.h"
#include "librarypages/search_page.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

SearchPage *searchAutoTopPage()
{
    SearchPage *top = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == u"SearchPage"_s && w->isVisible())
            if (SearchPage *s = SearchPage::of(w))
                top = s;
    return top;
}

void searchAutoKey(QWidget *target, int key, Qt::KeyboardModifiers mods, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Types `text` into the page's field as key presses (after clearing it) and presses Enter.
bool searchAutoType(SearchPage *page, const QString &text)
{
    QWidget *block = page->parent() ? static_cast<QWidget *>(page->parent())->findChild<QWidget *>(u"searchInput"_s) : nullptr;
    auto *input = qobject_cast<MyInput *>(block);
    QLineEdit *line = input ? input->base()->lineEdit() : nullptr;
    if (!line)
        return false;
    page->focusSearch();
    searchAutoKey(line, Qt::Key_A, Qt::ControlModifier);
    searchAutoKey(line, Qt::Key_Backspace, Qt::NoModifier);
    for (const QChar c : text)
        searchAutoKey(line, 0, Qt::NoModifier, QString(c));
    searchAutoKey(line, Qt::Key_Return, Qt::NoModifier);
    return true;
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
    QStringList keywords = page->history()->list.value();
    std::reverse(keywords.begin(), keywords.end());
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
        const QString arg = rest.section(u' ', 1);
        if (verb == u"open"_s) {
            QVariantMap args;
            if (!arg.isEmpty())
                args.insert(u"type"_s, arg);
            SnvRoute_c::open(u"/search"_s, args);
            ShellAutomation_c::say(u"search opened"_s);
            return;
        }
        SearchPage *page = searchAutoTopPage();
        if (verb == u"state"_s || !page) {
            searchAutoState(page);
            return;
        }
        if (verb == u"type"_s) {
            ShellAutomation_c::say(searchAutoType(page, arg) ? u"search typed"_s : u"search typed none"_s);
            return;
        }
        if (verb == u"source"_s) {
            const std::optional<SearchType_e> type = SearchTypes_c::fromName(arg);
            if (!type || !SearchPage::offeredTypes().contains(*type)) {
                ShellAutomation_c::say(u"search source none"_s);
                return;
            }
            snvDetach(page->setSearchTypeAndReflush(*type), "SearchAutomation.source");
            ShellAutomation_c::say(u"search source "_s + SearchTypes_c::linkWord(*type));
            return;
        }
        if (verb == u"tap"_s) {
            auto *list = qobject_cast<MyListBase *>(page->shownResult());
            const int row = arg.toInt();
            if (!list || row < 0 || row >= list->getItemCount()) {
                ShellAutomation_c::say(u"search tapped none"_s);
                return;
            }
            list->ensureInit();
            if (list->use_onItemTap)
                list->use_onItemTap(row);
            ShellAutomation_c::say(u"search tapped "_s + QString::number(row));
            return;
        }
        ShellAutomation_c::say(u"search unknown "_s + verb);
    });
}
