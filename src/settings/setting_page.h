#pragma once
// The settings index ("/setting"): one card of rows, each opening a settings page by its route.

#include "kit/setting_rows.h"
#include "shell/page_frame.h"

#include <QList>

class SettingPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit SettingPage(QWidget *parent = nullptr);
    // The rows in their fixed order; none depends on a condition.
    static QList<MySettingListItemData_c> rows();
    MySettingList *list() const { return m_list; }

private:
    MySettingList *m_list;
};
