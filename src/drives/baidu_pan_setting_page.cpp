/*
 * Builds two Netdisk pages: the settings page with its account block, file list button and lyric
 * switch, and the page that shows the file list. A state object owned by the settings page holds
 * the account details and a loading flag, and emits `changed` so that the account block is built
 * anew. Binding goes through two alerts, one that opens the browser and one that reloads the
 * account afterwards. Requests run as detached coroutines, so they check that the state object
 * still exists before they touch it again.
 */
#include "drives/baidu_pan_setting_page.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "drives/ali_drive_setting_page.h"
#include "drives/baidu_pan_folder_list.h"
#include "drives/baidu_pan_plugin.h"
#include "drives/drive_setting_page_view.h"
#include "folders/local_folder_list.h"
#include "kit/layout_views.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "plugins/plugins_store.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> baiduSetAlert(QString title, MyAlertOptions_c o)
{
    auto alert = MyPopup::showAlert(title, o);
    co_await std::move(alert);
}

QCoro::Task<> baiduSetOpenList()
{
    auto check = BaiduPanPlugin_c::to().isAllowLoad({}, false);
    // The file list opens only if the plugin allows loading; otherwise the user stays on this
    // page.
    if (co_await std::move(check))
        SnvRoute_c::open(u"/plugins/baidupan/list"_s);
}

QCoro::Task<QVariant> baiduSetRefresh(QPointer<BaiduPanSettingPage> self)
{
    if (self) {
        auto run = self->refreshAfterBind();
        co_await std::move(run);
    }
    // The alert stays up until the reload is done. It is closed even if the settings page has
    // gone, because it is a popup apart from that page.
    MyPopup::closeTop();
    co_return QVariant(true);
}

// After the browser opened: the alert that reloads the account once the sign-in is done.
QCoro::Task<> baiduSetAskRefresh(QPointer<BaiduPanSettingPage> self)
{
    MyAlertOptions_c o;
    o.contentStr = u"请在登录『百度网盘』账号完成后点击『刷新』"_s;
    o.textConfirm = u" 刷新 "_s;
    o.onConfirmAsync = [self]() { return baiduSetRefresh(self); };
    auto alert = MyPopup::showAlert(u"刷新信息"_s, o);
    co_await std::move(alert);
}

} // namespace

QString BaiduPanSettingPage::vipText(qint64 vipType)
{
    // Values other than 0, 1 and 2 get a text of their own, so an account type not listed here
    // still shows something.
    switch (vipType) {
    case 0: return u"普通用户"_s;
    case 1: return u"会员"_s;
    case 2: return u"超级会员"_s;
    default: return u"『未知』"_s;
    }
}

bool BaiduPanSettingPage::isBound() const
{
    // Bound means that the user's record holds a Netdisk token, whether or not it still works.
    // Without a user store the account counts as unbound.
    const UserStore *user = UserStore::to();
    return user && user->user.value().token_baidupan.has_value();
}

QCoro::Task<> BaiduPanSettingPage::getDriveUserInfo(bool doErrTip)
{
    QPointer<BaiduPanSettingPage> self = this;
    // Announced before the request, so the account block can show the loading line during the
    // wait.
    loading = true;
    emit changed();
    auto get = BaiduPanPlugin_c::to().getUserInfo(doErrTip, true);
    const std::optional<BaiduPanUserInfo_c> info = co_await std::move(get);
    if (!self)
        co_return;
    // A failed read stores nullopt over earlier details, and buildInfo then shows the failure line
    // for a bound account.
    userInfo = info;
    loading = false;
    emit changed();
}

QCoro::Task<> BaiduPanSettingPage::showBind()
{
    QPointer<BaiduPanSettingPage> self = this;
    auto ask = MyPopup::showEasyLoadingFuture<std::optional<QString>>(u"正在获取数据..."_s, BaiduPanPlugin_c::to().getBindUrl());
    const std::optional<std::optional<QString>> url = co_await std::move(ask);
    // The outer optional comes from the loading popup, the inner one from getBindUrl. Both must
    // hold a value before the double dereference below.
    if (!url || !*url)
        co_return;
    const QString address = **url;
    MyAlertOptions_c o;
    o.contentStr = u"即将跳转浏览器登录『百度网盘』账号"_s;
    o.textConfirm = u" 前往 "_s;
    o.onConfirm = [self, address] {
        // closeTop acts on the uppermost popup, so it has to run before the refresh alert appears,
        // or it would close that one instead.
        MyPopup::closeTop();
        MyKit_c::openUrl(QUrl(address));
        snvDetach(baiduSetAskRefresh(self), "BaiduPanSettingPage.askRefresh");
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"前往登录『百度网盘』账号"_s, o);
    co_await std::move(alert);
}

