#include "shell/route_transition.h"

#include "kit/route.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>

namespace {

// What the window last put on screen where `w` is, copied from its backing store; null where
// the store is not that picture (a translucent or unexposed window, OpenGL content composed in).
QPixmap shownPictureOf(QWidget *w)
{
    QWidget *window = w->window();
    const QWindow *handle = window->windowHandle();
    QBackingStore *store = window->backingStore();
    if (!handle || !handle->isExposed() || !store || window->testAttribute(Qt::WA_TranslucentBackground))
        return {};
    const QList<QWidget *> inside = w->findChildren<QWidget *>();
    if (std::any_of(inside.cbegin(), inside.cend(), [](const QWidget *c) { return c->inherits("QOpenGLWidget") && c->isVisible(); }))
        return {};
    const QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    const QImage &image = *static_cast<const QImage *>(device);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    const qreal dpr = image.devicePixelRatio();
    const QRect area(w->mapTo(window, QPoint(0, 0)) * dpr, w->size() * dpr);
    if (area.isEmpty() || !image.rect().contains(area))
        return {};
    // An opaque window's pixels are whole: read as RGB32 they are the same colours.
    QImage shown = QImage(image.constScanLine(area.top()) + area.left() * 4, area.width(), area.height(), image.bytesPerLine(),
                          QImage::Format_RGB32)
                       .copy();
    shown.setDevicePixelRatio(dpr);
    return QPixmap::fromImage(std::move(shown));
}

} // namespace

SnvRouteTransitionView_c::SnvRouteTransitionView_c(MyNavigator_c *navigator)
    : QWidget(navigator ? navigator->host() : nullptr), m_nav(navigator), m_host(navigator ? navigator->host() : nullptr)
{
    setObjectName(QStringLiteral("routeTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_t.setHost(this);
    m_t.setMotion(MyTickerMotion_e::Move);
    if (!m_host)
        return;
    m_current = m_host->currentWidget();
    m_currentName = navigator->currentRoute();
    m_host->installEventFilter(this);
    connect(m_host, &QStackedWidget::currentChanged, this, [this] { onCurrentChanged(); });
}

bool SnvRouteTransitionView_c::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_host && e->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return QWidget::eventFilter(o, e);
}

void SnvRouteTransitionView_c::onCurrentChanged()
{
    QWidget *next = m_host->currentWidget();
    QWidget *prev = m_current;
    const QString nextName = m_nav ? m_nav->currentRoute() : QString();
    const QString prevName = m_currentName;
    m_current = next;
    m_currentName = nextName;
    if (!prev || !next || prev == next || m_host->size().isEmpty())
        return;
    // A leaving page that is no longer in the stack was popped (a removal of the top page
    // first shows a neighbour; the navigator then shows the new top, which ends here too).
    m_pop = m_host->indexOf(prev) < 0;
    const SnvRoutePage *page = SnvRoute_c::find(m_pop ? prevName : nextName);
    const SnvRoutePage fallback;
    const SnvRoutePage &entry = page ? *page : fallback;
    m_kind = entry.effectiveTransition();
    const auto duration = m_pop ? entry.effectiveReverseDuration() : entry.effectiveDuration();
    if (m_kind == SnvRouteTransition_e::NoTransition || duration.count() <= 0) {
        m_kind = SnvRouteTransition_e::NoTransition;
        return finish();
    }
    m_grabTimer.reset();
    m_entering = nullptr;
    next->setGeometry(m_host->rect());
    // A push keeps the leaving page still under the entering one: the picture on screen is
    // that page (drawn opaque, nothing under the transition is painted while it runs). A pop
    // moves it, so it is drawn again on its own. While a transition runs the screen shows its
    // frame, not the page.
    const bool running = isVisible();
    m_old = m_pop || running ? QPixmap() : shownPictureOf(prev);
    setAttribute(Qt::WA_OpaquePaintEvent, !m_old.isNull());
    if (m_old.isNull())
        m_old = prev->grab();
    setGeometry(m_host->rect());
    m_t.jumpTo(0);
    m_durationMs = int(duration.count());
    m_curve = entry.curve;
    if (m_pop) {
        m_new = next->grab();
        // The defaults were fixed from the animation level at start-up; a later change of the
        // level does not reach the transitions of this run.
        m_t.animateAlways(1, m_durationMs, m_curve);
    } else {
        // The first frame shows only the leaving page (the entering one is transparent or below
        // the edge at its start): the new page's first paint waits for the next loop turn.
        m_new = QPixmap();
        m_entering = next;
        m_grabTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(0), [this] { prepareEntering(); });
    }
    show();
    raise();
    update();
}

void SnvRouteTransitionView_c::prepareEntering()
{
    QWidget *next = m_entering;
    if (!next || !m_host || next != m_host->currentWidget())
        return finish();
    // Polish, pending resizes and layouts of the new page, at a turn of their own (a render of
    // one pixel does them all): the snapshot's turn then paints only.
    QPixmap dot(1, 1);
    next->render(&dot, QPoint(), QRegion(0, 0, 1, 1));
    m_grabTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(0), [this] { grabEntering(); });
}

void SnvRouteTransitionView_c::grabEntering()
{
    QWidget *next = m_entering;
    m_entering = nullptr;
    if (!next || !m_host || next != m_host->currentWidget())
        return finish();
    m_new = next->grab();
    m_t.animateAlways(1, m_durationMs, m_curve);
    update();
}

void SnvRouteTransitionView_c::finish()
{
    m_grabTimer.reset();
    m_entering = nullptr;
    m_t.jumpTo(1);
    m_old = m_new = QPixmap();
    hide();
}

void SnvRouteTransitionView_c::paintEvent(QPaintEvent *)
{
    if (!m_t.isRunning() && !m_entering)
        return finish();
    const double t = m_t.value();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_entering) {
        p.drawPixmap(rect(), m_old);
        return;
    }
    // Under: the page being covered (push) or revealed (pop); over: the moving page.
    const QPixmap &under = m_pop ? m_new : m_old;
    const QPixmap &over = m_pop ? m_old : m_new;
    const double k = m_pop ? 1 - t : t;  // how far the moving page is in
    p.drawPixmap(rect(), under);
    const QRectF r = rect();
    if (m_kind == SnvRouteTransition_e::DownToUp) {
        p.drawPixmap(r.translated(0, (1 - k) * r.height()).toRect(), over);
    } else {
        const double s = 0.85 + 0.15 * k;
        QRectF z(0, 0, r.width() * s, r.height() * s);
        z.moveCenter(r.center());
        p.setOpacity(std::clamp(k, 0.0, 1.0));
        p.drawPixmap(z.toRect(), over);
    }
}
