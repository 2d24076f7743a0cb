/*
 * Places child widgets in boxes, scrolling views and a layout that switches between a column body
 * and a row body. Lengths in design units are converted to pixels when a widget is sized or built,
 * so the three widget classes re-read them on the kit's rebuild event. The tracker at the end
 * supplies the conversion: it passes the main window's size to MyScreen_c and then asks the kit to
 * repaint everything. The adaptive layout remembers the factor its bodies were built at and
 * compares it on a rebuild event to decide whether they must be built again.
 */
#include "kit/layout_views.h"

#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/opaque_face.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

// Takes item 0 until the layout returns null, so an already empty layout is left as it is. Widgets
// need their own deletion because a layout item does not own its widget.
void myEmptyLayout(QLayout *layout)
{
    while (QLayoutItem *it = layout->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            w->hide();
            // Deferred deletion keeps the widget alive until control is back in the event loop, so
            // a rebuild can start from a handler of one of these widgets.
            w->deleteLater();
        }
        // takeAt passes ownership of the item to the caller.
        delete it;
    }
}

QWidget *myBoxOf(const QList<QWidget *> &items, bool horizontal)
{
    auto *w = new QWidget;
    // The cast gives both branches a common pointer type; the two layout classes do not convert to
    // each other.
    QBoxLayout *lay = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // In a row each widget gets stretch 1, hence the equal shares; in a column stretch 0 leaves
    // the heights to the size hints.
    for (QWidget *i : items)
        if (i)
            lay->addWidget(i, horizontal ? 1 : 0);
    return w;
}

MyScrollView *myFillOrScroll(QWidget *child)
{
    auto *view = new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {child});
    // The child takes the free height, not the view's closing stretch.
    QBoxLayout *l = view->contentLayout();
    // The layout holds the child and then the closing stretch, so with one child index 0 gets
    // factor 1 and index 1 gets factor 0.
    l->setStretch(l->indexOf(child), 1);
    l->setStretch(l->count() - 1, 0);
    return view;
}

// ---- MySizedBox

MySizedBox::MySizedBox(std::optional<double> width, std::optional<double> height, QWidget *child, QWidget *parent)
    : QWidget(parent), boxWidth(width), boxHeight(height), m_child(child)
{
    if (child)
        child->setParent(this);
    applySize();
}

void MySizedBox::setAlignment(Qt::Alignment a)
{
    m_align = a;
    // The handler does not read its event, so null is enough to place the child again at the
    // current size.
    resizeEvent(nullptr);
}

// A given side becomes Fixed, which makes a parent layout use sizeHint for it exactly.
// updateGeometry is needed as well: after a change of factor the policy stays the same while the
// hint differs, and the parent has to ask again.
void MySizedBox::applySize()
{
    QSizePolicy sp(boxWidth ? QSizePolicy::Fixed : QSizePolicy::Preferred, boxHeight ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(sp);
    updateGeometry();
}

QSize MySizedBox::sizeHint() const
{
    const QSize c = m_child ? m_child->sizeHint() : QSize(0, 0);
    return QSize(boxWidth ? int(std::round(r(*boxWidth))) : c.width(), boxHeight ? int(std::round(r(*boxHeight))) : c.height());
}

QSize MySizedBox::minimumSizeHint() const
{
    const QSize given = sizeHint();
    // A plain QWidget without a layout reports an invalid minimum hint, which the next step
    // replaces with the size hint.
    QSize c = m_child ? m_child->minimumSizeHint() : QSize(0, 0);
    // A child without a minimum of its own keeps its hint.
    if (m_child && !c.isValid())
        c = m_child->sizeHint();
    // A minimum set explicitly on the child counts even where its hint is smaller.
    if (m_child)
        c = c.expandedTo(m_child->minimumSize());
    return QSize(boxWidth ? given.width() : std::max(0, c.width()), boxHeight ? given.height() : std::max(0, c.height()));
}

void MySizedBox::resizeEvent(QResizeEvent *)
{
    if (!m_child)
        return;
    if (!m_align) {
        m_child->setGeometry(rect());
        return;
    }
    // An aligned child gets its preferred size, cut to the box so it never sticks out.
    QSize s = m_child->sizeHint().boundedTo(size());
    // An expanding child takes the full width even when aligned; height has no such rule.
    if (m_child->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
        s.setWidth(width());
    QRect g(QPoint(0, 0), s);
    const Qt::Alignment a = *m_align;
    // In a box 200 wide, a child 80 wide starts at 60 when centred, at 120 when right-aligned and
    // at 0 otherwise.
    g.moveLeft(a & Qt::AlignHCenter ? (width() - s.width()) / 2 : a & Qt::AlignRight ? width() - s.width() : 0);
    g.moveTop(a & Qt::AlignVCenter ? (height() - s.height()) / 2 : a & Qt::AlignBottom ? height() - s.height() : 0);
    m_child->setGeometry(g);
}

bool MySizedBox::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type())
        applySize();
    return QWidget::event(e);
}

