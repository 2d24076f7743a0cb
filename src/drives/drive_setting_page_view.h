#pragma once
// The frame the drive setting pages share: parts that follow the page's state and the user's record, laid out
// beside the file-list button where two columns fit and in one scrolling column where not.

#include "account/user_store.h"
#include "kit/rebuilding_holder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>


// A part rebuilt whenever `self` says it changed or the user's record changes; empty once `self` is gone.
template <class Page>
QWidget *driveSettingFollowing(QPointer<Page> self, std::function<QWidget *(Page &)> build)
{
    if (!self)
        return new QWidget;
    const SnvRebuildingHolder_c holder = snvRebuildingHolder([self, build]() -> QWidget * {
        return self ? build(*self) : new QWidget;
    });
    QObject::connect(self, &Page::changed, holder.holder, holder.refresh);
    if (UserStore *user = UserStore::to())
        StreamzqSubscription_c::keepWhileAlive(holder.holder, user->user.watch([refresh = holder.refresh](const UserDataEntity_c &) {
            refresh();
        }, false));
    return holder.holder;
}

// The body is empty once `alive` answers false (the page's state is gone).
QWidget *driveSettingPageView(const QString &title, std::function<bool()> alive, std::function<QWidget *()> info,
                                   std::function<QWidget *()> fileList, std::function<QWidget *()> setting);

class MyTextMain;
class PluginsStore;

// The account block's line where no account is shown: not bound, loading or failed.
MyTextMain *driveAccountLine(const QString &objectName, bool bound, bool loading);

// The account block's buttons: "bind" while not bound, else "解绑账号" (after a confirm) beside
// "重新绑定账号". Object names: <prefix>BindBtn, <prefix>UnbindBtn, <prefix>RebindBtn.
struct DriveAccountButtons_c
{
    QString prefix;
    bool bound = false;
    QString bindText;
    std::function<QCoro::Task<>()> bind;
    std::function<QCoro::Task<>()> unbind;
    // Set: the rebind button shows its loading state while `rebindBusy` holds or its tap runs.
    std::optional<bool> rebindBusy;
};
QWidget *driveAccountButtons(const DriveAccountButtons_c &b);

// The account block "<title>" (object name <prefix>AccountBlock) over `items`.
QWidget *driveAccountBlock(const QString &prefix, const QString &title, const QList<QWidget *> &items);

// A switch of the block "设置": its state and its flip in the plugin store.
struct DriveSwitch_c
{
    QString title;
    QString text;
    std::function<bool(const PluginsStore &)> value;
    std::function<void(PluginsStore &)> flip;
};
// The block "设置" (object names <prefix>SettingList, <prefix>SettingBlock).
QWidget *driveSwitchBlock(const QString &prefix, const QList<DriveSwitch_c> &rows);

// The button "文件列表" (object name <prefix>FileListBtn).
QWidget *driveFileListButton(const QString &prefix, std::function<QCoro::Task<>()> open);

// A setting page over its state object `state` (object name <prefix>SettingState, parented to the
// page <prefix>SettingPage); `fileList` follows the state when `fileListFollows`.
template <class Page>
QWidget *driveSettingPage(Page *state, const QString &prefix, const QString &title, bool fileListFollows)
{
    state->setObjectName(prefix + QStringLiteral("SettingState"));
    QPointer<Page> self = state;
    auto info = [self] { return driveSettingFollowing<Page>(self, [](Page &s) { return s.buildInfo(); }); };
    std::function<QWidget *()> fileList = [self]() -> QWidget * { return self ? self->buildBtnToFileList() : new QWidget; };
    if (fileListFollows)
        fileList = [self] { return driveSettingFollowing<Page>(self, [](Page &s) { return s.buildBtnToFileList(); }); };
    QWidget *page = driveSettingPageView(title, [self] { return bool(self); }, info, fileList,
                                              [self]() -> QWidget * { return self ? self->buildSetting() : new QWidget; });
    page->setObjectName(prefix + QStringLiteral("SettingPage"));
    state->setParent(page);
    return page;
}

// Runs `method` of the page while the page lives.
template <class Page>
QCoro::Task<> drivePageCall(QPointer<Page> self, QCoro::Task<> (Page::*method)())
{
    if (!self)
        co_return;
    auto run = ((*self).*method)();
    co_await std::move(run);
}

// The page object of a page widget built by driveSettingPage.
template <class Page>
Page *driveSettingState(QWidget *page, const QString &prefix)
{
    return page ? page->findChild<Page *>(prefix + QStringLiteral("SettingState")) : nullptr;
}
