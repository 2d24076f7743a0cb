// The signed-in user's server lists against the loopback stub of the maker's server: cached reads
// with cache_time and code 2304, the order of cache and network, the favourites, protected lists
// and their passwords (never in a row, the database file or the log), and sign-in and sign-out.
#include "library_fixture.h"

#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/provider.h"
#include "data/data_asks.h"
#include "library/library_asks.h"
#include "support/maker_stub_lists.h"

#include <QDirIterator>
#include <QMutexLocker>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using sonvia::test::MakerListsState;
using sonvia::test::MakerStubList;
using sonvia::test::StubHttpServer;

namespace {

// The same strings pick out recorded requests and serve as keys of state.forceCode, so they must
// match the request path exactly.
const QString kListsPidsPath = u"/api/playlist/get/create/list"_s;
const QString kListsInfoPath = u"/api/playlist/get/create/listInfo"_s;
const QString kListsSongsPath = u"/api/playlist/get/list/songs"_s;
const QString kListsSetSongsPath = u"/api/playlist/set/list/songs"_s;

// The stub answers from `state` and the store asks who is signed in through `uid`, so a test sets
// up both and then calls the store. Rows are written in the background, which is why db->settle()
// comes before a test reads them.
class ServerPlaylists : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The routes read `state` when a request arrives, so tests may still change it after this.
        sonvia::test::installListRoutes(server, state);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        net->setAccessToken(state.token);
        store->serverClient = net.get();
    }
    void TearDown() override
    {
        // Pending database work ends first. The client is then detached, although `net` itself
        // lives until the fixture is destroyed, so the base tear-down runs with no client in the
        // store.
        db->settle();
        store->serverClient = nullptr;
        LibraryTest::TearDown();
    }
    // A server list of `owner` with `n` songs (sids pid*10+1 ..).
    MakerStubList serverList(qint64 pid, qint64 owner, int n, int access = 200, const QString &passwd = QString())
    {
        MakerStubList l;
        l.uid = owner;
        l.access = access;
        l.passwd = passwd;
        // islove and isstar are set on purpose: a list the user owns must come out of the store
        // with both cleared.
        QJsonObject info{{u"pid"_s, pid}, {u"uid"_s, owner},  {u"name"_s, u"list %1"_s.arg(pid)},
                         {u"access"_s, access}, {u"state"_s, 200}, {u"type"_s, 200},
                         {u"islove"_s, true}, {u"isstar"_s, true}};
        // For another user's list the password is known to the stub alone, so serverEntity()
        // returns such a record without it.
        if (!passwd.isEmpty() && owner == state.uid)
            info.insert(u"passwd"_s, passwd); // the owner's own records carry the password
        l.info = QJsonDocument(info).toJson(QJsonDocument::Compact);
        QList<SongEntity_c> songs;
        // List 1000003 gets the sids 10000031, 10000032 and so on, with files
        // /music/1000003-1.mp3, /music/1000003-2.mp3.
        for (int i = 1; i <= n; ++i)
            songs << song(pid * 10 + i, u"/music/%1-%2.mp3"_s.arg(pid).arg(i));
        l.songs = SongEntity_c::listToJson(songs).toJsonText().toUtf8();
        // Changed 100 s ago, so a row stamped now counts as newer and the stub can answer 2304.
        l.changedSec = QDateTime::currentSecsSinceEpoch() - 100;
        return l;
    }
    void addCreated(const QList<qint64> &pids)
    {
        for (qint64 p : pids) {
            state.lists.insert(p, serverList(p, state.uid, 2));
            state.created << p;
        }
        // The pids' own change time, apart from that of each list, decides about 2304 for the
        // created order.
        state.createdChangedSec = QDateTime::currentSecsSinceEpoch() - 100;
    }
    static QList<qint64> pidsOf(const QList<PlaylistEntity_c> &lists)
    {
        QList<qint64> out;
        for (const auto &l : lists)
            out << l.pid;
        return out;
    }
    // Builds the entity from the stub's record without a request; it carries no songs yet.
    PlaylistEntity_c serverEntity(qint64 pid)
    {
        return PlaylistEntity_c::fromJson(*JsonNode_c::parse(QString::fromUtf8(state.lists.value(pid).info)));
    }
    // In order of arrival, so first() and last() are the oldest and newest request for the path
    // since the last clearRequests().
    QList<sonvia::test::StubRequest> requestsOf(const QString &path) const
    {
        QList<sonvia::test::StubRequest> out;
        for (const auto &r : server.requests())
            if (r.path == path)
                out << r;
        return out;
    }

    StubHttpServer server;
    MakerListsState state;
    std::unique_ptr<SnvNetClient_c> net;
    std::optional<qint64> uid = 5;
    // Declared after uid because its lambda reads it; being destroyed in reverse order, the
    // provider goes first.
    SnvProviderGuard_c<std::optional<qint64>()> signedIn{SnvDataAsks::currentUid, [this] { return uid; }};
};

