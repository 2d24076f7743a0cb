#include "drives/drive_setting_page_view.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "plugins/plugins_store.h"
#include "shell/page_views.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> driveUnbindAlert(std::function<QCoro::Task<>()> unbind)
{
    MyAlertOptions_c o;
    o.onConfirm = [unbind] {
        if (unbind)
            snvDetach(unbind(), "DriveSettingPage.unbind");
        MyPopup::closeTop();
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"是否解绑云盘账号"_s, o);
    co_await std::move(alert);
}

} // namespace

QWidget *driveSettingFollowing(QPointer<DriveSettingPage> self, std::function<QWidget *(DriveSettingPage &)> build)
{
    if (!self)
        return new QWidget;
    const SnvRebuildingHolder_c holder = snvRebuildingHolder([self, build]() -> QWidget * {
        return self ? build(*self) : new QWidget;
    });
    QObject::connect(self, &DriveSettingPage::changed, holder.holder, holder.refresh);
    if (UserStore *user = UserStore::to())
        StreamzqSubscription_c::keepWhileAlive(holder.holder, user->user.watch([refresh = holder.refresh](const UserDataEntity_c &) {
            refresh();
        }, false));
    return holder.holder;
}

QWidget *driveSettingPage(DriveSettingPage *state, const QString &prefix, const QString &title, bool fileListFollows)
{
    state->setObjectName(prefix + u"SettingState"_s);
    QPointer<DriveSettingPage> self = state;
    auto info = [self] { return driveSettingFollowing(self, [](DriveSettingPage &s) { return s.buildInfo(); }); };
    std::function<QWidget *()> fileList = [self]() -> QWidget * { return self ? self->buildBtnToFileList() : new QWidget; };
    if (fileListFollows)
        fileList = [self] { return driveSettingFollowing(self, [](DriveSettingPage &s) { return s.buildBtnToFileList(); }); };
    QWidget *page = driveSettingPageView(title, [self] { return bool(self); }, info, fileList,
                                         [self]() -> QWidget * { return self ? self->buildSetting() : new QWidget; });
    page->setObjectName(prefix + u"SettingPage"_s);
    state->setParent(page);
    state->view = page;
    return page;
}

QWidget *driveSettingPageView(const QString &title, std::function<bool()> alive, std::function<QWidget *()> info,
                                   std::function<QWidget *()> fileList, std::function<QWidget *()> setting)
{
    // In a scrolling column; as wide as it: long one-line texts elide instead of widening it.
    auto column = [](QList<QWidget *> views) -> QWidget * {
        auto *box = myBoxOf(views);
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return new MyPageContent({box});
    };
    MyPageBaseVHParams_c p;
    p.title = title;
    p.bodyRatio = 0.5;
    p.columnBody = [alive, info, fileList, setting, column]() -> QWidget * {
        return alive() ? column({info(), fileList(), setting()}) : new QWidget;
    };
    p.rowBody = [alive, info, setting, column]() -> QWidget * { return alive() ? column({info(), setting()}) : new QWidget; };
    p.rowSBody = [fileList, column]() -> QWidget * { return column({fileList()}); };
    return new MyPageBaseVH(std::move(p));
}

MyTextMain *driveAccountLine(const QString &objectName, bool bound, bool loading)
{
    const QString line = !bound ? u"• 未绑定云盘账号"_s : loading ? u"• 正在获取云盘账号信息"_s : u"• 云盘账号信息获取失败"_s;
    auto *t = new MyTextMain(line);
    t->setObjectName(objectName);
    t->maxLines = 0;
    t->elide = false;
    return t;
}

QWidget *driveAccountButtons(const DriveAccountButtons_c &b)
{
    const auto bind = b.bind;
    if (!b.bound) {
        auto *btn = new MyFullBtn([bind] { if (bind) snvDetach(bind(), "DriveSettingPage.bind"); }, b.bindText, true);
        btn->setObjectName(b.prefix + u"BindBtn"_s);
        return btn;
    }
    const auto unbind = b.unbind;
    auto *unbindBtn = new MyFullBtn([unbind] { snvDetach(driveUnbindAlert(unbind), "DriveSettingPage.unbindAlert"); },
                                    u"解绑账号"_s, true);
    unbindBtn->setObjectName(b.prefix + u"UnbindBtn"_s);
    MyFullBtn *rebind = nullptr;
    if (b.rebindBusy) {
        auto busy = std::make_shared<MyRxObj_c<bool>>(*b.rebindBusy);
        rebind = MyFullBtn::loading(bind, u"重新绑定账号"_s, false, true, busy);
    } else {
        rebind = new MyFullBtn([bind] { if (bind) snvDetach(bind(), "DriveSettingPage.rebind"); }, u"重新绑定账号"_s, true);
    }
    rebind->setObjectName(b.prefix + u"RebindBtn"_s);
    return myBoxOf({unbindBtn, rebind}, true);
}

QWidget *driveAccountBlock(const QString &prefix, const QString &title, const QList<QWidget *> &items)
{
    auto *block = new MySettingTitleContentBlock(title, myBoxOf(items));
    block->setObjectName(prefix + u"AccountBlock"_s);
    return block;
}

QWidget *driveSwitchBlock(const QString &prefix, const QList<DriveSwitch_c> &rows)
{
    PluginsStore *plugins = PluginsStore::to();
    QList<MySettingListItemData_c> items;
    for (const DriveSwitch_c &row : rows) {
        auto on = std::make_shared<MyRxObj_c<bool>>(plugins && row.value(*plugins));
        items << MySettingListItemData_c::buildSwitchBoolObx(on, row.title, row.text, [on, row](bool) {
            if (PluginsStore *s = PluginsStore::to()) {
                row.flip(*s);
                on->setValue(row.value(*s));
            }
        });
    }
    auto *list = new MySettingList(items, true);
    list->setObjectName(prefix + u"SettingList"_s);
    auto *block = new MySettingTitleContentBlock(u"设置"_s, list);
    block->setObjectName(prefix + u"SettingBlock"_s);
    return block;
}

QWidget *driveFileListButton(const QString &prefix, std::function<QCoro::Task<>()> open)
{
    auto *b = MyFullBtn::loading(std::move(open), u"文件列表"_s);
    b->setObjectName(prefix + u"FileListBtn"_s);
    return b;
}