// ---- MyScrollView

MyScrollView::MyScrollView(MyEdgeInsets padding, Qt::Orientation axis, QList<QWidget *> children, bool center, QWidget *parent)
    : QScrollArea(parent), padding(padding), axis(axis), center(center)
{
    setFrameShape(QFrame::NoFrame);
    // The content grows to fill the viewport, which gives the stretches below free space to take
    // up.
    setWidgetResizable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QBoxLayout(axis == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
    m_layout->setSpacing(0);
    // With stretches at both ends the children sit in the middle; with the closing one alone they
    // are packed at the start.
    if (center)
        m_layout->addStretch(1);
    for (QWidget *c : children)
        m_layout->addWidget(c);
    if (center)
        m_layout->addStretch(1);
    else
        m_layout->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on; the view is see-through
    // Scrolls by wheel and keys without bars, like a bouncing touch list.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Along its axis the view takes the space it can get. A horizontal view fixes its height to
    // the content's hint, while a vertical one only prefers the content's width.
    setSizePolicy(axis == Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                  axis == Qt::Horizontal ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    applyPadding();
}

namespace {
// Asks for no width of its own: a vertical view's content is as wide as the view.
class FillingBox : public QWidget
{
public:
    // The height is still reported, since it decides when the view starts to scroll. With a zero
    // width, a wide child is squeezed to the viewport instead of widening the content.
    QSize minimumSizeHint() const override { return QSize(0, QWidget::minimumSizeHint().height()); }
};
} // namespace

MyScrollView *MyScrollView::filling(QWidget *child, QWidget *parent)
{
    // With no children passed, the layout holds just the closing stretch at index 0, and that is
    // the item removed below.
    auto *v = new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {}, false, parent);
    auto *box = new FillingBox;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(child);
    // The child takes the place of the trailing stretch.
    delete v->m_layout->takeAt(0);
    v->m_layout->addWidget(box, 1);
    return v;
}

// Runs at construction and on each rebuild event, because the padding's pixel margins follow the
// current factor. Fractions of a pixel are cut off.
void MyScrollView::applyPadding()
{
    const QMarginsF m = padding.margins();
    m_layout->setContentsMargins(int(m.left()), int(m.top()), int(m.right()), int(m.bottom()));
}

QSize MyScrollView::sizeHint() const { return widget()->sizeHint(); }

QSize MyScrollView::minimumSizeHint() const
{
    // Across the axis the view is as narrow as its content can be (a wrapping text asks for its
    // one-line width as a hint, not as a minimum).
    if (axis == Qt::Horizontal)
        return QSize(0, widget()->sizeHint().height());
    return QSize(std::max(0, widget()->minimumSizeHint().width()), 0);
}

void MyScrollView::wheelEvent(QWheelEvent *e)
{
    // A vertical wheel scrolls a horizontal row too.
    if (axis == Qt::Horizontal && e->angleDelta().x() == 0) {
        // A positive delta moves towards the start: from value 300, a step of 120 leads to 180.
        // The scroll bar clamps the result to its range.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - e->angleDelta().y());
        // Accepting the event keeps a scrolling parent from moving too.
        e->accept();
        return;
    }
    QScrollArea::wheelEvent(e);
}

void MyScrollView::keyPressEvent(QKeyEvent *e)
{
    // Only the bar along the view's own axis decides whether there is something to scroll.
    const QScrollBar *bar = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    if (bar->maximum() <= bar->minimum()) {
        // Qt offers an ignored key event to the parent widget next.
        e->ignore();
        return;
    }
    QScrollArea::keyPressEvent(e);
}

bool MyScrollView::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type())
        applyPadding();
    return QScrollArea::event(e);
}

