// The WebDAV client against `rclone serve webdav` on loopback, and the WebDAV store against the
// maker's routes on a loopback stub: the connection list with its cached row, records decrypted
// with the key file, the offline copy, probed and cached clients one at a time, the server calls,
// the read-external-lyric switch, file writes and deletion.
#include "drives_fixture.h"

#include "core/logger.h"
#include "data/src_infos.h"
#include "data/src_type_table.h"
#include "drives/webdav/webdav_src_row.h"
#include "kit/icons.h"

#include <QJsonArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kUser = u"ada"_s;
const QString kPass = u"s3cret-dav"_s;

WebdavEntity_c connectionTo(const QString &link, qint64 id = 7)
{
    WebdavEntity_c w;
    w.id = id;
    w.name = u"rclone"_s;
    w.link = link;
    w.username = kUser;
    w.passwd = kPass;
    return w;
}

} // namespace

class WebdavClientTest : public DrivesTest
{
protected:
    void SetUp() override
    {
        DrivesTest::SetUp();
        if (!RcloneDav::available())
            GTEST_SKIP() << "rclone is not installed: the WebDAV server of these tests is `rclone serve webdav`";
        root = tmp.path() + u"/dav"_s;
        writeFile(root + u"/music/夜曲 1.mp3"_s, QByteArray(2048, 'a'));
        writeFile(root + u"/music/cover.jpg"_s, "jpg");
        QDir().mkpath(root + u"/music/专辑"_s);
        dav = std::make_unique<RcloneDav>(root, kUser, kPass);
        ASSERT_TRUE(dav->ready) << dav->proc.readAll().toStdString();
    }
    QString root;
    std::unique_ptr<RcloneDav> dav;
};

TEST_F(WebdavClientTest, ListsWritesAndDeletesWithBasicCredentials)
{
    WebdavClient_c client({.baseUrl = dav->url(), .user = kUser, .password = kPass, .selfSignedCertPEM = {}});
    EXPECT_TRUE(runTask(client.ping()).ok);
    const WebdavListing_c top = runTask(client.readDir(u"/"_s));
    ASSERT_TRUE(top.files) << top.error.toStdString();
    ASSERT_EQ(top.files->size(), 1);
    EXPECT_EQ(top.files->first().path, u"/music"_s);
    EXPECT_TRUE(top.files->first().isDir);

    const WebdavListing_c music = runTask(client.readDir(u"/music"_s));
    ASSERT_TRUE(music.files);
    QStringList names;
    for (const WebdavFile_c &f : *music.files)
        names << f.name + (f.isDir ? u"/"_s : QString());
    names.sort();
    EXPECT_EQ(names, QStringList({u"cover.jpg"_s, u"专辑/"_s, u"夜曲 1.mp3"_s}));
    for (const WebdavFile_c &f : *music.files)
        if (f.name == u"夜曲 1.mp3"_s) {
            EXPECT_EQ(f.path, u"/music/夜曲 1.mp3"_s);
            EXPECT_EQ(f.size, 2048);
            EXPECT_TRUE(f.modified);
        }

    // A write into folders that do not exist yet makes them first.
    QList<QPair<qint64, qint64>> progress;
    const WebdavResult_c put = runTask(client.write(u"/new/deep/a #1.mp3"_s, QByteArray(5000, 'b'), u"audio/mpeg"_s, {},
                                                    [&](qint64 s, qint64 t) { progress << qMakePair(s, t); }));
    EXPECT_TRUE(put.ok) << put.error.toStdString();
    QFile written(root + u"/new/deep/a #1.mp3"_s);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray(5000, 'b'));
    bool reachedEnd = false;
    for (const auto &p : progress)
        reachedEnd = reachedEnd || p.first == 5000;
    EXPECT_TRUE(reachedEnd);

    EXPECT_TRUE(runTask(client.remove(u"/new/deep/a #1.mp3"_s)).ok);
    EXPECT_FALSE(QFile::exists(root + u"/new/deep/a #1.mp3"_s));
    // A file that is not there is not reported as deleted.
    EXPECT_FALSE(runTask(client.remove(u"/new/deep/a #1.mp3"_s)).ok);
}

