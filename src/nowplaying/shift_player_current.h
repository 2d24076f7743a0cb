#pragma once
// The shared step of the play position used by the step buttons of the play controls and the
// more page.

#include <QtGlobal>

class BuildShiftPlayerCurrent
{
public:
    // Moves the play position by `ms` (signed); a forward step never lands in the last 5 s.
    static void defOnShift(qint64 ms);
    // The audio store's step in whole milliseconds (5 s without the store).
    static qint64 stepMs();
};
