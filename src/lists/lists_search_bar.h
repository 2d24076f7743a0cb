#pragma once
// The search bar of the search sheets: a keyword input with its button, and the recent keywords
// of a search history under it (tapping one searches it; a button clears them). The bar loads the
// history when it is made, and its input takes the focus 500 ms later.

#ifndef Q_MOC_RUN
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/inputs.h"
#include "kit/search_history.h"
#include "kit/search_history_row.h"
#endif

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

// The search bar: input with its button, and the history row under it.
class ListsSearchBar_c : public QWidget
{
public:
    ListsSearchBar_c(std::shared_ptr<MySearchHistory> history, std::function<void(const QString &)> onSearch)
        : m_history(std::move(history)), m_onSearch(std::move(onSearch))
    {
        setObjectName(QStringLiteral("searchBar"));
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 0, 0, 0);
        m_col->setSpacing(0);
        MyInputParams p;
        p.value = m_text;
        p.hintText = SnvLangs::tip_needInputSearchStr();
        p.focusNode = &m_focus;
        p.onSubmitted = [this](const QString &) { search(); };
        MyBtnParams bp;
        bp.text = SnvLangs::labelText_search();
        bp.shadow = false;
        bp.onTap = [this] { search(); };
        auto *btn = new MyBtn(bp);
        btn->setObjectName(QStringLiteral("searchBtn"));
        m_input = new MyInput(p, std::nullopt, false, btn);
        m_input->setObjectName(QStringLiteral("searchInput"));
        m_col->addWidget(m_input);
        m_col->addWidget(new MySearchHistoryRow(m_history, [this](const QString &h) {
            setText(h);
            search();
        }));
        snvDetach(m_history->loadHistorySearchList(), "ListsSearchBar.loadHistory");
        QPointer<ListsSearchBar_c> self = this;
        m_focusTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [self] {
            if (self)
                self->focusInput();
        });
    }

    void setText(const QString &t)
    {
        *m_text = t;
        m_input->base()->refresh();
    }
    QString text() const { return *m_text; }
    void focusInput() { m_focus.requestFocus(); }
    void search()
    {
        m_focus.unfocus();
        const QString t = *m_text;
        snvDetach(m_history->add(t), "SongBottomSheet.searchHistory");
        if (m_onSearch)
            m_onSearch(t);
    }

private:
    std::shared_ptr<MySearchHistory> m_history;
    std::function<void(const QString &)> m_onSearch;
    MyTextHolder m_text = std::make_shared<QString>();
    MyFocusNode_c m_focus;
    QVBoxLayout *m_col = nullptr;
    MyInput *m_input = nullptr;
    std::unique_ptr<LoopTimer_c> m_focusTimer;
};