TEST_F(WebdavClientTest, WrongOrMissingCredentialsFailWithoutRetryLoops)
{
    WebdavClient_c wrong({.baseUrl = dav->url(), .user = kUser, .password = u"nope"_s, .selfSignedCertPEM = {}});
    const WebdavListing_c r = runTask(wrong.readDir(u"/"_s));
    EXPECT_FALSE(r.files);
    WebdavClient_c none({.baseUrl = dav->url(), .user = {}, .password = {}, .selfSignedCertPEM = {}});
    EXPECT_FALSE(runTask(none.readDir(u"/"_s)).files);
    EXPECT_EQ(none.auth(), SnvWebdavClientView_i::Auth::None);
    // The password never reaches an error text.
    EXPECT_FALSE(r.error.contains(u"nope"_s));
}

TEST_F(WebdavClientTest, CredentialsNeverFollowARedirectToAnotherOrigin)
{
    // A server of the connection that sends every request to another loopback port: the other
    // server sees no Authorization header and no credentials are offered to it.
    sonvia::test::StubHttpServer other;
    other.otherwise([](const sonvia::test::StubRequest &) {
        sonvia::test::StubResponse r;
        r.status = 401;
        r.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"x\""));
        return r;
    });
    sonvia::test::StubHttpServer redirecting;
    const QByteArray target = other.url(u"/elsewhere/"_s).toEncoded();
    redirecting.otherwise([target](const sonvia::test::StubRequest &) {
        sonvia::test::StubResponse r;
        r.status = 307;
        r.headers << qMakePair(QByteArray("Location"), target);
        return r;
    });
    WebdavClient_c client({.baseUrl = redirecting.url(u"/"_s).toString(), .user = kUser, .password = kPass, .selfSignedCertPEM = {}});
    EXPECT_FALSE(runTask(client.ping()).ok);
    ASSERT_FALSE(other.requests().isEmpty());
    for (const auto &req : other.requests())
        EXPECT_FALSE(req.headers.contains("authorization"));
}

TEST_F(WebdavClientTest, StoreBuildsAProbedClientOnlyForAWorkingConnection)
{
    // A link ending in a folder without "/" is used with "/" appended.
    writeFile(root + u"/dav/inner.mp3"_s, "x");
    auto client = runTask(store->getClientByEntity(connectionTo(dav->url(u"/dav"_s)), false));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->baseUrl(), dav->url(u"/dav/"_s));
    EXPECT_EQ(client->auth(), SnvWebdavClientView_i::Auth::Basic);
    auto same = runTask(store->getClientByEntity(connectionTo(dav->url(u"/dav/"_s)), false));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->baseUrl(), dav->url(u"/dav/"_s));
    EXPECT_EQ(store->clientCache.size(), 0);

    // Wrong password: the ping fails and nothing is cached.
    WebdavEntity_c wrong = connectionTo(dav->url());
    wrong.passwd = u"nope"_s;
    EXPECT_FALSE(runTask(store->getClientByEntity(wrong, true)));
    EXPECT_EQ(store->clientCache.size(), 0);
}

TEST_F(WebdavClientTest, ServerThatAnswersThePingButNotTheListingGivesNoClient)
{
    sonvia::test::StubHttpServer half;
    half.otherwise([](const sonvia::test::StubRequest &r) {
        sonvia::test::StubResponse a;
        a.status = r.method == "OPTIONS" ? 200 : 500;
        return a;
    });
    WebdavLogCapture log;
    auto client = runTask(store->getClientByEntity(connectionTo(half.url(u"/"_s).toString(), 44), true));
    EXPECT_FALSE(client);
    EXPECT_EQ(store->clientCache.size(), 0);
    const QString all = log.all();
    EXPECT_TRUE(all.contains(u"Ping Client/readDir 失败"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"webdavID: 44"_s));
    EXPECT_FALSE(all.contains(kPass));
}

