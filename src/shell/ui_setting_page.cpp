/*
 * Builds the interface settings page from row descriptions, each pairing texts with closures that
 * read and change a setting. The closures look the stores up when they run, so a row shows its
 * default while a store is absent. Setters that are coroutines are started detached, because a tap
 * handler cannot wait for them. In the column layout all blocks stand in one body; in the row
 * layout the animation block and the second rows take one side and the first rows the other.
 */
#include "shell/ui_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_global_store_base.h"
#include "core/utilzq.h"
#include "kit/rebuilding_holder.h"
#include "kit/content_blocks.h"
#include "kit/list/list_types.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "shell/global_store.h"
#include "shell/media_defaults.h"
#include "shell/route_middlewares.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"
#include "shell/store_setting_rows.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString uiApp() { return SnvLangs::appNameEmphasize(); }

// A title without text serves as a heading, as in the shortcut list. The length test reads
// d.infoCross because `text` has been moved from by then.
MySettingListItemData_c uiInfoRow(QString title, std::optional<QString> text)
{
    MySettingListItemData_c d;
    d.title = std::move(title);
    d.infoCross = std::move(text);
    d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
    return d;
}

// 500 ms after a cover-motion switch (the rebuild has passed), the cover animations restart or
// settle for the player's state. Owned by the application: the rebuild replaces this page.
void uiCoverMotionLater()
{
    QTimer::singleShot(500, qApp, [] { ShellAsks::coverCtrlAnimation(); });
}

} // namespace

// The switch has no default branch, so a compiler can warn when a new level lacks its text. The
// final return covers values outside the enumeration.
QString UISettingPage::animatedLevelDepict(MyAnimatedLevel_e level)
{
    switch (level) {
    case MyAnimatedLevel_e::Disable: return u"禁用绝大部分动画效果"_s;
    case MyAnimatedLevel_e::Low: return u"仅使用小部分对性能要求很低的动画效果"_s;
    case MyAnimatedLevel_e::Medium: return u"使用一些性能负担不重的动画效果"_s;
    case MyAnimatedLevel_e::High: return u"开启大部分动画效果"_s;
    case MyAnimatedLevel_e::Max: return u"开启所有动画效果，默认在电脑端启用"_s;
    case MyAnimatedLevel_e::Undefined: return {};
    }
    return {};
}

// The builder lambda runs again on each refresh and reads the current level anew, so the selected
// button and the description below it change together. Both subscriptions are tied to the holder's
// life, not to the block inside it, which a refresh replaces.
QWidget *UISettingPage::buildSelectAnimatedBlock()
{
    const SnvRebuildingHolder_c r = snvRebuildingHolder([]() -> QWidget * {
        // The order must match the button texts below, since the switch reports just an index:
        // index 2 is the third text and the third level, Medium.
        const QList<MyAnimatedLevel_e> levels{MyAnimatedLevel_e::Max, MyAnimatedLevel_e::High, MyAnimatedLevel_e::Medium,
                                              MyAnimatedLevel_e::Low, MyAnimatedLevel_e::Disable};
        const MyAnimatedLevel_e now = ThemeStore::to().animatedLevel;
        // A level that is not in the list, such as Undefined, gives indexOf -1, which max() turns
        // into the first button. The list is captured by value because the callback runs after
        // this builder has returned.
        auto *sw = new MySwitchText({u"极致"_s, u"高"_s, u"中"_s, u"低"_s, u"禁用"_s}, std::max(0, int(levels.indexOf(now))),
                                    [levels](int i) { ThemeStore::to().setEnableAnimatedLevel(levels.value(i)); });
        MyTitleBlockOptions_c o;
        o.info = u"• 动画效果越高，性能负担越重越耗电，因此您应当根据您的设备性能和需求选择。\n• 部分动画效果需要重启"_s + uiApp() +
                 u"切换。\n• "_s + animatedLevelDepict(now);
        return new MySettingTitleContentBlock(u"动画效果"_s, sw, o);
    });
    QWidget *holder = r.holder;
    const auto &refresh = r.refresh;
    StreamzqSubscription_c::keepWhileAlive(holder, ThemeStore::to().addWatcher(refresh));
    if (SettingStore *s = MyStore::tryFind<SettingStore>())
        StreamzqSubscription_c::keepWhileAlive(holder, s->addWatcher(refresh));
    return holder;
}

