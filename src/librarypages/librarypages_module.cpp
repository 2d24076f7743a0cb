// The playback and library pages module: the system media controls, the sleep timer, the
// downloads page, the cache settings page, the playlist forms and the playlist, local library and
// play history pages.

#include "core/app_modules.h"
#include "librarypages/media_handler.h"
#include "shell/shell_asks.h"

using namespace Qt::StringLiterals;

void snvInstall_librarypages()
{
    SnvAppModules_c::addStep(SnvPhase_e::StoresBuilt, u"MyMediaHandler"_s, [] { return MyMediaHandler::init(); });
    ShellAsks::setWindowToolbar.install([] { MyMediaHandler::setWindowToolbar(); });
    ShellAsks::updateWindowsToolbarAvailable.install([] { MyMediaHandler::updateWindowsToolbarAvailable(); });
}