TEST_F(WebdavClientTest, GetClientFetchesDecryptsCachesAndServesTheSourceRow)
{
    signIn();
    const qint64 id = addRecord(u"盘"_s, dav->url(), kUser, kPass);
    // A negative id answers null without any request.
    EXPECT_FALSE(runTask(store->getClient(-1)));
    EXPECT_EQ(makerCalls(u"/api/webdav/get/webdav"_s), 0);

    // Two requests at once build one client.
    std::shared_ptr<WebdavClient_c> a, b;
    auto ta = [&]() -> QCoro::Task<> { a = co_await store->getClient(id); };
    auto tb = [&]() -> QCoro::Task<> { b = co_await store->getClient(id); };
    auto first = ta();
    auto second = tb();
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(makerCalls(u"/api/webdav/get/webdav"_s), 1);
    EXPECT_EQ(a->baseUrl(), dav->url());
    EXPECT_EQ(a->userName(), kUser);
    EXPECT_EQ(a->password(), kPass);
    // The local copy keeps the record as received, its user name and password in the keyring.
    const auto stored = SnvDataBase::webdav->getSync(id);
    ASSERT_TRUE(stored && stored->info.data);
    EXPECT_FALSE(stored->info.data->contains(kPass));
    EXPECT_FALSE(stored->info.data->contains(dav->url()));

    // The source-type row answers the same client for a WebDAV file source.
    WebdavSrcRow_c::install();
    struct RowReset
    {
        ~RowReset() { SnvSrcTypeTable_c::resetForTest(); }
    } rowReset;
    const MySrc_c file = WebdavSrcInfo_c::create(u"/music/夜曲 1.mp3"_s, id);
    const auto view = runTask(WebdavSrcInfo_c::getClient(file));
    EXPECT_EQ(view.get(), static_cast<SnvWebdavClientView_i *>(a.get()));
    const auto headers = runTask(WebdavSrcInfo_c::getHeaders(file));
    ASSERT_TRUE(headers.first);
    EXPECT_EQ(*headers.first, dav->url(u"/music/%E5%A4%9C%E6%9B%B2%201.mp3"_s));
    ASSERT_TRUE(headers.second);
    EXPECT_TRUE(headers.second->value(u"Authorization"_s).value_or(QString()).startsWith(u"Basic "_s));

    // Sign-out forgets the account's connections: the record, its keyring entries and the client.
    auto hasWebdavEntry = [this] {
        for (const QString &k : db->keyring->entries.keys())
            if (k.startsWith(u"webdav/"_s))
                return true;
        return false;
    };
    ASSERT_TRUE(hasWebdavEntry());
    runTask(store->signOut_todo());
    EXPECT_FALSE(SnvDataBase::webdav->getSync(id));
    EXPECT_FALSE(hasWebdavEntry()) << db->keyring->entries.keys().join(u' ').toStdString();
    EXPECT_EQ(store->clientCache.size(), 0);
}

TEST_F(WebdavClientTest, FailingConnectionIsTriedOncePerWave)
{
    signIn();
    const qint64 id = addRecord(u"坏"_s, dav->url(), kUser, u"wrong"_s);
    std::shared_ptr<WebdavClient_c> a = std::make_shared<WebdavClient_c>(WebdavClientOptions_c{});
    std::shared_ptr<WebdavClient_c> b = a;
    auto ta = [&]() -> QCoro::Task<> { a = co_await store->getClient(id); };
    auto tb = [&]() -> QCoro::Task<> { b = co_await store->getClient(id); };
    auto first = ta();
    auto second = tb();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(makerCalls(u"/api/webdav/get/webdav"_s), 1);
    EXPECT_EQ(store->clientCache.size(), 0);
}

TEST_F(WebdavClientTest, OfflineTheLocalCopyServesDecrypted)
{
    signIn();
    const qint64 id = addRecord(u"盘"_s, dav->url(), kUser, kPass);
    ASSERT_TRUE(runTask(store->getWebdavEntity(id)));
    // The next run, without network: the maker's server is unreachable.
    store->clearCache();
    makerState.forceCode.insert(u"/api/webdav/get/webdav"_s, -1);
    net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QString(), QStringLiteral("127.0.0.1"), QString(),
                                           QStringLiteral("http://127.0.0.1:1"), QString());
    store->serverClient = net.get();
    const auto again = runTask(store->getWebdavEntity(id));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->link, dav->url());
    EXPECT_EQ(again->username, kUser);
    EXPECT_EQ(again->passwd, kPass);
    EXPECT_TRUE(runTask(store->getClient(id)));
    // A connection never fetched gives nothing.
    EXPECT_FALSE(runTask(store->getWebdavEntity(id + 100)));
}

