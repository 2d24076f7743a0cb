/*
 * Keeps headers in a list with one entry per name, in order of first insertion. Lookups and
 * changes go through indexOf(), a linear search that ignores case, and this is what keeps names
 * unique. Setting replaces the values of a name and adding appends one; both create the entry when
 * it is missing.
 */
#include "playback/proxy/http_header_map.h"

HttpHeaderMap::HttpHeaderMap(std::initializer_list<QPair<QByteArray, QByteArray>> pairs)
{
    for (const auto &p : pairs)
        set(p.first, p.second);
}

// Repeated names gather all their values here, while the initializer-list constructor keeps only
// the last one.
HttpHeaderMap HttpHeaderMap::fromPairs(const QList<QPair<QByteArray, QByteArray>> &pairs)
{
    HttpHeaderMap map;
    for (const auto &p : pairs)
        map.add(p.first, p.second);
    return map;
}

qsizetype HttpHeaderMap::indexOf(const QByteArray &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QByteArray> HttpHeaderMap::get(const QByteArray &name) const
{
    const qsizetype i = indexOf(name);
    // setValues() can store an empty list, so a name that is present may still have no first
    // value.
    if (i < 0 || m_entries[i].values.isEmpty())
        return std::nullopt;
    return m_entries[i].values.first();
}

QByteArray HttpHeaderMap::value(const QByteArray &name, const QByteArray &fallback) const
{
    return get(name).value_or(fallback);
}

QList<QByteArray> HttpHeaderMap::values(const QByteArray &name) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? QList<QByteArray>() : m_entries[i].values;
}

void HttpHeaderMap::set(const QByteArray &name, const QByteArray &value)
{
    setValues(name, {value});
}

void HttpHeaderMap::setValues(const QByteArray &name, const QList<QByteArray> &values)
{
    // For a known name only the values change; its spelling and position stay.
    const qsizetype i = indexOf(name);
    if (i < 0)
        m_entries.append({name, values});
    else
        m_entries[i].values = values;
}

void HttpHeaderMap::add(const QByteArray &name, const QByteArray &value)
{
    const qsizetype i = indexOf(name);
    if (i < 0)
        m_entries.append({name, {value}});
    else
        m_entries[i].values.append(value);
}

bool HttpHeaderMap::remove(const QByteArray &name)
{
    const qsizetype i = indexOf(name);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

void HttpHeaderMap::merge(const HttpHeaderMap &other)
{
    for (const Entry &e : other.m_entries)
        setValues(e.name, e.values);
}

QList<QPair<QByteArray, QByteArray>> HttpHeaderMap::toPairs() const
{
    QList<QPair<QByteArray, QByteArray>> out;
    // Names without values are left out, so the result can be shorter than size().
    for (const Entry &e : m_entries) {
        if (!e.values.isEmpty())
            out.append({e.name, e.values.first()});
    }
    return out;
}

bool HttpHeaderMap::operator==(const HttpHeaderMap &o) const
{
    // Without this check a subset would pass, as {A: 1} against {A: 1, B: 2}. The order of names
    // does not matter, the order of values does.
    if (m_entries.size() != o.m_entries.size())
        return false;
    for (const Entry &e : m_entries) {
        if (o.values(e.name) != e.values)
            return false;
    }
    return true;
}
