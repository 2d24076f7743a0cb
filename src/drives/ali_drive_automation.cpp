/*
 * Drives the AliDrive pages from text commands: aliAutoCommand splits the text into a verb and an
 * argument and runs the matching helper, which answers through ShellAutomation_c::say or one of
 * the snvAuto helpers. No state is kept here; the helpers look up the visible setting page or
 * folder list by object name when the command runs. The order of commands therefore matters: open,
 * bind and account need a visible setting page, and cd needs a visible list. Work that has to wait
 * runs as a detached coroutine, so its answer may arrive after the command has returned.
 */
#include "drives/ali_drive_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "drives/ali_drive_folder_list.h"
#include "drives/ali_drive_setting_page.h"
#include "folders/folders_automation.h"
#include "kit/popup/my_popup.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

AliDriveSettingPage *aliAutoSettingPage()
{
    QWidget *page = snvAutoFindVisible<QWidget>(u"aliDriveSettingPage"_s);
    return AliDriveSettingPage::of(page);
}

QCoro::Task<> aliAutoSetting()
{
    SnvRoute_c::open(u"/plugins/aliDrive/setting"_s);
    // Polls every 50 ms, at most 200 times, so a page that does not appear within about ten
    // seconds is answered with "none".
    for (int waited = 0; waited < 10000; waited += 50) {
        if (AliDriveSettingPage *p = aliAutoSettingPage()) {
            ShellAutomation_c::say(u"alidrive-setting bound=%1"_s.arg(p->isBound() ? 1 : 0));
            co_return;
        }
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    ShellAutomation_c::say(u"alidrive-setting none"_s);
}

QCoro::Task<> aliAutoOpen(QString which)
{
    AliDriveSettingPage *p = aliAutoSettingPage();
    // The drive id comes from the open setting page and not from a request, so that page must be
    // visible and have its user info. Any word other than "backup", even an empty one, selects the
    // resource drive.
    const std::optional<QString> id = !p || !p->userInfo ? std::nullopt
                                      : which == u"backup"_s ? p->userInfo->backup_drive_id
                                                             : p->userInfo->resource_drive_id;
    if (!id) {
        ShellAutomation_c::say(u"alidrive-folder missing"_s);
        co_return;
    }
    SnvRoute_c::open(u"/plugins/aliDrive/list"_s, *id);
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    auto wait = snvAutoWaitFolderList<AliDriveFolderList>(u"aliDriveFolderList"_s);
    AliDriveFolderList *v = co_await std::move(wait);
    snvAutoSayFolderList(u"alidrive"_s, v);
}

QCoro::Task<bool> aliAutoLoad(QPointer<AliDriveFolderList> view, MyDirPtr n)
{
    // The view may have been destroyed before this load starts; the guarded pointer then reads
    // null.
    if (!view)
        co_return false;
    auto load = view->loadDir(n);
    co_return co_await std::move(load);
}

QCoro::Task<> aliAutoCd(QString name)
{
    QPointer<AliDriveFolderList> v = snvAutoFindVisible<AliDriveFolderList>(u"aliDriveFolderList"_s);
    MyDirPtr next;
    // Only rows already in the list are searched, and with two folders of the same name the last
    // one wins.
    if (v)
        for (const MyDirPtr &n : v->dirCtrl()->list)
            if (n->isDir() && n->name == name)
                next = n;
    if (!next) {
        ShellAutomation_c::say(u"alidrive-folder missing"_s);
        co_return;
    }
    QPointer<AliDriveFolderList> view = v;
    MyDirList::Loader source = [view](MyDirPtr n) { return aliAutoLoad(view, std::move(n)); };
    auto push = v->pushFolderRoute(next, MyDirList::defLoader(v.data(), source));
    co_await std::move(push);
    snvAutoSayFolderList(u"alidrive"_s, v);
}

void aliAutoTap(const QString &name)
{
    snvAutoTapFolderEntry(snvAutoFindVisible<AliDriveFolderList>(u"aliDriveFolderList"_s), u"alidrive"_s, name);
}

void aliAutoCommand(const QString &rest)
{
    // "cd My Songs" gives the verb "cd" and the argument "My Songs", so names may contain spaces.
    const QString verb = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString arg = rest.section(u' ', 1, -1, QString::SectionSkipEmpty);
    if (verb == u"setting"_s) {
        snvDetach(aliAutoSetting(), "AliDriveAutomation.setting");
    } else if (verb == u"bind"_s) {
        AliDriveSettingPage *p = aliAutoSettingPage();
        if (!p) {
            ShellAutomation_c::say(u"alidrive-bind none"_s);
            return;
        }
        // The answer below reports the start only; nothing here waits for the login.
        snvDetach(p->showQrcode(), "AliDriveAutomation.bind");
        ShellAutomation_c::say(u"alidrive-bind started"_s);
    } else if (verb == u"account"_s) {
        AliDriveSettingPage *p = aliAutoSettingPage();
        if (!p) {
            ShellAutomation_c::say(u"alidrive-account none"_s);
            return;
        }
        // One arg call fills all five places in a single pass, so a "%2" inside the user name
        // stays plain text.
        ShellAutomation_c::say(u"alidrive-account bound=%1 name=%2 backup=%3 resource=%4 qr=%5"_s.arg(
            QString::number(p->isBound() ? 1 : 0), p->userInfo ? p->userInfo->name : QString(),
            QString::number(p->userInfo && p->userInfo->backup_drive_id ? 1 : 0),
            QString::number(p->userInfo && p->userInfo->resource_drive_id ? 1 : 0), QString::number(p->qrOpen ? 1 : 0)));
    } else if (verb == u"open"_s) {
        snvDetach(aliAutoOpen(arg), "AliDriveAutomation.open");
    } else if (verb == u"cd"_s) {
        snvDetach(aliAutoCd(arg), "AliDriveAutomation.cd");
    } else if (verb == u"tap"_s) {
        aliAutoTap(arg);
    } else {
        ShellAutomation_c::say(u"alidrive-unknown"_s);
    }
}

} // namespace

void AliDriveAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"alidrive"_s, &aliAutoCommand);
}
