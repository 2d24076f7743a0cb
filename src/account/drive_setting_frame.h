#pragma once
// The frame the setting pages of a bound outside account share (the cloud drives and the video
// site): parts that follow the page's state and the user's record, the account block and its
// buttons, laid out beside the side part where two columns fit and in one scrolling column where not.

#include "account/user_store.h"
#include "kit/rebuilding_holder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The state object of such a setting page: the account shown and the page's parts over it.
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
    // A drive's file-list button.
    virtual QWidget *buildBtnToFileList() { return new QWidget; }
    virtual QWidget *buildSetting() = 0;
    // The part beside the account where two columns fit: the file-list button unless a page says otherwise.
    virtual QWidget *buildSide() { return buildBtnToFileList(); }

signals:
    void changed();
};

// A part rebuilt whenever `self` says it changed or the user's record changes; empty once `self` is gone.
QWidget *driveSettingFollowing(QPointer<DriveSettingPage> self, std::function<QWidget *(DriveSettingPage &)> build);

// Where the side part stands in the one scrolling column.
enum class DriveSidePlace_e { AfterInfo, Last };

// The body is empty once `alive` answers false (the page's state is gone).
QWidget *driveSettingPageView(const QString &title, std::function<bool()> alive, std::function<QWidget *()> info,
                              std::function<QWidget *()> side, std::function<QWidget *()> setting,
                              DriveSidePlace_e sidePlace = DriveSidePlace_e::AfterInfo);

// The account block's buttons: "bind" while not bound, else "解绑账号" (after the confirm `unbindAsk`)
// beside "重新绑定账号". Object names: <prefix>BindBtn, <prefix>UnbindBtn, <prefix>RebindBtn.
struct DriveAccountButtons_c
{
    QString prefix;
    bool bound = false;
    QString bindText;
    std::function<QCoro::Task<>()> bind;
    std::function<QCoro::Task<>()> unbind;
    // Set: the rebind button shows its loading state while `rebindBusy` holds or its tap runs.
    std::optional<bool> rebindBusy;
    QString unbindAsk = QStringLiteral("是否解绑云盘账号");
    // The confirm waits for the unbinding before the alert closes (else it closes at once).
    bool unbindBeforeClose = false;
};
QWidget *driveAccountButtons(const DriveAccountButtons_c &b);

// The account block "<title>" (object name <prefix>AccountBlock) over `items`, with `info` under the title.
QWidget *driveAccountBlock(const QString &prefix, const QString &title, const QList<QWidget *> &items,
                           const QString &info = {});

// A setting page over its state object `state` (object name <prefix>SettingState, parented to the
// page <prefix>SettingPage); the side part follows the state when `sideFollows`.
QWidget *driveSettingPage(DriveSettingPage *state, const QString &prefix, const QString &title, bool sideFollows,
                          DriveSidePlace_e sidePlace = DriveSidePlace_e::AfterInfo);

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
