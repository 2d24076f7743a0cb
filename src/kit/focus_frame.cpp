/*
 * Follows the application's key, pointer and focus events to decide which single widget shows the
 * keyboard focus frame. One event filter, made by the first watch() or shown(), notes the kind of
 * the last press and stores the framed widget when a Tab focus-in follows a key. Controls then ask
 * shown() and draw with paint().
 */
#include "kit/focus_frame.h"

#include "kit/kit_env.h"
#include "kit/theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>

namespace {

class FocusFrameWatch : public QObject
{
public:
    explicit FocusFrameWatch(QObject *parent) : QObject(parent) {}

    QPointer<QWidget> framed;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            m_keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            m_keyboard = false;
            drop();
            break;
        case QEvent::FocusIn:
            if (o->isWidgetType()) {
                auto *w = static_cast<QWidget *>(o);
                const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
                // Focus that returns to the framed widget for another reason, such as window
                // activation, leaves the frame in place.
                if (m_keyboard && (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason))
                    framed = w;
                else if (w != framed)
                    drop();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void drop()
    {
        if (QWidget *w = framed.data()) {
            framed = nullptr;
            w->update();
        }
    }
    bool m_keyboard = false;
};

FocusFrameWatch *focusFrameWatch()
{
    // The filter dies with the application object; the QPointer then reads null, which shown()
    // takes as no frame.
    static QPointer<FocusFrameWatch> watch;
    if (!watch && qApp) {
        watch = new FocusFrameWatch(qApp);
        qApp->installEventFilter(watch);
    }
    return watch;
}

} // namespace

namespace MyFocusFrame {

void watch() { focusFrameWatch(); }

bool shown(const QWidget *w)
{
    FocusFrameWatch *f = focusFrameWatch();
    // Losing the focus does not clear `framed`, so the focus itself is checked too.
    return f && w && f->framed == w && w->hasFocus();
}

void paint(QPainter &p, const QRectF &box, double lineWidth, double radius)
{
    p.save();
    p.setPen(QPen(MyKit_c::theme().accentColor, lineWidth, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    if (radius > 0)
        p.drawRoundedRect(box, radius, radius);
    else
        p.drawRect(box);
    p.restore();
}

} // namespace MyFocusFrame
