#pragma once
// The route table on a navigator inside a host widget, with the router's process-wide state
// (table, now-playing flags, controller scopes) reset around it.

#include "kit/route.h"
#include "kit/rx_controller.h"
#include "shell/route_middlewares.h"
#include "shell/snv_route.h"

#include <QStackedWidget>

inline MyNavigator_c *attachRouteTable(QStackedWidget &host)
{
    SnvRoute_c::resetForTest();
    MuiscWarpMiddleware_c::resetForTest();
    MyRxCtrlManager_c::to().resetForTests();
    SnvRoute_c::initRouteList();
    auto *nav = new MyNavigator_c(&host);
    SnvRoute_c::attach(nav);
    return nav;
}

inline void detachRouteTable(MyNavigator_c *nav)
{
    SnvRoute_c::resetForTest();
    MuiscWarpMiddleware_c::resetForTest();
    delete nav;
}