// A record read from the offline copy while the server could not be reached (a song restored
// before the sign-in) is not what the connection opens with once the list has been read from the
// server again: the record is asked of the server anew.
TEST_F(WebdavClientTest, TheListReadFromTheServerDropsARecordFromTheOfflineCopy)
{
    signIn();
    const qint64 id = addRecord(u"盘"_s, dav->url(), kUser, kPass);
    ASSERT_TRUE(runTask(store->getWebdavEntity(id)));
    // The next run starts without the server: the record comes from the offline copy.
    store->clearCache();
    auto online = std::move(net);
    net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QString(), QStringLiteral("127.0.0.1"), QString(),
                                           QStringLiteral("http://127.0.0.1:1"), QString());
    store->serverClient = net.get();
    ASSERT_TRUE(runTask(store->getWebdavEntity(id)));
    // The server answers again; the user's record changed meanwhile.
    net = std::move(online);
    store->serverClient = net.get();
    {
        QMutexLocker l(&makerState.mutex);
        makerState.records[0].name = u"盘二"_s;
    }
    const int asked = makerCalls(u"/api/webdav/get/webdav"_s);
    EXPECT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    const auto again = runTask(store->getWebdavEntity(id));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, u"盘二"_s);
    EXPECT_EQ(makerCalls(u"/api/webdav/get/webdav"_s), asked + 1);
}

TEST_F(WebdavClientTest, UploadWritesTheFileAndAnswersItsOuterSource)
{
    signIn();
    const qint64 id = addRecord(u"盘"_s, dav->url(), kUser, kPass);
    // The file page hands over the connection as the server lists it: link, user name and
    // password still encrypted. The write uses the store's decrypted connection of its id.
    WebdavEntity_c listed = connectionTo(sonvia::test::WebdavTestKey::encryptHex(dav->url()), id);
    listed.username = sonvia::test::WebdavTestKey::encryptHex(kUser);
    listed.passwd = sonvia::test::WebdavTestKey::encryptHex(kPass);
    // The throttle may deliver its held report after the write returned: the list outlives the test.
    auto progress = std::make_shared<QList<QPair<qint64, qint64>>>();
    const auto src = runTask(store->uploadWebdavFile(listed, u"/up/新歌.mp3"_s, nullptr, std::nullopt,
                                                     QByteArray(3000, 'c'), [progress](qint64 s, qint64 t) { *progress << qMakePair(s, t); }));
    ASSERT_TRUE(src);
    EXPECT_EQ(src->type(), MySrcType_e::Webdav);
    EXPECT_EQ(src->src, WebdavSrcInfo_c::create(u"/up/新歌.mp3"_s, id).toString());
    EXPECT_TRUE(src->toString().startsWith(u"{\"type\":\"webdav\"}"_s)) << src->toString().toStdString();
    EXPECT_TRUE(QFile::exists(root + u"/up/新歌.mp3"_s));
    EXPECT_FALSE(progress->isEmpty());

    // A connection whose client cannot be built (wrong password, unknown id) writes nothing; a
    // cancelled write answers nothing.
    const qint64 wrong = addRecord(u"错"_s, dav->url(), kUser, u"nope"_s);
    EXPECT_FALSE(runTask(store->uploadWebdavFile(connectionTo(dav->url(), wrong), u"/up/x.mp3"_s, nullptr, std::nullopt, "x", {})));
    EXPECT_FALSE(runTask(store->uploadWebdavFile(connectionTo(dav->url(), id + 100), u"/up/x.mp3"_s, nullptr, std::nullopt, "x", {})));
    EXPECT_FALSE(QFile::exists(root + u"/up/x.mp3"_s));
    auto cancel = std::make_shared<MyCancelToken_c>();
    cancel->cancel();
    EXPECT_FALSE(runTask(store->uploadWebdavFile(listed, u"/up/y.mp3"_s, cancel, std::nullopt, "y", {})));
    EXPECT_FALSE(QFile::exists(root + u"/up/y.mp3"_s));
}

