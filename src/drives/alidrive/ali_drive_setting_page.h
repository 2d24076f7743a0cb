#pragma once
// The page "/plugins/aliDrive/setting": the bound AliDrive account (avatar, name, membership),
// binding by QR code, unbinding, the file lists of the account's two drives and the two AliDrive
// options. Also OutDriveUserIcon, the drive setting pages' avatar view.

#include "drives/alidrive/ali_drive_plugin.h"

#include <QImage>
#include "drives/drive_setting_page_view.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class OutDriveUserIcon : public QWidget
{
    Q_OBJECT
public:
    explicit OutDriveUserIcon(MySrcImage_c image, QWidget *parent = nullptr);
    const MySrcImage_c image;
};

enum class _QrcodeLoginState_e { WaitGetQrCode, WaitScan, WaitConfirm, Finish };

// The QR login sheet's state and its poll loop.
class AliDriveQrLogin_c : public QObject
{
    Q_OBJECT
public:
    _QrcodeLoginState_e state = _QrcodeLoginState_e::WaitGetQrCode;
    QString qrcodeUrl;
    std::optional<QString> sid;
    QString statusText;
    // Runs once a login bound a token (the page reloads its account).
    std::function<void()> onBound;
    // Closes the sheet (the loop's end after a login).
    std::function<void()> closeSheet;

    // The loop: passes until Finish, waiting `pollInterval` after each.
    QCoro::Task<> run();
    // One pass (tests drive it step by step).
    QCoro::Task<> pass();
    static std::chrono::milliseconds &pollInterval(); // 2 s

signals:
    void changed();
};

class AliDriveSettingPage : public DriveSettingPage
{
    Q_OBJECT
public:
    std::optional<AliDriveUserInfo_c> userInfo;
    std::optional<QString> identityText;

    static QWidget *build();
    // The page object of a page widget built by build() (tests, automation).
    static AliDriveSettingPage *of(QWidget *page);

    QCoro::Task<> getDriveUserInfo(bool doErrTip = true);
    QCoro::Task<> showQrcode();
    // The unbind alert's confirm: no token on the server, no record shown.
    QCoro::Task<> unbind();
    bool isBound() const override;

    QWidget *buildInfo() override;
    QWidget *buildBtnToFileList() override;
    QWidget *buildSetting() override;
    // "超级会员 • 有三方权益" and the like.
    static QString identityOf(const AliDriveVipInfo_c &vip);
    // The sheet "阿里云盘会员优惠".
    static QCoro::Task<> showVipOffer();
    // The QR sheet's content over its state.
    static QWidget *buildQrBody(AliDriveQrLogin_c *login);
};
