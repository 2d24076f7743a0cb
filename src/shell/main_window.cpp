/*
 * Runs the frameless main window: it hosts the pages and an overlay, gives the shell closures to
 * show, hide and pin it, and keeps its geometry between starts. initDesktopWindow() applies the
 * stored rows, shows the window and turns m_trackGeometry on last; until then nothing is written
 * back. From there on, moves, resizes and state changes start a delayed save that ends in
 * flushGeometry(). A new size also passes through followSize(), which places the pages and
 * rebuilds the views when the design unit factor has changed.
 */
#include "shell/main_window.h"

#include "core/json_node.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "core/utilzq.h"
#include "data/snv_database.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/theme_store_base.h"
#include "kit/route.h"
#include "platform/display_lookup.h"
#include "shell/app_state.h"
#include "shell/automation.h"
#include "shell/page_frame.h"
#include "shell/first_frame.h"
#include "shell/setting_store.h"
#include "shell/shell_asks.h"
#include "shell/shell_services.h"
#include "shell/store_rows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QPointer<MyMainWindow> g_window;

// The first paint of anything in `window`. The window itself may never paint: a page that paints
// every pixel of it (an opaque page frame) leaves nothing of the window to draw.
class FirstPaintWatch final : public QObject
{
public:
    // The filter sits on the application because paint events go to the child widgets, which a
    // filter on the window alone would not see. The window is the parent, so the watch cannot
    // outlive it.
    explicit FirstPaintWatch(QWidget *window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // isWidgetType() has to come before the cast. The result is always false, so the paint
        // itself goes on undisturbed.
        if (e->type() != QEvent::Paint || !o->isWidgetType() || static_cast<QWidget *>(o)->window() != m_window)
            return false;
        // Removed at the first hit, otherwise further paints before the deletion would report
        // again.
        qApp->removeEventFilter(this);
        // Once the whole frame is drawn (the rest of it paints after this one).
        QTimer::singleShot(0, [] {
            SnvFirstFrame_c::reached();
            ShellAutomation_c::reportPainted();
        });
        // Not a plain delete, since this object's own eventFilter() is still running.
        deleteLater();
        return false;
    }

private:
    QWidget *m_window;
};

// Missing text, broken JSON and JSON that is no object all give an empty map.
QVariantMap jsonMap(const std::optional<QString> &text)
{
    if (!text)
        return {};
    return QJsonDocument::fromJson(text->toUtf8()).object().toVariantMap();
}
} // namespace

MyWindowGeometry_c MyWindowGeometry_c::fromRows(const std::optional<QString> &maximized, const std::optional<QString> &size,
                                                const std::optional<QString> &position)
{
    MyWindowGeometry_c g;
    // Any other text, or no row, keeps the default of the struct.
    if (maximized == u"true"_s || maximized == u"false"_s)
        g.maximized = (maximized == u"true"_s);
    if (auto s = MyJsonObj_c::fromJson_Size(jsonMap(size)))
        g.size = *s;
    if (auto p = MyJsonObj_c::fromJson_Offset(jsonMap(position)))
        g.position = *p;
    // The size is settled before the position, because clamping the position takes the final size
    // into account.
    g.size = WindowPlacement_c::clampSize(g.size);
    if (g.position) {
        // The display is looked up by the stored point, and its size is multiplied by its scale to
        // match the row's physical pixels: 1920 x 1080 at 1.5 counts as 2880 x 1620. With no
        // display found the position stays as stored.
        if (const auto d = SettingStore::getDisplaySize(*g.position))
            g.position = WindowPlacement_c::clampPosition(*g.position, g.size, d->geometry.size() * d->scale());
    }
    return g;
}

QCoro::Task<MyWindowGeometry_c> MyWindowGeometry_c::load()
{
    std::optional<QString> m, s, p;
    SnvParseBatch batch;
    // The callbacks write into locals of this coroutine by reference. That holds because the batch
    // is awaited before the locals are read or go away.
    batch.append({maximizedKey.key, SnvParseEntity_c([&m](const SingletionEntityDB *row) { m = SnvParse_c::valueOf(row); })});
    batch.append({sizeKey.key, SnvParseEntity_c([&s](const SingletionEntityDB *row) { s = rowValue(sizeKey, row); })});
    batch.append({positionKey.key, SnvParseEntity_c([&p](const SingletionEntityDB *row) { p = rowValue(positionKey, row); })});
    co_await SnvParse_c::parseMultiSingletionEntityDB(std::move(batch));
    co_return fromRows(m, s, p);
}

