#pragma once
// The now-playing menu that the control bar's menu button opens.

#include <qcoro/qcorotask.h>

#include <QList>

class MySettingListItemData_c;

class _BuildMusicWarpCtrlBarContent
{
public:
    // The rows of the menu, in order (built each time it opens).
    static QList<MySettingListItemData_c> menuRows();
    static QCoro::Task<> onMenuTap();
};
