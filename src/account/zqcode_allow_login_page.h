#pragma once
// "/user/zqcode/allowLogin": on a signed-in device the user types the code another device shows,
// checks the account and the asking device, and allows the sign-in there.

#include "account/user_entity.h"
#include "kit/inputs.h"
#include "kit/rx_obj.h"

#include <QRegularExpression>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class ZqcodeAllowLoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit ZqcodeAllowLoginPage(QWidget *parent = nullptr);

    static const QRegularExpression &codePattern(); // "^[0-9a-zA-Z]{4,}$"

    MyRxObj_c<LoginZQCodeInfo_c> target;
    MyTextHolder code = std::make_shared<QString>();
    std::shared_ptr<MyRxObj_c<bool>> busy = std::make_shared<MyRxObj_c<bool>>(false);

    QCoro::Task<> onGetInfo();
    QCoro::Task<> onAllowLogin();
    void reenterCode() { target.setValue(std::nullopt); }

private:
    QWidget *buildBody();
    QWidget *buildInputView();
    QWidget *buildConfirmView();
};
