// The real program under the display server: a search link handed over by a second launch opens
// the search page on the local library and searches its keyword; typing another keyword and
// pressing Enter narrows the results, a tapped result plays; the server-playlist source finds a
// list on the maker's server. The source chosen and the keywords come back on the next start.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_stub_lists.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "app_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

void searchE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until a line with `prefix` starts with `want` (or the time is up); the last line.
QString searchE2eRepeat(QProcess &app, const QByteArray &command, const QString &prefix, const QString &want, int ms)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        last = waitLine(app, prefix, 3000);
        if (last.startsWith(want))
            return last;
        QThread::msleep(250);
    }
    return last;
}

// A second launch with the same home and runtime folder hands its arguments over and ends.
void searchE2eSecondLaunch(const TempDataDir &dir, const QStringList &args)
{
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, qEnvironmentVariableIsEmpty("DISPLAY") ? u"offscreen"_s : u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, dir.path() + u"/run"_s);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    second.setProcessEnvironment(env);
    second.start(QString::fromUtf8(SONVIA_EXE), args);
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(second.waitForFinished(20000));
}

} // namespace

TEST(SearchPageEndToEnd, LinkTypedKeywordsPlayAndServerLists)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    StubHttpServer server;
    MakerListsState lists;
    installListRoutes(server, lists);
    MakerStubList night;
    night.uid = 9;
    night.info = R"({"pid":3000007,"uid":9,"name":"夜曲合集","access":200,"state":200,"type":200,"song_num":2})";
    lists.lists.insert(3000007, night);
    lists.searchIds = {3000007};

    // First run done, the maker's server at the stub.
    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    searchE2ePutRow(1200000, u"done"_s);
    const QString prefix = u"http://127.0.0.1:%1"_s.arg(server.port());
    const QJsonObject srv{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                          {u"host"_s, u"127.0.0.1"_s}};
    searchE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(srv).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    const struct
    {
        QString file, title, artist;
    } songs[] = {{u"a.mp3"_s, u"Blue Night"_s, u"Ann"_s}, {u"b.mp3"_s, u"Red Sky"_s, u"Bob"_s}, {u"c.mp3"_s, u"Blue Moon"_s, u"Cid"_s}};
    int i = 0;
    for (const auto &s : songs) {
        ASSERT_FALSE(
            makeMedia(music, scannableSong(s.file, {{u"title"_s, s.title}, {u"artist"_s, s.artist}}, 300 + 100 * i++))
                .isEmpty());
    }

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    app.write(QString(u"lists-scan "_s + music + u"\n"_s).toUtf8());
    ASSERT_EQ(waitLine(app, u"lists-scanned"_s, 90000), u"lists-scanned count=3"_s);

    // The link opens the page on the library and searches "blue" half a second later.
    searchE2eSecondLaunch(dir, {u"sonvia://search/?type=LOCALSONG&keyword=blue"_s});
    QString st = searchE2eRepeat(app, "search state", u"search "_s,
                                 u"search page=1 type=localsong count=1 text=blue result=searchLocalSongs:2"_s, 20000);
    EXPECT_EQ(st, u"search page=1 type=localsong count=1 text=blue result=searchLocalSongs:2 history=blue"_s);

    // Typed keys and Enter: the trimmed text searches, the keyword joins the history.
    app.write(QStringLiteral("search type  Red sky \n").toUtf8());
    EXPECT_EQ(waitLine(app, u"search typed"_s, 10000), u"search typed"_s);
    st = searchE2eRepeat(app, "search state", u"search "_s, u"search page=1 type=localsong count=2"_s, 10000);
    EXPECT_EQ(st, u"search page=1 type=localsong count=2 text=Red sky result=searchLocalSongs:1 history=Red sky,blue"_s);

    // The result plays.
    app.write("search tap 0\n");
    EXPECT_EQ(waitLine(app, u"search tapped"_s, 10000), u"search tapped 0"_s);
    QString player;
    for (int k = 0; k < 80 && !player.contains(u"state=Play"_s); ++k) {
        app.write("player\n");
        player = waitLine(app, u"player "_s, 5000);
        if (!player.contains(u"state=Play"_s))
            QThread::msleep(250);
    }
    EXPECT_TRUE(player.contains(u"state=Play"_s)) << player.toStdString();
    EXPECT_TRUE(player.endsWith(u"/b.mp3"_s)) << player.toStdString();

    // The server playlists: the text searches there when the source changes.
    app.write(QStringLiteral("search type 夜曲\n").toUtf8());
    EXPECT_EQ(waitLine(app, u"search typed"_s, 10000), u"search typed"_s);
    app.write("search source playlist\n");
    EXPECT_EQ(waitLine(app, u"search source"_s, 10000), u"search source playlist"_s);
    st = searchE2eRepeat(app, "search state", u"search "_s,
                         u"search page=1 type=playlist count=4 text=夜曲 result=searchPlaylists:1"_s, 20000);
    EXPECT_EQ(st, u"search page=1 type=playlist count=4 text=夜曲 result=searchPlaylists:1 history=夜曲,Red sky,blue"_s);
    EXPECT_GE(server.requestCount(u"/api/search/list"_s), 1);
    appQuit(app);

    // The next start: the page opens on the server playlists with the keywords kept.
    QProcess again;
    ASSERT_TRUE(appStart(again, dir.path())) << again.readAllStandardError().toStdString();
    again.write("search open\n");
    EXPECT_EQ(waitLine(again, u"search opened"_s, 10000), u"search opened"_s);
    st = searchE2eRepeat(again, "search state", u"search "_s, u"search page=1 type=playlist count=0 text= result=searchPrompt"_s,
                         15000);
    EXPECT_EQ(st, u"search page=1 type=playlist count=0 text= result=searchPrompt history=夜曲,Red sky,blue"_s);
    appQuit(again);
}
