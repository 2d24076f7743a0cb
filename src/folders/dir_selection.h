#pragma once
// A picker's selection: nodes by key (the node's path), in the order they were chosen.

#include "folders/dir_entity.h"

#include <QHash>
#include <QStringList>

class MyDirSelection_c
{
public:
    bool contains(const QString &key) const { return m_map.contains(key); }
    int size() const { return int(m_keys.size()); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    // A key already chosen keeps its place.
    void insert(const QString &key, const MyDirPtr &node)
    {
        if (!m_map.contains(key))
            m_keys.append(key);
        m_map.insert(key, node);
    }
    void remove(const QString &key)
    {
        if (m_map.remove(key))
            m_keys.removeOne(key);
    }
    // Adds the key when it is missing, else removes it; true when it is chosen afterwards.
    bool toggle(const QString &key, const MyDirPtr &node)
    {
        if (contains(key)) {
            remove(key);
            return false;
        }
        insert(key, node);
        return true;
    }
    void clear()
    {
        m_keys.clear();
        m_map.clear();
    }
    const QStringList &keys() const { return m_keys; }
    QList<MyDirPtr> nodes() const
    {
        QList<MyDirPtr> out;
        out.reserve(m_keys.size());
        for (const QString &k : m_keys)
            out.append(m_map.value(k));
        return out;
    }

private:
    QStringList m_keys;
    QHash<QString, MyDirPtr> m_map;
};

using MyDirSelectionPtr = std::shared_ptr<MyDirSelection_c>;