// The switch takes its state from SnvGlobalUtil_c and not from a field of the store. The store is
// looked up again on the tap, and without one the tap does nothing.
MySettingListItemData_c UISettingPage::create_fullScreen()
{
    return SnvStoreRows_c::switchRow(
        MyStore::tryFind<SettingStore>(), SnvLangs::btn_fullScreen(), [] { return SnvGlobalUtil_c::isFullScreen(); },
        [] {
            if (SettingStore *s = MyStore::tryFind<SettingStore>())
                snvDetach(s->setFullScreen(), "UISettingPage.fullScreen");
        },
        std::nullopt, u"face_l"_s);
}

// The closures capture neither `s` nor `g`, which are handed to the rows just as found at build
// time. They find the store again at each call, so a closure kept for long holds no stale pointer.
QList<MySettingListItemData_c> UISettingPage::firstRows()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    GlobalStore *g = MyStore::tryFind<GlobalStore>();
    // Captures nothing, so copying it into the row closures is free of lifetime concerns. Its
    // result can be null and has to be tested at each use.
    auto st = [] { return MyStore::tryFind<SettingStore>(); };
    QList<MySettingListItemData_c> rows;
    rows << SnvStoreRows_c::choiceRow<QString>(
        s, u"语言 • Lang"_s,
        {.values = {QString(), u"en_US"_s, u"zh_Hans"_s, u"zh_Hant"_s},
         .defaultValue = QString(),
         .value = [] { return SnvViewStr_e::useLocale; },
         .name = [](const QString &k) {
             if (k == u"en_US"_s) return u"English"_s;
             if (k == u"zh_Hans"_s) return u"中文 • 简体"_s;
             if (k == u"zh_Hant"_s) return u"中文 • 繁體"_s;
             // Whatever is not one of the three codes above is shown as following the system, the
             // default entry among them.
             return SnvLangs::followSystem();
         },
         .onChange = [](const QString &k) {
             // The message appears at once, before the new locale has been stored.
             MyPopup::showSnackBar(u"重启"_s + SnvLangs::appNameEmphasize() + u"生效"_s, QString());
             // The coroutine takes its key by value and captures nothing. The lambda object is
             // gone once onChange returns, and `k` outside is just a reference, while the
             // coroutine may still be suspended; its parameter lives in the coroutine's own frame.
             auto set = [](QString k) -> QCoro::Task<> {
                 co_await SnvViewStr_e::setUseLocale(k);
                 // The store is looked up after the wait, since it may have gone meanwhile.
                 // update() comes last so that watchers are told when the locale change is
                 // through.
                 if (SettingStore *s = MyStore::tryFind<SettingStore>())
                     s->update();
             };
             snvDetach(set(k), "UISettingPage.locale");
         },
         .popupDepict = u"• 修改后需要重启"_s + uiApp() + u"生效"_s},
        std::nullopt, u"language"_s);
    rows << SnvStoreRows_c::choiceRow<MyImmersionModel_e>(
        s, SnvLangs::btn_immersionModel(),
        {.values = {MyImmersionModel_e::OnlyHide, MyImmersionModel_e::HideAndLock, MyImmersionModel_e::Disable},
         .defaultValue = MyImmersionModel_e::OnlyHide,
         .value = [st] { return st() ? st()->immersionModel : MyImmersionModel_e::OnlyHide; },
         .name = [](const MyImmersionModel_e &m) { return MyImmersionModel_c::toName(m); },
         .onChange = [](const MyImmersionModel_e &m) {
             // Built like the locale setter: a value parameter and no captures, because the
             // coroutine can outlast the lambda object.
             auto set = [](MyImmersionModel_e m) -> QCoro::Task<> {
                 if (SettingStore *s = MyStore::tryFind<SettingStore>())
                     co_await s->setImmersionModel(m);
                 // Tested after the wait, so what counts is whether the screen is open at that
                 // moment, and the rebuild runs with the new model already set. While it is closed
                 // no rebuild is asked for here.
                 if (MuiscWarpMiddleware_c::isOpen)
                     MyGlobalStoreBase::appRebuild();
             };
             snvDetach(set(m), "UISettingPage.immersion");
         },
         .toDepict = [](const MyImmersionModel_e &m) -> std::optional<QString> { return MyImmersionModel_c::toDepict(m); }},
        std::nullopt, u"moon_l"_s);
    // The getter asks tryFind first, so global_s() is reached there just when a GlobalStore
    // exists.
    rows << SnvStoreRows_c::switchRow(
        g, SnvLangs::btn_windowAlwaysAtTop(), [] { return MyStore::tryFind<GlobalStore>() && GlobalStore::global_s().alwaysTopWindow; },
        [] { snvDetach(GlobalStore::global_s().setAlwaysTopWindow(std::nullopt, true), "UISettingPage.top"); },
        u"• 让"_s + uiApp() + u"的窗口固定显示在其他程序之上\n• 置顶窗口可能会遮挡部分悬浮歌词"_s, u"pin_l"_s);
    rows << create_fullScreen();
    // Makes a getter from a pointer to a bool member. flag(&SettingStore::showSquareIcon) reads
    // that member at each call, not once when the row is built, and yields false without a store.
    auto flag = [st](bool SettingStore::*f) { return [st, f] { return st() && st()->*f; }; };
    rows << SnvStoreRows_c::switchRow(s, SnvLangs::btn_showSquareIcon(), flag(&SettingStore::showSquareIcon),
                                      [st] { if (st()) st()->setShowSquareIcon(); }, u"在播放页面显示的歌曲图为方形，且将禁用旋转和波浪"_s);
    rows << SnvStoreRows_c::switchRow(s, SnvLangs::btn_rotateIcon(), flag(&SettingStore::enable_icon_rotate),
                                      [st] {
                                          if (st())
                                              st()->setEnable_icon_rotate();
                                          // Runs after the setter, so the delayed call finds the
                                          // new flag in place. The wave row below does the same.
                                          uiCoverMotionLater();
                                      },
                                      u"• 播放时旋转圆形歌曲图\n• 动效会增加性能负担"_s);
    rows << SnvStoreRows_c::switchRow(s, SnvLangs::btn_waveIcon(), flag(&SettingStore::enable_icon_wave),
                                      [st] {
                                          if (st())
                                              st()->setEnable_icon_wave();
                                          uiCoverMotionLater();
                                      },
                                      u"• 播放时在圆形歌曲图周围出现波浪，在方形歌曲图周围出现旋转边框\n• 动效会增加性能负担"_s);
    rows << SnvStoreRows_c::switchRow(s, SnvLangs::btn_enableIconUpDownSwitchSong(), flag(&SettingStore::enableIconUpDownSwitchSong),
                                      [st] { if (st()) st()->setEnableIconUpDownSwitchSong(); },
                                      u"• 关闭时播放页面歌曲图下滑为关闭页面\n• 开启时上滑切换下一曲，下滑切换上一曲"_s);
    // Unlike the neighbouring switches this setter returns a coroutine, hence the detached start.
    rows << SnvStoreRows_c::switchRow(
        s, SnvLangs::btn_offlineInitApp() + uiApp(), flag(&SettingStore::offlineInitApp),
        [st] { if (st()) snvDetach(st()->setOfflineInitApp(), "UISettingPage.offline"); },
        u"• 开启后启动"_s + uiApp() + u"时不会自动进行网络连接同步歌单、歌词等数据。\n• 如果您的设备没有网络连接，可开启减少启动"_s + uiApp() +
            u"时网络连接失败的错误提示。\n• 开启将导致网络同步不及时，当您手动刷新时才会更新数据"_s);
    rows << SnvStoreRows_c::switchRow(s, SnvLangs::btn_showListMask(), [st] { return st() && st()->isShowListMask; },
                                      [st] { if (st()) st()->setIsShowListMask(); }, u"开启会增加性能负担"_s);
    rows << SnvStoreRows_c::switchRow(s, SnvLangs::btn_showIconInList(), [st] { return st() && st()->isShowIconInSongs; },
                                      [st] { if (st()) st()->setIsShowIconInSongs(); },
                                      u"• 重启"_s + uiApp() + u"生效\n• 开启会增加性能负担和内存占用\n• 若关闭显示歌曲图并启用网格布局，则将会使用默认图片代替显示"_s);
    // This getter and the immersion one fall back to the same value that is given as defaultValue,
    // so a missing store looks like an untouched setting. Keep the two equal when changing a
    // default.
    rows << SnvStoreRows_c::choiceRow<MyListLayoutType_e>(
        s, SnvLangs::btn_listLayoutType(),
        {.values = {MyListLayoutType_e::Auto, MyListLayoutType_e::ListBox, MyListLayoutType_e::GridBox, MyListLayoutType_e::MultiListBox},
         .defaultValue = MyListLayoutType_e::Auto,
         .value = [st] { return st() ? st()->listLayoutType : MyListLayoutType_e::Auto; },
         .name = [](const MyListLayoutType_e &m) { return MyListLayoutType_c::toName(m); },
         .onChange = [st](const MyListLayoutType_e &m) { if (st()) st()->setListLayoutType(m); },
         .popupDepict = u"• 修改后部分列表需要重启"_s + uiApp() + u"生效"_s,
         .toDepict = [](const MyListLayoutType_e &m) -> std::optional<QString> { return MyListLayoutType_c::toDepict(m); }},
        u"是否在部分列表中使用网格布局替换列表布局"_s);
    return rows;
}

