#pragma once
// The page "/plugins/115Drive/setting": the bound 115 account (avatar, name, level, space),
// binding by the device-code QR login, unbinding, the file list and the two 115 switches. Also the
// QR login sheet's state with its status poll.

#include "drives/drive115/drive115_plugin.h"
#include "drives/drive_setting_page_view.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

enum class _QrcodeState_e { WaitGetQrCode, LoadingQrcode, WaitScan, WaitConfirm, Finish };

// One opening of the QR login sheet: its state and its poll loop.
class Drive115QrLogin_c : public QObject
{
    Q_OBJECT
public:
    std::optional<QString> uid;
    std::optional<qint64> time;
    std::optional<QString> sign;
    QString qrText;
    QString statusText;
    _QrcodeState_e state = _QrcodeState_e::LoadingQrcode;
    bool sheetClosed = false;
    // Status polls in a row that got no answer.
    int failedPolls = 0;
    // Runs once a login stored its token (the page reads the account again).
    std::function<void()> onBound;
    // Closes the sheet (after a binding).
    std::function<void()> closeSheet;

    QCoro::Task<> createQrcode();
    void clearQrcode();
    QCoro::Task<> reloadQrcode();
    // The poll: a pass, then `pollInterval`, until Finish.
    QCoro::Task<> run();
    // One pass; true when the loop ends.
    QCoro::Task<bool> pass();
    static std::chrono::milliseconds &pollInterval(); // 2 s

signals:
    void changed();

private:
    QCoro::Task<> bind(QString uid);
};

class Drive115SettingPage : public DriveSettingPage
{
    Q_OBJECT
public:
    std::optional<Drive115UserInfo_c> userInfo;

    static QWidget *build();
    // The page object of a page widget built by build() (tests, automation).
    static Drive115SettingPage *of(QWidget *page);
    // The QR sheet open now, if any (tests, automation).
    static Drive115QrLogin_c *openLogin();

    QCoro::Task<> getDriveUserInfo(bool doErrTip = true);
    QCoro::Task<> showQrcode();
    // The unbind alert's confirm: an empty token on the server, no account shown.
    QCoro::Task<> unbind();
    bool isBound() const override;

    QWidget *buildInfo() override;
    QWidget *buildBtnToFileList() override;
    QWidget *buildSetting() override;
    // The QR sheet's content over its state.
    static QWidget *buildQrBody(Drive115QrLogin_c *login);
    // "『level』\n已用used/共total".
    static QString spaceText(const Drive115UserInfo_c &info);
};
