#pragma once
// Names of the setting pages' own icons for the kit's icon views (packaged under
// ":/settings/icons"); icons the kit holds are named directly.

#include <QString>

inline QString settingsIcon(const QString &name)
{
    // The kit resolves names against its own icon folder.
    return QStringLiteral("../../settings/icons/") + name;
}
