#pragma once
// What the kit last painted into each widget, one slot per widget (texts, shapes), kept while
// the automation records. A slot goes when its widget's next paint starts; the slots of widgets
// destroyed meanwhile are dropped each time the table has doubled since the last such sweep, so
// a view that keeps making and dropping widgets (a list turned by the wheel) holds at most about
// twice the slots of the widgets there are.

#include <QHash>
#include <QPointer>
#include <QWidget>

template<typename Slot> // Slot: default-constructible, with a QPointer<QWidget> `widget`
class MyPaintedRecords_c
{
public:
    // The slot of `w`, emptied when it belonged to an earlier widget at the same address.
    Slot &slotOf(QWidget *w)
    {
        if (m_slots.size() >= 2 * m_sweptSize + 64)
            sweep();
        Slot &slot = m_slots[w];
        if (slot.widget != w) {
            slot = Slot{};
            slot.widget = w;
        }
        return slot;
    }
    void remove(const QWidget *w) { m_slots.remove(w); }
    void clear() { m_slots.clear(); m_sweptSize = 0; }
    // Calls `f` with each slot of a widget that still exists (the others go).
    template<typename F>
    void forEachLive(F &&f)
    {
        sweep();
        for (const Slot &slot : std::as_const(m_slots))
            f(slot);
    }
    // Slots held, those of destroyed widgets not yet swept included.
    qsizetype size() const { return m_slots.size(); }

private:
    void sweep()
    {
        m_slots.removeIf([](const auto &it) { return it.value().widget.isNull(); });
        m_sweptSize = m_slots.size();
    }

    QHash<const QWidget *, Slot> m_slots;
    qsizetype m_sweptSize = 0;
};