TEST_F(WebdavClientTest, DeletesFilesOnlyOnTheSignedInUsersConnections)
{
    signIn(12);
    writeFile(root + u"/mine.mp3"_s, "m");
    const qint64 mine = addRecord(u"我的"_s, dav->url(), kUser, kPass, 12);
    const qint64 theirs = addRecord(u"别人的"_s, dav->url(), kUser, kPass, 99);
    auto outer = [](const QString &path, qint64 id) { return WebdavStore::outerSrc(path, id); };
    EXPECT_FALSE(runTask(store->deleteWebdavFile(outer(u"/mine.mp3"_s, theirs))));
    EXPECT_TRUE(QFile::exists(root + u"/mine.mp3"_s));
    EXPECT_TRUE(runTask(store->deleteWebdavFile(outer(u"/mine.mp3"_s, mine))));
    EXPECT_FALSE(QFile::exists(root + u"/mine.mp3"_s));
    EXPECT_FALSE(runTask(store->deleteWebdavFile(outer(u"/mine.mp3"_s, mine))));
}

// ---- the store without a WebDAV server ----

TEST_F(DrivesTest, ConnectionListLoadsFromTheServerAndFallsBackToItsRow)
{
    // Signed out: nothing is loaded.
    EXPECT_FALSE(runTask(store->load_createListInfo(MyLoadPlain_e::NetOrCache)));
    signIn();
    addRecord(u"一"_s, u"http://127.0.0.1:9/a"_s, kUser, kPass, 12, 200);
    addRecord(u"二"_s, u"http://127.0.0.1:9/b"_s, kUser, kPass, 12, 0);
    addRecord(u"别人"_s, u"http://127.0.0.1:9/c"_s, kUser, kPass, 99, 0);
    int notified = 0;
    auto sub = store->addWatcher([&] { ++notified; }, {u"list_my"_s});
    EXPECT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    ASSERT_EQ(store->list_my.size(), 2);
    EXPECT_EQ(store->list_my[0].name, u"一"_s);
    EXPECT_EQ(store->list_my[0].access, 200);
    EXPECT_GE(notified, 1);
    ASSERT_TRUE(waitFor([&] { return row(WebdavStore::createListRow).has_value(); }));
    // The cached list keeps no credentials.
    const QJsonArray cached = QJsonDocument::fromJson(row(WebdavStore::createListRow)->toUtf8()).array();
    ASSERT_EQ(cached.size(), 2);
    for (const QJsonValue &v : cached) {
        EXPECT_TRUE(v.toObject().value(u"username"_s).toString().isEmpty());
        EXPECT_TRUE(v.toObject().value(u"passwd"_s).toString().isEmpty());
        EXPECT_FALSE(v.toObject().value(u"link"_s).toString().isEmpty());
    }

    // The server fails: the list comes from the row (network unreachable) or stays (server error).
    store->set_list_my({});
    makerState.forceCode.insert(u"/api/webdav/get/create/webdav"_s, 5000);
    EXPECT_FALSE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    EXPECT_TRUE(store->list_my.isEmpty());
    EXPECT_TRUE(hooks.toasts.contains(u"加载创建的连接失败"_s)) << hooks.toasts.join(u',').toStdString();
    EXPECT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyCache)));
    EXPECT_EQ(store->list_my.size(), 2);

    // Sign-out empties the list; the cached list (no credentials) stays for the offline view.
    runTask(store->signOut_todo());
    EXPECT_TRUE(store->list_my.isEmpty());
    EXPECT_TRUE(row(WebdavStore::createListRow).has_value());
}

