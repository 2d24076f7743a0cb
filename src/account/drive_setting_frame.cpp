#include "account/drive_setting_frame.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "shell/page_views.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QVariant> driveUnbindThenClose(std::function<QCoro::Task<>()> unbind)
{
    if (unbind) {
        auto run = unbind();
        co_await std::move(run);
    }
    MyPopup::closeTop();
    co_return QVariant(true);
}

QCoro::Task<> driveUnbindAlert(QString ask, std::function<QCoro::Task<>()> unbind, bool unbindBeforeClose)
{
    MyAlertOptions_c o;
    if (unbindBeforeClose) {
        o.onConfirmAsync = [unbind] { return driveUnbindThenClose(unbind); };
    } else {
        o.onConfirm = [unbind] {
            if (unbind)
                snvDetach(unbind(), "DriveSettingPage.unbind");
            MyPopup::closeTop();
            return QVariant(true);
        };
    }
    auto alert = MyPopup::showAlert(ask, o);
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

QWidget *driveSettingPage(DriveSettingPage *state, const QString &prefix, const QString &title, bool sideFollows,
                          DriveSidePlace_e sidePlace)
{
    state->setObjectName(prefix + u"SettingState"_s);
    QPointer<DriveSettingPage> self = state;
    auto info = [self] { return driveSettingFollowing(self, [](DriveSettingPage &s) { return s.buildInfo(); }); };
    std::function<QWidget *()> side = [self]() -> QWidget * { return self ? self->buildSide() : new QWidget; };
    if (sideFollows)
        side = [self] { return driveSettingFollowing(self, [](DriveSettingPage &s) { return s.buildSide(); }); };
    QWidget *page = driveSettingPageView(title, [self] { return bool(self); }, info, side,
                                         [self]() -> QWidget * { return self ? self->buildSetting() : new QWidget; },
                                         sidePlace);
    page->setObjectName(prefix + u"SettingPage"_s);
    state->setParent(page);
    state->view = page;
    return page;
}

QWidget *driveSettingPageView(const QString &title, std::function<bool()> alive, std::function<QWidget *()> info,
                              std::function<QWidget *()> side, std::function<QWidget *()> setting,
                              DriveSidePlace_e sidePlace)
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
    p.columnBody = [alive, info, side, setting, column, sidePlace]() -> QWidget * {
        if (!alive())
            return new QWidget;
        QWidget *first = info();
        if (sidePlace == DriveSidePlace_e::Last) {
            QWidget *second = setting();
            return column({first, second, side()});
        }
        QWidget *second = side();
        return column({first, second, setting()});
    };
    p.rowBody = [alive, info, setting, column]() -> QWidget * { return alive() ? column({info(), setting()}) : new QWidget; };
    p.rowSBody = [side, column]() -> QWidget * { return column({side()}); };
    return new MyPageBaseVH(std::move(p));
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
    const QString ask = b.unbindAsk;
    const bool beforeClose = b.unbindBeforeClose;
    auto *unbindBtn = new MyFullBtn([ask, unbind, beforeClose] {
        snvDetach(driveUnbindAlert(ask, unbind, beforeClose), "DriveSettingPage.unbindAlert");
    }, u"解绑账号"_s, true);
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

QWidget *driveAccountBlock(const QString &prefix, const QString &title, const QList<QWidget *> &items,
                           const QString &info)
{
    MySettingTitleContentBlock::TitleOptions o;
    o.info = info;
    auto *block = new MySettingTitleContentBlock(title, myBoxOf(items), o);
    block->setObjectName(prefix + u"AccountBlock"_s);
    return block;
}
