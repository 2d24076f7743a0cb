#include "kit/popup/kit_app_hooks.h"

#include "kit/popup/my_popup.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

void MyKitAppHooks_c::showEasyToast(const QString &text)
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { MyPopup::showEasyToast(text); }, Qt::QueuedConnection);
        return;
    }
    MyPopup::showEasyToast(text);
}
