#pragma once
// "/user/bindEmail": binds an e-mail address to the account, proven by a mailed code.

#include "account/account_form_bits.h"
#include "kit/inputs.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class UserBindEmail : public QWidget
{
    Q_OBJECT
public:
    explicit UserBindEmail(QWidget *parent = nullptr);

    MyTextHolder email = std::make_shared<QString>();
    MyTextHolder code = std::make_shared<QString>();
    std::shared_ptr<AccountEmailCode_c> codeState = std::make_shared<AccountEmailCode_c>();
    AccountBusy_c busy;

    QCoro::Task<> onBindEmailDo();
    QCoro::Task<> onBindEmailTap();
};
