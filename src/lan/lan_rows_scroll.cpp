#include "lan/lan_rows_scroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *lanAddRowsScroll(QVBoxLayout *outer)
{
    auto *scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget();
    auto *rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(inner);
    // setWidget turns the content's background on: the list is see-through on its card.
    inner->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    return rows;
}
