#pragma once
// The sleep timer's sheet: quick picks, the running timer with its cancel, the three switches and
// a time picker. Its switches start off and take their rows 100 ms after the rows are read.

#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

template<typename T>
class MyRxObj_c;

struct ClockingSheetState_c
{
    std::shared_ptr<MyRxObj_c<bool>> waitSongComplete;
    std::shared_ptr<MyRxObj_c<bool>> sleepMode;
    std::shared_ptr<MyRxObj_c<bool>> exitApp;
    qint64 customSeconds = 0;  // row 1400002 when a whole number above 0
    std::shared_ptr<qint64> pickedSeconds;
    ClockingSheetState_c();
};

class ClockingSheet_c
{
public:
    // SnvClocking_c::showSetClocking.
    static QCoro::Task<> showSetClocking();
    // Reads the rows into the switches (the sheet does this 100 ms after reading them).
    static QCoro::Task<std::shared_ptr<ClockingSheetState_c>> readRows();
    // The sheet's body; `close` closes the sheet.
    static QWidget *buildBody(std::shared_ptr<ClockingSheetState_c> state, std::function<void()> close);
    // A switch was toggled: the running timer follows and the row is written.
    static void onToggle(int row, bool on);
};
