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
#include <QFontDatabase>

#include <qcoro/qcorotask.h>

#include <thread>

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
    // The font database is filled (fontconfig's configuration read, the fonts listed) on a thread
    // of its own while the start waits on the single-instance check and the stores: the window's
    // first text finds it filled instead of filling it.
    std::thread fonts([] { QFontDatabase::families(); });
    snvDetach(runMain(args), "runMain");
    const int code = QApplication::exec();
    fonts.join();
    return code;
}
