/*
 * Lays out rows of buttons and controls so that they stand side by side when the width allows it
 * and one under another when it does not. A resize or a changed label runs rearrange(), which
 * hands the current width to the subclass's arrange(). That override measures its parts, empties
 * the shared grid, places the parts again and answers whether it stacked them. Button widths are
 * written into the painters, so the grid cells and the painted widths have to be set in the same
 * pass.
 */
#include "nowplaying/more_rows.h"

#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/text_views.h"

#include <QGridLayout>

#include <algorithm>

namespace {

// The page's gap between parts (50 units).
int gap() { return int(r(50)); }

// A button's label with room on both sides of it.
double labelPadding() { return 2 * r(40); }

} // namespace

MoreFitRow::MoreFitRow(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(gap());
    m_grid->setVerticalSpacing(gap());
}

void MoreFitRow::rearrange()
{
    const bool stacked = arrange(width());
    // Stacking changes the height the row needs, so the parent layout is told only when the answer
    // flips, not at every resize.
    if (stacked != m_stacked) {
        m_stacked = stacked;
        updateGeometry();
    }
    update();
}

void MoreFitRow::resizeEvent(QResizeEvent *) { rearrange(); }

void MoreFitRow::clearGrid()
{
    // Deleting a layout item leaves its widget alive, so the parts can be added again. Stretches
    // outlive the items and are cleared for columns 0 to 4, the highest column an arrangement here
    // uses.
    while (QLayoutItem *item = m_grid->takeAt(0))
        delete item;
    for (int i = 0; i < 5; ++i) {
        m_grid->setColumnStretch(i, 0);
        m_grid->setRowStretch(i, 0);
    }
}

double MoreFitRow::buttonNeeds(const MyBtn *b)
{
    const MyBtnPainter &p = b->painter;
    double content = p.params.text ? MyTextPainter::measure(*p.params.text, p.labelStyle()).width() : 0;
    if (p.hasIcon())
        content += p.size() / 2 + (p.params.text ? r(20) : 0);
    return std::ceil(content + labelPadding() + 2 * p.shadowPad());
}

void MoreFitRow::setButtonWidth(MyBtn *b, double width)
{
    // The painter's width excludes the shadows. The floor of 1 matters for the constructors'
    // arrange(0), where half a row is a negative width.
    b->painter.params.width = std::max(1.0, width - 2 * b->painter.shadowPad());
    b->update();
}

MorePairRow::MorePairRow(MyBtn *first, MyBtn *second, QWidget *parent) : MoreFitRow(parent), m_first(first), m_second(second)
{
    for (MyBtn *b : {first, second}) {
        b->setParent(this);
        // The row gives the width; the label's own width only decides the arrangement.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // Called here and not in the base constructor, where the override could not be reached yet.
    // Width 0 means not laid out yet and gives the side-by-side form.
    arrange(0);
}

bool MorePairRow::arrange(int width)
{
    const double half = (width - gap()) / 2.0;
    // The halves are equal, so the wider label decides for both: with 420 pixels and a gap of 20
    // each half is 200, and a label needing 210 stacks the row.
    const bool stacked = width > 0 && std::max(buttonNeeds(m_first), buttonNeeds(m_second)) > half;
    clearGrid();
    // Stacked parts that share a line sit at its two ends.
    m_grid->setHorizontalSpacing(stacked ? 0 : gap());
    if (stacked) {
        m_grid->addWidget(m_first, 0, 0);
        m_grid->addWidget(m_second, 1, 0);
        setButtonWidth(m_first, width);
        setButtonWidth(m_second, width);
    } else {
        m_grid->addWidget(m_first, 0, 0);
        m_grid->addWidget(m_second, 0, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
        setButtonWidth(m_first, half);
        setButtonWidth(m_second, half);
    }
    return stacked;
}

MoreVolumeRow::MoreVolumeRow(QWidget *mute, QWidget *control, QWidget *parent) : MoreFitRow(parent), m_mute(mute), m_control(control)
{
    mute->setParent(this);
    control->setParent(this);
    arrange(0);
}

bool MoreVolumeRow::arrange(int width)
{
    // Side by side the bar keeps at least 300 units beside the label.
    const double needs = m_mute->width() + gap() + r(300) + m_control->minimumSizeHint().width();
    const bool stacked = width > 0 && needs > width;
    clearGrid();
    // Stacked parts that share a line sit at its two ends.
    m_grid->setHorizontalSpacing(stacked ? 0 : gap());
    if (stacked) {
        m_grid->addWidget(m_mute, 0, 0, Qt::AlignLeft);
        m_grid->addWidget(m_control, 1, 0);
    } else {
        m_grid->addWidget(m_mute, 0, 0);
        m_grid->addWidget(m_control, 0, 1);
        m_grid->setColumnStretch(1, 1);
    }
    return stacked;
}

MoreShiftRow::MoreShiftRow(QWidget *back, MyBtn *label, QWidget *forward, bool expand, QWidget *parent)
    : MoreFitRow(parent), m_back(back), m_label(label), m_forward(forward), m_expand(expand)
{
    for (QWidget *w : {back, static_cast<QWidget *>(label), forward})
        w->setParent(this);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    arrange(0);
}

bool MoreShiftRow::arrange(int width)
{
    const double arrows = m_back->width() + m_forward->width() + 2 * gap();
    const double label = buttonNeeds(m_label);
    const bool stacked = width > 0 && arrows + label > width;
    clearGrid();
    // The Ignored size policy gives the label's column no width of its own, so the centred form
    // needs this minimum. The other forms clear it, or the label could not shrink with the row.
    m_label->setMinimumWidth(stacked || m_expand ? 0 : int(label));
    m_grid->setHorizontalSpacing(stacked ? 0 : gap());
    if (stacked) {
        m_grid->addWidget(m_label, 0, 0, 1, 2);
        m_grid->addWidget(m_back, 1, 0, Qt::AlignLeft);
        m_grid->addWidget(m_forward, 1, 1, Qt::AlignRight);
        setButtonWidth(m_label, width);
    } else if (m_expand) {
        m_grid->addWidget(m_back, 0, 0);
        m_grid->addWidget(m_label, 0, 1);
        m_grid->addWidget(m_forward, 0, 2);
        m_grid->setColumnStretch(1, 1);
        // Before the first layout width - arrows is negative, and the label's own need is used
        // instead.
        setButtonWidth(m_label, std::max(label, width - arrows));
    } else {
        // The empty columns 0 and 4 share the free width equally, which centres the three parts.
        m_grid->addWidget(m_back, 0, 1);
        m_grid->addWidget(m_label, 0, 2);
        m_grid->addWidget(m_forward, 0, 3);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(4, 1);
        setButtonWidth(m_label, label);
    }
    return stacked;
}
