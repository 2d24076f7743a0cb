/*
 * Builds the side drawer and the home page's user header from one shared user row. The row is
 * wrapped in a holder that watches the user store, so sign-in, sign-out or a changed name redraws
 * it without rebuilding the drawer around it. The setting rows come from one static list, and
 * their actions either close the drawer and open a route, or start a detached coroutine. The exit
 * row leads to a dialog that offers background playback or quitting, with the cache choice written
 * to the source store as soon as it is switched.
 */
#include "mainpages/main_drawer.h"

#include "account/user_icon.h"
#include "account/user_store.h"
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_global_store_base.h"
#include "kit/rebuilding_holder.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "mainpages/mainpages_asks.h"
#include "playback/src_store.h"
#include "shell/global_store.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"
#include "shell/store_setting_rows.h"
#include "shell/tabs_page.h"
#include "shell/theme_store.h"
#include "shell/ui_setting_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

// A page opened from the drawer: the drawer closes behind it, so the main screen is uncovered on
// the way back.
void drawerOpenPage(const QString &route)
{
    TabsPage::drawerOpen().notify(false);
    SnvRoute_c::open(route);
}

// Follows the user store: rebuilt on sign-in and sign-out.
QWidget *drawerFollowUser(std::function<QWidget *()> build)
{
    // The holder owns the built row, while refresh runs build again and swaps the result in.
    // Without a user store there is nothing to watch, and the row keeps the guest form it was
    // built with.
    const SnvRebuildingHolder_c r = snvRebuildingHolder(std::move(build));
    QWidget *holder = r.holder;
    const auto &refresh = r.refresh;
    if (UserStore *u = UserStore::to()) {
        // Two streams are watched because the name and UID can change while the sign-in state
        // stays the same. Both subscriptions are tied to the holder, since refresh must not run
        // once it is gone.
        StreamzqSubscription_c::keepWhileAlive(holder, u->isLogin.watch([refresh](const bool &) { refresh(); }, false));
        StreamzqSubscription_c::keepWhileAlive(holder, u->user.watch([refresh](const UserDataEntity_c &) { refresh(); }, false));
    }
    return holder;
}

// The small form sets no height of its own and relies on the 300 unit block the drawer puts around
// it. The large form stands without such a block, so it brings its own side margins and fixed
// height.
QWidget *drawerUserRow(bool large)
{
    auto *tap = new MyGestureDetector;
    tap->onTap = [] { drawerOpenPage(u"/user/info"_s); };
    auto *row = new QHBoxLayout(tap);
    row->setContentsMargins(large ? int(r(50)) : 0, 0, large ? int(r(20)) : 0, 0);
    row->setSpacing(int(r(50)));
    row->addWidget(new UserIcon(large));
    row->addWidget(MainDrawer::buildNameColumn(), 1);
    row->addWidget(new MySimpleBtn_pointRight);
    if (large)
        tap->setFixedHeight(int(r(250)));
    return tap;
}

} // namespace

// The choice is a position in the exit dialog's order list, not a cast enum value: 1 is the rarely
// used cache, 2 is everything. Any other number, including the -1 of a failed lookup, reads as no
// cleaning.
QString MainDrawer::cleanDescription(int choice)
{
    switch (choice) {
    case 1: return u"仅清理近期未用的缓存"_s;
    case 2: return u"清理所有缓存"_s;
    default: return u"不清理缓存"_s;
    }
}

// Takes a snapshot of the user store and does not follow it, so the caller must rebuild the column
// on a change, as drawerFollowUser does. A missing store counts as signed out, which is why u is
// read only behind login.
QWidget *MainDrawer::buildNameColumn()
{
    const UserStore *u = UserStore::to();
    const bool login = u && u->isLogin.value();
    auto *col = new QWidget;
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->addStretch(1);
    l->addWidget(new MyTextMain(login ? u->user.value().name : SnvLangs::userName_default(), MyTextStyle::main(60)));
    l->addWidget(new MyTextCross(login ? u"UID: "_s + QString::number(u->user.value().uid) : SnvLangs::tip_clickToSignIn(),
                                 MyTextStyle::cross(35)));
    l->addStretch(1);
    return col;
}

