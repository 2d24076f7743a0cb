#include "core/app_modules.h"
#include "shell/process_entry.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sonvia"));
    snvInstallAllModules();
    return ProcessEntry_c::run(QApplication::arguments().mid(1));
}
