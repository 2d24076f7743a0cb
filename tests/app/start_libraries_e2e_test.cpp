// The real program on a display of its own: the libraries that only a later feature uses (the
// names of a fatal error's stack frames, QR codes, GIF writing) are not in the process when its
// first frame is drawn (nor the JPEG decoder: no JPEG is shown); the loader maps them only when
// that feature first runs. The TLS libraries stay out while the LAN server listens, until a peer
// connects.

#include "app_process.h"
#include "core/system/late_library.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using StartLibrariesEndToEnd = UserAppTest;

// Whether the process maps the library the loader knows as `soname` (its file may carry the
// version: "libdw.so.1" maps "libdw-0.188.so").
bool startLibMapped(const QProcess &app, const QByteArray &soname)
{
    QFile maps(u"/proc/%1/maps"_s.arg(app.processId()));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mapped = maps.readAll();
    const QByteArray stem = '/' + soname.left(soname.indexOf(".so"));
    return mapped.contains(QByteArray(stem + ".so")) || mapped.contains(QByteArray(stem + '-'));
}

TEST_F(StartLibrariesEndToEnd, TheFirstFrameIsDrawnWithoutTheLibrariesOfLaterFeatures)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    ASSERT_TRUE(appLaunchOn(app, dir.path(), display, {}, {u"HOME="_s + home})) << app.readAllStandardError().toStdString();
    ASSERT_TRUE(appReadyAndDrawn(app)) << app.readAllStandardError().toStdString();
    for (const SnvLateLib_e lib : {SnvLateLib_e::Dw, SnvLateLib_e::QrEncode, SnvLateLib_e::Gif}) {
        const QByteArray soname(SnvLateLibrary_c::soname(lib));
        EXPECT_FALSE(startLibMapped(app, soname)) << soname.constData() << " is mapped at the first frame";
    }
    // No JPEG picture is shown at the first frame (the drawer's default avatar is decoded when
    // the drawer is first shown).
    EXPECT_FALSE(startLibMapped(app, "libjpeg.so")) << "the JPEG decoder is mapped at the first frame";
    appQuit(app);
}

TEST_F(StartLibrariesEndToEnd, TheListeningLanServerLeavesTlsOutUntilAPeerConnects)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    ASSERT_TRUE(appLaunchOn(app, dir.path(), display, {}, {u"HOME="_s + home})) << app.readAllStandardError().toStdString();
    ASSERT_TRUE(appReadyAndDrawn(app)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const auto started = userAskMatch(hand, u"lan"_s, u"lan init="_s, QRegularExpression(u"^lan init=1 http=([1-9]\\d*)"_s),
                                      30000);
    ASSERT_TRUE(started.hasMatch());
    const QByteArray crypto(SnvLateLibrary_c::soname(SnvLateLib_e::Crypto));
    EXPECT_FALSE(startLibMapped(app, crypto)) << crypto.constData() << " is mapped by the listening server";
    EXPECT_FALSE(startLibMapped(app, "libssl.so")) << "libssl is mapped by the listening server";

    // The first peer's request is answered as any other.
    QTcpSocket peer;
    peer.connectToHost(u"127.0.0.1"_s, quint16(started.captured(1).toUInt()));
    ASSERT_TRUE(peer.waitForConnected(5000));
    peer.write("GET /active HTTP/1.1\r\nHost: 127.0.0.1:" + started.captured(1).toUtf8() + "\r\n\r\n");
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && peer.waitForReadyRead(10000))
        answer += peer.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(200).toStdString();
    appQuit(app);
}

} // namespace