// Needs no fixture: sortByPids() is static and works on the records alone.
TEST(ServerPlaylistOrder, RecordsFollowThePidsAndTheRestKeepTheirFlags)
{
    auto rec = [](qint64 pid) {
        PlaylistEntity_c l;
        l.pid = pid;
        l.songAvailable = l.islove = l.isstar = true;
        return l;
    };
    QList<PlaylistEntity_c> records{rec(2), rec(1), rec(3)};
    // Pid 9 has no record and is passed over; record 3 is not among the pids and goes to the end.
    // So 2, 1, 3 becomes 1, 2, 3, and just the two records named have their flags cleared.
    PlaylistStore::sortByPids(records, {1, 2, 9});
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].pid, 1);
    EXPECT_EQ(records[1].pid, 2);
    EXPECT_EQ(records[2].pid, 3);
    for (int i : {0, 1})
        EXPECT_FALSE(records[i].songAvailable || records[i].islove || records[i].isstar);
    EXPECT_TRUE(records[2].songAvailable && records[2].islove && records[2].isstar);
}

TEST_F(ServerPlaylists, CreatedListsComeInTheUsersOrderAndTheirRowsAreStampedForCacheTime)
{
    // Given out of numerical order, so sorting by pid would be noticed.
    addCreated({1000002, 1000001});
    ASSERT_TRUE(runTask(store->load_playList_create()));
    EXPECT_EQ(pidsOf(store->lists_my), (QList<qint64>{1000002, 1000001}));
    EXPECT_FALSE(store->lists_my[0].islove);
    // The first reads had no kept copy: no cache_time.
    EXPECT_FALSE(requestsOf(kListsPidsPath).first().target.contains("cache_time"));
    db->settle();
    const auto pidsRow = SnvDataBase::singletion->getSync(PlaylistStore::createdPidsRow);
    ASSERT_TRUE(pidsRow && pidsRow->info.syncTime);
    EXPECT_EQ(pidsRow->info.data, u"[1000002,1000001]"_s);
    ASSERT_TRUE(SnvDataBase::singletion->getSync(PlaylistStore::createdListsRow));

    // The next reads send the stamps in seconds; the server says 2304 and the rows are used.
    ASSERT_TRUE(runTask(store->load_playList_create()));
    const auto again = requestsOf(kListsPidsPath).last();
    // The row keeps milliseconds and the server takes seconds; whole division drops the rest, so
    // 5999 is sent as 5.
    EXPECT_EQ(again.query(u"cache_time"_s), QString::number(*pidsRow->info.syncTime / 1000));
    EXPECT_TRUE(requestsOf(kListsInfoPath).last().target.contains("cache_time="));
    EXPECT_EQ(pidsOf(store->lists_my), (QList<qint64>{1000002, 1000001}));
    EXPECT_TRUE(toastHooks.toasts.isEmpty()); // 2304 is no failure

    // The server's order changed since: the new pids and records come and are kept.
    {
        QMutexLocker lock(&state.mutex);
        state.created = {1000001, 1000002};
        // Ten seconds ahead of now, to be later than the stamps just written; otherwise the stub
        // would answer 2304 and the old order would stay.
        state.createdChangedSec = QDateTime::currentSecsSinceEpoch() + 10;
    }
    ASSERT_TRUE(runTask(store->load_playList_create()));
    EXPECT_EQ(pidsOf(store->lists_my), (QList<qint64>{1000001, 1000002}));
}