MySettingListItemData_c MainDrawer::buildLyricOverlay()
{
    MySettingListItemData_c d;
    d.title = SnvLangs::btn_lyricOverlay();
    d.leaderSvgImg = u"lyric"_s;
    // A factory rather than a finished widget: the row data sits in a static list and outlives any
    // one drawer, so a switch must be made anew for each call.
    d.normalAction = [] {
        ThemeStore &t = ThemeStore::to();
        // The new value passed by the switch is ignored, because a tap asks for a toggle. What the
        // switch shows comes back from the theme store through the watcher below, and it stays
        // disabled while the overlay is loading.
        auto *sw = new MySwitchBool(t.lyricOverlayShown, [](bool) { snvDetach(onLyricBarrageTap(), "MainDrawer.lyric"); });
        sw->setEnabled(!t.lyricOverlayLoading);
        StreamzqSubscription_c::keepWhileAlive(sw, t.addWatcher(
                                                       [sw] {
                                                           const ThemeStore &t = ThemeStore::to();
                                                           sw->setValue(t.lyricOverlayShown);
                                                           sw->setEnabled(!t.lyricOverlayLoading);
                                                       },
                                                       {ThemeStore::showLyricOverlayId()}));
        return sw;
    };
    d.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) { snvDetach(onLyricBarrageTap(), "MainDrawer.lyric"); };
    return d;
}

// The toggle runs at once and the task ends about 700 ms later, so awaiting it takes that long.
// Both the switch and the row tap detach it and go on immediately.
QCoro::Task<> MainDrawer::onLyricBarrageTap()
{
    ShellAsks::toggleLyricOverlay();
    co_await QCoro::sleepFor(std::chrono::milliseconds(700));
}

QList<MySettingListItemData_c> &MainDrawer::settingList()
{
    // Built on the first call and then shared by reference, so a caller that edits the list
    // changes it for later callers too. The rows hold data and callbacks but no widgets, which
    // lets them outlive the drawer.
    static QList<MySettingListItemData_c> rows = [] {
        QList<MySettingListItemData_c> l;
        l << buildLyricOverlay();
        l << UISettingPage::create_fullScreen();
        l << SnvStoreRows_c::linkRow(SnvLangs::btn_setClocking(), [] { MainPagesAsks::showSetClocking(); }, std::nullopt, u"setClocking"_s);
        l << SnvStoreRows_c::linkRow(SnvLangs::btn_help(), [] { drawerOpenPage(u"/hello"_s); }, std::nullopt, u"help"_s);
        l << SnvStoreRows_c::linkRow(SnvLangs::btn_about() + SnvLangs::appName(), [] { drawerOpenPage(u"/setting/about"_s); },
                                     std::nullopt, u"info_l"_s);
        MySettingListItemData_c exit = SnvStoreRows_c::linkRow(SnvLangs::btn_exitApp(), [] { snvDetach(alertExitApp(), "MainDrawer.exit"); });
        exit.leaderSvgImg = u"exit"_s;
        l << exit;
        return l;
    }();
    return rows;
}

// Shows the exit dialog and finishes when its alert task does. The cancel button is not a plain
// dismissal here: it closes the dialog and sends the program to the background, while confirm
// quits it.
QCoro::Task<> MainDrawer::alertExitApp()
{
    const std::function<QWidget *()> content = [] {
        const SnvRebuildingHolder_c r = snvRebuildingHolder([]() -> QWidget * {
            SrcStore *src = MyStore::tryFind<SrcStore>();
            // The switch works with positions, so this order must match both the three labels
            // below and the cases of cleanDescription. For example, position 1 is
            // OnlyLongTimeNotUse, shows the second label and describes the rarely used cache.
            const QList<CleanCacheType_e> order{CleanCacheType_e::No, CleanCacheType_e::OnlyLongTimeNotUse, CleanCacheType_e::All};
            const CleanCacheType_e now = src ? src->isCleanWhenExit : CleanCacheType_e::No;
            const int idx = int(order.indexOf(now));
            auto *sw = new MySwitchText({SnvLangs::btn_no(), SnvLangs::btn_clearCache_onlyLongTimeNotUse(), SnvLangs::btn_clearCache_all()},
                                        std::max(0, idx), [order](int i) {
                                            if (SrcStore *s = MyStore::tryFind<SrcStore>())
                                                s->setIsCleanWhenExit(order.value(i));
                                        });
            MyTitleBlockOptions_c o;
            o.info = u"• "_s + cleanDescription(idx);
            o.padding = MyEdgeInsets::symmetric(30, 20);
            return new MySettingTitleContentBlock(SnvLangs::btn_clearCache(), sw, o);
        });
        QWidget *holder = r.holder;
        const auto &refresh = r.refresh;
        // Setting the choice makes the store call refresh, which rebuilds the block so that the
        // description below the switch matches the new position.
        if (SrcStore *src = MyStore::tryFind<SrcStore>())
            StreamzqSubscription_c::keepWhileAlive(holder, src->addWatcher(refresh));
        return holder;
    };
    MyAlertOptions_c o;
    o.content = content();
    o.textCancel = u"后台播放"_s;
    o.textConfirm = u"退出应用"_s;
    o.onCancel = [] {
        // The dialog is closed first, so it is not left on top when the program returns from the
        // background.
        MyPopup::closeTop();
        snvDetach(GlobalStore::appBackground(), "MainDrawer.background");
        return QVariant();
    };
    o.onConfirmAsync = []() -> QCoro::Task<QVariant> {
        // The program's one quit: its exit phase cleans as chosen above, then the writes still on
        // their way reach the disk before the process ends.
        co_await SnvAppModules_c::quitApp();
        co_return QVariant();
    };
    auto alert = MyPopup::showAlert(SnvLangs::alert_exitApp(), o);
    co_await std::move(alert);
}

