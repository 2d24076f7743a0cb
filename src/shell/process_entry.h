#pragma once
// The process entry: the overlay process for an argument "overlayzq" (exact element), else the
// main process.

#include <QStringList>

class ProcessEntry_c
{
public:
    // Whether the arguments start the overlay process.
    static bool isOverlayProcess(const QStringList &args);
    // Runs the process (after QApplication exists); answers the exit code.
    static int run(const QStringList &given);
};
