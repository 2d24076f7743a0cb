#include "kit/rebuilding_holder.h"

#include <QApplication>
#include <QLayoutItem>
#include <QVBoxLayout>
#include <QWidget>

SnvRebuildingHolder_c snvRebuildingHolder(std::function<QWidget *()> build)
{
    auto *holder = new QWidget;
    auto *lay = new QVBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    auto refresh = [lay, build = std::move(build)] {
        while (QLayoutItem *it = lay->takeAt(0)) {
            if (QWidget *old = it->widget()) {
                // Hiding a child with the focus would pass the focus on, and a scroll view would
                // scroll to the widget that takes it: the focus is let go first.
                if (QWidget *f = QApplication::focusWidget(); f && (f == old || old->isAncestorOf(f)))
                    f->clearFocus();
                // Out of sight at once: the old child may be drawn until it is deleted.
                old->hide();
                old->deleteLater();
            }
            delete it;
        }
        lay->addWidget(build());
    };
    refresh();
    return {holder, refresh};
}