MyMainWindow::MyMainWindow(QWidget *parent) : QWidget(parent)
{
    g_window = this;
    setObjectName(u"MyMainWindow"_s);
    setWindowTitle(u"Sonvia"_s);
    setWindowFlag(Qt::FramelessWindowHint, true);
    setMinimumSize(400, 400);
    m_host = new QStackedWidget(this);
    m_overlay = new QWidget(this);
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_overlay->setAttribute(Qt::WA_NoSystemBackground);
    m_overlay->hide();
    m_nav = new MyNavigator_c(m_host, this);
    MyOverlayManager::setRoot(this);
    // Installed before the window is ever shown, so the first paint cannot slip past.
    new FirstPaintWatch(this);

    auto &s = ShellServices_c::get();
    // The closures below are kept outside the window, so each holds a weak pointer and does
    // nothing, or answers false, once the window is gone.
    QPointer<MyMainWindow> self = this;
    s.showWindow = [self] {
        if (!self)
            return;
        if (self->isMinimized())
            self->showNormal();
        self->show();
        self->raise();
        self->activateWindow();
    };
    s.hideWindow = [self] {
        if (self)
            self->hide();
    };
    s.isWindowVisible = [self] { return self && self->isVisible(); };
    s.isWindowMinimized = [self] { return self && self->isMinimized(); };
    s.setAlwaysOnTop = [self](bool on) {
        if (!self)
            return;
        // Qt hides a window when its flags change. The state is read first so that a visible
        // window is shown again and a hidden one stays hidden.
        const bool vis = self->isVisible();
        self->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (vis)
            self->show();
    };
    s.isAlwaysOnTop = [self] { return self && self->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    s.minimizeWindow = [self] {
        if (self)
            self->showMinimized();
    };
    SnvWindowHooks_c hooks;
    hooks.isFullScreen = [self] { return self && self->isFullScreen(); };
    hooks.setFullScreen = [self](bool on) -> QCoro::Task<> {
        if (self)
            on ? self->showFullScreen() : self->showNormal();
        co_return;
    };
    hooks.updateSystemStyle = []() -> QCoro::Task<> { co_return; };
    SnvGlobalUtil_c::installWindowHooks(hooks);
    resize(960, 540);
}

MyMainWindow::~MyMainWindow()
{
    ShellServices_c::clear();
}

MyMainWindow *MyMainWindow::instance() { return g_window; }

QCoro::Task<> MyMainWindow::initDesktopWindow(bool useConfig)
{
    QPointer<MyMainWindow> self = this;
    MyWindowGeometry_c g;
    if (useConfig)
        g = co_await MyWindowGeometry_c::load();
    // The window may have been destroyed while the rows were loading.
    if (!self)
        co_return;
    // Without the stored rows (the error screen) the platform's title bar stays.
    setWindowFlag(Qt::FramelessWindowHint, useConfig);
    resize(g.size.toSize());
    // The resize of a hidden window reaches resizeEvent only as it shows, after its layout: the
    // views take the start size now, so the first frame is laid out for it once.
    followSize(true);
    // No stored position: centre on the primary screen's free area, using the size set above.
    if (!g.position) {
        if (const QScreen *sc = QGuiApplication::primaryScreen()) {
            const QRect a = sc->availableGeometry();
            move(a.center() - QPoint(width() / 2, height() / 2));
        }
    }
    // Leaves before m_trackGeometry is set, so a window opened without the stored rows never
    // overwrites them.
    if (!useConfig) {
        show();
        co_return;
    }
    // Set after the resize and before show(): the window opens maximized and still has its normal
    // size to return to.
    if (g.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    ShellAsks::setWindowToolbar();
    show();
    if (g.position) {
        // The rows hold physical pixels; the window moves in logical ones.
        const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
        // Reverses the multiplication in flushGeometry(): a stored 300 at a ratio of 1.5 becomes
        // 200.
        move((*g.position / dpr).toPoint());
    }
    raise();
    activateWindow();
    // Seeded with the stored value so that writeMaximized() writes only on a real change. Tracking
    // is turned on last, so the moves and resizes made above start no save.
    m_lastMax = g.maximized;
    m_trackGeometry = true;
}

void MyMainWindow::scheduleSave()
{
    if (!m_trackGeometry)
        return;
    // Every further move or resize puts a fresh timer in place of the held one, so a drag ends in
    // one write instead of one per event.
    m_saveTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(saveDelayMs), [this] { flushGeometry(); });
}

void MyMainWindow::writeMaximized()
{
    const bool max = isMaximized();
    // m_lastMax is left alone while the database is closed, so the change still counts as
    // unwritten at the next call.
    if (!m_trackGeometry || m_lastMax == max || !SnvDataBase::isOpen())
        return;
    m_lastMax = max;
    keepRow(MyWindowGeometry_c::maximizedKey, max);
}

void MyMainWindow::flushGeometry()
{
    // closeEvent() calls this directly as well, when a delayed save may still be waiting.
    m_saveTimer.reset();
    if (!m_trackGeometry || !SnvDataBase::isOpen())
        return;
    // Goes before the return below, otherwise the flag of a maximized window would not be written
    // here.
    writeMaximized();
    // The normal geometry is what the next start restores.
    if (isMaximized() || isFullScreen() || isMinimized())
        return;
    keepRow(MyWindowGeometry_c::sizeKey,
            JsonNode_c::object({{u"width"_s, double(width())}, {u"height"_s, double(height())}}).toJsonText());
    // The position is stored in physical pixels, x 200 at a ratio of 1.5 as 300, while the size
    // row above stays logical. initDesktopWindow() reads them back the same way.
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    keepRow(MyWindowGeometry_c::positionKey, JsonNode_c::object({{u"dx"_s, x() * dpr}, {u"dy"_s, y() * dpr}}).toJsonText());
}

QRect MyMainWindow::pagesRect(const QRect &window, const MyPadding_c &padding)
{
    const MyPadding_c p = padding.sanitized();
    const int left = int(std::lround(window.width() * p.left));
    const int right = int(std::lround(window.width() * p.right));
    const int top = int(std::lround(window.height() * p.top));
    const int bottom = int(std::lround(window.height() * p.bottom));
    return window.adjusted(left, top, -right, -bottom);
}

void MyMainWindow::layoutPages()
{
    // Before a theme store exists the pages fill the whole window.
    const MyThemeStoreBase *theme = MyKit_c::themeStoreOrNull();
    const QRect pages = theme ? pagesRect(rect(), theme->windowPadding()) : rect();
    m_host->setGeometry(pages);
    // The same rectangle as the pages, so the overlay covers them exactly and leaves the padding
    // free.
    m_overlay->setGeometry(pages);
}

bool MyMainWindow::event(QEvent *e)
{
    // A padding change rebuilds the app: the pages take their new place.
    if (e->type() == MyKitRebuildEvent_c::type())
        layoutPages();
    return QWidget::event(e);
}

void MyMainWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The rebuild is throttled while the size keeps changing.
    followSize(false);
    scheduleSave();
}