TEST_F(DrivesTest, OfflineStartReadsTheRowOnly)
{
    signIn();
    addRecord(u"一"_s, u"http://127.0.0.1:9/a"_s, kUser, kPass);
    ASSERT_TRUE(runTask(store->load_createListInfo(MyLoadPlain_e::OnlyNet)));
    ASSERT_TRUE(waitFor([&] { return row(WebdavStore::createListRow).has_value(); }));
    addRecord(u"二"_s, u"http://127.0.0.1:9/b"_s, kUser, kPass);
    makerState.calls.clear();
    store->set_list_my({});
    runTask(store->signIn_todo(true, true));
    EXPECT_EQ(store->list_my.size(), 1);
    EXPECT_EQ(makerCalls(u"/api/webdav/get/create/webdav"_s), 0);
    // Not at start: the server's list follows without being awaited.
    runTask(store->signIn_todo(false, true));
    EXPECT_TRUE(waitFor([&] { return store->list_my.size() == 2; }));
}

TEST_F(DrivesTest, ServerCallsSendTheRecordAndReportTheAnswer)
{
    signIn();
    WebdavEntity_c w;
    w.access = 0;
    w.state = 200;
    w.name = u"新 连接"_s;
    w.link = u"http://127.0.0.1:9/dav/"_s;
    w.username = kUser;
    w.passwd = u"p&ss=1"_s;
    w.selfSignedCertPEM = u"-----BEGIN CERTIFICATE-----"_s;
    EXPECT_TRUE(runTask(store->post_addCreate(w)));
    ASSERT_EQ(makerState.records.size(), 1);
    EXPECT_EQ(makerState.records[0].passwd, u"p&ss=1"_s);
    EXPECT_EQ(makerState.records[0].name, u"新 连接"_s);
    EXPECT_EQ(makerState.records[0].pem, u"-----BEGIN CERTIFICATE-----"_s);

    w.id = makerState.records[0].id;
    w.name = u"改名"_s;
    w.access = 200;
    EXPECT_TRUE(runTask(store->post_setWebdav(w)));
    EXPECT_EQ(makerState.records[0].name, u"改名"_s);
    EXPECT_EQ(makerState.records[0].access, 200);

    // Another user's connection: refused with the call's own message.
    addRecord(u"别人"_s, u"http://127.0.0.1:9/c"_s, kUser, kPass, 99);
    WebdavEntity_c other;
    other.id = makerState.records.last().id;
    EXPECT_FALSE(runTask(store->post_removeCreate(other)));
    EXPECT_TRUE(hooks.toasts.contains(u"没有权限删除该连接"_s)) << hooks.toasts.join(u',').toStdString();
    EXPECT_TRUE(runTask(store->post_removeCreate(w)));
    EXPECT_EQ(makerState.records.size(), 1);
}

TEST_F(DrivesTest, ReadExtendOutLyricSwitchTogglesAndKeepsItsRow)
{
    runTask(store->initDo());
    EXPECT_FALSE(store->enableReadExtendOutLyric);
    store->setEnableReadExtendOutLyric();
    EXPECT_TRUE(store->enableReadExtendOutLyric);
    ASSERT_TRUE(waitFor([&] { return row(WebdavStore::readExtendOutLyricRow) == std::optional<QString>(u"true"_s); }));
    store->setEnableReadExtendOutLyric();
    EXPECT_FALSE(store->enableReadExtendOutLyric);
    ASSERT_TRUE(waitFor([&] { return !row(WebdavStore::readExtendOutLyricRow).has_value(); }));
    store->setEnableReadExtendOutLyric(true);
    ASSERT_TRUE(waitFor([&] { return row(WebdavStore::readExtendOutLyricRow).has_value(); }));
    // The next start reads it.
    store->enableReadExtendOutLyric = false;
    runTask(store->initDo());
    EXPECT_TRUE(store->enableReadExtendOutLyric);
}

