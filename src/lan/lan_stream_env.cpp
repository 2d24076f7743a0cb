/*
 * Holds the single process-wide set of hooks, created with its defaults on first use.
 */
#include "lan/lan_stream_env.h"

namespace {
SnvLanStreamEnv_c &lanStreamEnvSlot()
{
    static SnvLanStreamEnv_c env;
    return env;
}
} // namespace

SnvLanStreamEnv_c &SnvLanStreamEnv_c::to() { return lanStreamEnvSlot(); }

void SnvLanStreamEnv_c::resetForTest() { lanStreamEnvSlot() = SnvLanStreamEnv_c(); }
