#pragma once
// "/user/reset/name": changes the signed-in user's name; closes with the result true.

#include "account/account_form_bits.h"
#include "kit/inputs.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class ResetUserNamePage : public QWidget
{
    Q_OBJECT
public:
    explicit ResetUserNamePage(QWidget *parent = nullptr);
    static QString errorText(); // the field's error text

    MyTextHolder name;
    AccountBusy_c busy;

    QCoro::Task<> resetUserNameDo();
    QCoro::Task<> resetUserNameTap();
};
