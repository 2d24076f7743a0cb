#pragma once
// How a record class maps onto its table: extra columns, indexes and list-element side tables.

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

// One stored cell of an extra column: null, an integer or a text.
using SnvCell = std::variant<std::monostate, qint64, QString>;

struct SnvColumnDef
{
    enum class Type { Int, Text };
    QString name;
    Type type = Type::Int;
};

// A side table holding one row per element of a list property, for element indexes.
// lowerCase: the elements are stored lower-cased, so the index is case-insensitive.
struct SnvListDef
{
    QString name;
    bool lowerCase = false;
};

struct SnvCollectionDef
{
    QString name;
    QList<SnvColumnDef> columns;
    QList<QStringList> uniqueIndexes; // unique and replacing
    QStringList indexes;              // plain value indexes
    QList<SnvListDef> lists;

    QString sideTable(const SnvListDef &list) const { return name + QLatin1Char('_') + list.name; }
};

inline SnvCell snvCell(const std::optional<qint64> &v)
{
    return v ? SnvCell(*v) : SnvCell();
}
inline SnvCell snvCell(const std::optional<QString> &v)
{
    return v ? SnvCell(*v) : SnvCell();
}
inline std::optional<qint64> snvCellInt(const SnvCell &c)
{
    if (auto p = std::get_if<qint64>(&c))
        return *p;
    return std::nullopt;
}
inline std::optional<QString> snvCellText(const SnvCell &c)
{
    if (auto p = std::get_if<QString>(&c))
        return *p;
    return std::nullopt;
}
