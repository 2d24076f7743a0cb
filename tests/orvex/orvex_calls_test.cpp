// The catalogue calls against the maker's server stub on loopback: reading models and songs,
// publishing with its form bodies and the administrator check, server codes and network failure.

#include "orvex/orvex_calls.h"
#include "orvex_fixture.h"

#include <QTcpServer>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Runs the read and publish calls to their end with runTask and looks at both sides: the optional
// list or the bool that the caller gets, and the requests, posts and rows that the stub holds. The
// tests steer the answers through the fixture's catalogue, by filling its rows or by forcing a
// code or a data value on one path. The stub's handlers use that same state, so it is seeded and
// forced under its mutex, which is released before the next call.
class OrvexCallsTest : public OrvexTest
{
protected:
    void seed()
    {
        // Model 7 stands before model 3, so a client that sorted by id would be caught. Only model
        // 7 gets songs; model 3 is the one with an empty list.
        QMutexLocker l(&catalogue.mutex);
        catalogue.models = QJsonArray{orvexModelJson(7, u"晴"_s, uR"({"viewText":"春"})"_s), orvexModelJson(3, u"雨"_s)};
        catalogue.songs[7] = QJsonArray{orvexSongJson(70, 7, u"夜曲"_s, u"BV1aa"_s), orvexSongJson(71, 7, u"晴天"_s, u"BV1bb"_s)};
    }
};

TEST_F(OrvexCallsTest, ReadsModelsAndSongsInTheServersOrder)
{
    seed();
    const auto models = runTask(OrvexCalls_c::load_orvex_modelList());
    ASSERT_TRUE(models);
    ASSERT_EQ(models->size(), 2);
    EXPECT_EQ(models->at(0).lmid, 7);
    EXPECT_EQ(models->at(0).viewText(), u"春"_s);
    EXPECT_EQ(models->at(1).name, u"雨"_s);

    const auto songs = runTask(OrvexCalls_c::load_orvex_modelSongList(7));
    ASSERT_TRUE(songs);
    ASSERT_EQ(songs->size(), 2);
    EXPECT_EQ(songs->at(0).name, u"夜曲"_s);
    EXPECT_EQ(songs->at(1).videoId(), u"BV1bb"_s);
    const QList<StubRequest> reqs = maker.http().requests();
    EXPECT_EQ(reqs.last().method, QByteArray("POST"));
    EXPECT_TRUE(reqs.last().target.endsWith("?lmid=7")) << reqs.last().target.toStdString();

    // A model without songs: an empty answer is no list.
    EXPECT_FALSE(runTask(OrvexCalls_c::load_orvex_modelSongList(3)));
}

TEST_F(OrvexCallsTest, ReadFailuresGiveNothing)
{
    seed();
    struct Case
    {
        QString path;
        int code;
        QJsonValue data;
        QString toast; // the call's own message, or empty
    };
    // Two server codes with a message, then four answers that claim success with data of the wrong
    // shape, such as an object for the list or a text for lmid. An empty toast means that no
    // message is checked, not that none may appear.
    const QList<Case> cases{
        {u"/api/orvex/get/modelList"_s, 5000, QJsonValue(), u"加载OrvexAI模型失败"_s},
        {u"/api/orvex/get/modelSongList"_s, 5000, QJsonValue(), u"加载OrvexAI歌曲失败"_s},
        {u"/api/orvex/get/modelList"_s, 2000, QJsonObject{{u"lmid"_s, 1}}, QString()},
        {u"/api/orvex/get/modelSongList"_s, 2000, QJsonObject{{u"lsid"_s, 1}}, QString()},
        {u"/api/orvex/get/modelList"_s, 2000, QJsonArray{QJsonObject{{u"lmid"_s, u"x"_s}}}, QString()},
        {u"/api/orvex/get/modelSongList"_s, 2000, QJsonArray{1, 2}, QString()},
        {u"/api/orvex/get/modelList"_s, -1, QJsonValue(), QString()},
    };
    for (const Case &c : cases) {
        {
            QMutexLocker l(&catalogue.mutex);
            // Both maps are emptied each round: the 5000 that the first case forces on modelList
            // would otherwise still stand when the third case puts data on the same path.
            catalogue.forceCode.clear();
            catalogue.forceData.clear();
            if (c.code == 2000)
                catalogue.forceData.insert(c.path, c.data);
            else
                catalogue.forceCode.insert(c.path, c.code);
        }
        hooks.toasts.clear();
        const bool models = c.path.endsWith(u"modelList"_s);
        const bool got = models ? runTask(OrvexCalls_c::load_orvex_modelList()).has_value()
                                : runTask(OrvexCalls_c::load_orvex_modelSongList(7)).has_value();
        EXPECT_FALSE(got) << c.path.toStdString() << " " << c.code;
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(toasted(c.toast)) << c.toast.toStdString();
        }
    }
}

TEST_F(OrvexCallsTest, NetworkFailureGivesNothing)
{
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free port. The probe gives it up at the end of the block,
        // which leaves an address where this test no longer listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QString dead = u"http://127.0.0.1:%1"_s.arg(port);
    SnvNetClient_c offline(u"zh_Hans"_s, u"{}"_s, u"127.0.0.1"_s, dead, dead, dead + u"/"_s);
    // The client is handed over as a pointer to a local. The checks that follow are EXPECT, which
    // do not leave the test, so the fixture's client is back in place before offline is destroyed.
    UserStore::setNetClient(&offline);
    EXPECT_FALSE(runTask(OrvexCalls_c::load_orvex_modelList()));
    EXPECT_FALSE(runTask(OrvexCalls_c::load_orvex_modelSongList(1)));
    OrvexAIModel_c m(-1, u"新模型"_s);
    EXPECT_FALSE(runTask(OrvexCalls_c::post_orvexAddModel(m)));
    UserStore::setNetClient(net.get());
}

