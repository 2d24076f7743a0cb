#pragma once
// Pieces the account form pages share: the e-mail code button with its countdown, link lines,
// the maker's help and document pages, and the guarded run of a form's confirm action.
//
//   auto code = std::make_shared<AccountEmailCode_c>();
//   row->addWidget(accountCodeButton(code, [=] { snvDetach(LoginPage::cGetEmailCode(code, *email), "..."); }));

#include "kit/inputs.h"
#include "kit/rx_obj.h"

#include <QString>
#include <QWidget>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QTimer;

// The state of one page's "获取验证码" button: enabled, the seconds left and the 1-second timer.
// The timer belongs to the state, so it cannot outlive what it counts down.
class AccountEmailCode_c
{
public:
    AccountEmailCode_c();
    ~AccountEmailCode_c();
    MyRxObj_c<bool> enabled{true};
    MyRxObj_c<int> countdown{60};
    std::unique_ptr<QTimer> timer;

    bool isEnabled() const { return enabled.value().value_or(true); }
    int secondsLeft() const { return countdown.value().value_or(0); }
    // Counts down from `seconds`, one a second, and enables the button when it falls below 1.
    static void startCountdown(const std::shared_ptr<AccountEmailCode_c> &state, qint64 seconds);
};

// The loader of a code: the seconds to wait before the next request, or nothing (none was sent).
using AccountCodeLoader = std::function<QCoro::Task<std::optional<qint64>>(QString email)>;

// The shared code request: address check (toast "邮箱格式不正确"), only while enabled, disable,
// await the loader; nothing back enables again, a number starts the countdown.
QCoro::Task<> accountRequestEmailCode(std::shared_ptr<AccountEmailCode_c> state, QString email, AccountCodeLoader loader);

// The content-style button: "获取验证码" running `onTap` while enabled, "<n> 秒" without action
// while disabled; it redraws itself when the state changes.
QWidget *accountCodeButton(const std::shared_ptr<AccountEmailCode_c> &state, std::function<void()> onTap);

// A line of text in the link colour with a hand cursor (small: in the secondary text size).
QWidget *accountLink(const QString &text, std::function<void()> onTap, const QString &objectName = {}, bool small = false);

// The help and document pages shipped with the program (a setting of the build).
struct AccountSite_c
{
    static QUrl site;
    static QUrl page(const QString &path) { return site.resolved(QUrl(path)); }
    static QUrl reciveEmailCodeHelp() { return page(QStringLiteral("/help/user/reciveEmailCode/")); }
    static QUrl zqcodeSignHelp() { return page(QStringLiteral("/help/user/zqcodeSign/")); }
    static QUrl userAgreement() { return page(QStringLiteral("/about/userAgreement/")); }
    static QUrl privacyPolicy() { return page(QStringLiteral("/about/privacyPolicy/")); }
};

// The busy flag of a form: a run of `action` while the flag is clear, setting it meanwhile (a
// second run during the first is ignored).
class AccountBusy_c
{
public:
    std::shared_ptr<MyRxObj_c<bool>> flag = std::make_shared<MyRxObj_c<bool>>(false);
    bool isBusy() const { return flag->value().value_or(false); }
    static QCoro::Task<> guarded(std::shared_ptr<MyRxObj_c<bool>> flag, std::function<QCoro::Task<>()> action);
};

// The "使用帮助" button that opens the device-code help page.
QWidget *accountZqcodeHelpButton();

// A box that runs `onEnter` when Return or Enter reaches it from a field inside.
class AccountEnterBox : public QWidget
{
    Q_OBJECT
public:
    AccountEnterBox(QWidget *child, std::function<void()> onEnter, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::function<void()> m_onEnter;
};

// ---- fields and frames of the account forms
inline const QString kAccountPasswdErr = QStringLiteral("限制8 ~ 20个字符,仅限数字、字母和. _");
// The page frame with its title around the views in one scrolling list.
QWidget *accountFormPage(const QString &title, QList<QWidget *> views);
// The e-mail field (label "邮箱", error "邮箱格式不正确", autofill "email").
QWidget *accountEmailInput(const MyTextHolder &value, std::function<void()> onEnter = {});
// The code field (label "邮箱验证码", error "验证码格式不正确") beside the code button.
QWidget *accountCodeRow(const MyTextHolder &value, const std::shared_ptr<AccountEmailCode_c> &state,
                        std::function<void()> onCodeTap, std::function<void()> onEnter = {});
// A masked password field with its show and hide switch, pattern UserStore::reg_passwd.
QWidget *accountPasswdInput(const MyTextHolder &value, const QString &label, const QString &autofill,
                            std::function<void()> onEnter = {});
// The full-width confirm button with the busy flag as its loading flag.
QWidget *accountConfirmBtn(const QString &text, std::shared_ptr<MyRxObj_c<bool>> busy,
                           std::function<QCoro::Task<>()> action, const QString &objectName);
// A column of views.
QWidget *accountColumn(const QList<QWidget *> &views, double gapUnits = 0);

// A text of several lines that keeps the height its width needs (the layouts of the cards around it
// ask only for a size hint).
QWidget *accountWrapText(const QString &text, bool main = false, const QString &objectName = {});
