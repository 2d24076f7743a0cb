#pragma once
// BilibiliSetting, the page "/plugins/bilibiliSetting": the video-site account bound to the user's
// account by QR code (the login token lives in the account record on the maker's server), its
// unbinding, the search and import entries, and the links to the premium page and the main site.
// BiliQrLogin_c is the QR sheet's state with its 2-second status loop.

#ifndef Q_MOC_RUN
#include "bilibili/bili_records.h"
#endif
#include "account/drive_setting_frame.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class BiliQrLogin_c : public QObject
{
    Q_OBJECT
public:
    enum class _QrcodeLoginState_e { WaitGetQrCode, WaitScan, WaitConfirm, Finish };

    _QrcodeLoginState_e state = _QrcodeLoginState_e::WaitGetQrCode;
    QString qrcodeText;
    std::optional<QString> qrcodeKey;
    QString statusText;
    // Runs once a login was stored (the page reloads its account; not awaited).
    std::function<void()> onBound;
    // Closes the sheet (the loop's end after a confirmed login).
    std::function<void()> closeSheet;

    // The loop: turns until Finish, waiting pollInterval() after each turn that does not end it.
    QCoro::Task<> run();
    // One turn (tests drive it step by step).
    QCoro::Task<> pass();
    static std::chrono::milliseconds &pollInterval(); // 2 s

signals:
    void changed();
};

class BilibiliSetting : public DriveSettingPage
{
    Q_OBJECT
public:
    // The bound account as last read (none: not bound, or the look-up failed).
    std::optional<BiliUserInfo_c> userInfo;
    // The login of the open QR sheet (none while no sheet is open).
    QPointer<BiliQrLogin_c> qrLogin;

    static QWidget *build();
    // The page object of a page widget made by build() (tests, automation).
    static BilibiliSetting *of(QWidget *page);

    // Reloads the account value (with the client's error toasts).
    QCoro::Task<> getBiliUserInfo();
    // The QR binding sheet (done when it closes).
    QCoro::Task<> showQrcode();
    // The unbind alert's confirm: no token on the server, the account value reloaded.
    QCoro::Task<> unbind();
    // Whether the user's account record holds a video-site token.
    static bool hasToken();
    bool isBound() const override;
    // The account block's text for an account value.
    static QString accountText(const std::optional<BiliUserInfo_c> &info);

    QWidget *buildInfo() override;
    // The function block (left column).
    QWidget *buildSetting() override;
    // The premium and support blocks (right column, last in one column).
    QWidget *buildSide() override;
    static QWidget *buildFunc();
    static QWidget *buildVip();
    static QWidget *buildSupport();
    // The QR sheet's body over its login state.
    static QWidget *buildQrBody(BiliQrLogin_c *login);

    // The premium-membership page the premium block opens.
    static QString &vipUrl();
};
