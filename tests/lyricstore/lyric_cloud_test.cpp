/*
 * Runs the store's cloud lyric requests against a stub server and checks the answers, the requests
 * sent and the rows kept. The fixture answers the records request from its fields, while a test
 * registers the endpoints that give ids. A search or recommendation thus takes two steps: ids
 * first, then the records of those ids, put in the order of the ids. Several tests therefore let
 * the records come in another order than the ids. runTask() gives the finished result, and
 * settle() comes before rows are read or relied on.
 */
#include "lyrics/lrc_codec.h"
#include "lyricstore_fixture.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QJsonObject cloudRecord(qint64 id, const QString &name = QString())
{
    return QJsonObject{{u"lrcid"_s, id}, {u"name"_s, name.isEmpty() ? u"lyric %1"_s.arg(id) : name}};
}

// No list and an empty list both come out empty, so where the difference matters the optional
// itself is checked.
QList<qint64> cloudIds(const std::optional<QList<LyricEntity_c>> &list)
{
    QList<qint64> out;
    if (list)
        for (const LyricEntity_c &l : *list)
            out << l.lrcid;
    return out;
}

} // namespace

class LyricCloudTest : public LyricStoreTest
{
protected:
    void SetUp() override
    {
        LyricStoreTest::SetUp();
        // The handler reads the fields when a request comes in, so a test can change them between
        // two calls.
        server.on(u"/api/lyric/get/info/bylrcids"_s, [this](const sonvia::test::StubRequest &r) {
            ++infoCalls;
            lastTarget = QString::fromUtf8(r.target);
            if (infoDown)
                return sonvia::test::StubResponse{502, {}, QByteArray()};
            QJsonArray out;
            for (qint64 id : infoAnswer)
                out.append(cloudRecord(id));
            return json(answer(2000, out));
        });
    }
    // Ids of the records sent back, in this order, whatever ids were asked for.
    QList<qint64> infoAnswer;
    bool infoDown = false;
    int infoCalls = 0;
    QString lastTarget;
};

TEST_F(LyricCloudTest, RecordsComeBackInTheOrderOfTheIds)
{
    infoAnswer = {9, 3, 7};
    const auto list = runTask(store->load_lyric_bylrcids({7, 3, 9, 4}, false));
    // The order is that of the ids asked; 4 has no record and is left out.
    EXPECT_EQ(cloudIds(list), QList<qint64>({7, 3, 9}));
    for (const LyricEntity_c &l : *list) {
        EXPECT_TRUE(l.infoAvailable);
        EXPECT_FALSE(l.srcAvailable);
    }
    EXPECT_TRUE(lastTarget.contains(u"lrcid=7&lrcid=3&lrcid=9&lrcid=4"_s)) << lastTarget.toStdString();
    EXPECT_TRUE(lastTarget.contains(u"load_all=false"_s));
    EXPECT_EQ(cloudIds(runTask(store->load_lyric_bylrcids({}, false))), QList<qint64>());
    // Asking for no ids sent no request, so the count is still that of the first call.
    EXPECT_EQ(infoCalls, 1);
}

TEST_F(LyricCloudTest, SearchPutsANumericTextFirst)
{
    server.on(u"/api/search/lyric"_s, json(answer(2000, QJsonArray{5, 6})));
    infoAnswer = {6, 5, 12345};
    // 12345 is also taken as an id, and its record goes before those the search found.
    EXPECT_EQ(cloudIds(runTask(store->load_search(u"12345"_s))), QList<qint64>({12345, 5, 6}));
    infoAnswer = {6, 5};
    EXPECT_EQ(cloudIds(runTask(store->load_search(u"-5"_s))), QList<qint64>({5, 6}));
    EXPECT_EQ(cloudIds(runTask(store->load_search(u"abc"_s))), QList<qint64>({5, 6}));
    // An empty answer gives an empty list without the records request.
    server.on(u"/api/search/lyric"_s, json(answer(2000, QJsonArray{})));
    const int before = infoCalls;
    const auto empty = runTask(store->load_search(u"abc"_s));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(infoCalls, before);
}

