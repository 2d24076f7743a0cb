// Song information records read strictly, the calls that ask for and upload them, and the
// listen reports' one-per-minute rule on a manual clock.
#include "library_fixture.h"

#include "core/json_node.h"
#include "core/loop_clock.h"
#include "core/net/snv_net_client.h"
#include "core/provider.h"
#include "data/data_asks.h"
#include "support/maker_stub_lists.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using sonvia::test::MakerListsState;
using sonvia::test::StubHttpServer;

namespace {

JsonNode_c infoNode(const QString &json)
{
    return *JsonNode_c::parse(json);
}

TEST(SongInfoNetEntity, ReadsEveryKeyWithItsType)
{
    const auto e = SongInfoNetEntity_c::fromJsonStrict(infoNode(
        uR"({"uid":3,"state":100,"src":"/music/a.flac","src_hash":"k","hash_md5":"m","hash_sha1":"s","filename":"a.flac",
             "size":1024,"title":"T","artist":"A","album":"B","track":2,"duration":180000,"icon_crude":"http://x/c.jpg",
             "icon_96":"","lrcid":77,"created_time":1,"lasted_time":2})"_s));
    EXPECT_EQ(e.uid, 3);
    EXPECT_EQ(e.state, 100);
    ASSERT_TRUE(e.src);
    EXPECT_EQ(e.src->src, u"/music/a.flac"_s);
    // A text without an info reads with an audio-source info of type and quality Undefined.
    auto *info = e.src->infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, MySrcType_e::Undefined);
    EXPECT_EQ(info->quality, MyAudioQuality_e::Undefined);
    EXPECT_EQ(e.size, 1024);
    EXPECT_EQ(e.track, 2);
    EXPECT_EQ(e.duration, 180000);
    EXPECT_EQ(e.lrcid, 77);
    ASSERT_TRUE(e.icon_crude);
    EXPECT_EQ(e.icon_crude->src, u"http://x/c.jpg"_s);
    EXPECT_FALSE(e.icon_96);

    const auto empty = SongInfoNetEntity_c::fromJsonStrict(infoNode(u"{}"_s));
    EXPECT_EQ(empty.uid, -1);
    EXPECT_EQ(empty.state, 200);
    EXPECT_TRUE(empty.isEmptyRecord());
    // Absent covers are written as empty texts, other absent values as null.
    EXPECT_EQ(empty.toJson().toJsonText(),
              uR"({"uid":-1,"state":200,"src":null,"src_hash":null,"hash_md5":null,"hash_sha1":null,"filename":null,"size":null,"title":null,"artist":null,"album":null,"track":null,"duration":null,"icon_crude":"","icon_96":"","lrcid":null,"created_time":null,"lasted_time":null})"_s);
}

// One wrong type anywhere gives the fallback record, never a half-filled one.
TEST(SongInfoNetEntity, AWrongTypeGivesTheFallbackRecord)
{
    const QString good = uR"("src_hash":"k","title":"T","size":5)"_s;
    const QStringList bad = {
        uR"("uid":"3")"_s,      uR"("state":true)"_s,   uR"("src":{})"_s,      uR"("src_hash":1)"_s,
        uR"("hash_md5":[])"_s,  uR"("filename":2)"_s,   uR"("size":"5")"_s,    uR"("size":5.5)"_s,
        uR"("title":false)"_s,  uR"("track":"1")"_s,    uR"("duration":"x")"_s, uR"("icon_crude":3)"_s,
        uR"("icon_96":{})"_s,   uR"("lrcid":"9")"_s,    uR"("created_time":[])"_s, uR"("lasted_time":"t")"_s,
    };
    for (const QString &b : bad) {
        const QString json = u'{' + good + u',' + b + u'}';
        EXPECT_THROW(SongInfoNetEntity_c::fromJsonStrict(infoNode(json)), JsonTypeError_c) << json.toStdString();
        const SongInfoNetEntity_c fallback = SongInfoNetEntity_c::fromJson(infoNode(json));
        EXPECT_TRUE(fallback.isEmptyRecord()) << json.toStdString();
        EXPECT_EQ(fallback.uid, -1);
        EXPECT_EQ(fallback.state, 200);
        EXPECT_FALSE(fallback.title);
    }
    for (const QString &notObject : {u"null"_s, u"3"_s, u"\"x\""_s, u"[]"_s})
        EXPECT_TRUE(SongInfoNetEntity_c::fromJson(infoNode(notObject)).isEmptyRecord());
    // Null values are absent values.
    EXPECT_EQ(SongInfoNetEntity_c::fromJsonStrict(infoNode(uR"({"uid":null,"title":null})"_s)).uid, -1);
}

class SongInfoCalls : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        sonvia::test::installListRoutes(server, state);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        net->setAccessToken(state.token);
        store->serverClient = net.get();
    }
    void TearDown() override
    {
        store->serverClient = nullptr;
        LibraryTest::TearDown();
    }
    SongInfoNetArg_c arg(const QString &key)
    {
        SongInfoNetArg_c a;
        a.src_hash = key;
        a.hash_md5 = key + u"-md5"_s;
        a.size = 10;
        return a;
    }

    ManualLoopClockGuard_c clock;
    StubHttpServer server;
    MakerListsState state;
    std::unique_ptr<SnvNetClient_c> net;
    std::optional<qint64> uid = 5;
    SnvProviderGuard_c<std::optional<qint64>()> signedIn{SnvDataAsks::currentUid, [this] { return uid; }};
};

