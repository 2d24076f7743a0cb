#pragma once
// The event every widget receives on a whole-application rebuild (theme switch, window scale,
// padding or animation level change): widgets that cache pixels or hold native palettes refresh.

#include <QEvent>

class MyKitRebuildEvent_c : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    MyKitRebuildEvent_c() : QEvent(type()) {}
};
