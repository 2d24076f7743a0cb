/*
 * Hands out one process-wide taskbar through a replaceable pointer; with none installed, callers
 * get a static object that ignores calls and reports the window as not visible, so they need no
 * null check.
 */
#include "platform/taskbar.h"

namespace {

class TaskbarNoop_c : public PlatformTaskbar_i
{
public:
    void setThumbnailButtons(const QList<PlatformTaskbarButton_c> &) override {}
    void setTitle(const QString &) override {}
    void setProgress(qint64, qint64) override {}
    void setProgressMode(int) override {}
    bool isWindowVisible() const override { return false; }
};

TaskbarNoop_c g_taskbarNoop;
PlatformTaskbar_i *g_taskbar = nullptr;

} // namespace

PlatformTaskbar_i &PlatformTaskbar_i::current() { return g_taskbar ? *g_taskbar : g_taskbarNoop; }

void PlatformTaskbar_i::install(PlatformTaskbar_i *taskbar) { g_taskbar = taskbar; }
