#pragma once
// The theme page ("/setting/theme"): how light and night alternate and when, the now-playing
// background, night dimming of images, and the custom background images of both themes.

#include "kit/setting_rows.h"
#include "shell/page_views.h"

#include <QTime>

class ThemeSettingPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit ThemeSettingPage(QWidget *parent = nullptr);
    static QWidget *buildModelSelect();
    static QWidget *buildList();
    // The now-playing background kind row (also on the weather background page).
    static MySettingListItemData_c createMusicWarpBackSelect();
    static QWidget *buildSunSelect();
    static QWidget *buildNightSelect();
    static QString modelExplanation(MyThemeUseModel_e m);
    // The four background slots by (night, now-playing).
    static QString slotFileName(bool night, bool musicWarp);
    // The time sheet; confirming stores the picked time.
    static QCoro::Task<> showTimeSheet(bool night);
    // Picks a local picture, crops it to the window's ratio and stores it in the slot.
    static QCoro::Task<> chooseBackground(bool night, bool musicWarp);
    // Puts a new picture file into the slot: none and a rebuild first, the new one 500 ms later.
    static QCoro::Task<> applyBackground(bool night, bool musicWarp, QString path);
};
