// The real program plays a link whose host name has several addresses (the network shim answers
// the name's lookup): the first one accepts no connection, so the song is fetched at the next one.

#include "app_process.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QString severalPoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &want,
                    int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 5000);
        if (want.match(line).hasMatch())
            return line;
        QThread::msleep(300);
    }
    return line;
}

QByteArray severalSong(const QString &dir, const QString &name)
{
    MediaSpec spec;
    spec.fileName = name;
    spec.seconds = 20;
    QFile f(makeMedia(dir, spec));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The names the program resolves in this test (SONVIA_TEST_NAMES of the network shim).
class SeveralNames
{
public:
    explicit SeveralNames(const QByteArray &rules) { qputenv("SONVIA_TEST_NAMES", rules); }
    ~SeveralNames() { qunsetenv("SONVIA_TEST_NAMES"); }
};

} // namespace

TEST(SeveralAddressesEndToEnd, ALinkIsPlayedFromTheNextAddressOfItsName)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    const QByteArray bytes = severalSong(dir.path(), u"tune.mp3"_s);
    ASSERT_FALSE(bytes.isEmpty());
    StubHttpServer server;
    server.on(u"/web/tune.mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });
    // Nothing listens on 127.0.0.2.
    const SeveralNames names("media.several.test=127.0.0.2,127.0.0.1");

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    QUrl link = server.url(u"/web/tune.mp3"_s);
    link.setHost(u"media.several.test"_s);
    app.write((u"droptext "_s + link.toString() + u'\n').toUtf8());
    ASSERT_EQ(waitLine(app, u"drop "_s, 10000), u"drop done"_s);
    const QString player = severalPoll(app, u"player"_s, u"player "_s, QRegularExpression(u"state=Play pos=[1-9]\\d{3,} "_s));
    EXPECT_TRUE(player.contains(u"state=Play"_s) && player.contains(link.toString())) << player.toStdString();
    EXPECT_GE(server.requestCount(u"/web/tune.mp3"_s), 1);
    appQuit(app);
}
