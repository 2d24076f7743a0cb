#pragma once
// The administration of the maker's server from inside the app, for the administrator account
// only: the menu of tasks ("/serverManage") and the release form ("/serverManage/app/version").
// Other users see a notice instead; the server checks the right on every call as well.

#include "kit/inputs.h"
#include "kit/rx_obj.h"
#include "kit/setting_rows.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

// The notice pages show to a user who is not the administrator.
QWidget *serverAdminOnlyNotice(const QString &title);

class ServerManage : public QWidget
{
    Q_OBJECT
public:
    explicit ServerManage(QWidget *parent = nullptr);
    // The menu's rows (icon, title, route).
    static QList<MySettingListItemData_c> rows();
};

class ServerAppVersionPage : public QWidget
{
    Q_OBJECT
public:
    explicit ServerAppVersionPage(QWidget *parent = nullptr);

    MyTextHolder name, version, versionStr, depict;
    MyTextHolder linkArm64, linkArm32, linkX64, linkIos, linkSpa4, linkWindows, linkMacos, linkLinux;
    MyTextHolder log;
    std::shared_ptr<MyRxObj_c<bool>> important = std::make_shared<MyRxObj_c<bool>>(true);
    std::shared_ptr<MyRxObj_c<bool>> necessary = std::make_shared<MyRxObj_c<bool>>(false);
    std::shared_ptr<MyRxObj_c<bool>> busy = std::make_shared<MyRxObj_c<bool>>(false);

    // Publishes one release per platform and branch whose link is filled in; stops at the first
    // refusal.
    QCoro::Task<> doAddVersion();
    // Opens a non-empty http(s) link in the browser; an empty link does nothing.
    static void _checkLink(const QString &link);
    // " 验证 ": the eight links in their order.
    void checkLinks();
};
