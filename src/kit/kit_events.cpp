/*
 * Runs a widget's sizing function at once and again on each rebuild event, through a filter object
 * that the widget owns.
 */
#include "kit/kit_events.h"

#include <QWidget>

namespace {
class UnitSizesKeeper : public QObject
{
public:
    UnitSizesKeeper(QWidget *widget, std::function<void()> apply) : QObject(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == MyKitRebuildEvent_c::type() && watched == parent())
            m_apply();
        return false;
    }

private:
    std::function<void()> m_apply;
};
} // namespace

void myKeepUnitSizes(QWidget *widget, std::function<void()> apply)
{
    // Has to come before the move below, which hands the function to the keeper.
    apply();
    new UnitSizesKeeper(widget, std::move(apply));
}
