#pragma once
// Small containers: the size-bounded cache, maps and sets with case-insensitive text keys (and the
// header map built on them), and the shared one-value box.

#include "core/hash_growth.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <concepts>
#include <cxxabi.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

// A cache that never holds more than capacity / 2 + 1 entries: storing while it holds more than
// capacity / 2 empties it as a whole first.
template<typename K, typename V>
class LruCachezq_c
{
public:
    explicit LruCachezq_c(int capacity) : m_capacity(capacity) {}

    // The value under `key`, or nothing. Reading does not change the order.
    std::optional<V> operator[](const K &key) const
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return std::nullopt;
        return m_values[*it].second;
    }
    std::optional<V> get(const K &key) const { return (*this)[key]; }

    // operator[]=: a new key goes to the end; an existing key keeps its place.
    void set(const K &key, V value)
    {
        if (m_values.size() > m_capacity / 2)
            clear();
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_values[*it].second = std::move(value);
            return;
        }
        m_index.insert(key, int(m_values.size()));
        m_values.append({key, std::move(value)});
    }

    void clear()
    {
        m_values.clear();
        m_index.clear();
    }
    int size() const { return int(m_values.size()); }
    int capacity() const { return m_capacity; }
    bool contains(const K &key) const { return m_index.contains(key); }
    // Entries in insertion order (`data`).
    const QList<QPair<K, V>> &data() const { return m_values; }

private:
    int m_capacity;
    QList<QPair<K, V>> m_values;
    QHash<K, int> m_index;
};

// A map whose text keys compare without regard to case (a key keeps the spelling it was first
// stored with). Entries stay in insertion order.
template<typename V>
class IgnoreCaseMapzq_c
{
public:
    IgnoreCaseMapzq_c() = default;
    IgnoreCaseMapzq_c(std::initializer_list<QPair<QString, V>> init)
    {
        for (const auto &[k, v] : init)
            insert(k, v);
    }

    void insert(const QString &key, V value)
    {
        const QString folded = fold(key);
        const auto it = m_index.constFind(folded);
        if (it != m_index.constEnd()) {
            m_entries[*it].second = std::move(value);
            return;
        }
        m_index.insert(folded, int(m_entries.size()));
        m_entries.append({key, std::move(value)});
    }
    bool contains(QStringView key) const { return m_index.contains(fold(key)); }
    std::optional<V> value(QStringView key) const
    {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            return std::nullopt;
        return m_entries[*it].second;
    }
    V value(QStringView key, const V &fallback) const { return value(key).value_or(fallback); }
    // The stored value, created with V{} when missing.
    V &operator[](const QString &key)
    {
        const QString folded = fold(key);
        auto it = m_index.constFind(folded);
        if (it == m_index.constEnd()) {
            insert(key, V{});
            it = m_index.constFind(folded);
        }
        return m_entries[*it].second;
    }
    // The key as first stored.
    std::optional<QString> storedKey(QStringView key) const
    {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            return std::nullopt;
        return m_entries[*it].first;
    }
    bool remove(QStringView key)
    {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            return false;
        const int at = *it;
        m_entries.removeAt(at);
        m_index.clear();
        for (int i = 0; i < m_entries.size(); ++i)
            m_index.insert(fold(m_entries[i].first), i);
        return true;
    }
    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Room for `more` new keys when they would make the map grow (see snvGrowHashFor).
    bool growFor(qsizetype more) { return snvGrowHashFor(m_index, more); }
    QStringList keys() const
    {
        QStringList out;
        for (const auto &e : m_entries)
            out << e.first;
        return out;
    }
    const QList<QPair<QString, V>> &entries() const { return m_entries; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    bool operator==(const IgnoreCaseMapzq_c &o) const
    {
        if (size() != o.size())
            return false;
        for (const auto &[k, v] : m_entries) {
            const auto ov = o.value(k);
            if (!ov || !(*ov == v))
                return false;
        }
        return true;
    }

    static QString fold(QStringView key) { return key.toString().toLower(); }

private:
    QList<QPair<QString, V>> m_entries;
    QHash<QString, int> m_index;
};

// A set of texts compared without regard to case, in insertion order.
class IgnoreCaseSetzq_c
{
public:
    IgnoreCaseSetzq_c() = default;
    IgnoreCaseSetzq_c(std::initializer_list<QString> init)
    {
        for (const auto &s : init)
            insert(s);
    }
    // False when an equal text was there already.
    bool insert(const QString &text)
    {
        if (m_map.contains(text))
            return false;
        m_map.insert(text, true);
        return true;
    }
    bool contains(QStringView text) const { return m_map.contains(text); }
    bool remove(QStringView text) { return m_map.remove(text); }
    int size() const { return m_map.size(); }
    QStringList values() const { return m_map.keys(); }
    void clear() { m_map.clear(); }

private:
    IgnoreCaseMapzq_c<bool> m_map;
};

class STLzq_c
{
public:
    template<typename V>
    static IgnoreCaseMapzq_c<V> createIgnoreCaseMap(const std::optional<QList<QPair<QString, V>>> &data = std::nullopt)
    {
        IgnoreCaseMapzq_c<V> m;
        if (data) {
            for (const auto &[k, v] : *data)
                m.insert(k, v);
        }
        return m;
    }
    template<typename V>
    static IgnoreCaseMapzq_c<V> createIgnoreCaseMap(const QMap<QString, V> &data)
    {
        IgnoreCaseMapzq_c<V> m;
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            m.insert(it.key(), it.value());
        return m;
    }
    static IgnoreCaseSetzq_c createIgnoreCaseSet(const std::optional<QStringList> &data = std::nullopt)
    {
        IgnoreCaseSetzq_c s;
        if (data) {
            for (const auto &t : *data)
                s.insert(t);
        }
        return s;
    }
    // Each non-empty value -> the keys that have it (values differing only in case share one list,
    // kept under the first spelling met), in the order of the input.
    static IgnoreCaseMapzq_c<QStringList> createIgnoreCaseMapValueKey(const QList<QPair<QString, QString>> &data)
    {
        IgnoreCaseMapzq_c<QStringList> out;
        for (const auto &[k, v] : data) {
            if (v.isEmpty())
                continue;
            out[v].append(k);
        }
        return out;
    }
    static IgnoreCaseMapzq_c<QStringList> createIgnoreCaseMapValueKey(const QMap<QString, QString> &data)
    {
        QList<QPair<QString, QString>> list;
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            list.append({it.key(), it.value()});
        return createIgnoreCaseMapValueKey(list);
    }
};

using Httpzq_Header = IgnoreCaseMapzq_c<QString>;

class Httpzq_c
{
public:
    static Httpzq_Header createHeader(const std::optional<QList<QPair<QString, QString>>> &data = std::nullopt)
    {
        return STLzq_c::createIgnoreCaseMap<QString>(data);
    }
    static Httpzq_Header createHeader(const QMap<QString, QString> &data)
    {
        return STLzq_c::createIgnoreCaseMap<QString>(data);
    }
};

namespace objzq_detail {
template<typename T>
QString typeName()
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    QString out = QString::fromUtf8(status == 0 && name ? name : typeid(T).name());
    std::free(name);
    return out;
}
template<typename T>
concept HasToJson = requires(const T &t) { t.toJson(); };
} // namespace objzq_detail