TEST_F(LyricCloudTest, RecordsFromRowsWhenTheRecordsRequestGetsNoAnswer)
{
    server.on(u"/api/search/lyric"_s, json(answer(2000, QJsonArray{1, 2})));
    infoAnswer = {1, 2};
    // This first search fills the rows that the second one falls back on; settle() lets their
    // writes finish.
    runTask(store->load_search(u"x"_s));
    db->settle();
    infoDown = true;
    EXPECT_EQ(cloudIds(runTask(store->load_search(u"x"_s))), QList<qint64>({1, 2}));
    // The search itself down: none.
    server.on(u"/api/search/lyric"_s, sonvia::test::StubResponse{502, {}, QByteArray()});
    // Without ids there is nothing to look up, so the result is no list rather than an empty one.
    EXPECT_FALSE(runTask(store->load_search(u"x"_s)));
}

TEST_F(LyricCloudTest, RecommendationSendsTheSongAndNeverToasts)
{
    QByteArray body;
    server.on(u"/api/lyric/get/recommend"_s, [&](const sonvia::test::StubRequest &r) {
        body = r.body;
        return json(answer(2000, QJsonArray{8}));
    });
    infoAnswer = {8};
    const MySrc_c src = localSrc(u"/m/a.mp3"_s);
    EXPECT_EQ(cloudIds(runTask(store->load_recommend_lyric(u"name artist"_s, src, 200000, u"md5"_s, std::nullopt, 10))),
              QList<qint64>({8}));
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(o.value(u"info"_s).toString(), u"name artist"_s);
    EXPECT_EQ(o.value(u"size"_s).toInt(), 10);
    EXPECT_EQ(o.value(u"duration"_s).toInt(), 200000);
    EXPECT_EQ(o.value(u"hash1"_s).toString(), u"md5"_s);
    // The second hash was passed as nullopt, and its key is left out instead of sent empty.
    EXPECT_FALSE(o.contains(u"hash2"_s));
    server.on(u"/api/lyric/get/recommend"_s, json(answer(4011)));
    EXPECT_FALSE(runTask(store->load_recommend_lyric(u"x"_s, src, 1, {}, {}, {})));
    EXPECT_TRUE(hooks.toasts.isEmpty());
}

TEST_F(LyricCloudTest, CreatedListFollowsTheReversedOrder)
{
    EXPECT_FALSE(runTask(store->getCreatedLyrics())); // not signed in: nothing asked
    EXPECT_EQ(server.requestCount(u"/api/lyric/get/create"_s), 0);
    signIn();
    server.on(u"/api/lyric/get/create"_s, json(answer(2000, QJsonArray{5, 7, 9})));
    server.on(u"/api/lyric/get/create/info"_s,
              json(answer(2000, QJsonArray{cloudRecord(9), cloudRecord(3), cloudRecord(5), cloudRecord(7)})));
    const auto list = runTask(store->getCreatedLyrics());
    // The ids 5, 7, 9 are turned round. 3 has a record but is not among them, so it goes last and
    // its infoAvailable is false.
    EXPECT_EQ(cloudIds(list), QList<qint64>({9, 7, 5, 3}));
    EXPECT_TRUE(list->at(0).infoAvailable);
    EXPECT_FALSE(list->at(3).infoAvailable);
    // Asking again answers the kept list from memory and leaves it whole in the store.
    EXPECT_EQ(cloudIds(runTask(store->getCreatedLyrics())), QList<qint64>({9, 7, 5, 3}));
    EXPECT_EQ(cloudIds(store->lrcs_my), QList<qint64>({9, 7, 5, 3}));
    EXPECT_EQ(server.requestCount(u"/api/lyric/get/create/info"_s), 1);
    db->settle();
    // The row keeps the turned order and leaves out 3, which the order did not name.
    EXPECT_EQ(row(LyricStore::createdIdsRow), u"[9,7,5]"_s);
    // 2304 uses the rows and sends their time; a server error keeps the old list.
    server.on(u"/api/lyric/get/create"_s, json(answer(2304)));
    server.on(u"/api/lyric/get/create/info"_s, json(answer(2304)));
    // load_created() asks the server anew, while getCreatedLyrics() above answered from memory.
    EXPECT_TRUE(runTask(store->load_created()));
    EXPECT_FALSE(server.requests().last().query(u"cache_time"_s).isEmpty());
    server.on(u"/api/lyric/get/create"_s, json(answer(5000)));
    EXPECT_FALSE(runTask(store->load_created()));
    EXPECT_EQ(cloudIds(store->lrcs_my), QList<qint64>({9, 7, 5, 3}));
}