MainDrawer::MainDrawer(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"mainDrawer"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    MyContentBlockOptions_c userOpts;
    userOpts.height = 300;
    userOpts.margin = MyEdgeInsets::only(30, 0, 30, 20);
    auto *user = new MySettingContentBlock(drawerFollowUser([] { return drawerUserRow(false); }), userOpts);
    MyContentBlockOptions_c listOpts;
    listOpts.margin = MyEdgeInsets::all(30);
    auto *list = new MySettingContentBlock(new MySettingList(settingList(), true, MyEdgeInsets{}), listOpts);
    lay->addWidget(new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {user, list}), 1);

    auto *foot = new QWidget;
    foot->setFixedHeight(int(r(200)));
    auto *fl = new QHBoxLayout(foot);
    const int p = int(r(30));
    fl->setContentsMargins(p, p, p, p);
    fl->addStretch(1);
    MyBtnParams settingBtn;
    settingBtn.svgImg = u"setting"_s;
    settingBtn.onTap = [] { drawerOpenPage(u"/setting"_s); };
    auto *setting = new MyBtn(settingBtn);
    setting->setObjectName(u"drawerSettingBtn"_s);
    fl->addWidget(setting);
    fl->addStretch(1);
    auto *night = new QWidget;
    auto *nl = new QHBoxLayout(night);
    nl->setContentsMargins(0, 0, 0, 0);
    auto nightBtn = [nl] {
        // An item from takeAt belongs to the caller, so it is deleted here. Its widget goes
        // through deleteLater because it can be the very button whose tap changed the theme, with
        // its handler still running.
        while (QLayoutItem *it = nl->takeAt(0)) {
            if (it->widget())
                it->widget()->deleteLater();
            delete it;
        }
        const bool isNight = MyKit_c::themeStore().isNight();
        MyBtnParams p;
        p.svgImg = u"theme"_s;
        p.text = SnvLangs::btn_theme_night();
        p.onTap = [] {
            // The theme is read again at the tap, not captured when the button was built, so the
            // tap always switches away from the current one.
            MyThemeStoreBase &t = MyKit_c::themeStore();
            snvDetach(t.isNight() ? t.useLight() : t.useNight(), "MainDrawer.night");
        };
        p.selected = isNight;
        nl->addWidget(new MyBtn(p));
    };
    nightBtn();
    // Also covers theme changes made elsewhere, which would otherwise leave the button's selected
    // state behind.
    StreamzqSubscription_c::keepWhileAlive(night, MyKit_c::themeStore().currentIndex.watch([nightBtn](const MyThemeIndex_e &) { nightBtn(); }, false));
    fl->addWidget(night);
    fl->addStretch(1);
    lay->addWidget(foot);
}

void MainDrawer::paintEvent(QPaintEvent *)
{
    // The colour is read at each paint, so a repaint after a theme change picks up the new
    // background.
    QPainter p(this);
    p.fillRect(rect(), MyKit_c::themeData().scaffoldBackgroundColor);
}

BuildUserInfo::BuildUserInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"buildUserInfo"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(drawerFollowUser([] { return drawerUserRow(true); }));
}
