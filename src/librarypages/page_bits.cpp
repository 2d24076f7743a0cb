/*
 * Builds plain widgets for the pages to place: a centred line, a fixed column and a scrolling one.
 */
#include "librarypages/page_bits.h"

#include "kit/layout_views.h"
#include "kit/text_style.h"
#include "kit/design_units.h"
#include "kit/text_views.h"

#include <QVBoxLayout>


MyText *lpCentredText(const QString &text, QWidget *parent)
{
    auto *t = new MyText(text, MyTextStyle::main(), parent);
    t->align = Qt::AlignCenter;
    return t;
}

QWidget *lpScrollColumn(const QList<QWidget *> &views)
{
    return new MyScrollView(MyEdgeInsets::all(0), Qt::Vertical, views);
}

QWidget *lpColumn(const QList<QWidget *> &views, int spacingUnits)
{
    auto *w = new QWidget();
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    // The spacing comes in design units; r() scales it first, and the cast then drops any
    // fraction.
    lay->setSpacing(int(r(spacingUnits)));
    for (QWidget *v : views)
        lay->addWidget(v);
    return w;
}
