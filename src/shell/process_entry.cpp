#include "shell/process_entry.h"

#include "shell/app_links.h"

#include "core/detached_task.h"
#include "core/my_global_store_base.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "shell/app_state.h"
#include "shell/automation.h"
#include "shell/global_store.h"
#include "shell/shell_asks.h"

#include <QApplication>
#include <QDir>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

bool ProcessEntry_c::isOverlayProcess(const QStringList &args) { return args.contains(u"overlayzq"_s); }

int ProcessEntry_c::run(const QStringList &given)
{
    const bool overlay = isOverlayProcess(given);
    // The main process's arguments name what to play as the launch saw it: relative paths are
    // taken against the launch's working folder, once, before anything keeps or hands them over.
    const QStringList args = overlay ? given : SnvAppLinks_c::resolveLaunchArgs(given, QDir::currentPath());
    GlobalStore::appArg = args;
    QStringList links;
    SnvAppLinks_c::splitArgs(args, &links, nullptr);
    if (!links.isEmpty())
        SnvAppLinks_c::setStartLink(QUrl(links.first()));
    GlobalStore::initAppRuntime();
    // The picture folders, fixed once per process.
    MySvg::setSvgBaseDir(u":/kit/icons"_s);
    MySvgImage::setSvgImgBaseDir(u":/kit/icons/img"_s);
    MyKit_c::init();
    QApplication::setQuitOnLastWindowClosed(false);
    if (overlay)
        return ShellAsks::overlayMain(args);
    ShellAutomation_c::start();
    snvDetach(runMain(args), "runMain");
    return QApplication::exec();
}