TEST_F(SongInfoCalls, AskingNeedsASignedInUser)
{
    uid.reset();
    EXPECT_FALSE(runTask(store->load_songInfo({arg(u"k"_s)})));
    EXPECT_EQ(toastHooks.toasts, QStringList{u"请先登录Sonvia账号"_s});
    EXPECT_FALSE(runTask(store->post_songInfo_add(SongInfoNetEntity_c())));
    EXPECT_EQ(toastHooks.toasts.size(), 1); // the upload fails silently
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(SongInfoCalls, TheAnswerKeepsItsMalformedRecordsAsFallbacks)
{
    state.songInfos = {R"({"src_hash":"a","title":"Song A","lrcid":4})", R"({"src_hash":"b","uid":"7","title":"half"})", "12"};
    const auto got = runTask(store->load_songInfo({arg(u"a"_s), arg(u"b"_s)}));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 3);
    EXPECT_EQ(got->at(0).title, u"Song A"_s);
    EXPECT_EQ(got->at(0).lrcid, 4);
    EXPECT_TRUE(got->at(1).isEmptyRecord());
    EXPECT_FALSE(got->at(1).title); // nothing of the malformed record is kept
    EXPECT_TRUE(got->at(2).isEmptyRecord());

    // The body: the keys of each file, as a JSON array.
    const auto req = server.requests().first();
    EXPECT_EQ(req.headers.value("content-type"), QByteArray("application/json"));
    const QJsonArray body = QJsonDocument::fromJson(req.body).array();
    ASSERT_EQ(body.size(), 2);
    EXPECT_EQ(body[0].toObject().value(u"src_hash"_s).toString(), u"a"_s);
    EXPECT_EQ(body[1].toObject().value(u"hash_md5"_s).toString(), u"b-md5"_s);
}

TEST_F(SongInfoCalls, AFailedAskGivesNothingWithTheClientsToast)
{
    state.songInfoCode = 5000;
    EXPECT_FALSE(runTask(store->load_songInfo({arg(u"a"_s)})));
    state.songInfoCode.reset();
    state.forceCode.insert(u"/api/playlist/get/song_info"_s, 2000); // success, but data is no list
    EXPECT_FALSE(runTask(store->load_songInfo({arg(u"a"_s)})));
}

TEST_F(SongInfoCalls, UploadSendsTheRecordsFieldsAsAForm)
{
    SongInfoNetEntity_c e;
    e.src = localSrc(u"/music/a.flac"_s);
    e.src_hash = u"key"_s;
    e.title = u"标题 & more"_s;
    e.size = 2048;
    EXPECT_TRUE(runTask(store->post_songInfo_add(e)));
    ASSERT_EQ(state.songInfoAdded.size(), 1);
    const auto form = state.songInfoAdded.first();
    EXPECT_EQ(form.value(u"title"_s), u"标题 & more"_s);
    EXPECT_EQ(form.value(u"size"_s), u"2048"_s);
    EXPECT_EQ(form.value(u"uid"_s), u"-1"_s);
    EXPECT_EQ(form.value(u"state"_s), u"200"_s);
    EXPECT_EQ(form.value(u"src"_s), e.src->toString());
    EXPECT_TRUE(form.contains(u"icon_crude"_s));
    EXPECT_EQ(form.value(u"icon_crude"_s), QString());
    EXPECT_FALSE(form.contains(u"album"_s));
    EXPECT_EQ(server.requests().first().headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));

    state.addSongInfoCode = 4011;
    EXPECT_FALSE(runTask(store->post_songInfo_add(e)));
    EXPECT_TRUE(toastHooks.toasts.isEmpty());
}

// The trailing 60-second interval: a report starts it; reports while it runs are refused without a
// call; the first report after it goes out. Lists the server does not know never report and start
// no interval.
TEST_F(SongInfoCalls, ListenReportsAtMostOncePerMinute)
{
    const QString path = u"/api/playlist/add/listen/list"_s;
    PlaylistEntity_c library = list(2, PlaylistPid_e::LocalSongs);
    PlaylistEntity_c local = list(2, 200);
    PlaylistEntity_c unknown = list(2, 0);
    PlaylistEntity_c negative = list(2, -3);

    EXPECT_FALSE(runTask(store->post_playlist_addListen(unknown, unknown.song[0])));
    EXPECT_FALSE(runTask(store->post_playlist_addListen(negative, negative.song[0])));
    EXPECT_FALSE(store->listenThrottle.isRunning());

    EXPECT_TRUE(runTask(store->post_playlist_addListen(library, library.song[0])));
    EXPECT_EQ(server.requests().last().query(u"pid"_s), u"101"_s);
    clock.clock.advance(59999);
    EXPECT_FALSE(runTask(store->post_playlist_addListen(local, local.song[0])));
    EXPECT_EQ(server.requestCount(path), 1);
    clock.clock.advance(1);
    EXPECT_TRUE(runTask(store->post_playlist_addListen(local, local.song[1])));
    EXPECT_EQ(server.requestCount(path), 2);
    EXPECT_EQ(server.requests().last().query(u"pid"_s), u"200"_s);
    EXPECT_EQ(server.requests().last().query(u"name"_s), u"s2"_s);

    // A failed report still went out: it starts an interval too, and raises no toast.
    clock.clock.advance(60000);
    state.listenCode = 5000;
    EXPECT_FALSE(runTask(store->post_playlist_addListen(local, local.song[0])));
    EXPECT_EQ(server.requestCount(path), 3);
    EXPECT_TRUE(store->listenThrottle.isRunning());
    EXPECT_TRUE(toastHooks.toasts.isEmpty());
}

} // namespace
