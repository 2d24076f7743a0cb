#include "core/app_modules.h"
#include "core/system/probe_worker_client.h"
#include "probeworker/probe_worker.h"
#include "shell/process_entry.h"

#include <QApplication>
#include <QFileInfo>

#include <malloc.h>

int main(int argc, char *argv[])
{
    // The probe worker runs before (and without) anything of the application.
    if (snvIsProbeWorker(argc, argv))
        return snvRunProbeWorker();
    // Two malloc arenas: each pool thread (cover pictures, probe answers, folder listings) would
    // otherwise grow an arena of its own and keep what it freed (a quarter of a scan's peak).
    mallopt(M_ARENA_MAX, 2);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sonvia"));
    // The worker's own small executable beside this one, else this one in its worker mode.
    const QFileInfo worker(QApplication::applicationDirPath() + QStringLiteral("/sonvia-probeworker"));
    if (worker.isFile() && worker.isExecutable())
        SnvProbeWorker_c::to().setCommand(worker.absoluteFilePath(), {});
    else
        SnvProbeWorker_c::to().setCommand(QApplication::applicationFilePath(), {QStringLiteral("probeworker")});
    snvInstallAllModules();
    return ProcessEntry_c::run(QApplication::arguments().mid(1));
}
