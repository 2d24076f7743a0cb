// Toasts, the loading overlay and snack bars of MyPopup.
#include "kit/popup/my_popup.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
MyPopupStyle_c g_style;
// The single slot for toasts and the loading overlay: showing one replaces the other.
QPointer<MyToastView> g_toast;
// Runs for the toast now in the slot; empty for a loading overlay, which has no time limit.
std::unique_ptr<LoopTimer_c> g_toastTimer;
QList<QPointer<MySnackBarView>> g_snacks;

// The timer goes first, so the old toast's timeout cannot reach its successor. The pointer is
// cleared by hand because deleteLater leaves the widget alive until the event loop runs.
void dropToast()
{
    g_toastTimer.reset();
    if (g_toast) {
        g_toast->hide();
        g_toast->deleteLater();
        g_toast = nullptr;
    }
}

// Replaces whatever the slot shows (no hide animation) and starts the toast's own time.
bool showInSlot(MyToastKind_e kind, const QString &text, QWidget *action, bool dismissOnTap, std::optional<std::chrono::milliseconds> duration)
{
    dropToast();
    // The action widget belongs to this function from the call on, so it is deleted when there is
    // no overlay. The previous toast is gone by then either way.
    if (!MyOverlayManager::getState()) {
        delete action;
        return false;
    }
    auto *view = new MyToastView(kind, text, action, dismissOnTap, myIsAnimated(MyAnimatedLevel_e::Medium));
    if (!MyOverlayFill_c::insertFilling(view)) {
        delete view;
        return false;
    }
    g_toast = view;
    if (duration) {
        QPointer<MyToastView> shown = view;
        g_toastTimer = LoopClock_c::current().startTimer(*duration, [shown] {
            // The slot may hold another toast by now, and only the one this timer was started for
            // may be removed. g_toastTimer is left alone, as it is the timer running this
            // callback.
            if (shown && shown == g_toast) {
                g_toast->hide();
                g_toast->deleteLater();
                g_toast = nullptr;
            }
        });
    }
    return true;
}
} // namespace

void MyPopup::setStyle()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    g_style.radiusUnits = 30;
    g_style.darkBox = MyKit_c::theme().loadingStyle == MyLoadingStyle_e::dark;
    // Without a theme store the light look is assumed.
    g_style.lightShadow = s ? s->isLight() : true;
    g_style.animationMs = 300;
    g_style.textWeight = 400;
    g_style.textSize = 45;
    if (g_toast)
        g_toast->update();
}

const MyPopupStyle_c &MyPopup::style() { return g_style; }

void MyPopup::showEasyToast(const QString &text)
{
    // An empty text is ignored and leaves the current toast in place.
    if (text.isEmpty())
        return;
    showInSlot(MyToastKind_e::Plain, text, nullptr, false, std::chrono::seconds(3));
}

// The task is finished once the toast is up; awaiting it does not wait out the two seconds.
QCoro::Task<> MyPopup::showEasySuccess(const QString &text)
{
    showInSlot(MyToastKind_e::Success, text, nullptr, false, std::chrono::seconds(2));
    co_return;
}

QCoro::Task<> MyPopup::showEasyError(const QString &text)
{
    showInSlot(MyToastKind_e::Error, text, nullptr, false, std::chrono::seconds(2));
    co_return;
}

QCoro::Task<> MyPopup::showEasyInfo(const QString &text)
{
    showInSlot(MyToastKind_e::Info, text, nullptr, false, std::chrono::seconds(2));
    co_return;
}

QCoro::Task<> MyPopup::closeEasy(bool animation, std::optional<std::chrono::milliseconds> closeDelay)
{
    Q_UNUSED(animation); // the slot empties at once; nothing waits on a hide animation
    if (closeDelay)
        co_await LoopSleep_c(*closeDelay);
    // Drops whatever is in the slot after the delay, even a toast that was shown during it.
    dropToast();
}

QCoro::Task<> MyPopup::closeLoading(std::optional<std::chrono::milliseconds> closeDelay)
{
    if (closeDelay)
        co_await LoopSleep_c(*closeDelay);
    // Checked after the delay, so a success or error toast that replaced the overlay meanwhile is
    // kept.
    if (g_toast && g_toast->kind == MyToastKind_e::Loading)
        dropToast();
}

QCoro::Task<> MyPopup::showEasyLoading(const QString &text, QWidget *action, std::optional<bool> dismissOnTap)
{
    showInSlot(MyToastKind_e::Loading, text, action, dismissOnTap.value_or(false), std::nullopt);
    co_return;
}

void MyPopup::showLoadingFor(const QString &title, std::shared_ptr<MyRxObj_c<bool>> cancel, std::function<void()> onCancelTap,
                             QWidget *appendInfo)
{
    QList<QWidget *> extra;
    if (appendInfo)
        extra.append(appendInfo);
    if (onCancelTap) {
        MyBtnParams p;
        p.text = u" 中止 "_s;
        p.selected = false;
        p.shadow = true;
        p.isInContentBlock = true;
        p.isLoading = cancel;
        // `cancel` must not be null when onCancelTap is given. It is set before the callback runs,
        // so the callback already finds it true, and the button, which uses it as its loading
        // state, reacts too.
        p.onTap = [cancel, onCancelTap] {
            cancel->setValue(true);
            onCancelTap();
        };
        auto *b = new MyBtn(p);
        b->setObjectName(u"cancelLoading"_s);
        extra.append(b);
    }
    QWidget *action = nullptr;
    if (!extra.isEmpty()) {
        action = new QWidget;
        auto *col = new QVBoxLayout(action);
        col->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : extra)
            col->addWidget(w, 0, Qt::AlignHCenter);
    }
    snvDetach(showEasyLoading(title, action), "MyPopup.showEasyLoading");
}

