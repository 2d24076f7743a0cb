/*
 * Shows a QR login in a bottom sheet and winds it down afterwards; weak pointers to the sheet's
 * body and to the login make a late close or delete harmless once they are gone.
 */
#include "drives/drive_qr_login.h"

#include "kit/popup/my_popup.h"

#include <QLayout>
#include <QTimer>

using namespace Qt::StringLiterals;

void driveClearLayout(QLayout *lay)
{
    // takeAt gives up ownership of the item, so it is deleted here. Its widget goes through
    // deleteLater, as it may still be handling an event.
    while (QLayoutItem *item = lay->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
}

QCoro::Task<> driveQrSheet(QString depict, std::function<QWidget *()> body, std::function<void()> &closeSheet)
{
    auto shown = std::make_shared<QPointer<QWidget>>();
    closeSheet = [shown] {
        // Closes only when the top modal is the body or contains it, so another popup opened above
        // it stays.
        if (*shown && MyPopup::topModal() && (MyPopup::topModal() == *shown || MyPopup::topModal()->isAncestorOf(*shown)))
            MyPopup::closeTop();
    };
    MyBottomSheetOptions_c o;
    o.depict = depict;
    o.enableCloseByNotBtn = false; // its close button only
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(
        [body, shown]() -> QWidget * {
            QWidget *w = body();
            *shown = w;
            return w;
        },
        u"扫码登录"_s, o);
    co_await std::move(sheet);
}

void driveRetireLogin(QPointer<QObject> login)
{
    if (!login)
        return;
    // With `login` as its context the timer is dropped if the object dies earlier.
    QTimer::singleShot(std::chrono::seconds(60), login, [login] {
        if (login)
            login->deleteLater();
    });
}