QCoro::Task<> BaiduPanSettingPage::refreshAfterBind()
{
    QPointer<BaiduPanSettingPage> self = this;
    // The order matters: the plugin is reset, the user's record with the new token is reloaded,
    // and only then is the Netdisk account read. Reading it earlier could still use the former
    // binding.
    BaiduPanPlugin_c::to().disposePlugin();
    if (UserStore *user = UserStore::to()) {
        auto reload = user->getUserInfo(true, std::nullopt, false);
        co_await std::move(reload);
    }
    if (!self)
        co_return;
    auto read = self->getDriveUserInfo(true);
    co_await std::move(read);
}

QCoro::Task<> BaiduPanSettingPage::unbind()
{
    QPointer<BaiduPanSettingPage> self = this;
    // The token is taken out of the user's record before the plugin is reset. The details on the
    // page are cleared last, and only if the page is still there.
    if (UserStore *user = UserStore::to()) {
        auto post = user->post_setBaiduPanToken(std::nullopt);
        co_await std::move(post);
    }
    BaiduPanPlugin_c::to().disposePlugin();
    if (self) {
        self->userInfo.reset();
        emit self->changed();
    }
}

// Builds the whole block from userInfo, the binding and the loading flag. It is called again after
// changes, so no widget made here is kept in a member.
QWidget *BaiduPanSettingPage::buildInfo()
{
    QPointer<BaiduPanSettingPage> self = this;
    const bool bound = isBound();
    QList<QWidget *> upperItems;
    if (userInfo) {
        auto *name = new MyTextMain(userInfo->name());
        name->setObjectName(u"baiduPanUserName"_s);
        auto *vip = new MyTextCross(vipText(userInfo->vip_type));
        vip->setObjectName(u"baiduPanVip"_s);
        QList<QWidget *> texts{name, vip};
        if (userInfo->vip_type == 0) {
            auto *warn = new MyTextCross(u"注意：您绑定的百度云盘账号非会员身份，播放时加载速度很可能比较缓慢！"_s,
                                         MyTextStyle::cross(std::nullopt, QColor::fromRgba(0xFFE53935)));
            warn->setObjectName(u"baiduPanVipWarning"_s);
            // No line limit and no eliding, so the long warning wraps and stays readable in full.
            warn->maxLines = 0;
            warn->elide = false;
            texts << warn;
        }
        auto *textColumn = myBoxOf(texts);
        auto *row = new QWidget;
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(int(r(30)));
        lay->addWidget(new OutDriveUserIcon(MySrcImage_c(userInfo->avatar_url, MySrcType_e::UrlLink)), 0, Qt::AlignVCenter);
        // No alignment: the column then gets the height its wrapped warning needs.
        lay->addWidget(textColumn, 1);
        upperItems << row;
    } else {
        // The order of the tests matters: an unbound user sees the unbound line even while a
        // request is running. Only a bound account that is not loading and has no details counts
        // as failed.
        const QString line = !bound ? u"• 未绑定云盘账号"_s : loading ? u"• 正在获取云盘账号信息"_s : u"• 云盘账号信息获取失败"_s;
        auto *t = new MyTextMain(line);
        t->setObjectName(u"baiduPanAccountLine"_s);
        t->maxLines = 0;
        t->elide = false;
        upperItems << t;
    }
    auto *upper = myBoxOf(upperItems);
    QList<QWidget *> items{upper};
    auto *gap = new QWidget;
    gap->setFixedHeight(int(r(30)));
    items << gap;
    if (!bound) {
        auto *b = new MyFullBtn([self] { if (self) snvDetach(self->showBind(), "BaiduPanSettingPage.bind"); }, u"绑定账号"_s, true);
        b->setObjectName(u"baiduPanBindBtn"_s);
        items << b;
    } else {
        auto *unbindBtn = new MyFullBtn([self] {
            MyAlertOptions_c o;
            // Confirming starts the unbinding and closes the alert at once, without waiting for
            // the request.
            o.onConfirm = [self] {
                if (self)
                    snvDetach(self->unbind(), "BaiduPanSettingPage.unbind");
                MyPopup::closeTop();
                return QVariant(true);
            };
            snvDetach(baiduSetAlert(u"是否解绑云盘账号"_s, o), "BaiduPanSettingPage.unbindAlert");
        }, u"解绑账号"_s, true);
        unbindBtn->setObjectName(u"baiduPanUnbindBtn"_s);
        auto *rebind = new MyFullBtn([self] { if (self) snvDetach(self->showBind(), "BaiduPanSettingPage.rebind"); },
                                     u"重新绑定账号"_s, true);
        rebind->setObjectName(u"baiduPanRebindBtn"_s);
        items << myBoxOf({unbindBtn, rebind}, true);
    }
    auto *block = new MySettingTitleContentBlock(u"百度云盘账号"_s, myBoxOf(items));
    block->setObjectName(u"baiduPanAccountBlock"_s);
    return block;
}

