#pragma once
// The side drawer of the main tabs: the signed-in user, the overlay and full-screen switches, the
// sleep timer, help, about and exit, and at its foot all settings and night mode. The user header
// of the home page (_BuildUserInfo) is the drawer's user row in a larger form.

#include "kit/setting_rows.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class MainDrawer : public QWidget
{
    Q_OBJECT
public:
    explicit MainDrawer(QWidget *parent = nullptr);
    static QList<MySettingListItemData_c> &settingList();
    static MySettingListItemData_c buildLyricOverlay();
    static QCoro::Task<> onLyricBarrageTap();
    static QCoro::Task<> alertExitApp();
    // The name column: the user's name or "游客", "UID: <id>" or "点击登录账号".
    static QWidget *buildNameColumn();
    // The clean-on-exit choice's description.
    static QString cleanDescription(int choice);

protected:
    // The page background under the drawer's blocks (it slides over the tabs).
    void paintEvent(QPaintEvent *) override;
};

// The home page's user header.
class BuildUserInfo : public QWidget
{
    Q_OBJECT
public:
    explicit BuildUserInfo(QWidget *parent = nullptr);
};
