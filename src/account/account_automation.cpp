#include "account/account_automation.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "shell/automation.h"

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

QCoro::Task<> automationSignIn(QString login, QString password)
{
    UserStore *s = UserStore::to();
    bool ok = false;
    if (s) {
        std::optional<qint64> uid;
        std::optional<QString> name;
        std::optional<QString> email;
        if (UserStore::matches(UserStore::reg_uid(), login))
            uid = login.toLongLong();
        else if (UserStore::matches(UserStore::reg_email(), login))
            email = login;
        else
            name = login;
        auto signIn = s->signIn(password, email, name, uid);
        ok = co_await std::move(signIn);
    }
    ShellAutomation_c::say(ok ? u"user signin ok"_s : u"user signin fail"_s);
}

QCoro::Task<> automationSignOut()
{
    if (UserStore *s = UserStore::to()) {
        s->signOut();
        auto rows = s->waitSignOutRows();
        co_await std::move(rows);
    }
    ShellAutomation_c::say(u"user signout done"_s);
}

} // namespace

void AccountAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"user"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        if (verb.isEmpty()) {
            ShellAutomation_c::say(userLine());
        } else if (verb == u"signin"_s) {
            const QString login = rest.section(u' ', 1).trimmed();
            ShellAutomation_c::takeNextLine([login](const QString &password) {
                snvDetach(automationSignIn(login, password), "AccountAutomation.signin");
            });
        } else if (verb == u"signout"_s) {
            snvDetach(automationSignOut(), "AccountAutomation.signout");
        } else {
            ShellAutomation_c::say(u"user unknown "_s + verb);
        }
    });
}