// A song's found lyric uploaded again (after its cache was cleared) binds the user's lyric of
// that song instead of making a second one; another song's lyric is made.
TEST_F(LyricCloudTest, AnUploadUsesTheUsersLyricOfTheSameSong)
{
    signIn();
    const LyricSrcEntity_c lyric = Lyriczq_c::decodeLrcString(u"[00:01.00]a\n[00:02.00]b\n"_s);
    // Works out the time type of the uploaded lyric, so the record held by the server can carry
    // the same one.
    LyricEntity_c probe;
    probe.srcAvailable = true;
    probe.src = std::make_shared<LyricSrcRef_c>(lyric);
    probe.updateTimeType(true);
    QJsonObject held = cloudRecord(77, u"夜曲"_s);
    held.insert(u"artist"_s, u"歌手"_s);
    held.insert(u"timeType"_s, int(probe.timeType));
    server.on(u"/api/lyric/get/create"_s, json(answer(2000, QJsonArray{77})));
    server.on(u"/api/lyric/get/create/info"_s, json(answer(2000, QJsonArray{held})));
    // A created lyric would get 78, so the id returned tells binding (77) from creating.
    server.on(u"/api/lyric/add/create/v2"_s, json(answer(2000, 78)));
    QStringList used;
    server.on(u"/api/lyric/add/use"_s, [&](const sonvia::test::StubRequest &r) {
        used << QString::fromUtf8(r.body);
        return json(answer(2000));
    });
    SongEntity_c song(u"夜曲"_s, u"歌手"_s, {localSrc(u"/m/night.mp3"_s)}, 5);
    EXPECT_EQ(runTask(store->uploadLyric(song, lyric, std::nullopt)), 77);
    EXPECT_EQ(server.requestCount(u"/api/lyric/add/create/v2"_s), 0);
    ASSERT_EQ(used.size(), 1);
    EXPECT_TRUE(used[0].contains(u"77"_s)) << used[0].toStdString();
    SongEntity_c other(u"晴天"_s, u"歌手"_s, {localSrc(u"/m/sunny.mp3"_s)}, 6);
    // Same artist and same lyric, but another name: that is enough to make it a new lyric.
    EXPECT_EQ(runTask(store->uploadLyric(other, lyric, std::nullopt)), 78);
    EXPECT_EQ(server.requestCount(u"/api/lyric/add/create/v2"_s), 1);
}

TEST_F(LyricCloudTest, CreatingCutsTheNameAndNeedsANumber)
{
    EXPECT_FALSE(runTask(store->post_add_create_lyric(LyricEntity_c(), false)));
    signIn();
    QString name;
    server.on(u"/api/lyric/add/create/v2"_s, [&](const sonvia::test::StubRequest &r) {
        name = r.query(u"name"_s);
        return json(answer(2000, 41));
    });
    LyricEntity_c l;
    l.name = QString(300, u'x');
    EXPECT_EQ(runTask(store->post_add_create_lyric(l, false)), 41);
    EXPECT_EQ(name.size(), 255);
    // The id must be a JSON number: the text "41" is not converted and gives no id.
    server.on(u"/api/lyric/add/create/v2"_s, json(answer(2000, u"41"_s)));
    EXPECT_FALSE(runTask(store->post_add_create_lyric(l, false)));
    // Ordering posts the ids as a JSON array.
    QByteArray body;
    server.on(u"/api/lyric/order/create"_s, [&](const sonvia::test::StubRequest &r) {
        body = r.body;
        return json(answer(4011));
    });
    // The order is refused, yet the body has been recorded by then, with the ids in the order
    // given.
    EXPECT_FALSE(runTask(store->post_order_create({4, 8, 2})));
    EXPECT_EQ(body, QByteArray("[4,8,2]"));
}
