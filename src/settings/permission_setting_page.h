#pragma once
// The permission page ("/setting/systemPermission"): the system permissions the program uses, each
// explained, with a request for those that can be asked for; and the storage checks other
// modules run before they touch files. On the desktop every request is granted at once.

#include "shell/page_frame.h"

#include <QPointer>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class MySettingList;
class MySettingListItemData_c;
class QTimer;

class PermissionSettingPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit PermissionSettingPage(QWidget *parent = nullptr);

    // The storage check of the library scan: a refusal answers false; otherwise two more requests
    // and the last one's answer.
    static QCoro::Task<bool> requiredNormalStoragePermission();
    // The storage check of file and folder access: a refusal answers false; otherwise one more
    // request and its answer.
    static QCoro::Task<bool> requiredExtStoragePermission();
    // The file row: four storage requests, a toast with the count granted, and an offer to open
    // the system settings when some were refused.
    static QCoro::Task<> requestStoragePremission();
    // Refreshes the rows (on the next loop turn).
    void flushState();
    // How many refreshes ran.
    int flushCount() const { return m_flushCount; }

    static QList<MySettingListItemData_c> rows();
    MySettingList *list() const { return m_list; }
    QTimer *flushTimer() const { return m_flushTimer; }

    // What a request asks (SettingStore::requestPermission unless a test sets another):
    // (permission, doErrTip, openAppSetting) -> granted.
    static inline std::function<QCoro::Task<bool>(QString, bool, bool)> requestPermission;
    static QCoro::Task<bool> ask(QString permission, bool openAppSetting = false);

private:
    MySettingList *m_list = nullptr;
    QTimer *m_flushTimer = nullptr;
    int m_flushCount = 0;
};
