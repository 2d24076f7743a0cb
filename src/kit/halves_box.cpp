#include "kit/halves_box.h"

#include "kit/design_units.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <cmath>

MyHalvesBox::MyHalvesBox(QWidget *first, QWidget *second, double secondMinHeight, QWidget *footer, QWidget *parent)
    : QWidget(parent), m_second(second), m_footer(footer), m_secondMin(secondMinHeight)
{
    auto *firstBox = new QWidget;
    m_firstColumn = new QVBoxLayout(firstBox);
    m_firstColumn->setContentsMargins(0, 0, 0, 0);
    m_firstColumn->setSpacing(0);
    m_firstColumn->addWidget(first);
    m_firstColumn->addStretch(1);
    auto *inner = new QWidget;
    m_box = new QBoxLayout(QBoxLayout::TopToBottom, inner);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->addWidget(firstBox);
    m_box->addWidget(second);
    m_scroll = myFillOrScroll(inner);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_outer->addWidget(m_scroll, 1);
    // Until it has a width the box follows the window's layout alone.
    arrange(MyAdaptiveLayout::isRow());
}

void MyHalvesBox::arrange(bool side)
{
    m_side = side;
    m_box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_box->setStretch(0, side ? 1 : 0);
    m_box->setStretch(1, 1);
    m_second->setMinimumHeight(side ? 0 : int(std::round(r(m_secondMin))));
    if (!m_footer)
        return;
    QVBoxLayout *to = side ? m_firstColumn : m_outer;
    if (to->indexOf(m_footer) >= 0)
        return;
    m_firstColumn->removeWidget(m_footer);
    m_outer->removeWidget(m_footer);
    to->addWidget(m_footer);
}

void MyHalvesBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const bool side = MyAdaptiveLayout::isRow() && MyAdaptiveLayout::twoColumnsFit(width());
    if (side != m_side)
        arrange(side);
}

bool MyHalvesBox::event(QEvent *e)
{
    // A new design-unit factor: the second part's minimum in pixels follows it.
    if (e->type() == MyKitRebuildEvent_c::type())
        arrange(m_side);
    return QWidget::event(e);
}

QWidget *myPickerBody(const QString &name, const QList<QWidget *> &lead, QWidget *list, QWidget *confirm)
{
    auto *leadBox = new QWidget;
    auto *lc = new QVBoxLayout(leadBox);
    lc->setContentsMargins(0, 0, 0, 0);
    for (QWidget *i : lead)
        if (i)
            lc->addWidget(i);
    auto *w = new MyHalvesBox(leadBox, list, 900, confirm);
    w->setObjectName(name);
    return w;
}
