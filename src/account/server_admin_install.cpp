#include "account/server_admin_install.h"

#include "account/app_download_page.h"
#include "account/server_manage_pages.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

void installServerAdmin()
{
    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/serverManage"_s, B([](const QVariant &) { return new ServerManage(); }));
    SnvRoute_c::registerPage(u"/serverManage/app/version"_s, B([](const QVariant &) { return new ServerAppVersionPage(); }));
    SnvRoute_c::registerPage(u"/serverManage/app/download"_s, B([](const QVariant &) { return new AppDownloadPage(); }));
}
