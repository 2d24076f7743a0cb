#pragma once
// Plugins the user installed before the program starts: their rows in a home's database.

#include <QList>
#include <QString>

namespace sonvia::test {

struct InstalledPlugin
{
    int tag;
    QString name;
    int version = 1;
};

// Stores `plugins` as installed in the database of `home` (opened and closed again).
void appInstallPlugins(const QString &home, const QList<InstalledPlugin> &plugins);

} // namespace sonvia::test
