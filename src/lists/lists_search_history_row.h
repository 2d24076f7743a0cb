#pragma once
// The recent keywords of a search history in one row, newest first: tapping one calls `onPick`
// with it, a button clears the history. An empty history leaves a small gap. The roles name the
// row, each keyword and the clear button (tests and automation find them by these).

#ifndef Q_MOC_RUN
#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "lists/song_bottom_sheet.h"
#endif

#include <QHBoxLayout>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

struct ListsSearchHistoryRoles_c
{
    QString row = QStringLiteral("searchHistory");
    QString item = QStringLiteral("historyItem");
    QString clear = QStringLiteral("historyClear");
};

class ListsSearchHistoryRow_c : public QWidget
{
public:
    ListsSearchHistoryRow_c(std::shared_ptr<ListsSearchHistory_c> history, std::function<void(const QString &)> onPick,
                            ListsSearchHistoryRoles_c roles = {})
        : m_history(std::move(history)), m_onPick(std::move(onPick)), m_roles(std::move(roles))
    {
        setObjectName(m_roles.row);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(int(r(30)), 0, int(r(30)), int(r(20)));
        rebuild();
    }

    // Shows the history's items as they are now.
    void rebuild()
    {
        auto *l = static_cast<QHBoxLayout *>(layout());
        while (QLayoutItem *it = l->takeAt(0)) {
            if (it->widget())
                it->widget()->deleteLater();
            delete it;
        }
        if (m_history->items.isEmpty()) {
            l->addSpacing(int(r(10)));
            return;
        }
        for (const QString &h : m_history->items) {
            auto onPick = m_onPick;
            auto *tag = new MyGestureDetector(new MyTag(h), [onPick, h] {
                if (onPick)
                    onPick(h);
            });
            tag->setObjectName(m_roles.item);
            l->addWidget(tag);
        }
        l->addStretch(1);
        MyBtnParams bp;
        bp.svgName = QStringLiteral("subtract");
        bp.shadow = false;
        bp.size = r(72);
        QPointer<ListsSearchHistoryRow_c> self = this;
        auto history = m_history;
        bp.onTap = [self, history] {
            snvDetach([](QPointer<ListsSearchHistoryRow_c> self, std::shared_ptr<ListsSearchHistory_c> history) -> QCoro::Task<> {
                auto clear = history->clear();
                co_await std::move(clear);
                if (self)
                    self->rebuild();
            }(self, history), "ListsSearchHistoryRow.clear");
        };
        auto *del = new MyBtn(bp);
        del->setObjectName(m_roles.clear);
        l->addWidget(del);
    }

private:
    std::shared_ptr<ListsSearchHistory_c> m_history;
    std::function<void(const QString &)> m_onPick;
    ListsSearchHistoryRoles_c m_roles;
};
