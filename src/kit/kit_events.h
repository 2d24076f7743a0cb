#pragma once
// The event every widget receives on a whole-application rebuild (theme switch, window scale,
// padding or animation level change): widgets that cache pixels or hold native palettes refresh.

#include <QEvent>

#include <functional>

class QWidget;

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

// Runs `apply` now and again on each rebuild `widget` receives, as long as it lives: for lengths
// in design units fixed on a widget or its layout (a new window size gives the units a new size).
void myKeepUnitSizes(QWidget *widget, std::function<void()> apply);
