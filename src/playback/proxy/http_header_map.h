#pragma once
// An ordered map of HTTP headers whose names compare without case; each name holds a list of
// values. An existing name keeps the form it was first added with.

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

class HttpHeaderMap
{
public:
    struct Entry
    {
        QByteArray name;
        QList<QByteArray> values;
    };

    HttpHeaderMap() = default;
    HttpHeaderMap(std::initializer_list<QPair<QByteArray, QByteArray>> pairs);
    static HttpHeaderMap fromPairs(const QList<QPair<QByteArray, QByteArray>> &pairs);

    bool contains(const QByteArray &name) const { return indexOf(name) >= 0; }
    // First value of a name, or none.
    std::optional<QByteArray> get(const QByteArray &name) const;
    QByteArray value(const QByteArray &name, const QByteArray &fallback = {}) const;
    QList<QByteArray> values(const QByteArray &name) const;

    // Replaces every value of the name by one value.
    void set(const QByteArray &name, const QByteArray &value);
    void setValues(const QByteArray &name, const QList<QByteArray> &values);
    // Adds one more value to the name.
    void add(const QByteArray &name, const QByteArray &value);
    bool remove(const QByteArray &name);
    // Copies every entry of `other` over this map (other's values win).
    void merge(const HttpHeaderMap &other);

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    // One (name, first value) pair per name.
    QList<QPair<QByteArray, QByteArray>> toPairs() const;

    bool operator==(const HttpHeaderMap &o) const;

private:
    qsizetype indexOf(const QByteArray &name) const;
    QList<Entry> m_entries;
};