TEST_F(DrivesTest, RecordBySourceNeedsANumericConnection)
{
    signIn();
    MySrc_c bad(u"abc"_s, std::make_shared<WebdavSrcInfo_c>(MySrcType_e::MyId));
    EXPECT_FALSE(runTask(store->getWebdavEntityBySrc(bad)));
    MySrc_c link(u"12"_s, std::make_shared<WebdavSrcInfo_c>(MySrcType_e::UrlLink));
    EXPECT_FALSE(runTask(store->getWebdavEntityBySrc(link)));
    EXPECT_EQ(makerCalls(u"/api/webdav/get/webdav"_s), 0);
    const qint64 id = addRecord(u"盘"_s, u"http://127.0.0.1:9/"_s, kUser, kPass);
    const auto found = runTask(store->getWebdavEntityBySrc(WebdavSrcInfo_c::create(u"/a.mp3"_s, id)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->link, u"http://127.0.0.1:9/"_s);
}

TEST_F(DrivesTest, PasswordThatDoesNotDecryptStaysAsReceivedAndIsNotLogged)
{
    signIn();
    const qint64 id = addRecord(u"盘"_s, u"http://127.0.0.1:9/"_s, kUser, kPass);
    // Another key in the key file: nothing decrypts; the fields stay as received.
    QFile::remove(keyPath);
    WebdavLogCapture log;
    EXPECT_FALSE(runTask(store->getWebdavEntity(id)));  // no key: the network load fails, no copy yet
    sonvia::test::WebdavTestKey::install();
    {
        QMutexLocker l(&makerState.mutex);
        makerState.records[0].passwd.clear();
    }
    auto found = runTask(store->loadWebdavEntity(id));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->username, kUser);
    EXPECT_TRUE(found->passwd.isEmpty());
    const QString all = log.all();
    EXPECT_TRUE(all.contains(u"RSA解密错误"_s)) << all.toStdString();
    EXPECT_FALSE(all.contains(kPass));
}

namespace {

// The value of one name in a Digest Authorization header ("" when missing).
QString digestStubParam(const QString &header, const QString &name)
{
    const QRegularExpression re(u"(?:^|[ ,])"_s + name + u"=(?:\"([^\"]*)\"|([^,\\s]*))"_s);
    const auto m = re.match(header);
    return m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)) : QString();
}

// Whether a Digest Authorization header answers the stub's challenge for this method (RFC 7616,
// MD5, qop auth), computed here independently of the client.
bool digestStubValid(const QString &header, const QByteArray &method, const QString &user, const QString &password)
{
    if (!header.startsWith(u"Digest "_s))
        return false;
    auto md5 = [](const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex(); };
    const QByteArray ha1 = md5(user.toUtf8() + ':' + digestStubParam(header, u"realm"_s).toUtf8() + ':' + password.toUtf8());
    const QByteArray ha2 = md5(method + ':' + digestStubParam(header, u"uri"_s).toUtf8());
    const QByteArray expected = md5(ha1 + ':' + digestStubParam(header, u"nonce"_s).toUtf8() + ':'
                                    + digestStubParam(header, u"nc"_s).toUtf8() + ':' + digestStubParam(header, u"cnonce"_s).toUtf8()
                                    + ":auth:" + ha2);
    return digestStubParam(header, u"username"_s) == user && digestStubParam(header, u"nonce"_s) == u"n0nce-77"_s
           && digestStubParam(header, u"response"_s).toLatin1() == expected;
}

} // namespace