std::optional<MyToastKind_e> MyPopup::currentToastKind()
{
    if (!g_toast)
        return std::nullopt;
    return g_toast->kind;
}

QString MyPopup::currentToastText() { return g_toast ? g_toast->text : QString(); }
QWidget *MyPopup::currentToast() { return g_toast; }

// ---- snack bars

MySnackBarHandle_c::MySnackBarHandle_c(MySnackBarView *view, Completerzq_c<bool> closedSignal) : m_view(view), m_closed(std::move(closedSignal)) {}

void MySnackBarHandle_c::close()
{
    // Makes a second close harmless, for example when the timer fires after a swipe. Copies of a
    // handle share the completer, so this holds across them.
    if (m_closed.isCompleted())
        return;
    if (m_view) {
        auto *v = static_cast<MySnackBarView *>(m_view.data());
        v->hide();
        v->deleteLater();
    }
    m_closed.complete(true);
}

QCoro::Task<> MySnackBarHandle_c::closed() const
{
    // The copy lives in the coroutine's frame, so waiting does not depend on the handle staying
    // alive.
    Completerzq_c<bool> c = m_closed;
    co_await c;
}

MySnackBarView *MySnackBarHandle_c::view() const { return static_cast<MySnackBarView *>(m_view.data()); }

// Stacks the bars from the top and forgets those that are gone or hidden. With r(50) = 50, r(20) =
// 20 and heights of 100 and 80, they start at y = 50 and y = 170. It has to run after each close
// so that the rest move up.
static void layoutSnacks()
{
    QWidget *root = MyOverlayManager::getState();
    if (!root)
        return;
    double y = r(50);
    for (auto it = g_snacks.begin(); it != g_snacks.end();) {
        if (!*it || !(*it)->isVisible()) {
            it = g_snacks.erase(it);
            continue;
        }
        MySnackBarView *v = *it;
        const double w = root->width() - 2 * r(50);
        const int h = v->sizeHint().height();
        v->setGeometry(int(r(50)), int(y), int(w), h);
        y += h + r(20);
        ++it;
    }
}

MySnackBarHandle_c MyPopup::showSnackBar(const QString &title, const QString &content, std::chrono::milliseconds duration, QWidget *icon,
                                         QWidget *button)
{
    Completerzq_c<bool> closed;
    QWidget *root = MyOverlayManager::getState();
    if (!root) {
        delete icon;
        delete button;
        // The handle comes back already completed, so a caller awaiting closed() is not left
        // hanging.
        closed.complete(true);
        return MySnackBarHandle_c(nullptr, closed);
    }
    auto *view = new MySnackBarView(title, content, icon, button);
    MyOverlayManager::insert(view);
    g_snacks.append(view);
    // The view has to be inserted and visible by now, because layoutSnacks drops bars that are not
    // visible.
    layoutSnacks();
    view->slideIn();
    auto handle = std::make_shared<MySnackBarHandle_c>(view, closed);
    view->onSwipeClose = [handle] {
        handle->close();
        layoutSnacks();
    };
    // The timer belongs to the view: a view closed early takes its timer with it.
    auto *timerBox = new QObject(view);
    auto timer = std::shared_ptr<LoopTimer_c>(LoopClock_c::current().startTimer(duration, [handle] {
        handle->close();
        layoutSnacks();
    }));
    QObject::connect(timerBox, &QObject::destroyed, [timer] { timer->cancel(); });
    // A view deleted from outside completes its waiters on the next loop turn, not from inside
    // its own destructor.
    QObject::connect(view, &QObject::destroyed, [closed]() mutable {
        QMetaObject::invokeMethod(qApp, [closed]() mutable { closed.complete(true); }, Qt::QueuedConnection);
    });
    return *handle;
}

QCoro::Task<bool> MyPopup::showSnackBarConfirm(const QString &content, const QString &title, std::chrono::milliseconds duration)
{
    auto cancelled = std::make_shared<bool>(false);
    // The button needs the handle before the bar exists, so its closure holds this box, which is
    // filled once showSnackBar returns.
    auto handleBox = std::make_shared<MySnackBarHandle_c>();
    MyBtnParams p;
    p.text = u"取消"_s;
    p.isInContentBlock = false;
    p.selected = false;
    p.shadow = false;
    p.onTap = [cancelled, handleBox] {
        if (*cancelled)
            return;
        *cancelled = true;
        // Closing wakes the waiter, which returns the flag, so the flag is set before this. A
        // timeout or a swipe leaves it false, which means the user did not cancel.
        handleBox->close();
        layoutSnacks();
    };
    auto *btn = new MyBtn(p);
    btn->setObjectName(u"snackCancel"_s);
    *handleBox = showSnackBar(title, content, duration, nullptr, btn);
    co_await handleBox->closed();
    co_return *cancelled;
}

// Filters the list without removing anything; stale entries go at the next layoutSnacks.
QList<MySnackBarView *> MyPopup::snackBars()
{
    QList<MySnackBarView *> out;
    for (const auto &s : g_snacks)
        if (s && s->isVisible())
            out.append(s);
    return out;
}
