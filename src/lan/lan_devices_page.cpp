#include "lan/lan_devices_page.h"

#include "lan/lan_settings.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPointer<LanServerPage> g_lanDevicesPage;

} // namespace

LanServerPage *LanServerPage::current() { return g_lanDevicesPage; }

LanServerPage::LanServerPage(QWidget *parent) : LanServerPage(std::make_shared<LanServerClientList::Holder>(), parent) {}

LanServerPage::LanServerPage(std::shared_ptr<LanServerClientList::Holder> holder, QWidget *parent)
    : MyPageBaseVH(
          [holder] {
              MyPageBaseVHParams_c p;
              p.title = SnvLangs::plugin_lanServer();
              p.bodyRatio = 0.5;
              // The note over the list: the list takes the height left, and in a low window the
              // column scrolls.
              p.columnBody = [holder]() -> QWidget * {
                  auto *box = new QWidget();
                  auto *v = new QVBoxLayout(box);
                  v->setContentsMargins(0, 0, 0, 0);
                  v->setSpacing(0);
                  v->addWidget(buildInfo());
                  v->addWidget(buildList(holder), 1);
                  return myFillOrScroll(box);
              };
              p.rowBody = [] { return buildInfo(); };
              p.rowSBody = [holder] { return buildList(holder); };
              return p;
          }(),
          parent),
      listHolder(std::move(holder))
{
    setObjectName(u"LanServerPage"_s);
    g_lanDevicesPage = this;
}

LanServerClientList *LanServerPage::list() const
{
    return listHolder->value ? listHolder->value->data() : nullptr;
}

QWidget *LanServerPage::buildInfo()
{
    const SnvRebuildingHolder_c rebuilt = snvRebuildingHolder([]() -> QWidget * {
        auto *buttons = new QWidget();
        auto *h = new QHBoxLayout(buttons);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(int(r(50)));
        auto *help = new MyFullBtn([] { LanServerPage::showHelp(); }, SnvLangs::btn_help(), true, MyEdgeInsets::all(0), false);
        help->setObjectName(u"lanDevicesHelp"_s);
        auto *setting = new MyFullBtn(
            [] { SnvRoute_c::open(u"/plugins/lanServer/setting"_s); }, u"设置"_s, true, MyEdgeInsets::all(0), true);
        setting->setObjectName(u"lanDevicesSetting"_s);
        h->addWidget(help, 1);
        h->addWidget(setting, 1);
        MyTitleBlockOptions_c o;
        o.info = u"• 跨设备控制和分享本地歌曲/缓存/网络歌曲"_s;
        auto *card = new MySettingTitleContentBlock(SnvLanSettings_c::to().config().useViewName(), buttons, o);
        card->setObjectName(u"lanDevicesInfo"_s);
        return card;
    });
    QObject::connect(&SnvLanSettings_c::to(), &SnvLanSettings_c::changed, rebuilt.holder, [refresh = rebuilt.refresh] { refresh(); });
    auto *box = new QWidget();
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(rebuilt.holder);
    v->addStretch(1);
    return box;
}

QWidget *LanServerPage::buildList(std::shared_ptr<LanServerClientList::Holder> holder)
{
    LanServerClientListParams_c p;
    p.showCtrlBtn = true;
    p.backBeforeCtrl = false;
    auto *list = LanServerClientList::build(std::move(holder), p);
    list->setMinimumHeight(int(r(400)));
    MyTitleBlockOptions_c o;
    auto *card = new MySettingTitleContentBlock(SnvLangs::plugin_lanServer_connected(), list, o);
    card->setObjectName(u"lanDevicesBlock"_s);
    return card;
}

QString LanServerPage::helpMarkdown()
{
    const QString app = SnvLangs::appNameEmphasize();
    return u"## 共享和控制\n* 该功能用于支持局域网内不同设备互相控制和共享自己的本地歌曲文件，它能让您的设备变成\"云盘服务器\"给局域网内其他设备\n传输歌曲文件播放。\n* 连接在同一个WIFI、同一个路由器、同一个交换机的设备即为同一个局域网内。也可以是开热点给其他手机、电脑\n车机、电视连接，建立局域网。\n## 操作\n* 在多台设备上安装"_s
         + app + u"，并在插件中安装『"_s + SnvLangs::plugin_lanServer() + u"』即可。"_s + app
         + u"\n在运行时会自动发现局域网内其他运行着"_s + app + u"的设备。\n* 在任意设备上的"_s + app
         + u"将扫描到的本地歌曲添加到在线歌单中，其他设备上登录相同账号即可同步歌单，\n播放时如果当前设备没有这个文件，"_s + app
         + u"会自动询问局域网内其他运行着"_s + app
         + u"\n的设备是否拥有这个歌曲文件，并将文件共享过来播放。\n* 注意需要保持Sonvia在前台或后台运行。\n* 该功能同样支持局域网内登录着不同账号的设备，可收藏对方的歌单来获取其本地歌曲列表。\n## 支持的通信协议\n- `Sonvia私有客户端通信协议`; Sonvia设计实现的客户端通信协议,相比其他通用协议有更多优化和令人惊叹的功能.\n- `DLNA`\n"_s;
}

void LanServerPage::showHelp()
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    snvDetach(MyPopup::showBottomSheet([] { return new MyMarkdown(LanServerPage::helpMarkdown()); }, SnvLangs::plugin_lanServer(), o),
              "LanServerPage.help");
}
