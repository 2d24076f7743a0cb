#include "kit/painted_shapes.h"

#include "kit/painted_records.h"
#include "kit/painted_texts.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

struct ShapesOfWidget
{
    QPointer<QWidget> widget;
    QList<MyPaintedShapes_c::Icon> icons;
    QList<MyPaintedShapes_c::Box> boxes;
};

MyPaintedRecords_c<ShapesOfWidget> &shapesOfWidgets()
{
    static MyPaintedRecords_c<ShapesOfWidget> s;
    return s;
}

// A widget's paint starts, or its size changed: what it drew before is gone.
class ShapesPaintFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::Paint || e->type() == QEvent::Resize) && o->isWidgetType())
            shapesOfWidgets().remove(static_cast<QWidget *>(o));
        return false;
    }
};

// The widget `p` paints on while recording, else null.
QWidget *shapesWidget(QPainter &p)
{
    if (!MyPaintedTexts_c::recording() || !p.device() || p.device()->devType() != QInternal::Widget)
        return nullptr;
    static ShapesPaintFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new ShapesPaintFilter(qApp);
        qApp->installEventFilter(filter);
    }
    return static_cast<QWidget *>(p.device());
}

ShapesOfWidget &shapesSlotOf(QWidget *w) { return shapesOfWidgets().slotOf(w); }

template<typename T, typename F>
QList<T> collectShapes(F member)
{
    QList<T> out;
    shapesOfWidgets().forEachLive([&](const ShapesOfWidget &s) { out += member(s); });
    return out;
}

} // namespace

void MyPaintedShapes_c::recordIcon(QPainter &p, const QRectF &rect, const QString &name, const QImage &image)
{
    if (QWidget *w = shapesWidget(p))
        shapesSlotOf(w).icons.append(Icon{w, name, p.worldTransform().mapRect(rect), image});
}

void MyPaintedShapes_c::recordBox(QPainter &p, const QRectF &rect)
{
    QWidget *w = shapesWidget(p);
    if (!w)
        return;
    // Past the widget's own rect, with half a pixel of slack for rounding. (A painter's clip may
    // cut a box on purpose: painting in bands, revealing.)
    const QRectF mapped = p.worldTransform().mapRect(rect);
    const bool cut = !MyPaintedTexts_c::scrollsItsTexts(w) && !QRectF(w->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(mapped);
    shapesSlotOf(w).boxes.append(Box{w, mapped, cut});
}

QList<MyPaintedShapes_c::Icon> MyPaintedShapes_c::icons()
{
    return collectShapes<Icon>([](const ShapesOfWidget &s) { return s.icons; });
}

QList<MyPaintedShapes_c::Box> MyPaintedShapes_c::boxes()
{
    return collectShapes<Box>([](const ShapesOfWidget &s) { return s.boxes; });
}

qsizetype MyPaintedShapes_c::heldWidgets() { return shapesOfWidgets().size(); }

QString MyPaintedShapes_c::shapeFault(const QImage &image)
{
    if (image.isNull())
        return QStringLiteral("draws nothing");
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // Ink: pixels at least half opaque.
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    qint64 ink = 0;
    std::optional<QRgb> first;
    bool oneColour = true;
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
    };
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) >= 128) {
                ++ink;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                if (!first)
                    first = line[x];
                else if (oneColour && !near(*first, line[x]))
                    oneColour = false;
            }
    }
    if (ink == 0)
        return QStringLiteral("draws nothing");
    // One colour over its whole box: a filled circle covers 79 % of its box, a square with
    // slightly rounded corners about 98 % (a picture shows its shape in colours too).
    // A line (a minus sign) fills its box too: a block spans at least 40 % of the image each way.
    const int w = right - left + 1, h = bottom - top + 1;
    const qint64 area = qint64(w) * h;
    if (oneColour && w * 5 >= img.width() * 2 && h * 5 >= img.height() * 2 && ink >= area * 95 / 100)
        return QStringLiteral("is a plain block");
    return {};
}
