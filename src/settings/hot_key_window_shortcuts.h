#pragma once
// The shortcuts that work inside the program's windows: the combinations the system refused as
// global hot keys, matched on key presses that reach the application. Nothing fires while a key
// binding is being recorded, nor a combination without Control, Alt or Meta while a text field
// has the focus.

#include "platform/global_hot_keys.h"

#include <QObject>

#include <functional>

class HotKeyWindowShortcuts_c : public QObject
{
    Q_OBJECT
public:
    static HotKeyWindowShortcuts_c &to();

    void clear();
    void add(const PlatformHotKey_c &combo, std::function<void()> onPress);
    int count() const { return int(m_entries.size()); }
    bool contains(const PlatformHotKey_c &combo) const;

    // While positive, no shortcut fires (a binding dialog records keys).
    static inline int recording = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HotKeyWindowShortcuts_c();
    struct Entry
    {
        PlatformHotKey_c combo;
        std::function<void()> onPress;
    };
    QList<Entry> m_entries;
    bool m_installed = false;
};
