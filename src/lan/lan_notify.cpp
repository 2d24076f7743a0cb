/*
 * Reconciles one entry of the message panel with the notification setting and the server's client
 * map: a flush removes it, rewrites its text or inserts it. The entry's id in lanServerMsgId is
 * the state carried from one flush to the next. Tapping the entry closes the spread panel and
 * opens a bottom sheet with the device list, whose button leads on to the LAN settings route.
 */
#include "lan/lan_notify.h"

#include "lan/lan_devices_list.h"
#include "lan/lan_settings.h"
#include "lan/snv_net_server.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "shell/msg_store.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

std::optional<int> SnvLanNotify_c::lanServerMsgId;

namespace {

void lanNotifyRemove()
{
    // The id is handed over before it is cleared. Clearing it makes the next flush insert a new
    // entry instead of looking for the removed one.
    MsgStore::to().remove(SnvLanNotify_c::lanServerMsgId);
    SnvLanNotify_c::lanServerMsgId.reset();
}

} // namespace

void SnvLanNotify_c::lanServerFlushNotify()
{
    const SnvNetServer_c *server = SnvNetServer_c::instance();
    const MyAbilityState_e show = SnvLanSettings_c::to().config().showNotify;
    if (show == MyAbilityState_e::Disable) {
        lanNotifyRemove();
        return;
    }
    // Without a server the count is 0. Outside Disable and Auto the entry is then still shown,
    // with 『0』.
    const int count = server ? int(server->availClientMap.size()) : 0;
    if (show == MyAbilityState_e::Auto) {
        bool recent = false;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // One peer heard within the last 420000 ms (seven minutes) is enough for Auto. The count
        // is not narrowed by this: with one recent peer and two older ones in the map the entry
        // shows 3. Ages are judged only when this method runs.
        if (server)
            for (const MyAvailableLanClient_c &p : server->availClientMap)
                recent = recent || now - p.lastSeen.toMSecsSinceEpoch() < 420001;
        if (!recent) {
            lanNotifyRemove();
            return;
        }
    }
    const QString text = SnvLangs::plugin_lanServer() + u"『"_s + QString::number(count) + u"』"_s;
    MsgStore &msgs = MsgStore::to();
    // A stored id is not enough, because the panel may no longer hold that item. In that case the
    // code goes on to insert a new entry, and its id replaces the old one.
    if (lanServerMsgId && msgs.getItem(*lanServerMsgId)) {
        msgs.msgMap[*lanServerMsgId].text = text;
        msgs.update();
        return;
    }
    MsgItem_c item;
    item.svgImg = u"server"_s;
    item.text = text;
    item.selected = true;
    item.canClose = false;
    item.onTap = [](int, const MsgItem_c &) {
        MsgStore::to().spreadClose();
        showSheet();
    };
    lanServerMsgId = msgs.insert(item);
}

QWidget *SnvLanNotify_c::buildSheetBody()
{
    auto *body = new QWidget();
    body->setObjectName(u"lanNotifySheet"_s);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *row = new QWidget();
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
    h->addWidget(new MyText(SnvLangs::plugin_lanServer_connected(), MyTextStyle::main(60)), 1);
    MyBtnParams p;
    p.text = u" "_s + SnvLangs::labelText_setting() + u" "_s;
    p.isInContentBlock = true;
    p.onTap = [] {
        // closeTop acts on whichever popup is on top, so it runs while that is still this sheet,
        // before the route is opened.
        MyPopup::closeTop();
        snvDetach(MyRoute_c::toNamedRaw(u"/plugins/lanServer/setting"_s), "SnvLanNotify_c.setting");
    };
    auto *settings = new MyBtn(p);
    settings->setObjectName(u"lanNotifySetting"_s);
    h->addWidget(settings);
    v->addWidget(row);
    v->addSpacing(int(r(50)));
    LanServerClientListParams_c lp;
    lp.showCtrlBtn = true;
    lp.backBeforeCtrl = true;
    // The stretch of 1 gives the list the height left under the title row.
    v->addWidget(new LanServerClientList(lp), 1);
    return body;
}

void SnvLanNotify_c::showSheet()
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    // The sheet runs as a detached task because this is a plain function that cannot await it. The
    // body is passed as a function, not as a finished widget.
    snvDetach(MyPopup::showBottomSheet(&SnvLanNotify_c::buildSheetBody, SnvLangs::plugin_lanServer(), o),
              "SnvLanNotify_c.sheet");
}
