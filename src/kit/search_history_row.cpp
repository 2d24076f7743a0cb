/*
 * Builds a row of tappable keyword tags from a history, with an optional button that clears it.
 * The row subscribes to the history's list and throws away and rebuilds its content on each
 * change. A tap on the clear button changes only the history; the row follows through that
 * subscription.
 */
#include "kit/search_history_row.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/search_history.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"

#include <QHBoxLayout>
#include <QPointer>

using namespace Qt::StringLiterals;

QWidget *mySearchHistoryClearBtn(const std::shared_ptr<MySearchHistory> &history, const QString &svgName, const QString &role)
{
    MyBtnParams bp;
    bp.svgName = svgName;
    bp.shadow = false;
    bp.size = r(72);
    // Held weakly so the button does not keep the history alive; a tap after it is gone does
    // nothing.
    std::weak_ptr<MySearchHistory> weak = history;
    bp.onTap = [weak] {
        if (auto h = weak.lock())
            snvDetach(h->clear(), "MySearchHistory.clear");
    };
    auto *del = new MyBtn(bp);
    del->setObjectName(role);
    return del;
}

MySearchHistoryRow::MySearchHistoryRow(std::shared_ptr<MySearchHistory> history, std::function<void(const QString &)> onPick,
                                       MySearchHistoryRowOptions_c options, QWidget *parent)
    : QWidget(parent), m_history(std::move(history)), m_onPick(std::move(onPick)), m_options(std::move(options))
{
    setObjectName(m_options.rowRole);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(int(r(30)), 0, int(r(30)), int(r(20)));
    // The guarded pointer turns null when the row is destroyed, so a late notification is ignored.
    QPointer<MySearchHistoryRow> self(this);
    m_sub = m_history->list.watch([self](const QStringList &) {
        if (self)
            self->rebuild();
    }, false);
    rebuild();
}

void MySearchHistoryRow::rebuild()
{
    // The cast relies on the constructor having installed a QHBoxLayout before the first
    // rebuild().
    auto *l = static_cast<QHBoxLayout *>(layout());
    myEmptyLayout(l);
    const QStringList keywords = m_history->newestFirst();
    if (keywords.isEmpty()) {
        l->addSpacing(int(r(10)));
        return;
    }
    for (const QString &keyword : keywords) {
        // The tap handler captures its own copies of the callback and the keyword, so it does not
        // reach back into the row.
        auto onPick = m_onPick;
        auto *tag = new MyGestureDetector(new MyTag(keyword), [onPick, keyword] {
            if (onPick)
                onPick(keyword);
        });
        tag->setObjectName(m_options.itemRole);
        l->addWidget(tag);
    }
    // The stretch takes the spare width, which keeps the tags at the left and pushes the clear
    // button to the right end.
    l->addStretch(1);
    if (m_options.withClear)
        l->addWidget(mySearchHistoryClearBtn(m_history, u"subtract"_s, m_options.clearRole));
}
