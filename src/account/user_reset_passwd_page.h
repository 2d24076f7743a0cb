#pragma once
// "/user/resetPasswd": changes the password, knowing the old one.

#include "account/account_form_bits.h"
#include "kit/inputs.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class UserResetPasswd : public QWidget
{
    Q_OBJECT
public:
    explicit UserResetPasswd(QWidget *parent = nullptr);

    MyTextHolder oldPasswd = std::make_shared<QString>();
    MyTextHolder newPasswd = std::make_shared<QString>();
    AccountBusy_c busy;

    QCoro::Task<> resetPasswdDo();
    QCoro::Task<> resetPasswdTap();
};
