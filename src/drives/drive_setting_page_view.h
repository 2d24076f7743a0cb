#pragma once
// The frame the drive setting pages share: parts that follow the page's state and the user's record, laid out
// beside the file-list button where two columns fit and in one scrolling column where not.

#include "account/user_store.h"
#include "kit/rebuilding_holder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>


// The state object of a drive's setting page: the account shown and the page's parts over it.
class DriveSettingPage : public QObject
{
    Q_OBJECT
public:
    bool loading = false;
    // A QR login's sheet is open.
    bool qrOpen = false;
    QPointer<QWidget> view;

    virtual bool isBound() const = 0;
    virtual QWidget *buildInfo() = 0;
    virtual QWidget *buildBtnToFileList() = 0;
    virtual QWidget *buildSetting() = 0;

signals:
    void changed();
};

// A part rebuilt whenever `self` says it changed or the user's record changes; empty once `self` is gone.
QWidget *driveSettingFollowing(QPointer<DriveSettingPage> self, std::function<QWidget *(DriveSettingPage &)> build);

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
// page <prefix>SettingPage); the file-list part follows the state when `fileListFollows`.
QWidget *driveSettingPage(DriveSettingPage *state, const QString &prefix, const QString &title, bool fileListFollows);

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
