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

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

bool ProcessEntry_c::isOverlayProcess(const QStringList &args) { return args.contains(u"overlayzq"_s); }

int ProcessEntry_c::run(const QStringList &args)
{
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
    if (isOverlayProcess(args))
        return ShellAsks::overlayMain(args);
    ShellAutomation_c::start();
    snvDetach(runMain(args), "runMain");
    return QApplication::exec();
}
