#pragma once
// MySearchHistory: the keyword history of a search, kept in one settings row as the JSON array of
// its keywords, oldest first. Loading keeps the newest 10; adding moves a keyword to the newest
// place (a repeat of the newest, or an empty keyword, changes and writes nothing); clearing
// deletes the row. The strip shows the keywords newest first with a delete button.
//
//   auto history = std::make_shared<MySearchHistory>(1300007);
//   snvDetach(history->loadHistorySearchList(), "...");
//   layout->addWidget(history->buildHistorySearch([](const QString &k) { search(k); }, {}));

#ifndef Q_MOC_RUN
#include "core/stream.h"
#endif

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

class MySearchHistory : public std::enable_shared_from_this<MySearchHistory>
{
public:
    static constexpr int keepCount = 10;

    explicit MySearchHistory(int key) : key(key) {}
    const int key;
    // Oldest first, newest last.
    Streamzq_c<QStringList> list{QStringList(), true};

    QCoro::Task<> loadHistorySearchList();
    // Keywords added before the load has ended are applied (and written) once it has.
    QCoro::Task<> add(QString keyword);
    QCoro::Task<> clear();
    // The list after adding `keyword` (what add stores).
    static QStringList added(QStringList list, const QString &keyword);
    // The keywords a stored row holds: the last 10 of its array, each as text; none for a row
    // that is not JSON (logged), an empty list for no row or a JSON value that is no array.
    static QStringList parseRow(const std::optional<QString> &row);

    // The keyword strip: keywords newest first in one scrolling row, each cut at two thirds of the
    // window's smaller side; a tap calls onTap; the delete button clears the history. An empty
    // history shows onEmpty's view (a small spacer without one). It follows the list.
    QWidget *buildHistorySearch(std::function<void(const QString &)> onTap, std::function<QWidget *()> onEmpty,
                                bool inContent = false);

private:
    QCoro::Task<> write();
    bool m_loaded = false;
    bool m_loading = false;
    QStringList m_pending;
};