// Help text and nothing more: the links are neither registered nor parsed here, so a change to
// their parameters has to be repeated in these strings by hand. The %s marks are shown literally,
// as no formatting is applied.
QList<MySettingListItemData_c> UISettingPage::appLinkInfoRows()
{
    return {uiInfoRow(u"播放歌曲"_s,
                      u"• 完整链接: sonvia://play/?media=%s&url=%s&filename=%s\n\n• 链接: sonvia://play/\n• 注意链接尾部的斜杠 / 是需要的\n\n• 参数: 携带以下三种参数之一即可播放，传入多个按以下顺序取值，注意参数需要 UrlEncode 转换\n    - [media]: 可选，推荐使用，字符串，播放的音频资源，Sonvia音源格式的字符串，可在歌曲-详情-音源/转换音源中长按复制。\n    - [filename]: 可选，推荐使用，字符串，音频文件的文件名，可在歌曲-详情中查看，Sonvia会自动从已扫描的本地歌曲或缓存中尝试寻找该文件名的音频文件并播放，适合兼容不同设备上存储文件位置不同时自动处理。\n    - [url]: 可选，字符串，文件链接，如 https://xxx file:///xxx 等，或是直接文件路径"_s),
            uiInfoRow(u"跳转搜索页面"_s,
                      u"• 完整链接: sonvia://search/?type=%s&keyword=%s\n\n• 链接: sonvia://search/\n• 注意链接尾部的斜杠 / 是需要的\n\n• 参数:\n    - [type]: 可选，字符串，跳转搜索类型；大小写均可，取值：\n          - localsong:    本地歌曲\n          - historysong:  播放记录\n          - bili:         Bili\n          - musiccloud:   音乐云盘\n          - alidrive:     阿里云盘\n          - baidupan:     百度网盘\n          - 115drive:     115云盘\n          - playlist:     歌单\n    - [keyword]: 可选，字符串，搜索词"_s)};
}

