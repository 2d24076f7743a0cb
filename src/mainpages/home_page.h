#pragma once
// The home tab: the user header and the grid of entries (the program's functions and the pages of
// the enabled plugins) in the user's order, with the custom-sort sheet.

#include "core/stream.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

struct SrcItem_c
{
    bool needsSignIn = false;
    QString route;
    QString label;
    std::optional<QString> icon;
    std::function<void()> onTap;
    std::function<bool()> isShown;
    int order = 0;
};

class BuildSrcManager
{
public:
    // The built-in entries in table order.
    static const QList<SrcItem_c> &contents();
    // The user's order (none: the default), loaded from row 1300011 on first use.
    static Streamzq_c<std::optional<QStringList>> &sortContentlist();
    // Reads a row text: a JSON array of texts, else none.
    static std::optional<QStringList> parseSortRow(const std::optional<QString> &text);
    static QList<SrcItem_c> getCrudeList();
    // The sortable list followed by "插件", "实验室" and "排序".
    static QList<SrcItem_c> createList();
    // A tap: the sign-in toast, the entry's action or its route.
    static void tap(const SrcItem_c &item);
    // Stores the order (none: deletes the row).
    static void saveSort(std::optional<QStringList> routes);
    static void showSortSheet();
    // Tests: the order forgotten and loaded again on next use.
    static void resetForTest();
};

class HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
    QWidget *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    // A whole-application rebuild (a plugin installed or removed) lays the grid out again.
    bool event(QEvent *e) override;

private:
    void rebuildGrid();
    QWidget *m_grid = nullptr;
    int m_columns = 0;
};
