#include "account/server_admin_install.h"

#include "account/app_download_page.h"
#include "account/app_version_type.h"
#include "account/server_manage_pages.h"
#include "core/detached_task.h"
#include "kit/setting_rows.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> adminAutoMenu()
{
    SnvRoute_c::open(u"/serverManage"_s);
    for (int i = 0; i < 100; ++i) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        ServerManage *page = snvAutoFindVisible<ServerManage>();
        if (!page)
            continue;
        if (page->findChild<QWidget *>(u"serverAdminOnly"_s)) {
            ShellAutomation_c::say(u"admin-menu denied"_s);
            co_return;
        }
        if (auto *list = page->findChild<MySettingList *>(u"serverManageList"_s)) {
            QStringList titles;
            for (const MySettingListItemData_c &row : list->rows)
                titles << row.title;
            ShellAutomation_c::say(u"admin-menu rows=%1 titles=%2"_s.arg(titles.size()).arg(titles.join(u',')));
            co_return;
        }
    }
    ShellAutomation_c::say(u"admin-menu none"_s);
}

QCoro::Task<> adminAutoDownload()
{
    SnvRoute_c::open(u"/serverManage/app/download"_s);
    for (int i = 0; i < 200; ++i) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        AppDownloadPage *page = snvAutoFindVisible<AppDownloadPage>();
        if (!page || page->listCtrl->isAllShimmer)
            continue;
        QStringList names;
        for (const ProcedureUpdateEntity_c &rel : page->listCtrl->list) {
            QString holder;
            names << MyAppVersionType_c::getShowName(rel.type, MyAppBranchType_c::fromString(rel.branch), holder).trimmed();
        }
        ShellAutomation_c::say(u"admin-download releases=%1 names=%2"_s.arg(names.size()).arg(names.join(u',')));
        co_return;
    }
    ShellAutomation_c::say(u"admin-download none"_s);
}

} // namespace

void installServerAdmin()
{
    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/serverManage"_s, B([](const QVariant &) { return new ServerManage(); }));
    SnvRoute_c::registerPage(u"/serverManage/app/version"_s, B([](const QVariant &) { return new ServerAppVersionPage(); }));
    SnvRoute_c::registerPage(u"/serverManage/app/download"_s, B([](const QVariant &) { return new AppDownloadPage(); }));
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"admin"_s, [](const QString &rest) {
        const QString verb = rest.trimmed();
        if (verb == u"menu"_s)
            snvDetach(adminAutoMenu(), "AdminAutomation.menu");
        else if (verb == u"download"_s)
            snvDetach(adminAutoDownload(), "AdminAutomation.download");
        else
            ShellAutomation_c::say(u"admin unknown "_s + rest);
    });
}