// A box for one value that several parts share (hold it in a std::shared_ptr): an out-value filled
// by a callee, or a reference set later.
template<typename T>
class Objzq_c
{
public:
    Objzq_c() = default;
    explicit Objzq_c(std::optional<T> value) : value(std::move(value)) {}

    std::optional<T> value;

    // Nothing when empty; the value's own JSON form otherwise. A value without toJson() (or whose
    // toJson() throws) raises std::runtime_error "<type> has not method [toJson]".
    QVariant toJson() const
    {
        if (!value)
            return QVariant();
        if constexpr (objzq_detail::HasToJson<T>) {
            try {
                return QVariant::fromValue(value->toJson());
            } catch (...) {
            }
        }
        throw std::runtime_error(objzq_detail::typeName<T>().toStdString() + " has not method [toJson]");
    }

    // A box equals the raw value it holds. Two boxes are equal only when they are the same box
    // (a held value's own equality never accepts a box).
    bool operator==(const T &other) const
    {
        if constexpr (std::equality_comparable<T>)
            return value.has_value() && *value == other;
        return false;
    }
    bool operator==(const Objzq_c &other) const { return this == &other; }

    // A non-empty text goes to fromJsonStr, a map to fromJson; anything else gives nothing.
    static std::optional<T> autoFromJson(const QVariant &input,
                                         const std::function<std::optional<T>(const QVariantMap &)> &fromJson,
                                         const std::function<std::optional<T>(const QString &)> &fromJsonStr)
    {
        if (input.typeId() == QMetaType::QString) {
            const QString text = input.toString();
            if (text.isEmpty() || !fromJsonStr)
                return std::nullopt;
            return fromJsonStr(text);
        }
        if (input.typeId() == QMetaType::QVariantMap) {
            if (!fromJson)
                return std::nullopt;
            return fromJson(input.toMap());
        }
        return std::nullopt;
    }
};

// The hash code of a box is the hash code of its value.
template<typename T>
size_t qHash(const Objzq_c<T> &box, size_t seed = 0)
{
    if (!box.value)
        return seed;
    return qHash(*box.value, seed);
}