TEST_F(ServerPlaylists, AnEmptyKeptListSendsNoCacheTime)
{
    // A cache_time for an empty list could bring a 2304 and leave nothing to show, so such a row
    // counts as no copy.
    db->putRow(PlaylistStore::createdPidsRow, u"[]"_s);
    addCreated({1000001});
    ASSERT_TRUE(runTask(store->load_playList_create()));
    EXPECT_FALSE(requestsOf(kListsPidsPath).first().target.contains("cache_time"));
    EXPECT_EQ(pidsOf(store->lists_my), QList<qint64>{1000001});
}

TEST_F(ServerPlaylists, TheLoadPlainOrdersCacheAndNetwork)
{
    addCreated({1000001, 1000002});
    // OnlyCache with no rows: nothing, no call.
    EXPECT_FALSE(runTask(store->load_playList_create(true, MyLoadPlain_e::OnlyCache)));
    EXPECT_EQ(server.requestCount(), 0);
    ASSERT_TRUE(runTask(store->load_playList_create(true, MyLoadPlain_e::OnlyNet)));
    // CacheOrNet below makes no call only if the rows are already written.
    db->settle();
    server.clearRequests();
    // Emptied so that the two lists found afterwards can only come from the rows.
    store->lists_my.clear();

    // CacheOrNet: the rows answer, no call.
    ASSERT_TRUE(runTask(store->load_playList_create(true, MyLoadPlain_e::CacheOrNet)));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(store->lists_my.size(), 2);

    // NetOrCache: no answer at all falls back to the rows; a refusal does not.
    state.forceCode.insert(kListsPidsPath, -1);
    store->lists_my.clear();
    ASSERT_TRUE(runTask(store->load_playList_create()));
    EXPECT_EQ(store->lists_my.size(), 2);
    // 5000 is an answer, so the kept rows must not cover up the refusal.
    state.forceCode.insert(kListsPidsPath, 5000);
    store->lists_my.clear();
    EXPECT_FALSE(runTask(store->load_playList_create()));
    EXPECT_TRUE(store->lists_my.isEmpty());
    EXPECT_TRUE(toastHooks.toasts.contains(u"加载创建的歌单失败"_s)); // the call's own message

    // Without the kept copies (enableApiCache false) no cache_time goes and nothing falls back.
    state.forceCode.clear();
    server.clearRequests();
    ASSERT_TRUE(runTask(store->load_playList_create(false)));
    EXPECT_FALSE(requestsOf(kListsPidsPath).first().target.contains("cache_time"));
}

TEST_F(ServerPlaylists, A2304KeepsTheCachedPidsAndStillLoadsTheRecords)
{
    addCreated({1000001});
    // The kept pids are newer than the server's change (the stamp of putRow is now).
    {
        QMutexLocker lock(&state.mutex);
        // Time 0 is older than any stamp, so the pids request gets 2304.
        state.createdChangedSec = 0;
    }
    SnvSetSingleOptions o;
    o.syncTime = QDateTime::currentMSecsSinceEpoch();
    runTask(SnvDataBase::setSingle(SnvSingleValue(u"[1000001]"_s), PlaylistStore::createdPidsRow, o));
    ASSERT_TRUE(runTask(store->load_playList_create()));
    EXPECT_EQ(pidsOf(store->lists_my), QList<qint64>{1000001});
    // Only the pids were kept, not the records, so the second request goes out all the same.
    EXPECT_EQ(server.requestCount(kListsInfoPath), 1);
}

