#pragma once
// The sign-in page ("/user/login"): e-mail code, device code and password, each on its own tab.
// Every successful sign-in closes the page; what follows a sign-in is the user store's work.
//
// The device code is polled every second while it is shown; the page's stop action sits in one
// process-wide slot meanwhile, which the route's dispose step runs (runStopSlot).

#include "account/account_form_bits.h"
#include "account/user_entity.h"
#include "kit/inputs.h"
#include "kit/rx_obj.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

enum class _LoginShowType { signByPasswd, signByEmail, signByCode };

class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    // ---- state (fresh for every opening)
    MyTextHolder account;
    MyTextHolder passwd = std::make_shared<QString>();
    MyTextHolder email = std::make_shared<QString>();
    MyTextHolder emailCode = std::make_shared<QString>();
    std::shared_ptr<MyRxObj_c<bool>> codeLoading = std::make_shared<MyRxObj_c<bool>>(false);
    MyRxObj_c<LoginZQCodeInfo_c> currentCode;
    MyRxObj_c<QString> codeTip;
    MyRxObj_c<_LoginShowType> showType{_LoginShowType::signByEmail};
    std::shared_ptr<AccountEmailCode_c> emailCodeState = std::make_shared<AccountEmailCode_c>();
    MyRxObj_c<bool> agreement{false};
    std::shared_ptr<MyRxObj_c<bool>> signingIn = std::make_shared<MyRxObj_c<bool>>(false);

    bool isSigningIn() const { return signingIn->value().value_or(false); }
    bool isAgreed() const { return agreement.value().value_or(false); }
    _LoginShowType shownTab() const { return showType.value().value_or(_LoginShowType::signByEmail); }
    bool isPolling() const { return m_pollTimer != nullptr; }
    // The code box's text: the whole code spaced, else the tip, else "正在获取...".
    QString codeBoxText() const;

    // The shared e-mail code action (also used by the account edit pages); without a loader it
    // asks UserStore::load_notCheckEmailCode and takes its first value.
    static QCoro::Task<> cGetEmailCode(std::shared_ptr<AccountEmailCode_c> state, QString email,
                                       AccountCodeLoader onLoadEmailCode = {});

    void showTab(_LoginShowType tab);
    QCoro::Task<> loadZQCode();
    void clearZQCodeTimer();
    void setZQCodeTip(const QString &text);
    QCoro::Task<> onSignUpDo();
    QCoro::Task<> onSignInDo();
    QCoro::Task<> onSignInTap();
    QCoro::Task<bool> assertAgreeUserAgreement();

    // The process-wide stop action of a live device code: runs it and empties the slot.
    static void runStopSlot();
    static bool hasStopSlot();

private:
    QWidget *buildColumnBody();
    QWidget *buildRowBody();
    QWidget *buildHeader();
    QWidget *buildAvatar();
    QWidget *buildTabs(bool lines);
    QWidget *buildForm();
    QWidget *buildEmailForm();
    QWidget *buildCodeForm();
    QWidget *buildPasswdForm();
    QWidget *buildAgreement();
    QWidget *buildLinks();
    QCoro::Task<> pollOnce(QString code, std::optional<QString> sign);
    QCoro::Task<> signInByCode(QString token, QString title);

    std::unique_ptr<QTimer> m_pollTimer;
    int m_emptyAnswers = 0;
    QList<std::function<void()>> m_tabRefresh;
};
