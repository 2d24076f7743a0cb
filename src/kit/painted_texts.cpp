#include "kit/painted_texts.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>

namespace {

struct PaintedWidget
{
    QPointer<QWidget> widget;
    QList<MyPaintedTexts_c::Entry> entries;
};

QHash<const QWidget *, PaintedWidget> &paintedWidgets()
{
    static QHash<const QWidget *, PaintedWidget> s;
    return s;
}

quint64 g_seq = 0;
bool g_recording = false;

// A widget's paint starts: what it drew before is gone from the screen.
class PaintFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType())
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

void MyPaintedTexts_c::record(QPainter &p, const QRectF &rect, const QString &text, QSizeF needed, bool cut)
{
    if (!g_recording || text.isEmpty() || !p.device() || p.device()->devType() != QInternal::Widget)
        return;
    auto *w = static_cast<QWidget *>(p.device());
    PaintedWidget &slot = paintedWidgets()[w];
    if (slot.widget != w) {
        slot.widget = w;
        slot.entries.clear();
    }
    slot.entries.append(Entry{w, text, p.worldTransform().mapRect(rect), ++g_seq, p.font(), needed, cut});
}

QList<MyPaintedTexts_c::Entry> MyPaintedTexts_c::all()
{
    QList<Entry> out;
    for (auto it = paintedWidgets().begin(); it != paintedWidgets().end();) {
        if (it->widget.isNull()) {
            it = paintedWidgets().erase(it);
            continue;
        }
        out += it->entries;
        ++it;
    }
    return out;
}
