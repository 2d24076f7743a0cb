#include "kit/halves_box.h"

#include "kit/design_units.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <cmath>

MyHalvesBox::MyHalvesBox(QWidget *first, QWidget *second, double secondMinHeight, QWidget *parent)
    : QWidget(parent), m_second(second), m_secondMin(secondMinHeight)
{
    auto *inner = new QWidget;
    m_box = new QBoxLayout(QBoxLayout::TopToBottom, inner);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->addWidget(first);
    m_box->addWidget(second);
    m_scroll = myFillOrScroll(inner);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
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
