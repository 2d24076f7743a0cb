/*
 * Counts the users of a shared resource by numbered uses and runs a callback when the last one is
 * given back.
 */
#include "lan/my_event_life.h"

void MyEventLifeItem_c::dispose()
{
    // The link is dropped afterwards, so a second call does nothing.
    if (auto life = m_life.lock())
        life->unuse(*this);
    m_life.reset();
}

std::shared_ptr<MyEventLife_c> MyEventLife_c::create(std::function<void()> onLastRelease)
{
    std::shared_ptr<MyEventLife_c> l(new MyEventLife_c());
    l->m_onLastRelease = std::move(onLastRelease);
    return l;
}

std::shared_ptr<MyEventLifeItem_c> MyEventLife_c::use()
{
    ++m_counter;
    auto item = std::make_shared<MyEventLifeItem_c>(m_counter, weak_from_this());
    // The entry goes away through unuse, not when the item is destroyed, so every user must call
    // dispose.
    m_uses.insert(m_counter, item);
    return item;
}

void MyEventLife_c::unuse(const MyEventLifeItem_c &item)
{
    m_uses.remove(item.id);
    if (m_uses.isEmpty() && m_onLastRelease) {
        // The callback may drop the last reference to this counter.
        auto keep = shared_from_this();
        m_onLastRelease();
    }
}