// ---- MyAdaptiveLayout

MyAdaptiveLayout::MyAdaptiveLayout(Builder columnBody, Builder rowBody, Builder rowSBody, double rowBodyRatio,
                                   double columnBodyRatio, std::optional<bool> enableAnimated, QWidget *parent)
    : QWidget(parent), m_columnBody(std::move(columnBody)), m_rowBody(std::move(rowBody)), m_rowSBody(std::move(rowSBody)),
      m_rowRatio(rowBodyRatio), m_columnRatio(columnBodyRatio), m_enableAnimated(enableAnimated)
{
    m_fade.setHost(this);
    // The key is still empty here, so the first bodies appear without a fade.
    relayout();
}

bool MyAdaptiveLayout::isColumn() { return MyScaleBreakpoints::column.isConform(); }

std::chrono::milliseconds MyAdaptiveLayout::routeAnimatedDuration(bool useColumn)
{
    using namespace std::chrono_literals;
    if (useColumn)
        return 400ms;
    if (!isColumn() && myIsAnimated(MyAnimatedLevel_e::Medium))
        return 1000ms;
    return 400ms;
}

bool MyAdaptiveLayout::rowTooNarrow() const
{
    // Without a column body there is nothing to fall back to, so the row stays at any width. An
    // explicit setting wins over the default, which is on when a side body builder exists.
    if (!m_columnBody || !m_columnWhenNarrow.value_or(bool(m_rowSBody)))
        return false;
    // Before its first layout the view is taken as wide as the usable window.
    const MyThemeStoreBase *store = MyKit_c::themeStoreOrNull();
    const double w = testAttribute(Qt::WA_Resized) ? width() : store ? store->windowWidth() : MyScreen_c::windowSize().width();
    return !twoColumnsFit(w);
}

bool MyAdaptiveLayout::twoColumnsFit(double width)
{
    const double f = MyScreen_c::factor();
    // At factor 0.5, 800 pixels are 1600 units and too narrow, while 810 pixels are exactly 1620
    // and fit. The first test also avoids dividing by zero.
    return f <= 0 || width / f >= rowMinUnits;
}

void MyAdaptiveLayout::setColumnWhenNarrow(bool on)
{
    // Read before the setting changes, so that the two answers can be compared.
    const bool was = rowTooNarrow();
    m_columnWhenNarrow = on;
    // Not laid out yet: the new body replaces the first one without a fade.
    if (!testAttribute(Qt::WA_Resized) && was != rowTooNarrow())
        m_key.clear();
    relayout();
}

bool MyAdaptiveLayout::animatesLayoutChange() const
{
    return m_enableAnimated ? *m_enableAnimated : myIsAnimated(MyAnimatedLevel_e::Medium);
}

