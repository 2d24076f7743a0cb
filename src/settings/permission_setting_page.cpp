#include "settings/permission_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/rx_controller.h"
#include "kit/setting_rows.h"
#include "overlaylink/barrage_overlay.h"
#include "shell/global_store.h"
#include "shell/page_views.h"
#include "shell/setting_store.h"
#include "shell/store_setting_rows.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString permissionStorage = u"storage"_s;
const QString permissionNotification = u"notification"_s;

MySettingListItemData_c permissionRow(const QString &title, const QString &info)
{
    MySettingListItemData_c d;
    d.title = title;
    d.infoCross = info;
    d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
    return d;
}

// The page a row's list sits on (none for a list shown elsewhere).
QPointer<PermissionSettingPage> permissionPageOf(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *page = qobject_cast<PermissionSettingPage *>(w))
            return page;
    return nullptr;
}

MySettingListItemData_c permissionAskRow(const QString &title, const QString &info,
                                         std::function<void(QPointer<PermissionSettingPage>)> tap)
{
    MySettingListItemData_c d = permissionRow(title, info);
    d.normalAction = [] { return new MySimpleBtn_pointRight; };
    d.onItemTap = [tap](MySettingList *list, const MySettingListItemData_c &, int) { tap(permissionPageOf(list)); };
    return d;
}

QCoro::Task<> permissionAskNotification(QPointer<PermissionSettingPage> page)
{
    auto asking = PermissionSettingPage::ask(permissionNotification);
    const bool granted = co_await std::move(asking);
    if (granted)
        MyPopup::showEasyToast(u"权限获取成功"_s);
    if (page)
        page->flushState();
}

void permissionAskOverlay(QPointer<PermissionSettingPage> page)
{
    if (SnvBarrageOverlay::getPermission())
        MyPopup::showEasyToast(u"权限获取成功"_s);
    if (page)
        page->flushState();
}

QCoro::Task<> permissionAskStorage(QPointer<PermissionSettingPage> page)
{
    auto asking = PermissionSettingPage::requestStoragePremission();
    co_await std::move(asking);
    if (page)
        page->flushState();
}

// The program's page in the system settings.
QCoro::Task<> permissionOpenAppSetting()
{
    auto asking = PermissionSettingPage::ask(permissionStorage, true);
    co_await std::move(asking);
}

} // namespace

QCoro::Task<bool> PermissionSettingPage::ask(QString permission, bool openAppSetting)
{
    if (requestPermission) {
        auto asking = requestPermission(permission, false, openAppSetting);
        co_return co_await std::move(asking);
    }
    SettingStore *store = MyStore::tryFind<SettingStore>();
    if (!store)
        co_return true; // the desktop grants every permission
    auto asking = store->requestPermission(permission, false, openAppSetting);
    co_return co_await std::move(asking);
}

QCoro::Task<bool> PermissionSettingPage::requiredNormalStoragePermission()
{
    auto first = ask(permissionStorage);
    if (!co_await std::move(first))
        co_return false;
    auto second = ask(permissionStorage);
    co_await std::move(second);
    auto last = ask(permissionStorage);
    co_return co_await std::move(last);
}

QCoro::Task<bool> PermissionSettingPage::requiredExtStoragePermission()
{
    auto first = ask(permissionStorage);
    if (!co_await std::move(first))
        co_return false;
    auto last = ask(permissionStorage);
    co_return co_await std::move(last);
}

QCoro::Task<> PermissionSettingPage::requestStoragePremission()
{
    constexpr int asked = 4;
    int granted = 0;
    for (int i = 0; i < asked; ++i) {
        auto asking = ask(permissionStorage);
        if (co_await std::move(asking))
            ++granted;
    }
    MyPopup::showEasyToast(u"共申请"_s + QString::number(asked) + u"个权限，成功"_s + QString::number(granted) + u"个"_s);
    if (granted >= asked)
        co_return;
    MyAlertOptions_c o;
    o.contentStr = u"部分存储权限未授予，是否前往系统设置授予权限？"_s;
    o.onConfirm = [] {
        MyPopup::closeTop(QVariant(true));
        snvDetach(permissionOpenAppSetting(), "PermissionSettingPage.openAppSetting");
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"前往系统设置"_s, o);
    co_await std::move(alert);
}

QList<MySettingListItemData_c> PermissionSettingPage::rows()
{
    QList<MySettingListItemData_c> out;
    out << permissionAskRow(SnvLangs::labelText_setting_permission_SystemNotification(),
                            u"• 点击检查获取权限\n• 用于在系统通知栏显示音乐通知"_s,
                            [](QPointer<PermissionSettingPage> p) { snvDetach(permissionAskNotification(p), "PermissionSettingPage.notification"); });
    out << permissionAskRow(SnvLangs::labelText_setting_permission_overlay(), u"• 点击检查获取权限\n• 用于显示悬浮歌词"_s,
                            &permissionAskOverlay);
    out << permissionAskRow(SnvLangs::labelText_setting_permission_fileRW(),
                            u"• 点击检查获取权限\n• 用于读取播放本地歌曲、歌词等文件\n• 自定义缓存、下载位置"_s,
                            [](QPointer<PermissionSettingPage> p) { snvDetach(permissionAskStorage(p), "PermissionSettingPage.storage"); });
    out << SnvStoreRows_c::switchRow(
        MyStore::tryFind<GlobalStore>(), SnvLangs::labelText_setting_permission_HapticFeedback(),
        [] { return HapticFeedbackUtil_c::isEnabled(); },
        [] {
            if (GlobalStore *g = MyStore::tryFind<GlobalStore>())
                g->setEnableHapticFeedback();
            if (HapticFeedbackUtil_c::isEnabled())
                HapticFeedbackUtil_c::normal();
        },
        u"• 用于一些操作时跟随振动"_s);
    out << permissionRow(SnvLangs::labelText_setting_permission_net(), u"• 用于与服务器连接，进行网络请求"_s);
    out << permissionRow(SnvLangs::labelText_setting_permission_screenOpen(), u"• 用于播放页面屏幕常亮功能"_s);
    return out;
}

PermissionSettingPage::PermissionSettingPage(QWidget *parent)
    : MyPageBase(SnvLangs::labelText_setting_permission(),
                 new MyPageContent({MySettingContentBlock::inContent(new MySettingList(rows(), true))}), true, parent),
      m_list(findChild<MySettingList *>())
{
    setObjectName(u"PermissionSettingPage"_s);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    connect(m_flushTimer, &QTimer::timeout, this, &PermissionSettingPage::flushState);
    m_flushTimer->start(500);
}

void PermissionSettingPage::flushState()
{
    // On the next loop turn: the row that asked may still be running its tap.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_list)
                m_list->rebuild();
            ++m_flushCount;
        },
        Qt::QueuedConnection);
}