TEST_F(ServerPlaylists, NobodySignedInLoadsNothing)
{
    uid.reset();
    EXPECT_FALSE(runTask(store->load_playList_create()));
    EXPECT_FALSE(runTask(store->load_playlist_favory()));
    // The check comes before any request, so not even the pids are asked for.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ServerPlaylists, FavouritesLoadWithTheirSongsAndKeys)
{
    state.lists.insert(1000009, serverList(1000009, state.uid, 3));
    // The outer quotes make the answer a JSON text; the row written from it holds the bare number.
    state.favoryPid = "\"1000009\""; // a text that reads as a number
    int published = 0;
    auto sub = store->playlist_favory.watch([&published](const PlaylistEntity_c &) { ++published; }, false);
    int favoryUpdates = 0;
    auto watch = store->addWatcher([&favoryUpdates] { ++favoryUpdates; }, {u"PlaylistFavory"_s});
    ASSERT_TRUE(runTask(store->load_playlist_favory()));
    const PlaylistEntity_c fav = store->playlist_favory.value();
    EXPECT_EQ(fav.pid, 1000009);
    // The record says type 200; the store marks the favourites with 100.
    EXPECT_EQ(fav.type, 100);
    EXPECT_TRUE(fav.songAvailable);
    EXPECT_EQ(fav.song.size(), 3);
    EXPECT_EQ(store->favorySongKeys.size(), 3);
    EXPECT_TRUE(store->isFavorySong(fav.song[1]));
    EXPECT_FALSE(store->isFavorySong(song(1)));
    // Loading may publish more than once, so the checks ask for at least one.
    EXPECT_GE(published, 1);
    EXPECT_GE(favoryUpdates, 1);
    // The favourites' list is asked without the state limit.
    EXPECT_TRUE(requestsOf(u"/api/playlist/get/list/bypids"_s).first().target.contains("limit_state=false&pid=1000009"));
    db->settle();
    EXPECT_EQ(row(PlaylistStore::favoryPidRow), u"1000009"_s);

    // A pid answer that is no number leaves the row and the favourites alone.
    state.favoryPid = "\"abc\"";
    // OnlyNet keeps the stored pid from standing in for the bad answer.
    EXPECT_FALSE(runTask(store->load_playlist_favory(MyLoadPlain_e::OnlyNet)));
    db->settle();
    EXPECT_EQ(row(PlaylistStore::favoryPidRow), u"1000009"_s);
    EXPECT_EQ(store->playlist_favory.value().pid, 1000009);
}

TEST_F(ServerPlaylists, SongsOfSpecialAndLocalLists)
{
    // A local list without a songs row loads empty and counts as loaded.
    PlaylistEntity_c local = list(0, 201);
    // Cleared first, so that the true below is the work of the load.
    local.songAvailable = false;
    // A filled optional with no songs means loaded and empty; an unset one means not loaded.
    const auto empty = runTask(store->load_playList_song(local));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(local.songAvailable);
    // 107 gives none; 102 gives the history and leaves the list's songs alone.
    PlaylistEntity_c temp = PlaylistPid_e::createPlaylist_Temp();
    EXPECT_FALSE(runTask(store->load_playList_song(temp)));
    PlaylistEntity_c history = list(2, PlaylistPid_e::History);
    EXPECT_TRUE(runTask(store->load_playList_song(history)));
    EXPECT_EQ(history.song.size(), 2);
    // A list whose songs may not be read.
    PlaylistEntity_c locked = serverEntity(0);
    locked.pid = 1000005;
    locked.state = 100;
    EXPECT_FALSE(runTask(store->load_playList_song(locked)));
    // Compares the whole list of toasts, so it also shows that the loads before this one gave no
    // message.
    EXPECT_EQ(toastHooks.toasts, QStringList{u"不允许访问该歌单内容"_s});
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ServerPlaylists, ServerListSongsUseCacheTimeAnd2304)
{
    state.lists.insert(1000003, serverList(1000003, 8, 4));
    PlaylistEntity_c l = serverEntity(1000003);
    const auto songs = runTask(store->load_playList_song(l));
    ASSERT_TRUE(songs);
    EXPECT_EQ(songs->size(), 4);
    // The load fills in the entity passed to it as well as returning the songs.
    EXPECT_EQ(l.song_num, 4);
    EXPECT_FALSE(requestsOf(kListsSongsPath).first().target.contains("cache_time"));
    db->settle();
    const auto row = SnvDataBase::song->getSync(1000003);
    ASSERT_TRUE(row && row->info.syncTime);

    // A new entity without songs, so the four found later come from the row.
    PlaylistEntity_c again = serverEntity(1000003);
    ASSERT_TRUE(runTask(store->load_playList_song(again)));
    EXPECT_EQ(requestsOf(kListsSongsPath).last().query(u"cache_time"_s), QString::number(*row->info.syncTime / 1000));
    EXPECT_EQ(again.song.size(), 4); // from the row, the server said 2304
}

TEST_F(ServerPlaylists, AProtectedListOfAnotherUserSendsItsPassword)
{
    state.lists.insert(1000004, serverList(1000004, 8, 2, 100, u"pw-1234"_s));
    state.lists.insert(1000006, serverList(1000006, state.uid, 2, 100, u"own-pw"_s));
    PlaylistEntity_c theirs = serverEntity(1000004);
    theirs.passwd = u"wrong"_s;
    // OnlyNet makes the server judge the password; kept songs could otherwise answer.
    EXPECT_FALSE(runTask(store->load_playList_song(theirs, true, false, MyLoadPlain_e::OnlyNet)));
    EXPECT_EQ(toastHooks.toasts, QStringList{u"该歌单已被锁定"_s});
    theirs.passwd = u"pw-1234"_s;
    ASSERT_TRUE(runTask(store->load_playList_song(theirs, true, false, MyLoadPlain_e::OnlyNet)));
    EXPECT_EQ(requestsOf(kListsSongsPath).last().query(u"passwd"_s), u"pw-1234"_s);
    // The owner sends none.
    PlaylistEntity_c mine = serverEntity(1000006);
    ASSERT_TRUE(runTask(store->load_playList_song(mine, true, false, MyLoadPlain_e::OnlyNet)));
    EXPECT_FALSE(requestsOf(kListsSongsPath).last().target.contains("passwd"));
}

// The password of a protected list reaches the server, the keyring and the store's memory, and
// never a row's stored text, the database files or the log.
TEST_F(ServerPlaylists, NoPasswordInRowsDatabaseFilesOrLog)
{
    const QString secret = u"Zq9-secret-PW"_s;
    QStringList logged;
    const LogzqLevel_c before = LogzqRoot_c::level();
    // At the finest level no message is held back from the listener by the level.
    LogzqRoot_c::setLevel(LogzqLevel_c::FINEST);
    // Kept by number so that the listener can be taken off before `logged` goes out of scope.
    const int listener = LogzqRoot_c::listen([&logged](const LogzqPlatformRecord_c &r) { logged << r.message; });

    // Created with a password, then the created lists and the list itself read back.
    PlaylistEntity_c l;
    l.name = u"私密歌单"_s;
    l.access = 100;
    l.passwd = secret;
    l.setSongs(QList<SongEntity_c>{song(1)});
    ASSERT_TRUE(runTask(store->post_createlist(l)));
    EXPECT_EQ(requestsOf(u"/api/playlist/add/create/list/v2"_s).first().query(u"passwd"_s), secret);
    {
        QMutexLocker lock(&state.mutex);
        MakerStubList &created = state.lists[l.pid];
        // The stub's plain record is replaced by one that carries the password, so the loads below
        // bring the secret back from the server and have to store it.
        created = serverList(l.pid, state.uid, 1, 100, secret);
    }
    ASSERT_TRUE(runTask(store->load_playList_create()));
    ASSERT_TRUE(runTask(store->load_lists_byPids({l.pid})));
    ASSERT_TRUE(runTask(store->post_setListInfo(store->lists_my.first())));
    state.lists.insert(1000004, serverList(1000004, 8, 2, 100, secret));
    PlaylistEntity_c theirs = serverEntity(1000004);
    theirs.passwd = secret;
    ASSERT_TRUE(runTask(store->load_playList_song(theirs)));
    db->settle();

    // The records in memory and as read back keep the password.
    EXPECT_EQ(store->lists_my.first().passwd, secret);
    // get() gives the text with the password put back from the keyring, while getSync() further
    // down gives it as stored.
    const auto kept = runTask(SnvDataBase::singletion->get(PlaylistStore::createdListsRow));
    ASSERT_TRUE(kept && kept->info.data);
    EXPECT_TRUE(kept->info.data->contains(secret));
    const auto listRow = runTask(SnvDataBase::playlist->get(l.pid));
    ASSERT_TRUE(listRow && listRow->data());
    EXPECT_EQ(listRow->data()->passwd, secret);
    // The stored texts hold a keyring reference instead.
    const auto raw = SnvDataBase::singletion->getSync(PlaylistStore::createdListsRow);
    ASSERT_TRUE(raw && raw->info.data);
    EXPECT_FALSE(raw->info.data->contains(secret));
    EXPECT_TRUE(raw->info.data->contains(u"sonvia-keyring:"_s));
    EXPECT_FALSE(SnvDataBase::playlist->getSync(l.pid)->info.data->contains(secret));
    // The files of the database.
    db->reopen();
    QDirIterator it(SnvDataBase::directoryPath(), QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(secret.toUtf8())) << it.filePath().toStdString();
        ++files;
    }
    // An empty directory would pass the loop without checking anything.
    EXPECT_GE(files, 1);
    // The log.
    LogzqRoot_c::unlisten(listener);
    LogzqRoot_c::setLevel(before);
    for (const QString &m : logged)
        EXPECT_FALSE(m.contains(secret)) << m.toStdString();
}

