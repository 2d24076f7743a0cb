// The probe worker's own small executable, installed beside `sonvia`: it links only the worker and
// libavformat with its codecs (no Qt, no player, no pages), so the long-lived worker process maps
// few libraries and stays small. The program starts it ("sonvia probeworker" runs it too).

#include "probeworker/probe_worker.h"

int main()
{
    return snvRunProbeWorker();
}
