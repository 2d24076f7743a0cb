#include "kit/rebuilding_holder.h"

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
            if (it->widget()) {
                // Out of sight at once: the old child may be drawn until it is deleted.
                it->widget()->hide();
                it->widget()->deleteLater();
            }
            delete it;
        }
        lay->addWidget(build());
    };
    refresh();
    return {holder, refresh};
}