TEST_F(ServerPlaylists, FavouriteSongsNeedAUserAndChangeOnlyWhenSaved)
{
    uid.reset();
    EXPECT_FALSE(runTask(store->list_favory_addSong(song(1))));
    EXPECT_EQ(toastHooks.toasts, QStringList{u"请先登录Sonvia账号"_s});
    uid = 5;

    state.lists.insert(1000009, serverList(1000009, state.uid, 2));
    // This time a bare number, where another test sends a JSON text.
    state.favoryPid = "1000009";
    ASSERT_TRUE(runTask(store->load_playlist_favory()));
    const SongEntity_c extra = song(77, u"/music/extra.mp3"_s);
    EXPECT_FALSE(store->isFavorySong(extra));
    ASSERT_TRUE(runTask(store->list_favory_addSong(extra)));
    PlaylistEntity_c fav = store->playlist_favory.value();
    ASSERT_EQ(fav.song.size(), 3);
    EXPECT_EQ(fav.song.first().audioToJson(), extra.audioToJson()); // at the head
    EXPECT_TRUE(store->isFavorySong(extra));
    // The whole list is sent, not just the added song: 2 + 1 = 3.
    const auto saved = requestsOf(kListsSetSongsPath).last();
    EXPECT_EQ(saved.query(u"pid"_s), u"1000009"_s);
    EXPECT_EQ(SongEntity_c::listFromJsonStr(QString::fromUtf8(saved.body))->size(), 3);
    db->settle();
    EXPECT_EQ(SnvDataBase::song->getSync(1000009)->data()->size(), 3);

    // A refused save leaves the favourites as they were.
    state.forceCode.insert(kListsSetSongsPath, 4011);
    EXPECT_FALSE(runTask(store->list_favory_addSong(song(88))));
    // The list in memory changes after a successful save, so a refusal needs no undoing.
    EXPECT_EQ(store->playlist_favory.value().song.size(), 3);
    state.forceCode.clear();

    // The same song twice: the later one goes.
    ASSERT_TRUE(runTask(store->list_favory_addSong(song(11, u"/music/1000009-1.mp3"_s))));
    fav = store->playlist_favory.value();
    // Sid 11 differs from the 10000091 of the stub's first song, but the file is the same, so the
    // list now holds that song twice: 3 + 1 = 4.
    ASSERT_EQ(fav.song.size(), 4);
    const qint64 firstSid = fav.song[0].sid;
    ASSERT_TRUE(runTask(store->list_favory_removeSong(song(11, u"/music/1000009-1.mp3"_s))));
    fav = store->playlist_favory.value();
    ASSERT_EQ(fav.song.size(), 3);
    EXPECT_EQ(fav.song_num, 3);
    EXPECT_EQ(fav.song[0].sid, firstSid);
    // One copy is left, so its key must stay in favorySongKeys.
    EXPECT_TRUE(store->isFavorySong(song(11, u"/music/1000009-1.mp3"_s)));

    // Not a favourite: true, nothing sent.
    const int saves = server.requestCount(kListsSetSongsPath);
    // True means the song is no favourite afterwards, which holds already, so no save is sent.
    EXPECT_TRUE(runTask(store->list_favory_removeSong(song(99, u"/music/none.mp3"_s))));
    EXPECT_EQ(server.requestCount(kListsSetSongsPath), saves);
}

