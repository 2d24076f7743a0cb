#include "core/system/background_pool.h"

#include <pthread.h>
#include <sys/resource.h>

void snvLowerThisThread(const char *name)
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    // On Linux the nice value is each thread's own (who 0: the calling thread).
    if (getpriority(PRIO_PROCESS, 0) < snvBackgroundNice)
        setpriority(PRIO_PROCESS, 0, snvBackgroundNice);
    pthread_setname_np(pthread_self(), name);
}

Q_GLOBAL_STATIC(QThreadPool, backgroundPool)

QThreadPool *snvBackgroundPool()
{
    return backgroundPool();
}
