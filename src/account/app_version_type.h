#pragma once
// Display names and system requirements of the client platforms and branches.

#include "shell/update_entities.h"

#include <QString>

class MyAppVersionType_c
{
public:
    // "android" -> "安卓", "ios" -> "IPhone", "windows", "macos", "linux"; else the empty text.
    static QString getSystemViewName(const QString &type);
    // The name shown for a download (system name, a blank, the edition suffix); the system
    // requirement goes into `holder` (left as it was for an unknown type).
    static QString getShowName(const QString &type, MyAppBranchType_e branch, QString &holder);
    // The platform picture of the download list (a packaged resource).
    static QString platformPicture(const QString &type);
};
