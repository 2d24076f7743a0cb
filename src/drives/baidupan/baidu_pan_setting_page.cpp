#include "drives/baidupan/baidu_pan_setting_page.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "drives/alidrive/ali_drive_setting_page.h"
#include "drives/baidupan/baidu_pan_folder_list.h"
#include "drives/baidupan/baidu_pan_plugin.h"
#include "drives/drive_file_page.h"
#include "drives/drive_setting_page_view.h"
#include "folders/local_folder_list.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "plugins/plugins_store.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {


QCoro::Task<> baiduSetOpenList()
{
    auto check = BaiduPanPlugin_c::to().isAllowLoad({}, false);
    if (co_await std::move(check))
        SnvRoute_c::open(u"/plugins/baidupan/list"_s);
}

QCoro::Task<QVariant> baiduSetRefresh(QPointer<BaiduPanSettingPage> self)
{
    if (self) {
        auto run = self->refreshAfterBind();
        co_await std::move(run);
    }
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
    switch (vipType) {
    case 0: return u"普通用户"_s;
    case 1: return u"会员"_s;
    case 2: return u"超级会员"_s;
    default: return u"『未知』"_s;
    }
}

bool BaiduPanSettingPage::isBound() const
{
    const UserStore *user = UserStore::to();
    return user && user->user.value().token_baidupan.has_value();
}

QCoro::Task<> BaiduPanSettingPage::getDriveUserInfo(bool doErrTip)
{
    QPointer<BaiduPanSettingPage> self = this;
    loading = true;
    emit changed();
    auto get = BaiduPanPlugin_c::to().getUserInfo(doErrTip, true);
    const std::optional<BaiduPanUserInfo_c> info = co_await std::move(get);
    if (!self)
        co_return;
    userInfo = info;
    loading = false;
    emit changed();
}

QCoro::Task<> BaiduPanSettingPage::showBind()
{
    QPointer<BaiduPanSettingPage> self = this;
    auto ask = MyPopup::showEasyLoadingFuture<std::optional<QString>>(u"正在获取数据..."_s, BaiduPanPlugin_c::to().getBindUrl());
    const std::optional<std::optional<QString>> url = co_await std::move(ask);
    if (!url || !*url)
        co_return;
    const QString address = **url;
    MyAlertOptions_c o;
    o.contentStr = u"即将跳转浏览器登录『百度网盘』账号"_s;
    o.textConfirm = u" 前往 "_s;
    o.onConfirm = [self, address] {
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
        upperItems << driveAccountLine(u"baiduPanAccountLine"_s, bound, loading);
    }
    auto *upper = myBoxOf(upperItems);
    QList<QWidget *> items{upper};
    auto *gap = new QWidget;
    gap->setFixedHeight(int(r(30)));
    items << gap;
    DriveAccountButtons_c b;
    b.prefix = u"baiduPan"_s;
    b.bound = bound;
    b.bindText = u"绑定账号"_s;
    b.bind = [self]() { return drivePageCall(self, &BaiduPanSettingPage::showBind); };
    b.unbind = [self]() { return drivePageCall(self, &BaiduPanSettingPage::unbind); };
    items << driveAccountButtons(b);
    return driveAccountBlock(u"baiduPan"_s, u"百度云盘账号"_s, items);
}

QWidget *BaiduPanSettingPage::buildBtnToFileList()
{
    return driveFileListButton(u"baiduPan"_s, [] { return baiduSetOpenList(); });
}

QWidget *BaiduPanSettingPage::buildSetting()
{
    return driveSwitchBlock(
        u"baiduPan"_s,
        {{u"读取外置歌词"_s,
          u"• 默认关闭；无百度云盘会员不建议开启，建议使用『同步歌曲信息』功能代替\n• 首次播放时是否读取百度云盘歌曲的外置歌词\n• 开启会增加播放时的网络请求频率，百度云盘可能在较高访问频率和下载速度时限速或拒绝访问导致播放失败。"_s,
          [](const PluginsStore &s) { return s.baiduPanEnableReadOutLyric; },
          [](PluginsStore &s) { s.setBaiduPanEnableReadOutLyric(); }}});
}

BaiduPanSettingPage *BaiduPanSettingPage::of(QWidget *page)
{
    return driveSettingState<BaiduPanSettingPage>(page, u"baiduPan"_s);
}

QWidget *BaiduPanSettingPage::build()
{
    auto *state = new BaiduPanSettingPage;
    QWidget *page = driveSettingPage(state, u"baiduPan"_s, u"百度云盘设置"_s, false);
    snvDetach(state->getDriveUserInfo(false), "BaiduPanSettingPage.init");
    return page;
}

QWidget *BaiduPanListPage::build()
{
    const MyDirPtr root = LocalFolderList::createRootEntity();
    DriveFilePage_c page;
    page.title = u"百度云盘文件列表"_s;
    page.objectName = u"baiduPanListPage"_s;
    page.options.initEntity = root;
    page.makeList = [](MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options) { return new BaiduPanFolderList(ctrl, true, options); };
    page.init = [root](MyDirCtrlPtr ctrl, DriveFilePage_c::Holder holder) {
        snvDetach(BaiduPanFolderList::cInitDo(ctrl, holder, root), "BaiduPanListPage.init");
    };
    return driveFilePage(std::move(page));
}
