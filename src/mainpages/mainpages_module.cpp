// The main pages: the drawer and the home tab of the main tabs.

#include "mainpages/home_page.h"
#include "mainpages/main_drawer.h"
#include "shell/shell_asks.h"

void snvInstall_mainpages()
{
    ShellAsks::drawerBuilder.install([]() -> QWidget * { return new MainDrawer; });
    ShellAsks::homeBuilder.install([]() -> QWidget * { return new HomePage; });
}
