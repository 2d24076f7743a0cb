/*
 * Answers two read-only text commands about the account, one from the user store's record and one
 * from the name shown on a visible account page. install registers both, and each looks up its
 * source when the command arrives.
 */
#include "account/account_automation.h"

#include "account/user_info_page.h"
#include "account/user_store.h"
#include "kit/text_views.h"
#include "shell/automation.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

QString userLine()
{
    const UserStore *s = UserStore::to();
    if (!s)
        return u"user none"_s;
    return u"user login=%1 uid=%2 name=%3 ready=%4"_s.arg(int(s->isLogin.value()))
        .arg(s->user.value().uid)
        .arg(s->user.value().name)
        .arg(int(s->ready()));
}

// Every widget of the application is checked and the last visible match wins; null means that no
// such page is on screen.
template<typename T>
T *automationVisiblePage()
{
    T *found = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<T *>(w); p && p->isVisible())
            found = p;
    return found;
}

} // namespace

void AccountAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"user"_s, [](const QString &) { ShellAutomation_c::say(userLine()); });
    ShellAutomation_c::addCommand(u"userinfo"_s, [](const QString &) {
        UserInfoPage *page = automationVisiblePage<UserInfoPage>();
        MyText *name = page ? page->findChild<MyText *>(u"userInfoName"_s) : nullptr;
        ShellAutomation_c::say(name ? u"userinfo name="_s + name->text : u"userinfo none"_s);
    });
}