// A fixed table that is not derived from the active key bindings, so it needs editing when a
// default shortcut changes. Entries without a key are section headings, and several shortcuts
// appear once under each section because both screens have them.
QList<MySettingListItemData_c> UISettingPage::shortcutInfoRows()
{
    const QList<std::pair<QString, std::optional<QString>>> t{
        {u"--- 主页 快捷键 ---"_s, std::nullopt}, {u"播放 / 暂停"_s, u"空格"_s}, {u"进入播放页面"_s, u"Enter（遥控器：确定）"_s},
        {u"上一曲"_s, u"方向键上 ^"_s}, {u"下一曲"_s, u"方向键下 v"_s}, {u"播放进度快进"_s, u"方向键右 >"_s},
        {u"播放进度回退"_s, u"方向键左 <"_s}, {u"进入搜索页面"_s, u"/"_s}, {u"进入 / 退出 沉浸模式"_s, u"F11"_s},
        {u"切换主题"_s, u"F12"_s}, {u"--- 播放页面 快捷键 ---"_s, std::nullopt}, {u"退出播放页面"_s, u"Esc"_s},
        {u"播放 / 暂停"_s, u"空格"_s}, {u"上一曲"_s, u"方向键上 ^"_s}, {u"下一曲"_s, u"方向键下 v"_s},
        {u"播放进度快进"_s, u"方向键右 >"_s}, {u"播放进度回退"_s, u"方向键左 <"_s},
        {u"向左滑动切换页面"_s, u"ctrl + 方向键左 <"_s}, {u"向右滑动切换页面"_s, u"ctrl + 方向键右 >"_s},
        {u"进入 / 退出 沉浸模式"_s, u"F11"_s}, {u"切换主题"_s, u"F12"_s}, {u"进入全屏视频MV"_s, u"回车键 Enter"_s}};
    QList<MySettingListItemData_c> rows;
    // The references into the table are copied into the by-value parameters of uiInfoRow, so the
    // rows do not depend on the table after the return.
    for (const auto &[title, key] : t)
        rows << uiInfoRow(title, key);
    return rows;
}