TEST_F(ServerPlaylists, SavingReportsAMissingAnswer)
{
    state.lists.insert(1000003, serverList(1000003, state.uid, 1));
    PlaylistEntity_c l = serverEntity(1000003);
    // Shared, so the coroutine and the caller see the same flag. It is written both ways: true
    // when no answer came, and back to false when a refusal did.
    auto missing = std::make_shared<bool>(false);
    state.forceCode.insert(kListsSetSongsPath, -1);
    EXPECT_FALSE(runTask(store->post_setSong(l, false, missing)));
    EXPECT_TRUE(*missing);
    state.forceCode.insert(kListsSetSongsPath, 4011);
    EXPECT_FALSE(runTask(store->post_setSong(l, false, missing)));
    EXPECT_FALSE(*missing);
}

TEST_F(ServerPlaylists, CreatingTakesTheNewPidAndTellsTheListeners)
{
    PlaylistEntity_c l;
    l.name = u"new"_s;
    l.access = 200;
    l.setSongs(QList<SongEntity_c>{song(1), song(2)});
    // The listener goes in a second request, set/list, which needs the new pid and so follows the
    // creation.
    l.song_listener = QList<JsonNode_c>{JsonNode_c::object({{u"path"_s, u"/music"_s}})};
    auto answer = std::make_shared<MyResponse_c>();
    ASSERT_TRUE(runTask(store->post_createlist(l, answer)));
    // The first pid the stub gives out; post_createlist() writes it into the entity passed in.
    EXPECT_EQ(l.pid, 2000001);
    EXPECT_EQ(answer->code, 2000);
    const auto info = requestsOf(u"/api/playlist/set/list"_s);
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info.first().query(u"pid"_s), u"2000001"_s);
    EXPECT_TRUE(QString::fromUtf8(info.first().body).contains(u"song_listener="_s));
    db->settle();
    ASSERT_TRUE(SnvDataBase::song->getSync(2000001));
    EXPECT_EQ(SnvDataBase::song->getSync(2000001)->data()->size(), 2);

    state.forceCode.insert(u"/api/playlist/add/create/list/v2"_s, 4015);
    PlaylistEntity_c more;
    more.name = u"more"_s;
    EXPECT_FALSE(runTask(store->post_createlist(more, answer)));
    EXPECT_EQ(answer->code, 4015);
    // A refused creation leaves the entity without a pid, which is -1, and the code can be read
    // from `answer`.
    EXPECT_EQ(more.pid, -1);
}

