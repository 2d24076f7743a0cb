// The real program's playlist page on a user's desktop: a protected list of another user, found
// by the server-playlist search and tapped, asks for its password on the text input page (a wrong
// one leaves the list empty, the right one shows its songs), and a local list tapped on the home
// tab offers to resume the song last played in it, which then plays from the remembered second.

#include "core/provider.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "support/maker_stub_lists.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "library_steps.h"
#include "user_app_test.h"
#include "support/process_end.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

constexpr qint64 kPagesProtectedPid = 3000001;

void pagesPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

SongEntity_c pagesSong(const QString &name, const QString &path, qint64 sid)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    return SongEntity_c(name, u"e2e"_s, {MySrc_c(path, info)}, sid);
}

// Asks the top playlist page's state until it starts with `want`; the last answer.
QString pagesWaitState(UserHand &hand, const QString &want, int ms = 15000)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        last = hand.ask(u"songs state"_s, u"songs page="_s);
        if (last.startsWith(want))
            return last;
        QThread::msleep(150);
    }
    return last;
}

// The protected list's row on the search page tapped, and `password` typed into the text input
// page it opens and confirmed.
bool pagesOpenWithPassword(UserHand &hand, const QString &password)
{
    return userClick(hand, u"朋友的歌单"_s) && userRoute(hand, u"/global/textInput"_s) == u"route /global/textInput"_s
        && userClickRole(hand, u"textInputPage/MyInput"_s) && hand.type(password) && userClick(hand, u"确定"_s)
        && userRoute(hand, u"/songs"_s) == u"route /songs"_s;
}

class PagesEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        a = makeMedia(dir.path(), {u"a.mp3"_s, 20.0, 440});
        b = makeMedia(dir.path(), {u"b.mp3"_s, 20.0, 550});
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());

        // A protected list of another user on the maker's server.
        installListRoutes(server, lists);
        PlaylistEntity_c prot;
        prot.pid = kPagesProtectedPid;
        prot.uid = 99;
        prot.type = 200;
        prot.state = 200;
        prot.access = 100;
        prot.name = u"朋友的歌单"_s;
        MakerStubList stubList;
        stubList.info = prot.toJson_noSong().toJsonText().toUtf8();
        stubList.songs = SongEntity_c::listToJson({pagesSong(u"FriendA"_s, a, 1), pagesSong(u"FriendB"_s, b, 2)})
                             .toJsonText()
                             .toUtf8();
        stubList.uid = 99;
        stubList.access = 100;
        stubList.passwd = u"abcd"_s;
        lists.lists.insert(kPagesProtectedPid, stubList);
        lists.searchIds = {kPagesProtectedPid};

        // The database: first run done, the server at the stub, a local list whose second song
        // was last played at 0:04.
        const QString home = dir.path() + u"/home"_s;
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        pagesPutRow(1200000, u"done"_s);
        const QString prefix = u"http://127.0.0.1:%1"_s.arg(server.port());
        const QJsonObject srv{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                              {u"host"_s, u"127.0.0.1"_s}};
        pagesPutRow(1200007, QString::fromUtf8(QJsonDocument(srv).toJson(QJsonDocument::Compact)));
        {
            PlaylistStore store;
            MyStore::put(&store);
            PlaylistEntity_c local;
            local.type = 101;
            local.state = 200;
            local.access = 200;
            local.name = u"本地夜曲"_s;
            ASSERT_TRUE(QCoro::waitFor(store.localDB_createList(local)));
            const QList<PlaylistEntity_c> all = QCoro::waitFor(store.localDB_getList());
            ASSERT_EQ(all.size(), 1);
            PlaylistEntity_c saved = all.first();
            localPid = saved.pid;
            saved.setSongs(QList<SongEntity_c>{pagesSong(u"LocalA"_s, a, 11), pagesSong(u"LocalB"_s, b, 12)});
            saved.songAvailable = true;
            ASSERT_TRUE(QCoro::waitFor(store.localDB_setSongs(saved)));
            resumeSid = saved.song[1].sid;
            MyStore::forget<PlaylistStore>();
        }
        pagesPutRow(1100015, u"3"_s);
        const QJsonObject pos{{QString::number(localPid), QJsonObject{{u"sid"_s, resumeSid}, {u"current"_s, 4}}}};
        pagesPutRow(1100014, QString::fromUtf8(QJsonDocument(pos).toJson(QJsonDocument::Compact)));
        SnvDataBase::closeForTests();
    }

    StubHttpServer server;
    MakerListsState lists;
    QString a, b;
    qint64 localPid = -1;
    qint64 resumeSid = -1;
};

} // namespace

TEST_F(PagesEndToEnd, ProtectedListAsksItsPasswordAndLocalListOffersToResume)
{
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The server-playlist search from a link handed over by a second launch.
    QProcess second;
    ASSERT_TRUE(appLaunchOn(second, dir.path(), display, {u"sonvia://search/?type=playlist&keyword=朋友"_s}));
    ASSERT_TRUE(sonvia::test::ended(second, 20000));
    ASSERT_EQ(userRoute(hand, u"/search"_s), u"route /search"_s);

    // A wrong password: the server refuses, the list stays empty.
    ASSERT_TRUE(pagesOpenWithPassword(hand, u"zzzz"_s)) << hand.texts().toStdString();
    QString st = pagesWaitState(hand, u"songs page=1 pid=%1 count=0 skeleton=0"_s.arg(kPagesProtectedPid));
    EXPECT_TRUE(st.startsWith(u"songs page=1 pid=%1 count=0 skeleton=0"_s.arg(kPagesProtectedPid))) << st.toStdString();
    bool sentWrong = false;
    for (const StubRequest &r : server.requests())
        if (r.path == u"/api/playlist/get/list/songs"_s && r.query(u"passwd"_s) == u"zzzz"_s)
            sentWrong = true;
    EXPECT_TRUE(sentWrong);

    // Opened again it asks again; the right password shows the songs.
    ASSERT_TRUE(userBackTo(hand, u"/search"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(pagesOpenWithPassword(hand, u"abcd"_s)) << hand.texts().toStdString();
    st = pagesWaitState(hand, u"songs page=1 pid=%1 count=2 skeleton=0 first=FriendA"_s.arg(kPagesProtectedPid));
    EXPECT_TRUE(st.startsWith(u"songs page=1 pid=%1 count=2"_s.arg(kPagesProtectedPid))) << st.toStdString();
    EXPECT_TRUE(userReveal(hand, u"FriendB"_s) && hand.staysShown(u"FriendB"_s)) << hand.texts().toStdString();

    // The local list tapped on the home tab offers the remembered song; its button plays it
    // from 0:04.
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地夜曲"_s)) << hand.texts().toStdString();
    st = pagesWaitState(hand, u"songs page=1 pid=%1 count=2"_s.arg(localPid));
    EXPECT_TRUE(st.startsWith(u"songs page=1 pid=%1 count=2"_s.arg(localPid))) << st.toStdString();
    ASSERT_TRUE(hand.find(u"上一次播放到"_s, 10000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"resumePlay"_s)) << hand.texts().toStdString();
    UserPlayer player;
    EXPECT_TRUE(userPlaying(hand, u"b.mp3"_s, 4000, 20000, &player))
        << player.state.toStdString() << " " << player.pos << " " << player.src.toStdString();
}
