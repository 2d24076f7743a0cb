/*
 * Both functions ask MyUrl_e::hasServer() once, at the call, so a line already built does not
 * react to a server set later. The line is returned without a parent, and the caller has to place
 * it; its tap and the button variant share the route in openServerSetting.
 */
#include "shell/no_server_line.h"

#include "core/net/my_url.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {
void openServerSetting()
{
    SnvRoute_c::open(u"/setting/hideSetting/serverNetworkSetting"_s);
}
} // namespace

QWidget *snvNoServerLine()
{
    if (MyUrl_e::hasServer())
        return nullptr;
    auto *t = new MyTextCross(u"• 未设置服务器，点击前往设置"_s);
    t->maxLines = 0;
    t->elide = false;
    t->style.givenColor = MyKit_c::theme().accentColor;
    auto *tap = new MyGestureDetector(t, openServerSetting);
    tap->setCursor(Qt::PointingHandCursor);
    tap->setObjectName(u"noServerLine"_s);
    return tap;
}

bool snvNoServerGoSet()
{
    if (MyUrl_e::hasServer())
        return false;
    MyPopup::showEasyToast(u"未设置服务器"_s);
    openServerSetting();
    return true;
}
