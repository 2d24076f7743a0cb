#pragma once
// A reference counter of one shared resource: every user takes a use and gives it back; when the
// last use goes the on-last-release callback runs.

#include <QMap>

#include <functional>
#include <memory>

class MyEventLife_c;

class MyEventLifeItem_c
{
public:
    MyEventLifeItem_c(int id, std::weak_ptr<MyEventLife_c> life) : id(id), m_life(std::move(life)) {}
    const int id;
    // Releases this use.
    void dispose();

private:
    std::weak_ptr<MyEventLife_c> m_life;
};

class MyEventLife_c : public std::enable_shared_from_this<MyEventLife_c>
{
public:
    static std::shared_ptr<MyEventLife_c> create(std::function<void()> onLastRelease);

    std::shared_ptr<MyEventLifeItem_c> use();
    void unuse(const MyEventLifeItem_c &item);
    int useCount() const { return int(m_uses.size()); }

    bool disposed = false;

private:
    MyEventLife_c() = default;
    QMap<int, std::weak_ptr<MyEventLifeItem_c>> m_uses;
    int m_counter = 0;
    std::function<void()> m_onLastRelease;
};