TEST_F(DrivesTest, DigestServerIsAnsweredAndItsFileRequestsCarryAValidDigest)
{
    // A WebDAV stand-in that only takes Digest (realm "dav", qop auth).
    sonvia::test::StubHttpServer digest;
    digest.otherwise([](const sonvia::test::StubRequest &r) {
        const QString auth = QString::fromUtf8(r.headers.value("authorization"));
        if (!digestStubValid(auth, r.method, kUser, kPass)) {
            sonvia::test::StubResponse a;
            a.status = 401;
            a.headers << qMakePair(QByteArray("WWW-Authenticate"),
                                   QByteArray("Digest realm=\"dav\", qop=\"auth\", nonce=\"n0nce-77\", algorithm=MD5"));
            return a;
        }
        if (r.method == "PROPFIND")
            return sonvia::test::StubResponse::text(
                "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/</D:href>"
                "<D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop>"
                "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response><D:response><D:href>/dav/a%20b.mp3</D:href>"
                "<D:propstat><D:prop><D:getcontentlength>9</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                "</D:propstat></D:response></D:multistatus>",
                207);
        return sonvia::test::StubResponse::text("ok");
    });
    WebdavEntity_c w = connectionTo(digest.url(u"/dav/"_s).toString());
    auto client = runTask(store->getClientByEntity(w, false));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->auth(), SnvWebdavClientView_i::Auth::Digest);
    const WebdavListing_c listing = runTask(client->readDir(u"/"_s));
    ASSERT_TRUE(listing.files);
    ASSERT_EQ(listing.files->size(), 1);
    EXPECT_EQ(listing.files->first().path, u"/a b.mp3"_s);
    // What the player sends for the file: a Digest value the server accepts for its request URI.
    const QString value = client->digestAuthorization(u"GET"_s, u"/a%20b.mp3"_s);
    EXPECT_TRUE(digestStubValid(value, "GET", kUser, kPass)) << value.toStdString();
    EXPECT_EQ(digestStubParam(value, u"uri"_s), u"/dav/a%20b.mp3"_s);
    // Every call counts a new nonce use.
    const QString next = client->digestAuthorization(u"GET"_s, u"/a%20b.mp3"_s);
    EXPECT_EQ(digestStubParam(next, u"nc"_s), u"00000002"_s);
}

// Listings whose size the server chooses: one over the cap is refused however it is sent (with a
// length, chunked, or ended by closing), without holding it; an href longer than any path is
// refused too; a listing under the cap reads.
TEST_F(DrivesTest, ListingsOverTheCapAreRefusedAndSaySo)
{
    const QByteArray entry = "<d:response><d:href>/dav/music/%1.mp3</d:href><d:propstat><d:prop><d:getcontentlength>9"
                             "</d:getcontentlength></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    auto listing = [&](int entries, const QByteArray &extra = {}) -> QByteArray {
        QByteArray xml = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">";
        for (int i = 0; i < entries; ++i)
            xml += QByteArray(entry).replace("%1", QByteArray::number(i));
        return xml + extra + "</d:multistatus>";
    };
    const int overCap = int(WebdavClient_c::maxListingBytes / entry.size()) + 100;
    const QByteArray big = listing(overCap);
    ASSERT_GT(big.size(), WebdavClient_c::maxListingBytes);
    const QByteArray longName = listing(3, "<d:response><d:href>/dav/music/" + QByteArray(1 << 20, 'n')
                                               + ".mp3</d:href></d:response>");
    struct Case
    {
        const char *what;
        QByteArray body;
        bool chunked = false, closeDelimited = false;
        bool files = false, tooLarge = false;
        QString errorPart;
    } const cases[] = {
        {"with a length", big, false, false, false, true, u"larger than"_s},
        {"chunked", big, true, false, false, true, u"larger than"_s},
        {"ended by closing", big, false, true, false, true, u"larger than"_s},
        {"an over-long href", longName, false, false, false, false, u"href longer than"_s},
        {"under the cap", listing(2000), false, false, true, false, QString()},
    };
    for (const Case &c : cases) {
        sonvia::test::StubHttpServer server;
        server.otherwise([&c](const sonvia::test::StubRequest &) {
            sonvia::test::StubResponse r;
            r.status = 207;
            r.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/xml"));
            r.body = c.body;
            r.chunked = c.chunked;
            r.closeDelimited = c.closeDelimited;
            return r;
        });
        WebdavClient_c client({.baseUrl = server.url(u"/dav/"_s).toString(), .user = {}, .password = {}, .selfSignedCertPEM = {}});
        const WebdavListing_c got = runTask(client.readDir(u"/music"_s));
        EXPECT_EQ(got.files.has_value(), c.files) << c.what;
        EXPECT_EQ(got.tooLarge, c.tooLarge) << c.what;
        EXPECT_TRUE(got.error.contains(c.errorPart)) << c.what << ": " << got.error.toStdString();
        if (c.files) {
            EXPECT_EQ(got.files->size(), 2000) << c.what;
        }
    }
    EXPECT_TRUE(WebdavClient_c::listingTooLargeText().contains(u"16 MB"_s));
}
