#pragma once
// MySearchHistory: the keyword history of one kind of search, kept in one settings row as a JSON
// array of texts. Loading keeps the newest 10; adding moves a keyword to the newest place (a
// repeat of the newest, or an empty keyword, changes and writes nothing); clearing deletes the row.
//
// Row order: the search page's row holds its keywords oldest first and grows until the next load;
// the song and playlist search rows hold at most 10, newest first. Both are kept as they were
// always written, so a stored history reads back the same.
//
//   auto history = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
//   snvDetach(history->loadHistorySearchList(), "...");
//   layout->addWidget(new MySearchHistoryRow(history, [](const QString &k) { search(k); }));

#ifndef Q_MOC_RUN
#include "core/stream.h"
#endif

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

class MySearchHistory : public std::enable_shared_from_this<MySearchHistory>
{
public:
    static constexpr int keepCount = 10;
    // The song searches (song lists, folder browsers, pickers, lyric and cloud searches).
    static constexpr int songRow = 1120004;
    // The playlist searches.
    static constexpr int listRow = 1100019;

    enum class RowOrder_e { OldestFirst, NewestFirst };
    static RowOrder_e rowOrder(int key) { return key == songRow || key == listRow ? RowOrder_e::NewestFirst : RowOrder_e::OldestFirst; }

    explicit MySearchHistory(int key) : key(key) {}
    const int key;
    // Oldest first, newest last.
    Streamzq_c<QStringList> list{QStringList(), true};
    QStringList newestFirst() const;

    QCoro::Task<> loadHistorySearchList();
    // Keywords added before the load has ended are applied (and written) once it has.
    QCoro::Task<> add(QString keyword);
    QCoro::Task<> clear();
    // The list (oldest first) after adding `keyword`, before any trimming.
    static QStringList added(QStringList list, const QString &keyword);
    // The keywords a stored row holds, oldest first: the newest 10 of its array, each as text,
    // empty ones left out; none for a row that is not JSON (logged), an empty list for no row or a
    // JSON value that is no array.
    static QStringList parseRow(const std::optional<QString> &row, RowOrder_e order = RowOrder_e::OldestFirst);
    // The row text of `list` (oldest first) in `order`.
    static QString rowText(const QStringList &list, RowOrder_e order);

    // The keyword strip of the search page: keywords newest first in one scrolling row, each cut
    // at two thirds of the window's smaller side; a tap calls onTap; the delete button clears the
    // history. An empty history shows onEmpty's view (a small spacer without one). It follows
    // the list.
    QWidget *buildHistorySearch(std::function<void(const QString &)> onTap, std::function<QWidget *()> onEmpty,
                                bool inContent = false);

private:
    QStringList kept(QStringList list) const;
    QCoro::Task<> write();
    bool m_loaded = false;
    bool m_loading = false;
    QStringList m_pending;
};
