#pragma once
// Shows a file or folder in the desktop's file manager, never through a shell.

#include <QString>

#include <qcoro/qcorotask.h>

class PlatformFileManager_c
{
public:
    // Asks the file manager (org.freedesktop.FileManager1.ShowItems) to show the item selected;
    // when none answers, opens the folder that holds it (a folder opens itself). Answers whether
    // the file manager or the folder opened.
    static QCoro::Task<bool> showItem(QString path);
};
