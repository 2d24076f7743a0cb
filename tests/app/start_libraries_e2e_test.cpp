// The real program on a display of its own: the libraries that only a later feature uses (the
// names of a fatal error's stack frames, QR codes, GIF writing) are not in the process when its
// first frame is drawn; the loader maps them only when that feature first runs.

#include "app_process.h"
#include "core/system/late_library.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using StartLibrariesEndToEnd = UserAppTest;

TEST_F(StartLibrariesEndToEnd, TheFirstFrameIsDrawnWithoutTheLibrariesOfLaterFeatures)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    ASSERT_TRUE(appLaunchOn(app, dir.path(), display, {}, {u"HOME="_s + home})) << app.readAllStandardError().toStdString();
    ASSERT_TRUE(appReadyAndDrawn(app)) << app.readAllStandardError().toStdString();
    QFile maps(u"/proc/%1/maps"_s.arg(app.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const SnvLateLib_e lib : {SnvLateLib_e::Dw, SnvLateLib_e::QrEncode, SnvLateLib_e::Gif}) {
        // The file mapped is the one the soname links to: "libdw.so.1" maps "libdw-0.188.so".
        const QByteArray soname(SnvLateLibrary_c::soname(lib));
        const QByteArray stem = '/' + soname.left(soname.indexOf(".so"));
        EXPECT_FALSE(mapped.contains(QByteArray(stem + ".so")) || mapped.contains(QByteArray(stem + '-')))
            << soname.constData() << " is mapped at the first frame";
    }
    appQuit(app);
}

} // namespace
