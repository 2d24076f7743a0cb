// The real program through the playlist page: a protected list of another user asks for its
// password on the text input page (a wrong one leaves the list empty, the right one shows its
// songs), and a local list offers to resume the song last played in it, which then plays from
// the remembered second.

#include "core/provider.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "support/maker_stub_lists.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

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

// Asks "songs state" until the line matches (or the time is up); answers the last line.
QString pagesWaitState(QProcess &app, const QString &want, int ms)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write("songs state\n");
        last = waitLine(app, u"songs page="_s, 3000);
        if (last.startsWith(want))
            return last;
        QThread::msleep(150);
    }
    return last;
}

// Sends a command until its answer starts with `want`.
QString pagesRepeat(QProcess &app, const QByteArray &command, const QString &prefix, const QString &want, int ms)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        last = waitLine(app, prefix, 3000);
        if (last.startsWith(want))
            return last;
        QThread::msleep(200);
    }
    return last;
}

class PagesEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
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

    void startApp(QProcess &app)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, dir.path() + u"/home"_s);
        env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
        env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        app.setProcessEnvironment(env);
        app.start(QString::fromUtf8(SONVIA_EXE), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    static void quitApp(QProcess &app)
    {
        app.write(QStringLiteral("tray 退出Sonvia\n").toUtf8());
        if (!app.waitForFinished(15000))
            app.kill();
    }

    TempDataDir dir;
    StubHttpServer server;
    MakerListsState lists;
    QString a, b;
    qint64 localPid = -1;
    qint64 resumeSid = -1;
};

} // namespace

TEST_F(PagesEndToEnd, ProtectedListAsksItsPasswordAndLocalListOffersToResume)
{
    QProcess app;
    startApp(app);

    // A wrong password: the server refuses, the list stays empty.
    app.write("songs open " + QByteArray::number(kPagesProtectedPid) + '\n');
    ASSERT_FALSE(waitLine(app, u"songs opened"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(pagesRepeat(app, "textinput zzzz", u"textinput "_s, u"textinput answered"_s, 10000)
                    .startsWith(u"textinput answered"_s));
    QString st = pagesWaitState(app, u"songs page=1 pid=%1 count=0 skeleton=0"_s.arg(kPagesProtectedPid), 15000);
    EXPECT_TRUE(st.startsWith(u"songs page=1 pid=%1 count=0 skeleton=0"_s.arg(kPagesProtectedPid))) << st.toStdString();
    bool sentWrong = false;
    for (const StubRequest &r : server.requests())
        if (r.path == u"/api/playlist/get/list/songs"_s && r.query(u"passwd"_s) == u"zzzz"_s)
            sentWrong = true;
    EXPECT_TRUE(sentWrong);

    // Opened again it asks again; the right password shows the songs.
    app.write("songs open " + QByteArray::number(kPagesProtectedPid) + '\n');
    ASSERT_FALSE(waitLine(app, u"songs opened"_s, 20000).isEmpty());
    EXPECT_TRUE(pagesRepeat(app, "textinput abcd", u"textinput "_s, u"textinput answered"_s, 10000)
                    .startsWith(u"textinput answered"_s));
    st = pagesWaitState(app, u"songs page=1 pid=%1 count=2 skeleton=0 first=FriendA"_s.arg(kPagesProtectedPid), 15000);
    EXPECT_TRUE(st.startsWith(u"songs page=1 pid=%1 count=2"_s.arg(kPagesProtectedPid))) << st.toStdString();

    // The local list offers the remembered song; its button plays it from 0:04.
    app.write("songs open " + QByteArray::number(localPid) + '\n');
    ASSERT_FALSE(waitLine(app, u"songs opened"_s, 20000).isEmpty());
    st = pagesWaitState(app, u"songs page=1 pid=%1 count=2"_s.arg(localPid), 15000);
    EXPECT_TRUE(st.startsWith(u"songs page=1 pid=%1 count=2"_s.arg(localPid))) << st.toStdString();
    const QString pressed = pagesRepeat(app, QStringLiteral("snack press 上一次播放到").toUtf8(), u"snack "_s,
                                        u"snack pressed"_s, 10000);
    ASSERT_TRUE(pressed.startsWith(u"snack pressed"_s)) << pressed.toStdString();
    QString player;
    QElapsedTimer t;
    t.start();
    static const QRegularExpression re(u"player state=Play pos=(\\d+) src=(.*)"_s);
    while (t.elapsed() < 20000) {
        app.write("player\n");
        player = waitLine(app, u"player "_s, 3000);
        const auto m = re.match(player);
        if (m.hasMatch() && m.captured(1).toLongLong() >= 4000 && m.captured(2).contains(u"b.mp3"_s))
            break;
        QThread::msleep(200);
    }
    const auto m = re.match(player);
    ASSERT_TRUE(m.hasMatch()) << player.toStdString();
    EXPECT_GE(m.captured(1).toLongLong(), 4000);
    EXPECT_TRUE(m.captured(2).contains(u"b.mp3"_s)) << player.toStdString();
    quitApp(app);
}
