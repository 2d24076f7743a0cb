#include "playback/mpv_api.h"

#include <QPromise>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <cstdlib>

#include <dlfcn.h>

namespace {

bool libraryMapped()
{
    for (const char *name : {"libmpv.so.2", "libmpv.so.1", "libmpv.so"})
        if (void *lib = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(lib);
            return true;
        }
    return false;
}

// Held behind a gate, the background load does not start: nothing of the library is in the
// process while the gate is closed, and it loads once the gate opens. Checked in a fresh process
// of its own (no other test has loaded the library there).
TEST(MpvApiLoad, BackgroundLoadWaitsForItsGate)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (libraryMapped())
                std::_Exit(2);
            QPromise<void> gate;
            gate.start();
            SnvMpvApi_c::holdLoadUntil(gate.future());
            QFuture<void> load = SnvMpvApi_c::loadInBackground();
            // Every task the pool was given has run.
            QThreadPool::globalInstance()->waitForDone();
            if (SnvMpvApi_c::isLoaded() || libraryMapped() || load.isFinished())
                std::_Exit(3);
            gate.finish();
            load.waitForFinished();
            std::_Exit(SnvMpvApi_c::isLoaded() && SnvMpvApi_c::get() ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
