/*
 * A helper object owned by the scroll area listens to its scroll bars and viewport and recomputes
 * an opacity mask on each change. The mask is clear at an edge with more content behind it and
 * solid elsewhere. When neither edge has more, the effect is taken off the viewport altogether.
 */
#include "kit/misc/scroll_fade.h"

#include "kit/opaque_face.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {

class ScrollFade_c : public QObject
{
public:
    ScrollFade_c(QAbstractScrollArea *area, double length) : QObject(area), m_area(area), m_length(length)
    {
        area->viewport()->installEventFilter(this);
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, &ScrollFade_c::apply);
            connect(bar, &QScrollBar::rangeChanged, this, &ScrollFade_c::apply);
        }
        // The signals and events report only later changes, so the present state is applied here.
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            apply();
        // The filter only observes; false lets the viewport handle the event as usual.
        return false;
    }

private:
    void apply()
    {
        if (!m_area)
            return;
        QWidget *view = m_area->viewport();
        const QScrollBar *v = m_area->verticalScrollBar();
        const QScrollBar *h = m_area->horizontalScrollBar();
        // The vertical bar wins whenever it has a range, so an area that scrolls both ways fades
        // at top and bottom only.
        const bool vertical = v->maximum() > v->minimum();
        const QScrollBar *bar = vertical ? v : h;
        const bool before = bar->value() > bar->minimum();
        const bool after = bar->value() < bar->maximum();
        const double extent = vertical ? view->height() : view->width();
        if ((!before && !after) || extent <= 0) {
            if (view->graphicsEffect())
                mySetGraphicsEffect(view, nullptr);
            return;
        }
        // The cap of 0.5 keeps the two fades from crossing. A length of 60 gives stops at 0.15 and
        // 0.85 in an extent of 400, but in 80 it would be 0.75 and is held to 0.5, where both
        // fades meet.
        const double f = std::clamp(m_length / extent, 0.0, 0.5);
        QLinearGradient g(0, 0, vertical ? 0 : extent, vertical ? extent : 0);
        const QColor shown(0, 0, 0, 255);
        const QColor gone(0, 0, 0, 0);
        g.setColorAt(0, before ? gone : shown);
        g.setColorAt(f, shown);
        g.setColorAt(1 - f, shown);
        g.setColorAt(1, after ? gone : shown);
        // The effect is kept between calls, so scrolling changes just its mask; creation and
        // removal go through mySetGraphicsEffect() so that opaque faces inside the viewport look
        // again.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(view);
            effect->setOpacity(1.0); // Qt's default is 0.7
            mySetGraphicsEffect(view, effect);
        }
        effect->setOpacityMask(QBrush(g));
    }

    QPointer<QAbstractScrollArea> m_area;
    double m_length;
};

} // namespace

void myFadeScrollEdges(QAbstractScrollArea *area, double lengthPx)
{
    if (area && area->viewport())
        new ScrollFade_c(area, lengthPx);
}