TEST_F(ServerPlaylists, SearchPutsANumberFirst)
{
    state.lists.insert(123, serverList(123, 8, 1));
    state.lists.insert(1000002, serverList(1000002, 8, 1));
    state.searchIds = {1000002};
    // The text reads as pid 123, so that list is looked up and put ahead of the search result
    // 1000002.
    const auto found = runTask(store->load_search(u"123"_s));
    ASSERT_TRUE(found);
    EXPECT_EQ(pidsOf(*found), (QList<qint64>{123, 1000002}));
    // A negative number is no pid, so just the search result comes back.
    const auto negative = runTask(store->load_search(u"-5"_s));
    ASSERT_TRUE(negative);
    EXPECT_EQ(pidsOf(*negative), QList<qint64>{1000002});
    state.searchIds.clear();
    // Nothing found is an empty list and not an unset one.
    const auto none = runTask(store->load_search(u"歌"_s));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(ServerPlaylists, RemovingAnOwnListReloadsTheCreatedListsWhateverTheAnswer)
{
    addCreated({1000001});
    state.lists.insert(1000008, serverList(1000008, 8, 1));
    state.forceCode.insert(u"/api/playlist/remove/create/list"_s, 4013);
    EXPECT_FALSE(runTask(store->post_removelist(serverEntity(1000001))));
    // The reload is started without being awaited by the caller, and it comes even after the
    // refusal 4013.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestCount(kListsPidsPath) == 1; }, 5000));
    // Somebody else's starred list: the star goes, nothing is reloaded.
    EXPECT_TRUE(runTask(store->post_removelist(serverEntity(1000008))));
    EXPECT_EQ(server.requestCount(u"/api/playlist/remove/star/list"_s), 1);
    // Gives an unwanted reload time to show up before the count is compared.
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount(kListsPidsPath), 1);
}