QList<MySettingListItemData_c> UISettingPage::secondRows()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    GlobalStore *g = MyStore::tryFind<GlobalStore>();
    QList<MySettingListItemData_c> rows;
    // "/" stands for "no start page set". Choosing it stores nullopt, and reading nullopt gives
    // "/" again, so the default entry is selected both for an untouched setting and after going
    // back to it.
    rows << SnvStoreRows_c::choiceRow<QString>(
        s, SnvLangs::btn_startPageName(),
        {.values = SnvRouteNames_e::startPageNames(),
         .defaultValue = u"/"_s,
         .value = [] {
             const SettingStore *s = MyStore::tryFind<SettingStore>();
             return s && s->startPageName ? *s->startPageName : u"/"_s;
         },
         .name = [](const QString &n) { return SnvRouteNames_e::getShowName(n); },
         .onChange = [](const QString &n) {
             if (SettingStore *s = MyStore::tryFind<SettingStore>())
                 s->setStartPageName(n == u"/"_s ? std::nullopt : std::optional<QString>(n));
         }},
        u"启动"_s + uiApp() + u"时将自动进入的位置"_s);
    // Without a GlobalStore the getter answers AskForUser, the same as the default, and a choice
    // is dropped.
    rows << SnvStoreRows_c::choiceRow<ExitAppBtnClickEventType_e>(
        g, SnvLangs::btn_exitAppBtnClickEventType(),
        {.values = {ExitAppBtnClickEventType_e::AskForUser, ExitAppBtnClickEventType_e::CloseApp, ExitAppBtnClickEventType_e::HideApp},
         .defaultValue = ExitAppBtnClickEventType_e::AskForUser,
         .value = [] {
             const GlobalStore *g = MyStore::tryFind<GlobalStore>();
             return g ? g->exitAppBtnClickEventType : ExitAppBtnClickEventType_e::AskForUser;
         },
         .name = [](const ExitAppBtnClickEventType_e &e) { return ExitAppBtnClickEventType_c::toName(e); },
         .onChange = [](const ExitAppBtnClickEventType_e &e) {
             if (GlobalStore *g = MyStore::tryFind<GlobalStore>())
                 g->setExitAppBtnClickEventType(e);
         }},
        u"点击标题栏的 X 按钮时，应当退出、后台播放或是询问"_s);
    rows << SnvStoreRows_c::linkRow(SnvLangs::labelText_setting_UIWindowPadding(),
                                    [] { SnvRoute_c::open(u"/setting/ui/windowPadding"_s); }, u"这里面好像都是一些危险的操作哦"_s);
    // showListInfo is started detached because the tap callback is a plain function. The rows are
    // built on the tap, not together with the page.
    rows << SnvStoreRows_c::linkRow(u"快捷打开链接"_s, [] { snvDetach(MyPopup::showListInfo(u"快捷打开链接"_s, appLinkInfoRows()), "UISettingPage.links"); },
                                    u"AppLink/DeepLink"_s);
    rows << SnvStoreRows_c::linkRow(SnvLangs::labelText_setting_UICustomKeyboard(),
                                    [] { SnvRoute_c::open(u"/setting/ui/customKeyboard"_s); });
    rows << SnvStoreRows_c::linkRow(SnvLangs::btn_defaultKeyboard(), [] {
        snvDetach(MyPopup::showListInfo(SnvLangs::btn_defaultKeyboard(), shortcutInfoRows()), "UISettingPage.keys");
    });
    // The state is asked of SnvMediaDefaults_c at each read; this row keeps no copy of it in the
    // store.
    rows << SnvStoreRows_c::switchRow(
        s, u"设为默认播放器"_s, [] { return SnvMediaDefaults_c::isMediaDefault(); },
        [] {
            // The new value is the opposite of the state at the moment of the tap. A false result
            // names the list file in the toast so the user can see which file was concerned.
            if (!SnvMediaDefaults_c::setMediaDefault(!SnvMediaDefaults_c::isMediaDefault()))
                MyPopup::showEasyToast(u"设置失败: "_s + SnvMediaDefaults_c::listFile());
            // Runs after a failure as well. No field of the store has changed, so this call is
            // what tells its watchers to read the default-player state again.
            if (SettingStore *s = MyStore::tryFind<SettingStore>())
                s->update();
        },
        u"• 开启后音频和视频文件默认用"_s + uiApp() + u"打开\n• 关闭后恢复为原来的默认程序"_s);
    return rows;
}

// The body builders are handed to the base class before this object is fully constructed, so they
// capture nothing and call static methods alone. A builder that needs `this` would not fit here.
UISettingPage::UISettingPage(QWidget *parent)
    : MyPageBaseVH(
          MyPageBaseVHParams_c{
              .title = SnvLangs::labelText_setting_ui(),
              .columnBody = [] {
                  // The single column holds everything: animation block, first rows, second rows.
                  return new MyPageContent({buildSelectAnimatedBlock(), MySettingContentBlock::inContent(new MySettingList(firstRows(), true)),
                                            MySettingContentBlock::inContent(new MySettingList(secondRows(), true))});
              },
              .rowBody = [] {
                  // The two-part layout divides the same content between rowBody and rowSBody. A
                  // new block has to be added to the column and to one of these, or it is missing
                  // in one layout.
                  return new MyPageContent({buildSelectAnimatedBlock(), MySettingContentBlock::inContent(new MySettingList(secondRows(), true))});
              },
              .rowSBody = [] { return new MyPageContent({MySettingContentBlock::inContent(new MySettingList(firstRows(), true))}); },
          },
          parent)
{
}
