#include "core/app_modules.h"
#include "core/system/probe_worker_client.h"
#include "shell/process_entry.h"

#include <QApplication>

#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The worker mode runs the worker's own executable beside this one: libavformat and its codec
// libraries stay out of the program's process.
int runProbeWorkerBeside()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 127;
    std::string path(self, size_t(n));
    path = path.substr(0, path.rfind('/') + 1) + "sonvia-probeworker";
    char *const args[] = {path.data(), nullptr};
    execv(path.c_str(), args);
    return 127;
}

} // namespace

int main(int argc, char *argv[])
{
    // The probe worker runs before (and without) anything of the application.
    if (argc >= 2 && std::strcmp(argv[1], "probeworker") == 0)
        return runProbeWorkerBeside();
    // Two malloc arenas: each pool thread (cover pictures, probe answers, folder listings) would
    // otherwise grow an arena of its own and keep what it freed (a quarter of a scan's peak).
    mallopt(M_ARENA_MAX, 2);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sonvia"));
    // The worker's own small executable beside this one.
    SnvProbeWorker_c::to().setCommand(QApplication::applicationDirPath() + QStringLiteral("/sonvia-probeworker"), {});
    snvInstallAllModules();
    return ProcessEntry_c::run(QApplication::arguments().mid(1));
}
