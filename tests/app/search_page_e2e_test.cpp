// The real program on a user's desktop: a search link handed over by a second launch opens the
// search page on the local library and searches its keyword; another keyword typed into the field
// and Enter narrow the results, a tapped result plays; the server-playlist source chosen on the
// source bar finds a list on the maker's server. The source chosen and the keywords come back on
// the next start.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_stub_lists.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "library_steps.h"
#include "linked_tracks.h"
#include "user_app_test.h"
#include "support/process_end.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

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

// A home past its first run with the maker's server at `server`.
void searchE2ePrepare(const QString &home, const StubHttpServer &server)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    searchE2ePutRow(1200000, u"done"_s);
    const QString prefix = u"http://127.0.0.1:%1"_s.arg(server.port());
    const QJsonObject srv{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                          {u"host"_s, u"127.0.0.1"_s}};
    searchE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(srv).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();
}

// Asks the search page's state until it starts with `want` (or the time is up); the last answer.
QString searchE2eState(UserHand &hand, const QString &want, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms) {
        last = hand.ask(u"search state"_s, u"search "_s);
        if (last.startsWith(want))
            return last;
        QThread::msleep(250);
    }
    return last;
}

// The page's field clicked, its text selected and replaced by `text` typed, and Enter.
bool searchE2eType(UserHand &hand, const QString &text)
{
    return userClickRole(hand, u"searchInput"_s) && hand.key(u"ctrl+a"_s) && hand.key(u"BackSpace"_s) && hand.type(text)
        && hand.key(u"Return"_s);
}

using SearchPageEndToEnd = UserAppTest;

} // namespace

TEST_F(SearchPageEndToEnd, LinkTypedKeywordsPlayAndServerLists)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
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
    searchE2ePrepare(home, server);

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

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        ASSERT_TRUE(userScanLibrary(hand, music, u"Blue Night"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(listsLocalSongs(hand, 3, 30000)) << listedLocalSongs(hand);

        // The link handed over by a second launch opens the page on the library and searches
        // "blue" half a second later.
        QProcess second;
        ASSERT_TRUE(appLaunchOn(second, dir.path(), display, {u"sonvia://search/?type=LOCALSONG&keyword=blue"_s}));
        ASSERT_TRUE(sonvia::test::ended(second, 20000));
        QString st = searchE2eState(hand, u"search page=1 type=localsong count=1 text=blue result=searchLocalSongs:2"_s);
        EXPECT_EQ(st, u"search page=1 type=localsong count=1 text=blue result=searchLocalSongs:2 history=blue"_s);

        // Typed keys and Enter: the trimmed text searches, the keyword joins the history.
        ASSERT_TRUE(searchE2eType(hand, u" Red sky "_s)) << hand.texts().toStdString();
        st = searchE2eState(hand, u"search page=1 type=localsong count=2"_s);
        EXPECT_EQ(st, u"search page=1 type=localsong count=2 text=Red sky result=searchLocalSongs:1 history=Red sky,blue"_s);

        // The result plays.
        ASSERT_TRUE(userClick(hand, u"Red Sky"_s)) << hand.texts().toStdString();
        UserPlayer player;
        EXPECT_TRUE(userPlaying(hand, u"/b.mp3"_s, 1, 30000, &player)) << player.src.toStdString();

        // The server playlists: the text searches there when the source changes.
        ASSERT_TRUE(searchE2eType(hand, u"夜曲"_s)) << hand.texts().toStdString();
        st = searchE2eState(hand, u"search page=1 type=localsong count=3 text=夜曲 "_s);
        ASSERT_TRUE(st.startsWith(u"search page=1 type=localsong count=3 text=夜曲 "_s)) << st.toStdString();
        ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();
        st = searchE2eState(hand, u"search page=1 type=playlist count=4 text=夜曲 result=searchPlaylists:1"_s);
        EXPECT_EQ(st, u"search page=1 type=playlist count=4 text=夜曲 result=searchPlaylists:1 history=夜曲,Red sky,blue"_s);
        EXPECT_TRUE(hand.staysShown(u"夜曲合集"_s)) << hand.texts().toStdString();
        EXPECT_GE(server.requestCount(u"/api/search/list"_s), 1);
    }
    appQuit(app);

    // The next start: the home tab's search button opens the page on the server playlists with the
    // keywords kept.
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"searchBtn"_s)) << hand.texts().toStdString();
    const QString st = searchE2eState(hand, u"search page=1 type=playlist count=0 text= result=searchPrompt"_s);
    EXPECT_EQ(st, u"search page=1 type=playlist count=0 text= result=searchPrompt history=夜曲,Red sky,blue"_s);
}

// A server-list search the server does not answer says it failed; the page does not ask for the
// text the user has typed.
TEST_F(SearchPageEndToEnd, AFailedServerListSearchSaysSo)
{
    StubHttpServer server; // no routes: every call fails
    const QString home = dir.path() + u"/home"_s;
    searchE2ePrepare(home, server);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"searchBtn"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(searchE2eType(hand, u"夜曲"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"搜索失败，请检查网络后重试"_s, 1500, 20000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"请输入搜索内容"_s)) << hand.texts().toStdString();
    EXPECT_GE(server.requestCount(u"/api/search/list"_s), 1);
}
