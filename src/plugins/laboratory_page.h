#pragma once
// The laboratory page ("/plugins/lab"): a read-only explanation of the features being tried out,
// nine rows without controls or actions.

#include "kit/setting_rows.h"

#include <QList>

class QWidget;

class LaboratoryPage
{
public:
    static QWidget *build();
    // The nine rows, in their fixed order.
    static QList<MySettingListItemData_c> rows();
};
