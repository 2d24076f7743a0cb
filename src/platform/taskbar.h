#pragma once
// The taskbar button of the main window: thumbnail toolbar buttons, window title and progress.
// Linux desktops have no such facility: the program's implementation does nothing, and tests
// install a recording one to check what would be shown.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct PlatformTaskbarButton_c
{
    QString icon;
    QString tooltip;
    std::function<void()> onClick;
    int flags = 0;  // 4: no background
};

class PlatformTaskbar_i
{
public:
    virtual ~PlatformTaskbar_i() = default;
    virtual void setThumbnailButtons(const QList<PlatformTaskbarButton_c> &buttons) = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void setProgress(qint64 value, qint64 total) = 0;
    // 1 indeterminate, 2 normal.
    virtual void setProgressMode(int mode) = 0;
    // Whether the window manager shows the main window.
    virtual bool isWindowVisible() const = 0;

    // The one in use (the no-op one unless a test installed another).
    static PlatformTaskbar_i &current();
    // Installs one (not owned); nullptr: the no-op one again.
    static void install(PlatformTaskbar_i *taskbar);
};
