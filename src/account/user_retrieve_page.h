#pragma once
// "/user/retrieve": sets a new password, proven by a code mailed to the bound address; works
// signed out, and signs in with the account of that address.

#include "account/account_form_bits.h"
#include "kit/inputs.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class UserRetrieve : public QWidget
{
    Q_OBJECT
public:
    explicit UserRetrieve(QWidget *parent = nullptr);

    MyTextHolder email;
    MyTextHolder code = std::make_shared<QString>();
    MyTextHolder newPasswd = std::make_shared<QString>();
    std::shared_ptr<AccountEmailCode_c> codeState = std::make_shared<AccountEmailCode_c>();
    AccountBusy_c busy;

    QCoro::Task<> getRetrieveEmailCode();
    QCoro::Task<> setPasswdDo();
    QCoro::Task<> setPasswdTap();
};
