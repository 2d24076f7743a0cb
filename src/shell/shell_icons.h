#pragma once
// Names of the shell's own icons for the kit's icon views (packaged under ":/shell/icons").

#include <QString>

inline QString shellIcon(const QString &name)
{
    // The kit resolves names against its own icon folder.
    return QStringLiteral("../../shell/icons/") + name;
}