QWidget *BaiduPanSettingPage::buildBtnToFileList()
{
    auto *b = MyFullBtn::loading([]() { return baiduSetOpenList(); }, u"文件列表"_s);
    b->setObjectName(u"baiduPanFileListBtn"_s);
    return b;
}

QWidget *BaiduPanSettingPage::buildSetting()
{
    PluginsStore *plugins = PluginsStore::to();
    // Shared with the switch callback below, which can outlive this call. Without a store the
    // switch starts as off.
    auto outLyric = std::make_shared<MyRxObj_c<bool>>(plugins && plugins->baiduPanEnableReadOutLyric);
    auto row = MySettingListItemData_c::buildSwitchBoolObx(
        outLyric, u"读取外置歌词"_s,
        u"• 默认关闭；无百度云盘会员不建议开启，建议使用『同步歌曲信息』功能代替\n• 首次播放时是否读取百度云盘歌曲的外置歌词\n• 开启会增加播放时的网络请求频率，百度云盘可能在较高访问频率和下载速度时限速或拒绝访问导致播放失败。"_s,
        [outLyric](bool) {
            // The switch's new value is not used. The setter takes no argument, and the value is
            // then read back, so the switch shows what the store really holds.
            if (PluginsStore *s = PluginsStore::to()) {
                s->setBaiduPanEnableReadOutLyric();
                outLyric->setValue(s->baiduPanEnableReadOutLyric);
            }
        });
    auto *list = new MySettingList({row}, true);
    list->setObjectName(u"baiduPanSettingList"_s);
    auto *block = new MySettingTitleContentBlock(u"设置"_s, list);
    block->setObjectName(u"baiduPanSettingBlock"_s);
    return block;
}

BaiduPanSettingPage *BaiduPanSettingPage::of(QWidget *page)
{
    // Relies on the object name and the parent that build() gives the state. A null page, or one
    // without such a child, gives null.
    return page ? page->findChild<BaiduPanSettingPage *>(u"baiduPanSettingState"_s) : nullptr;
}

QWidget *BaiduPanSettingPage::build()
{
    auto *state = new BaiduPanSettingPage;
    state->setObjectName(u"baiduPanSettingState"_s);
    QPointer<BaiduPanSettingPage> self = state;
    // The account block follows the page's state and the user's record; the other blocks are fixed.
    auto accountBlock = [self]() -> QWidget * {
        return driveSettingFollowing<BaiduPanSettingPage>(self, [](BaiduPanSettingPage &s) -> QWidget * { return s.buildInfo(); });
    };
    MyPageBaseVHParams_c p;
    p.title = u"百度云盘设置"_s;
    p.bodyRatio = 0.5;
    // One column holds all three blocks. The two row builders share them out instead: account and
    // settings in one, the file list button in the other.
    p.columnBody = [self, accountBlock]() -> QWidget * {
        // The builder still has to return a widget when the state is gone, so it gives an empty
        // one.
        if (!self)
            return new QWidget;
        return new MyPageContent({accountBlock(), self->buildBtnToFileList(), self->buildSetting()});
    };
    p.rowBody = [self, accountBlock]() -> QWidget * {
        if (!self)
            return new QWidget;
        return new MyPageContent({accountBlock(), self->buildSetting()});
    };
    p.rowSBody = [self]() -> QWidget * {
        if (!self)
            return new QWidget;
        return new MyPageContent({self->buildBtnToFileList()});
    };
    auto *page = new MyPageBaseVH(std::move(p));
    page->setObjectName(u"baiduPanSettingPage"_s);
    // From here on the page owns the state: it is destroyed with the page, and of() can find it as
    // a child.
    state->setParent(page);
    // false keeps error tips away when the page is merely opened; a reload after binding passes
    // true.
    snvDetach(state->getDriveUserInfo(false), "BaiduPanSettingPage.init");
    return page;
}

QWidget *BaiduPanListPage::build()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    const MyDirPtr root = LocalFolderList::createRootEntity();
    // cInitDo finds its list through a holder because a picker builds the list late. Here the list
    // already exists and is put in before the load starts, so there is nothing to wait for.
    auto holder = std::make_shared<QPointer<MyDirList>>();
    OutDriveFolderListOptions_c o;
    o.initEntity = root;
    auto *list = new BaiduPanFolderList(ctrl, true, o);
    *holder = list;
    auto *page = new MyPageBase(u"百度云盘文件列表"_s, list, true);
    page->setObjectName(u"baiduPanListPage"_s);
    snvDetach(BaiduPanFolderList::cInitDo(ctrl, holder, root), "BaiduPanListPage.init");
    return page;
}
