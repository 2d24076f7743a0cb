#include "drives/drive115_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "drives/drive115_folder_list.h"
#include "drives/drive115_setting_page.h"
#include "folders/folders_automation.h"
#include "kit/popup/my_popup.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

Drive115SettingPage *drive115AutoSettingPage()
{
    return Drive115SettingPage::of(snvAutoFindVisible<QWidget>(u"drive115SettingPage"_s));
}

QCoro::Task<> drive115AutoSetting()
{
    SnvRoute_c::open(u"/plugins/115Drive/setting"_s);
    for (int waited = 0; waited < 10000; waited += 50) {
        if (Drive115SettingPage *p = drive115AutoSettingPage()) {
            ShellAutomation_c::say(u"drive115-setting bound=%1"_s.arg(p->isBound() ? 1 : 0));
            co_return;
        }
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    ShellAutomation_c::say(u"drive115-setting none"_s);
}

QCoro::Task<> drive115AutoOpen()
{
    SnvRoute_c::open(u"/plugins/115Drive/list"_s);
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    auto wait = snvAutoWaitFolderList<Drive115FolderList>(u"drive115FolderList"_s);
    Drive115FolderList *v = co_await std::move(wait);
    snvAutoSayFolderList(u"drive115"_s, v);
}

QCoro::Task<bool> drive115AutoLoad(QPointer<Drive115FolderList> view, MyDirPtr n)
{
    if (!view)
        co_return false;
    auto load = view->loadDir(n);
    co_return co_await std::move(load);
}

QCoro::Task<> drive115AutoCd(QString name)
{
    QPointer<Drive115FolderList> v = snvAutoFindVisible<Drive115FolderList>(u"drive115FolderList"_s);
    MyDirPtr next;
    if (v)
        for (const MyDirPtr &n : v->dirCtrl()->list)
            if (n->isDir() && n->name == name)
                next = n;
    if (!next) {
        ShellAutomation_c::say(u"drive115-folder missing"_s);
        co_return;
    }
    QPointer<Drive115FolderList> view = v;
    MyDirList::Loader source = [view](MyDirPtr n) { return drive115AutoLoad(view, std::move(n)); };
    auto push = v->pushFolderRoute(next, MyDirList::defLoader(v.data(), source));
    co_await std::move(push);
    snvAutoSayFolderList(u"drive115"_s, v);
}

void drive115AutoQr()
{
    Drive115QrLogin_c *l = Drive115SettingPage::openLogin();
    if (!l) {
        ShellAutomation_c::say(u"drive115-qr none"_s);
        return;
    }
    ShellAutomation_c::say(u"drive115-qr state=%1 status=%2 code=%3"_s.arg(QString::number(int(l->state)), l->statusText,
                                                                           QString::number(l->qrText.isEmpty() ? 0 : 1)));
}

void drive115AutoCommand(const QString &rest)
{
    const QString verb = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString arg = rest.section(u' ', 1, -1, QString::SectionSkipEmpty);
    if (verb == u"setting"_s) {
        snvDetach(drive115AutoSetting(), "Drive115Automation.setting");
    } else if (verb == u"bind"_s) {
        Drive115SettingPage *p = drive115AutoSettingPage();
        if (!p) {
            ShellAutomation_c::say(u"drive115-bind none"_s);
            return;
        }
        snvDetach(p->showQrcode(), "Drive115Automation.bind");
        ShellAutomation_c::say(u"drive115-bind started"_s);
    } else if (verb == u"qr"_s) {
        drive115AutoQr();
    } else if (verb == u"account"_s) {
        Drive115SettingPage *p = drive115AutoSettingPage();
        if (!p) {
            ShellAutomation_c::say(u"drive115-account none"_s);
            return;
        }
        const QString space = p->userInfo ? p->userInfo->usedSpace.value_or(QString()) + u'/' + p->userInfo->totalSpace.value_or(QString())
                                          : QString();
        ShellAutomation_c::say(u"drive115-account bound=%1 name=%2 space=%3 qr=%4"_s.arg(
            QString::number(p->isBound() ? 1 : 0), p->userInfo ? p->userInfo->user_name : QString(), space,
            QString::number(p->qrOpen ? 1 : 0)));
    } else if (verb == u"open"_s) {
        snvDetach(drive115AutoOpen(), "Drive115Automation.open");
    } else if (verb == u"cd"_s) {
        snvDetach(drive115AutoCd(arg), "Drive115Automation.cd");
    } else if (verb == u"tap"_s) {
        snvAutoTapFolderEntry(snvAutoFindVisible<Drive115FolderList>(u"drive115FolderList"_s), u"drive115"_s, arg);
    } else {
        ShellAutomation_c::say(u"drive115-unknown"_s);
    }
}

} // namespace

void Drive115Automation_c::install()
{
    ShellAutomation_c::addCommand(u"drive115"_s, &drive115AutoCommand);
}