TEST_F(ServerPlaylists, ReorderingSendsThePids)
{
    addCreated({1000001, 1000002});
    ASSERT_TRUE(runTask(store->post_setCreatedLists({1000002, 1000001})));
    // The order in the body is the new order; the stub takes it over into state.created.
    EXPECT_EQ(requestsOf(u"/api/playlist/order/create/list"_s).first().body, QByteArray("[1000002,1000001]"));
    EXPECT_EQ(state.created, (QList<qint64>{1000002, 1000001}));
}

TEST_F(ServerPlaylists, SignInLoadsCachesThenTheServerAndSignOutClears)
{
    addCreated({1000001});
    state.lists.insert(1000009, serverList(1000009, state.uid, 2));
    state.favoryPid = "1000009";
    // Offline start: the rows only (none yet), no call.
    SnvProviderGuard_c<bool()> offline(LibraryAsks::offlineInitApp, [] { return true; });
    runTask(store->signIn_todo(true));
    EXPECT_EQ(server.requestCount(), 0);
    // An ordinary sign-in goes on to the server without waiting.
    runTask(store->signIn_todo(false));
    // The offline provider is still in place, so it holds back just the call made with true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->lists_my.size() == 1 && store->playlist_favory.value().pid == 1000009; }, 5000));
    db->settle();
    // Next start: the rows alone fill the lists.
    newStore();
    // newStore() replaces the store, so the client has to be set again.
    store->serverClient = net.get();
    server.clearRequests();
    runTask(store->signIn_todo(true));
    EXPECT_EQ(server.requestCount(), 0);
    // One list and two favourite songs, just as the server gave them, with no request made.
    EXPECT_EQ(store->lists_my.size(), 1);
    EXPECT_EQ(store->playlist_favory.value().song.size(), 2);

    PlaylistEntity_c current = serverEntity(1000001);
    current.islove = current.isstar = true;
    store->currentList.notify(current);
    int notified = 0;
    // Watched after the notify above, so only the sign-out is counted: one notification covers
    // both flags.
    auto sub = store->currentList.watch([&notified](const PlaylistEntity_c &) { ++notified; }, false);
    runTask(store->signOut_todo());
    EXPECT_TRUE(store->lists_my.isEmpty());
    EXPECT_EQ(store->playlist_favory.value().pid, -1);
    EXPECT_TRUE(store->favorySongKeys.isEmpty());
    EXPECT_FALSE(store->currentList.value().islove);
    EXPECT_FALSE(store->currentList.value().isstar);
    EXPECT_EQ(notified, 1);
}

} // namespace
