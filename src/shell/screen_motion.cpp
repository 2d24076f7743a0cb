#include "shell/screen_motion.h"

#include "core/my_global_store_base.h"
#include "kit/ticker.h"
#include "shell/route_transition.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

QString classOf(const QObject *o) { return o ? QString::fromLatin1(o->metaObject()->className()) : u"none"_s; }

// When the application last ran a layout of a widget in a shown window, or a shown window
// moved or took a new size, and whose.
class LayoutFollower : public QObject
{
public:
    using QObject::QObject;
    QElapsedTimer since;
    QPointer<QWidget> last;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if (!o->isWidgetType() || (type != QEvent::LayoutRequest && type != QEvent::Move && type != QEvent::Resize))
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (w->window()->isVisible() && (type == QEvent::LayoutRequest || w->isWindow())) {
            since.start();
            last = w;
        }
        return false;
    }
};

LayoutFollower *&follower()
{
    static LayoutFollower *f = nullptr;
    return f;
}

// The nearest widget among `o` and its parents.
const QWidget *ownerWidget(const QObject *o)
{
    for (; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<const QWidget *>(o);
    return nullptr;
}

// A running animation that ends by itself, outside a group (a group runs its own), of a shown
// widget or of no widget at all.
bool moves(const QAbstractAnimation *a)
{
    if (a->group() || a->state() != QAbstractAnimation::Running || a->totalDuration() < 0)
        return false;
    const QWidget *owner = ownerWidget(a->parent());
    return !owner || owner->isVisible();
}

} // namespace

void SnvScreenMotion_c::install()
{
    if (follower() || !QCoreApplication::instance())
        return;
    follower() = new LayoutFollower(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(follower());
}

QStringList SnvScreenMotion_c::now()
{
    QStringList out;
    // A rebuild of every page waits out its throttle (after the window took a new size, say).
    if (MyGlobalStoreBase::rebuildPending())
        out.append(u"rebuild"_s);
    // The shown windows, and the application's own objects (top-level widgets are not among
    // them).
    QList<QObject *> roots{QCoreApplication::instance()};
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        roots.append(top);
        // Shown by the program but not yet by the window system: a click there reaches nothing.
        if (!top->windowHandle() || !top->windowHandle()->isExposed())
            out.append(u"window "_s + classOf(top));
    }
    for (QObject *root : roots) {
        if (!root)
            continue;
        for (const QAbstractAnimation *a : root->findChildren<QAbstractAnimation *>())
            if (moves(a))
                out.append(u"animation %1 %2"_s.arg(classOf(a), classOf(a->parent())));
    }
    for (const QWidget *host : MyTicker_c::to().movingHosts())
        if (host->isVisible())
            out.append(u"ticker "_s + classOf(host));
    // A route transition waiting for its entering page's snapshot: its motion starts at a turn
    // to come.
    for (QObject *root : std::as_const(roots))
        if (root && root->isWidgetType())
            for (const SnvRouteTransitionView_c *t : root->findChildren<SnvRouteTransitionView_c *>())
                if (t->waitsForSnapshot())
                    out.append(u"ticker "_s + classOf(t));
    if (const LayoutFollower *f = follower(); f && f->since.isValid() && f->since.elapsed() < layoutQuietMs)
        out.append(u"layout "_s + classOf(f->last.data()));
    return out;
}