TEST_F(OrvexCallsTest, ModelFormSendsTheIdOnlyForAPublishedModel)
{
    OrvexAIModel_c m(-1, u"新 模型"_s, u"描述&"_s, u"own"_s);
    m.appendInfo = JsonNode_c::object({{u"viewImg"_s, nullptr}, {u"viewText"_s, u"字"_s}});
    QStringList keys;
    for (const auto &[k, v] : OrvexCalls_c::modelForm(m))
        keys << k;
    EXPECT_EQ(keys, (QStringList{u"name"_s, u"depict"_s, u"own"_s, u"icon"_s, u"icon_96"_s, u"appendInfo"_s}));
    // Zero already counts as a published id: -1 sent no lmid at all, while 0 is sent, and in first
    // place.
    m.lmid = 0;
    EXPECT_EQ(OrvexCalls_c::modelForm(m).first(), qMakePair(u"lmid"_s, u"0"_s));

    OrvexAISong_c s = OrvexAISong_c::createNew(1000000);
    QStringList songKeys;
    for (const auto &[k, v] : OrvexCalls_c::songForm(s))
        songKeys << k;
    // Of the sixteen keys of the song's JSON form, the body leaves out uid, state and the two
    // times, and lsid as well while the song is new.
    EXPECT_EQ(songKeys, (QStringList{u"lmid"_s, u"duration_type"_s, u"name"_s, u"artist"_s, u"album"_s, u"icon"_s, u"icon_96"_s,
                                     u"duration"_s, u"depict"_s, u"audio"_s, u"lyric"_s}));
    s.lsid = 9;
    EXPECT_EQ(OrvexCalls_c::songForm(s).first(), qMakePair(u"lsid"_s, u"9"_s));
}

TEST_F(OrvexCallsTest, OnlyTheAdministratorPublishes)
{
    seed();
    // The space, &, = and ? would split or change a form body if they went out unescaped; the
    // stored values compared below show that they arrive whole.
    OrvexAIModel_c m(-1, u"新 模型"_s, u"描述&=?"_s, u"own"_s);
    m.appendInfo = JsonNode_c::object({{u"viewImg"_s, nullptr}, {u"viewText"_s, u"字"_s}});

    signInUser();
    EXPECT_FALSE(runTask(OrvexCalls_c::post_orvexAddModel(m)));
    EXPECT_EQ(catalogue.models.size(), 2);
    store->signOut();
    runTask(store->waitSignOutRows());

    signInAdmin();
    EXPECT_TRUE(runTask(OrvexCalls_c::post_orvexAddModel(m)));
    {
        QMutexLocker l(&catalogue.mutex);
        ASSERT_EQ(catalogue.models.size(), 3);
        const QJsonObject added = catalogue.models.last().toObject();
        EXPECT_EQ(added.value(u"name"_s).toString(), u"新 模型"_s);
        EXPECT_EQ(added.value(u"depict"_s).toString(), u"描述&=?"_s);
        EXPECT_EQ(added.value(u"appendInfo"_s).toString(), uR"({"viewImg":null,"viewText":"字"})"_s);
        const auto &post = catalogue.posts.last().second;
        EXPECT_EQ(post.first().first, u"name"_s);
    }
    // The published model reads back.
    const auto models = runTask(OrvexCalls_c::load_orvex_modelList());
    ASSERT_TRUE(models);
    EXPECT_EQ(models->last().viewText(), u"字"_s);
    EXPECT_FALSE(models->last().viewImg());

    // A song for it, then an update of that song by its id.
    OrvexAISong_c s = OrvexAISong_c::createNew(1000000);
    s.lmid = models->last().lmid;
    s.name = u"新歌"_s;
    s.duration = 2000;
    s.audio = QList<MySrc_c>{OrvexAISong_c::buildAudioSrc(u"BV9"_s, s.name, s.duration)};
    EXPECT_TRUE(runTask(OrvexCalls_c::post_orvexAddSong(s)));
    auto songs = runTask(OrvexCalls_c::load_orvex_modelSongList(s.lmid));
    ASSERT_TRUE(songs);
    ASSERT_EQ(songs->size(), 1);
    EXPECT_EQ(songs->first().videoId(), u"BV9"_s);
    EXPECT_EQ(songs->first().duration, 2000);
    OrvexAISong_c edited = songs->first();
    // The copy carries the lsid read from the server, so the post names an existing song and the
    // list still has one entry afterwards.
    edited.name = u"改名"_s;
    EXPECT_TRUE(runTask(OrvexCalls_c::post_orvexAddSong(edited)));
    songs = runTask(OrvexCalls_c::load_orvex_modelSongList(s.lmid));
    ASSERT_EQ(songs->size(), 1);
    EXPECT_EQ(songs->first().name, u"改名"_s);

    // The server's refusals answer false with the call's own messages.
    for (const auto &[code, text] : QList<QPair<int, QString>>{{4010, u"缺少输入创建歌单所需信息"_s}, {4011, u"输入信息有误，歌单创建失败"_s}}) {
        {
            QMutexLocker l(&catalogue.mutex);
            // Inserting again replaces the code, so the second round gets 4011. The administrator
            // is still signed in, so the account check is not what refuses here.
            catalogue.forceCode.insert(u"/api/orvex/add/model"_s, code);
        }
        hooks.toasts.clear();
        EXPECT_FALSE(runTask(OrvexCalls_c::post_orvexAddModel(m)));
        EXPECT_TRUE(toasted(text)) << text.toStdString();
    }
}

} // namespace
