#pragma once
// The page "/plugins/baidupan/setting": the bound Baidu Netdisk account (avatar, name, membership
// kind), binding through a sign-in in the web browser at the maker's server's login address,
// unbinding, the file-list button and the switch "读取外置歌词" (row 1230014).

#include "drives/baidupan/baidu_pan_netdisk.h"
#include "drives/drive_setting_page_view.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BaiduPanSettingPage : public DriveSettingPage
{
    Q_OBJECT
public:
    std::optional<BaiduPanUserInfo_c> userInfo;

    static QWidget *build();
    // The page object of a page widget built by build() (tests, automation).
    static BaiduPanSettingPage *of(QWidget *page);

    QCoro::Task<> getDriveUserInfo(bool doErrTip = true);
    QCoro::Task<> showBind();
    // The unbind alert's confirm: no token on the server, no account shown, no held clients.
    QCoro::Task<> unbind();
    // The second alert's confirm after the sign-in in the browser.
    QCoro::Task<> refreshAfterBind();
    bool isBound() const override;

    QWidget *buildInfo() override;
    QWidget *buildBtnToFileList() override;
    QWidget *buildSetting() override;
    // "普通用户", "会员", "超级会员" or "『未知』".
    static QString vipText(qint64 vipType);
};

// The page "/plugins/baidupan/list": the account's files from the root "/".
class BaiduPanListPage
{
public:
    static QWidget *build();
};
