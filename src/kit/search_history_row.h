#pragma once
// The recent keywords of a search history in one row under a search field, newest first: tapping
// one calls `onPick` with it, a button clears the history. An empty history leaves a small gap.
// The row follows the history's list. The roles name the row, each keyword and the clear button
// (automation and tests find them by these).

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
#include "core/stream.h"
#endif

class MySearchHistory;

struct MySearchHistoryRoles_c
{
    QString row = QStringLiteral("searchHistory");
    QString item = QStringLiteral("historyItem");
    QString clear = QStringLiteral("historyClear");
};

class MySearchHistoryRow : public QWidget
{
public:
    MySearchHistoryRow(std::shared_ptr<MySearchHistory> history, std::function<void(const QString &)> onPick,
                       MySearchHistoryRoles_c roles = {}, QWidget *parent = nullptr);

private:
    void rebuild();

    std::shared_ptr<MySearchHistory> m_history;
    std::function<void(const QString &)> m_onPick;
    MySearchHistoryRoles_c m_roles;
    StreamzqSubscription_c m_sub;
};
