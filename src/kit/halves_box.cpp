#include "kit/halves_box.h"

#include "kit/design_units.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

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
    // Scrolled to the end, the second part shows whole (opensAtSecond): kept there while the
    // parts settle, until the view is scrolled elsewhere.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] { followSecond(); });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value != bar->maximum())
            m_follow = false;
    });
}

void MyHalvesBox::arrange(bool side)
{
    m_side = side;
    // Side by side once shown, the box keeps its place from then on.
    if (side && m_shown)
        m_follow = false;
    m_box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_box->setStretch(0, side ? 1 : 0);
    m_box->setStretch(1, 1);
    if (m_footer) {
        QVBoxLayout *to = side ? m_firstColumn : m_outer;
        if (to->indexOf(m_footer) < 0) {
            m_firstColumn->removeWidget(m_footer);
            m_outer->removeWidget(m_footer);
            to->addWidget(m_footer);
        }
    }
    applySecondMinimum();
}

void MyHalvesBox::applySecondMinimum()
{
    int least = 0;
    if (!m_side) {
        // A second part taller than the view would need two scrolls to show its end.
        const int footer = m_footer && m_outer->indexOf(m_footer) >= 0 ? m_footer->sizeHint().height() : 0;
        least = std::min(int(std::round(r(m_secondMin))), std::max(0, height() - footer));
    }
    if (m_second->minimumHeight() != least)
        m_second->setMinimumHeight(least);
}

void MyHalvesBox::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown)
        // Placed by then: a box shown side by side keeps its place from then on.
        QTimer::singleShot(0, this, [this] {
            if (m_side)
                m_follow = false;
            followSecond();
        });
    m_shown = true;
    followSecond();
}

void MyHalvesBox::followSecond()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (opensAtSecond && m_follow && !m_side && bar->value() != bar->maximum())
        bar->setValue(bar->maximum());
}

void MyHalvesBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const bool side = MyAdaptiveLayout::isRow() && MyAdaptiveLayout::twoColumnsFit(width());
    if (side != m_side)
        arrange(side);
    else
        applySecondMinimum();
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
    w->opensAtSecond = true;
    return w;
}