void MyMainWindow::followSize(bool rebuildAtOnce)
{
    // Read before setWindowSize(), which can change it; the comparison below depends on the old
    // value.
    const double factor = MyScreen_c::factor();
    MyScreen_c::setWindowSize(size());
    // Done before a rebuild, so the views measure themselves in their new place, and also when the
    // factor is unchanged.
    layoutPages();
    // Design units follow the new size: every view measures and lays itself out again.
    if (MyScreen_c::factor() != factor)
        MyKit_c::appRebuild(rebuildAtOnce);
}

void MyMainWindow::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    scheduleSave();
}

void MyMainWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The maximized flag is written at once; size and position wait for the delayed save. For
    // activation, m_trackGeometry serves as the sign that the start has finished.
    if (e->type() == QEvent::WindowStateChange) {
        writeMaximized();
        scheduleSave();
    } else if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_trackGeometry) {
        // Focus: the root state that owns this window builds again.
        if (MyAppState *state = MyAppState::current(); state && state->window() == this)
            state->build();
    }
}

void MyMainWindow::closeEvent(QCloseEvent *e)
{
    // The platform's close (Alt+F4) follows the close button.
    flushGeometry();
    // Keeps Qt from closing the window by itself; what happens next is left to onCloseTap().
    e->ignore();
    MyWindowBase::onCloseTap();
}

