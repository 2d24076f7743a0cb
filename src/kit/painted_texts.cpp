#include "kit/painted_texts.h"

#include "kit/layout_views.h"
#include "kit/painted_records.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace {

struct PaintedWidget
{
    QPointer<QWidget> widget;
    QList<MyPaintedTexts_c::Entry> entries;
};

MyPaintedRecords_c<PaintedWidget> &paintedWidgets()
{
    static MyPaintedRecords_c<PaintedWidget> s;
    return s;
}

quint64 g_seq = 0;
constexpr char kScrollsItsTexts[] = "myScrollsItsTexts";
bool g_recording = false;

// A widget's paint starts, or its size changed: what it drew before is gone from the screen (a
// widget resized outside the visible part of a scroll view is not painted again, and its old
// texts no longer tell where it is or whether they fit).
class PaintFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::Paint || e->type() == QEvent::Resize) && o->isWidgetType())
            paintedWidgets().remove(static_cast<QWidget *>(o));
        return false;
    }
};

} // namespace

void MyPaintedTexts_c::setRecording(bool on)
{
    static PaintFilter *filter = nullptr;
    g_recording = on;
    if (on && !filter && qApp) {
        filter = new PaintFilter(qApp);
        qApp->installEventFilter(filter);
    }
    if (!on)
        paintedWidgets().clear();
}

bool MyPaintedTexts_c::recording() { return g_recording; }

void MyPaintedTexts_c::setScrollsItsTexts(QWidget *w) { w->setProperty(kScrollsItsTexts, true); }
bool MyPaintedTexts_c::scrollsItsTexts(const QWidget *w) { return w->property(kScrollsItsTexts).toBool(); }

QRectF MyPaintedTexts_c::placed(const QRectF &rect, QSizeF needed, Qt::Alignment align)
{
    if (needed.isEmpty())
        return rect;
    const QSizeF s = needed.boundedTo(rect.size());
    double x = rect.left(), y = rect.top();
    if (align & Qt::AlignHCenter)
        x += (rect.width() - s.width()) / 2;
    else if (align & Qt::AlignRight)
        x += rect.width() - s.width();
    if (align & Qt::AlignVCenter)
        y += (rect.height() - s.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += rect.height() - s.height();
    return QRectF(QPointF(x, y), s);
}

void MyPaintedTexts_c::record(QPainter &p, const QRectF &rect, const QString &text, QSizeF needed, bool cut, Qt::Alignment align)
{
    if (!g_recording || text.isEmpty() || !p.device() || p.device()->devType() != QInternal::Widget)
        return;
    auto *w = static_cast<QWidget *>(p.device());
    // Past the widget's edge or the painter's clip the text is not drawn: cut. Half a pixel of
    // slack for rounding.
    const QRectF ink = placed(rect, needed, align);
    if (!scrollsItsTexts(w)) {
        const auto holds = [](const QRectF &box, const QRectF &r) { return box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r); };
        if (!holds(QRectF(w->rect()), p.worldTransform().mapRect(ink)) || (p.hasClipping() && !holds(p.clipBoundingRect(), ink)))
            cut = true;
    }
    paintedWidgets().slotOf(w).entries.append(Entry{w, text, p.worldTransform().mapRect(rect), ++g_seq, p.font(), needed, cut, p.worldTransform().mapRect(ink)});
}

QList<MyPaintedTexts_c::Entry> MyPaintedTexts_c::all()
{
    QList<Entry> out;
    paintedWidgets().forEachLive([&out](const PaintedWidget &w) { out += w.entries; });
    return out;
}

qsizetype MyPaintedTexts_c::heldWidgets() { return paintedWidgets().size(); }

namespace {
// The axes along which `p` scrolls what `w` lies in (`p` is the scroll area or its viewport):
// its own axis for a kit scroll view; else vertically, and horizontally when its bar is on.
Qt::Orientations scrolledBy(const QWidget *w, const QWidget *p)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(p);
    if (!area || !area->viewport()->isAncestorOf(w))
        area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
    if (!area || (area->viewport() != p && area != p))
        return {};
    if (const auto *view = qobject_cast<const MyScrollView *>(area))
        return view->axis;
    // Any other area scrolls vertically by the wheel, also without a bar.
    Qt::Orientations o = Qt::Vertical;
    if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        o |= Qt::Horizontal;
    return o;
}
} // namespace

bool MyPaintedTexts_c::insideParents(const QWidget *w, const QRectF &rect, bool scrolledOk)
{
    // A pixel of slack on each side for rounding.
    QRect want = rect.toAlignedRect().adjusted(1, 1, -1, -1);
    if (want.isEmpty())
        return true;
    QRect seen = want;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        const QRect shown(w->mapFrom(p, QPoint(0, 0)), p->size());
        const Qt::Orientations scrolls = scrolledOk ? scrolledBy(w, p) : Qt::Orientations();
        // Along a scrolled axis only the part in the scroll area's view has to be shown further
        // up; the rest is reached by scrolling.
        if (scrolls & Qt::Vertical) {
            want.setTop(std::max(want.top(), shown.top()));
            want.setBottom(std::min(want.bottom(), shown.bottom()));
            seen.setTop(std::max(seen.top(), shown.top()));
            seen.setBottom(std::min(seen.bottom(), shown.bottom()));
        }
        if (scrolls & Qt::Horizontal) {
            want.setLeft(std::max(want.left(), shown.left()));
            want.setRight(std::min(want.right(), shown.right()));
            seen.setLeft(std::max(seen.left(), shown.left()));
            seen.setRight(std::min(seen.right(), shown.right()));
        }
        if (want.isEmpty())
            return true;
        seen &= shown;
        if (p->isWindow())
            break;
    }
    return seen == want;
}
