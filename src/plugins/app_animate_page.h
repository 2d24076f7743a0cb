#pragma once
// The app animation plugin's page ("/plugins/appAnimate"): the animation level block, the
// scrolling lyric's line-change animation, the portrait play page's lyric form and the mini
// lyric's scale. Every control changes PluginsStore::appAnimateConfig in place and then calls
// PluginsStore::setAppAnimateConfig, which notifies and writes row 1230010.

#include "kit/setting_rows.h"

#include <optional>

class QWidget;

class AppAnimatePage
{
public:
    static QWidget *build();
    static MySettingListItemData_c createScrollLyricAnimateType();
    static MySettingListItemData_c createMiniLyricType();
    // The titled card with the 0.1..1.0 stepper (0.7 while unset; its value button unsets it).
    static QWidget *buildMiniLyricScale();
    static QWidget *buildSettinglist();
    // What the stepper stores for a step's answer: the value to two decimals, or none.
    static std::optional<double> scaleFromStep(std::optional<double> v);
};
