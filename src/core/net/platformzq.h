#pragma once
// The platform's name for reports (client information) and for display.

#include <QString>

class Platformzq_c
{
public:
    static QString currentPlatformName() { return QStringLiteral("linux"); }
    static QString currentPlatformName_CN() { return QStringLiteral("Linux"); }
};
