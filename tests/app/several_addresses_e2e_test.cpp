// The real program plays a link whose host name has several addresses (the network shim answers
// the name's lookup): the first one accepts no connection, so the song is fetched at the next one.

#include "app_process.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QString severalPoll(UserHand &hand, const QString &command, const QString &prefix, const QRegularExpression &want,
                    int ms = 30000)
{
    return userAskUntil(hand, command, prefix, [&](const QString &line) { return want.match(line).hasMatch(); }, ms, 300);
}

QByteArray severalSong(const QString &dir, const QString &name)
{
    MediaSpec spec;
    spec.fileName = name;
    spec.seconds = 20;
    QFile f(makeMedia(dir, spec));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SeveralAddressesEndToEnd : public UserAppTest
{
};

} // namespace

TEST_F(SeveralAddressesEndToEnd, ALinkIsPlayedFromTheNextAddressOfItsName)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    appFirstRunDone(dir.path() + u"/home"_s);
    const QByteArray bytes = severalSong(dir.path(), u"tune.mp3"_s);
    ASSERT_FALSE(bytes.isEmpty());
    StubHttpServer server;
    server.on(u"/web/tune.mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });
    // The names the program resolves (the network shim's SONVIA_TEST_NAMES): nothing listens on
    // 127.0.0.2.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TEST_NAMES=media.several.test=127.0.0.2,127.0.0.1"_s}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
    QUrl link = server.url(u"/web/tune.mp3"_s);
    link.setHost(u"media.several.test"_s);
    // Dragged from a browser onto the window.
    ASSERT_EQ(hand.dropText(link.toString(), userWindowRect(hand).center()), u"copy"_s);
    const QString player = severalPoll(hand, u"player"_s, u"player "_s, QRegularExpression(u"state=Play pos=[1-9]\\d{3,} "_s));
    EXPECT_TRUE(player.contains(u"state=Play"_s) && player.contains(link.toString())) << player.toStdString();
    EXPECT_GE(server.requestCount(u"/web/tune.mp3"_s), 1);
}
