#pragma once
// The recent keywords of a search history in one row under a search field, newest first: tapping
// one calls `onPick` with it, a button (unless left out) clears the history. An empty history
// leaves a small gap. The row follows the history's list. The roles name the row, each keyword and
// the clear button (automation and tests find them by these).

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
#include "core/stream.h"
#endif

class MySearchHistory;

// The button that clears `history` (icon `svgName`, object name `role`).
QWidget *mySearchHistoryClearBtn(const std::shared_ptr<MySearchHistory> &history, const QString &svgName, const QString &role);

struct MySearchHistoryRowOptions_c
{
    QString rowRole = QStringLiteral("searchHistory");
    QString itemRole = QStringLiteral("historyItem");
    QString clearRole = QStringLiteral("historyClear");
    bool withClear = true;
};

class MySearchHistoryRow : public QWidget
{
public:
    MySearchHistoryRow(std::shared_ptr<MySearchHistory> history, std::function<void(const QString &)> onPick,
                       MySearchHistoryRowOptions_c options = {}, QWidget *parent = nullptr);

private:
    void rebuild();

    std::shared_ptr<MySearchHistory> m_history;
    std::function<void(const QString &)> m_onPick;
    MySearchHistoryRowOptions_c m_options;
    StreamzqSubscription_c m_sub;
};
