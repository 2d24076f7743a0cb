#pragma once
// The LAN settings page ("/plugins/lanServer/setting"): the name other devices see, who may control
// this device, whether it shares its songs, and when the LAN notification shows. Every change goes
// to the LAN settings at once (settings row 1230009).

#include "shell/page_frame.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class MySettingList;
class MySettingListItemData_c;

class LanServerSettingPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit LanServerSettingPage(QWidget *parent = nullptr);

    static LanServerSettingPage *current();
    static QList<MySettingListItemData_c> items();
    MySettingList *list() const { return m_list; }

    // The error toast of a typed name (1 to 30 UTF-16 code units), none when it is accepted.
    static std::optional<QString> nameError(const QString &name);
    // The name row's flow: the text input page, then the accepted name is stored.
    static QCoro::Task<> editName();
    // The value texts at the right of the four rows, in row order.
    static QStringList valueTexts();

private:
    MySettingList *m_list = nullptr;
};