// Picks the key, replaces the bodies if the key changed or a rebuild is asked for, and then sets
// the geometry in every case. A plain resize therefore only moves the existing bodies.
void MyAdaptiveLayout::relayout(bool rebuild)
{
    // Each slot takes the last conforming breakpoint of its map.
    QString key;
    if (columnBreakpoint.isConform())
        key = u"columnBody"_s;
    // Tested second, so the row wins if both breakpoints conform. If neither does, the key stays
    // empty and no body is built.
    if (rowBreakpoint.isConform())
        key = rowTooNarrow() ? u"columnBody"_s : u"rowBody"_s;
    if (key != m_key || rebuild) {
        // Building the same layout again does not count as a change, so it does not fade.
        const bool hadBody = !m_key.isEmpty() && key != m_key;
        m_builtFactor = MyScreen_c::factor();
        // The bodies belong to this widget and are deleted at once, so a builder has to return a
        // new widget on each call. Pointers and key are updated before the builders run, so a
        // nested relayout finds no deleted body.
        delete m_body;
        delete m_second;
        m_body = m_second = nullptr;
        m_key = key;
        // A change of layout fades the new bodies in over 1 s when animations allow it.
        if (hadBody && animatesLayoutChange()) {
            m_fade.jumpTo(0);
            m_fade.animateAlways(1, 1000);
        } else {
            m_fade.jumpTo(1);
        }
        if (key == u"columnBody"_s && m_columnBody)
            m_body = m_columnBody();
        else if (key == u"rowBody"_s) {
            if (m_rowBody)
                m_body = m_rowBody();
            if (m_rowSBody)
                m_second = m_rowSBody();
        }
        for (QWidget *w : {m_body, m_second})
            if (w) {
                // setParent hides a widget, so it has to be shown again afterwards.
                w->setParent(this);
                w->show();
            }
        applyFade();
    }
    const double ratio = m_key == u"columnBody"_s ? m_columnRatio : m_rowRatio;
    if (m_body && m_second) {
        // The second body takes the remainder, not a rounded share of its own, so no gap can
        // appear: a width of 1001 at ratio 0.5 splits into 501 and 500.
        const int bw = int(std::round(width() * std::clamp(ratio, 0.0, 1.0)));
        m_body->setGeometry(0, 0, bw, height());
        m_second->setGeometry(bw, 0, width() - bw, height());
    } else if (m_body) {
        m_body->setGeometry(rect());
    }
}

void MyAdaptiveLayout::applyFade()
{
    const double v = m_fade.value();
    for (QWidget *w : {m_body, m_second}) {
        if (!w)
            continue;
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
        // At full opacity the effect is removed, not set to 1, since a widget with an effect is
        // drawn through an offscreen pixmap.
        if (v >= 1) {
            if (effect)
                mySetGraphicsEffect(w, nullptr);
            continue;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(w);
            mySetGraphicsEffect(w, effect);
        }
        effect->setOpacity(v);
    }
}

void MyAdaptiveLayout::paintEvent(QPaintEvent *)
{
    // The shared ticker repaints this widget while the fade runs.
    applyFade();
}

void MyAdaptiveLayout::resizeEvent(QResizeEvent *) { relayout(); }

bool MyAdaptiveLayout::event(QEvent *e)
{
    // Sizes in design units are read when a body is built: a body built at another window size
    // is built again, so the look depends on the current size only.
    if (e->type() == MyKitRebuildEvent_c::type())
        relayout(!m_key.isEmpty() && std::abs(MyScreen_c::factor() - m_builtFactor) > 1e-9);
    return QWidget::event(e);
}

// ---- MyScreenTracker_c

MyScreenTracker_c *MyScreenTracker_c::track(QWidget *mainWindow)
{
    // The tracker is a child of the window and is deleted with it; the caller does not own the
    // result.
    auto *t = new MyScreenTracker_c(mainWindow);
    mainWindow->installEventFilter(t);
    // The filter reports later resizes only, so the current size is passed on here.
    MyScreen_c::setWindowSize(mainWindow->size());
    return t;
}

bool MyScreenTracker_c::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::Resize) {
        const QSize s = static_cast<QWidget *>(o)->size();
        if (QSizeF(s) != MyScreen_c::windowSize()) {
            // The new size must be stored before the repaint, or widgets would be sized with the
            // old factor.
            MyScreen_c::setWindowSize(s);
            MyKit_c::repaintAll();
        }
    }
    // The base class returns false, so the window still handles its own resize event.
    return QObject::eventFilter(o, e);
}
