#include "shell/main_window.h"

#include "core/loop_clock.h"
#include "core/utilzq.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "kit/design_units.h"
#include "kit/route.h"
#include "platform/display_lookup.h"
#include "shell/automation.h"
#include "shell/page_frame.h"
#include "shell/shell_services.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStackedWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {
QPointer<MyMainWindow> g_window;

std::optional<QJsonObject> jsonObject(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QJsonDocument d = QJsonDocument::fromJson(text->toUtf8());
    if (!d.isObject())
        return std::nullopt;
    return d.object();
}
} // namespace

MyWindowGeometry_c MyWindowGeometry_c::fromRows(const std::optional<QString> &maximized, const std::optional<QString> &size,
                                                const std::optional<QString> &position)
{
    MyWindowGeometry_c g;
    if (maximized == u"true"_s)
        g.maximized = true;
    if (auto o = jsonObject(size); o && o->value(u"width"_s).isDouble() && o->value(u"height"_s).isDouble())
        g.size = QSizeF(o->value(u"width"_s).toDouble(), o->value(u"height"_s).toDouble());
    if (auto o = jsonObject(position); o && o->value(u"dx"_s).isDouble() && o->value(u"dy"_s).isDouble())
        g.position = QPointF(o->value(u"dx"_s).toDouble(), o->value(u"dy"_s).toDouble());
    g.size = WindowPlacement_c::clampSize(g.size);
    if (g.position) {
        const auto displays = DisplayLookup_c::displays();
        const int i = DisplayLookup_c::indexOf(displays, *g.position);
        if (i >= 0) {
            const PlatformDisplay_c &d = displays[i];
            g.position = WindowPlacement_c::clampPosition(*g.position, g.size, d.geometry.size() * d.scale());
        }
    }
    return g;
}

QCoro::Task<MyWindowGeometry_c> MyWindowGeometry_c::load()
{
    std::optional<QString> m, s, p;
    SnvParseBatch batch;
    batch.append({maximizedKey, SnvParseEntity_c([&m](const SingletionEntityDB *row) { m = SnvParse_c::valueOf(row); })});
    batch.append({sizeKey, SnvParseEntity_c([&s](const SingletionEntityDB *row) { s = SnvParse_c::valueOf(row); })});
    batch.append({positionKey, SnvParseEntity_c([&p](const SingletionEntityDB *row) { p = SnvParse_c::valueOf(row); })});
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

    auto &s = ShellServices_c::get();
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
    auto &s = ShellServices_c::get();
    s.showWindow = s.hideWindow = s.minimizeWindow = {};
    s.isWindowVisible = s.isWindowMinimized = s.isAlwaysOnTop = {};
    s.setAlwaysOnTop = {};
}

MyMainWindow *MyMainWindow::instance() { return g_window; }

QCoro::Task<> MyMainWindow::initDesktopWindow(bool useConfig)
{
    QPointer<MyMainWindow> self = this;
    MyWindowGeometry_c g;
    if (useConfig)
        g = co_await MyWindowGeometry_c::load();
    if (!self)
        co_return;
    resize(g.size.toSize());
    if (!g.position) {
        if (const QScreen *sc = QGuiApplication::primaryScreen()) {
            const QRect a = sc->availableGeometry();
            move(a.center() - QPoint(width() / 2, height() / 2));
        }
    }
    if (g.maximized)
        showMaximized();
    else
        show();
    if (g.position) {
        const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
        move((*g.position / dpr).toPoint());
    }
    raise();
    activateWindow();
    m_lastMax = g.maximized;
    m_trackGeometry = useConfig;
}

void MyMainWindow::scheduleSave()
{
    if (!m_trackGeometry)
        return;
    m_saveTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(saveDelayMs), [this] { flushGeometry(); });
}

void MyMainWindow::flushGeometry()
{
    m_saveTimer.reset();
    if (!SnvDataBase::isOpen())
        return;
    const bool max = isMaximized();
    if (m_lastMax != max) {
        m_lastMax = max;
        SnvDataBase::setSingle(SnvSingleValue(max ? u"true"_s : u"false"_s), MyWindowGeometry_c::maximizedKey);
    }
    if (max || isFullScreen() || isMinimized())
        return;
    const QJsonObject size{{u"width"_s, double(width())}, {u"height"_s, double(height())}};
    SnvDataBase::setSingle(SnvSingleValue(QString::fromUtf8(QJsonDocument(size).toJson(QJsonDocument::Compact))),
                           MyWindowGeometry_c::sizeKey);
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const QJsonObject at{{u"dx"_s, x() * dpr}, {u"dy"_s, y() * dpr}};
    SnvDataBase::setSingle(SnvSingleValue(QString::fromUtf8(QJsonDocument(at).toJson(QJsonDocument::Compact))),
                           MyWindowGeometry_c::positionKey);
}

void MyMainWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_host->setGeometry(rect());
    m_overlay->setGeometry(rect());
    MyScreen_c::setWindowSize(size());
    scheduleSave();
}

void MyMainWindow::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    scheduleSave();
}

void MyMainWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        scheduleSave();
}

void MyMainWindow::closeEvent(QCloseEvent *e)
{
    // The platform's close (Alt+F4) follows the close button.
    flushGeometry();
    e->ignore();
    MyWindowBase::onCloseTap();
}

void MyMainWindow::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    ShellAutomation_c::reportPainted();
}
