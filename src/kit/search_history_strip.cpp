// The search page's keyword strip: rebuilt from the history's list whenever it changes.
#include "kit/search_history.h"
#include "kit/search_history_row.h"

#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"

#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shows the history as a horizontally scrolling line of keyword chips with a clear button beside
// it, or a placeholder when there are none. It shares ownership of the history and rebuilds all
// its children whenever the list notifies.
class SearchHistoryStrip_c : public QWidget
{
public:
    SearchHistoryStrip_c(std::shared_ptr<MySearchHistory> history, std::function<void(const QString &)> onTap,
                         std::function<QWidget *()> onEmpty, bool inContent)
        : m_history(std::move(history)), m_onTap(std::move(onTap)), m_onEmpty(std::move(onEmpty))
    {
        setObjectName(u"searchHistory"_s);
        auto *row = new QHBoxLayout(this);
        // Inside a content block the strip adds no side margins of its own.
        const int side = inContent ? 0 : int(r(30));
        row->setContentsMargins(side, 0, side, 0);
        row->setSpacing(int(r(10)));
        // Guards the callback against a strip that has already been destroyed.
        QPointer<SearchHistoryStrip_c> self(this);
        m_sub = m_history->list.watch([self](const QStringList &) {
            if (self)
                self->rebuild();
        }, false);
        rebuild();
    }

private:
    void rebuild()
    {
        auto *row = static_cast<QHBoxLayout *>(layout());
        myEmptyLayout(row);
        const QStringList keywords = m_history->list.value();
        if (keywords.isEmpty()) {
            // A missing onEmpty callback and one that returns null both end in the small spacer.
            QWidget *empty = m_onEmpty ? m_onEmpty() : nullptr;
            if (!empty)
                empty = new MySizedBox(std::nullopt, 10);
            // Replaces whatever object name the callback gave its widget, so the empty state is
            // found under one name.
            empty->setObjectName(u"historyEmpty"_s);
            row->addWidget(empty, 1);
            return;
        }
        const QSizeF win = MyScreen_c::windowSize();
        const double side = std::min(win.width(), win.height());
        // A 900 by 600 window gives 600 * 2 / 3 = 400. A window size of zero gives 0, which turns
        // the limit off below.
        const double maxWidth = side > 0 ? side * 2.0 / 3.0 : 0;
        QList<QWidget *> chips;
        // The list is oldest first, so walking it backwards puts the newest chip first.
        for (auto it = keywords.crbegin(); it != keywords.crend(); ++it) {
            const QString keyword = *it;
            auto *tag = new MyTag(keyword);
            if (maxWidth > 0 && tag->sizeHint().width() > maxWidth) {
                // The order matters: the hint is measured again once the width is set, and what it
                // exceeds the limit by is taken off. With a limit of 400 and a hint that then
                // reads 424, the width becomes 376.
                tag->width = maxWidth;
                tag->width = maxWidth - (tag->sizeHint().width() - maxWidth); // less its margins
            }
            auto onTap = m_onTap;
            auto *chip = new MyGestureDetector(tag, [onTap, keyword] {
                if (onTap)
                    onTap(keyword);
            });
            chip->setObjectName(u"historyItem"_s);
            chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the row scrolls, keywords never shrink
            // Gives the full keyword on hover, as the chip itself may be cut.
            chip->setToolTip(keyword);
            chips << chip;
        }
        auto *scroll = new MyScrollView({}, Qt::Horizontal, chips);
        scroll->setObjectName(u"historyItems"_s);
        row->addWidget(scroll, 1);
        // Added beside the scroll view, not into it, so the button stays in place while the chips
        // scroll.
        row->addWidget(mySearchHistoryClearBtn(m_history, u"delete"_s, u"historyClear"_s));
    }

    std::shared_ptr<MySearchHistory> m_history;
    std::function<void(const QString &)> m_onTap;
    std::function<QWidget *()> m_onEmpty;
    StreamzqSubscription_c m_sub;
};

} // namespace

QWidget *MySearchHistory::buildHistorySearch(std::function<void(const QString &)> onTap, std::function<QWidget *()> onEmpty,
                                             bool inContent)
{
    // The history must already be owned by a shared_ptr, otherwise shared_from_this() throws. The
    // strip is returned without a parent, so the caller has to place it in a layout or own it.
    return new SearchHistoryStrip_c(shared_from_this(), std::move(onTap), std::move(onEmpty), inContent);
}
