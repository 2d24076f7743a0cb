#pragma once
// The interface settings page ("/setting/ui"): language, immersion, window and cover options,
// list layout, the start page, the close button, and the lists of links and shortcuts.

#include "kit/setting_rows.h"
#include "shell/page_views.h"

class UISettingPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit UISettingPage(QWidget *parent = nullptr);
    static QWidget *buildSelectAnimatedBlock();
    static QList<MySettingListItemData_c> firstRows();
    static QList<MySettingListItemData_c> secondRows();
    static MySettingListItemData_c create_fullScreen();
    static QString animatedLevelDepict(MyAnimatedLevel_e level);
    static QList<MySettingListItemData_c> appLinkInfoRows();
    static QList<MySettingListItemData_c> shortcutInfoRows();
};
