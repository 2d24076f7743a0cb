// The database file, the managers and the settings rows, against a real SQLite file.

#include "db_fixture.h"

#include "data/snv_parse.h"
#include "core/logger.h"
#include "core/my_store.h"
#include "core/completer.h"
#include "core/pending_writes.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {
std::optional<QString> rowText(qint64 key)
{
    auto row = SnvDataBase::singletion->getSync(key);
    return row ? row->info.data : std::optional<QString>(u"<absent>"_s);
}
} // namespace

TEST_F(DbTest, ManagersGetSetRemoveClear)
{
    auto *m = SnvDataBase::plugins;
    EXPECT_FALSE(QCoro::waitFor(m->get(5)));
    PluginEntityDB a = PluginEntityDB::fromCreate(JsonNode_c::object({{u"tag"_s, 1}}), 1);
    PluginEntityDB c = PluginEntityDB::fromCreate(JsonNode_c::object({{u"tag"_s, 3}}), 3);
    EXPECT_EQ(QCoro::waitFor(m->sets({a, c})), (QList<qint64>{1, 3}));
    const auto three = QCoro::waitFor(m->gets({1, 2, 3}));
    ASSERT_EQ(three.size(), 3);
    EXPECT_TRUE(three[0]);
    EXPECT_FALSE(three[1]);
    EXPECT_EQ(three[2]->info.data, uR"({"tag":3})"_s);

    PluginEntityDB again = PluginEntityDB::fromCreate(JsonNode_c::object({{u"tag"_s, 9}}), 1);
    QCoro::waitFor(m->set(again));
    const auto all = QCoro::waitFor(m->findAll());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, 1);
    EXPECT_EQ(all[0].info.data, uR"({"tag":9})"_s);

    EXPECT_EQ(QCoro::waitFor(m->removes({7, 8})), 0);
    EXPECT_EQ(QCoro::waitFor(m->removes({1, 7})), 1);
    QCoro::waitFor(m->clear());
    QCoro::waitFor(m->clear());
    EXPECT_TRUE(m->findAllSync().isEmpty());
}

TEST_F(DbTest, BookkeepingIsStoredUnchanged)
{
    SingletionEntityDB row = SingletionEntityDB::fromCreate(std::nullopt, 1200000);
    row.info.addUseData();
    row.info.addUseData();
    row.info.createdTime = 1234;
    QCoro::waitFor(SnvDataBase::singletion->set(row));
    const auto back = SnvDataBase::singletion->getSync(1200000);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->info.useNum, 2);
    EXPECT_EQ(back->info.createdTime, 1234);
    EXPECT_FALSE(back->info.changeTime);
    EXPECT_FALSE(back->info.syncTime);
    EXPECT_FALSE(back->info.data);
    EXPECT_TRUE(back->info.isEmpty());
    EXPECT_EQ(MyEntityDBBase(1).toJson().toJsonText(),
              uR"({"createdTime":1,"changeTime":-1,"useTime":-1,"useNum":0,"syncTime":-1,"data":""})"_s);
    MyEntityDBBase b;
    b.updateData(u"x"_s, false, false, 99);
    EXPECT_FALSE(b.syncTime);
}

TEST_F(DbTest, SecondInitFailsAndClearEmptiesEverything)
{
    EXPECT_THROW(SnvDataBase::initDataBaseSync(docs), std::logic_error);
    SnvDataBase::setSingleSync(true, 1100012);
    QCoro::waitFor(SnvDataBase::plugins->set(PluginEntityDB::fromCreate(JsonNode_c::object(), 2)));
    QCoro::waitFor(SnvDataBase::historySong->set(HistorySongEntityDB()));
    QCoro::waitFor(SnvDataBase::clearDataBase());
    EXPECT_EQ(SnvDataBase::singletion->table().count(), 0);
    EXPECT_EQ(SnvDataBase::plugins->table().count(), 0);
    EXPECT_EQ(SnvDataBase::historySong->table().count(), 0);
    EXPECT_GT(SnvDataBase::sizeInBytes(), 0);
    EXPECT_TRUE(SnvDataBase::directoryPath().endsWith(u"sonvia/database/ondra"_s));
}

TEST(DbFolder, OlderFolderMovesOnceAndStaysWhenBothExist)
{
    sonvia::test::TempDataDir tmp;
    const QString docs = QDir(tmp.path()).filePath(u"home/Documents"_s);
    // First start with the older layout.
    SnvDataBase::initDataBaseSync(QDir(docs).filePath(u"scratch"_s));
    SnvDataBase::setSingleSync(u"kept"_s, 1200015);
    const QString made = SnvDataBase::directoryPath();
    SnvDataBase::closeForTests();
    QDir().mkpath(QDir(docs).filePath(u"database"_s));
    ASSERT_TRUE(QDir().rename(made, QDir(docs).filePath(u"database/ondra"_s)));

    SnvDataBase::initDataBaseSync(docs);
    EXPECT_EQ(SnvDataBase::directoryPath(), QDir(docs).filePath(u"sonvia/database/ondra"_s));
    EXPECT_FALSE(QFileInfo::exists(QDir(docs).filePath(u"database/ondra"_s)));
    EXPECT_EQ(rowText(1200015), u"kept"_s);
    SnvDataBase::closeForTests();

    // Both exist: the new one is used and the old one is left alone.
    QDir().mkpath(QDir(docs).filePath(u"database/ondra"_s));
    SnvDataBase::initDataBaseSync(docs);
    EXPECT_TRUE(QFileInfo::exists(QDir(docs).filePath(u"database/ondra"_s)));
    EXPECT_EQ(rowText(1200015), u"kept"_s);
    SnvDataBase::closeForTests();
}

TEST_F(DbTest, SetSingleWritesTextFormsAndDeletesAtDefault)
{
    const struct
    {
        SnvSingleValue value;
        SnvSingleValue def;
        std::optional<QString> stored; // nullopt: no row
    } cases[] = {
        {SnvSingleValue(1.0), SnvSingleValue(1.0), std::nullopt},
        {SnvSingleValue(0.8), SnvSingleValue(1.0), u"0.8"_s},
        {SnvSingleValue(0.0), SnvSingleValue(0), std::nullopt},       // 0.0 equals the default 0
        {SnvSingleValue(false), SnvSingleValue(true), u"false"_s},
        {SnvSingleValue(true), SnvSingleValue(true), std::nullopt},
        {SnvSingleValue(u""_s), SnvSingleValue(u""_s), std::nullopt},   // empty language text
        {SnvSingleValue(100), SnvSingleValue(), u"100"_s},
        {SnvSingleValue(2.0), SnvSingleValue(), u"2.0"_s},
        {SnvSingleValue(), SnvSingleValue(), std::nullopt},             // null deletes
        {SnvSingleValue(u"{\"a\":1}"_s), SnvSingleValue(), u"{\"a\":1}"_s},
    };
    for (const auto &c : cases) {
        SnvDataBase::setSingleSync(u"old"_s, 1130009);
        QCoro::waitFor(SnvDataBase::setSingle(c.value, 1130009, {.removeData = c.def}));
        const auto row = SnvDataBase::singletion->getSync(1130009);
        EXPECT_EQ(row.has_value(), c.stored.has_value()) << c.value.toText().toStdString();
        if (row && c.stored) {
            EXPECT_EQ(row->info.data, *c.stored);
        }
    }
    SnvDataBase::setSingleSync(5, 1200002);
    SnvDataBase::setSingleSync(6, 1200002, {.doRemove = true});
    EXPECT_FALSE(SnvDataBase::singletion->getSync(1200002));

    QCoro::waitFor(SnvDataBase::setSingle(u"[]"_s, 1100000, {.syncTime = 777}));
    EXPECT_EQ(SnvDataBase::singletion->getSync(1100000)->info.syncTime, 777);
    QCoro::waitFor(SnvDataBase::setSingle(u"[]"_s, 1100011));
    EXPECT_FALSE(SnvDataBase::singletion->getSync(1100011)->info.syncTime);
}

TEST_F(DbTest, BatchReadRunsHandlersInOrder)
{
    SnvDataBase::setSingleSync(u"12a"_s, 2);
    SnvDataBase::setSingleSync(u""_s, 4);
    SnvDataBase::setSingleSync(u"True"_s, 5);
    QStringList calls;
    QStringList logged;
    const int id = LogzqRoot_c::listen([&](const LogzqPlatformRecord_c &r) { logged << r.message; });
    SnvParseBatch batch{
        {1, SnvParseEntity_c([&](const SingletionEntityDB *row) { calls << (row ? u"1"_s : u"1:null"_s); }, false)},
        {3, SnvParseEntity_c([&](const SingletionEntityDB *) -> QCoro::Task<void> {
             calls << u"3"_s;
             co_return;
         })},
        {2, SnvParseEntity_c([&](const SingletionEntityDB *row) {
             calls << u"2"_s;
             bool failed = false;
             SnvParse_c::parseSingletionEntityDB_int(row, [&](qint64) { calls << u"set"_s; }, [&] { failed = true; });
             EXPECT_TRUE(failed);
             throw std::runtime_error("boom");
         })},
        {4, SnvParseEntity_c([&](const SingletionEntityDB *row) {
             calls << u"4"_s;
             EXPECT_FALSE(SnvParse_c::parseSingletionEntityDB_double(row, [](double) {}));
         })},
        {5, SnvParseEntity_c([&](const SingletionEntityDB *row) {
             calls << u"5"_s;
             SnvParse_c::parseSingletionEntityDB_bool(row, [&](bool) { calls << u"bool"_s; });
         })},
    };
    QCoro::waitFor(SnvParse_c::parseMultiSingletionEntityDB(batch));
    LogzqRoot_c::unlisten(id);
    EXPECT_EQ(calls, (QStringList{u"1:null"_s, u"2"_s, u"4"_s, u"5"_s}));
    ASSERT_EQ(logged.filter(u"parseMultiSingletionEntityDB"_s).size(), 1);
    EXPECT_TRUE(logged.filter(u"parseMultiSingletionEntityDB"_s).first().contains(u"boom"_s));
}

TEST(SnvParse, TypedReaders)
{
    SingletionEntityDB row = SingletionEntityDB::fromCreate(u"false"_s, 1);
    std::optional<bool> got;
    SnvParse_c::parseSingletionEntityDB_bool(&row, [&](bool b) { got = b; }, true);
    EXPECT_FALSE(got);
    SnvParse_c::parseSingletionEntityDB_bool(&row, [&](bool b) { got = b; }, false);
    EXPECT_EQ(got, false);

    row.info.data = u"20"_s;
    std::function<std::optional<MyAudioQuality_e>(qint64)> conv = &MyAudioQuality_c::toEnum;
    std::optional<MyAudioQuality_e> q;
    SnvParse_c::parseSingletionEntityDB_fromInt<MyAudioQuality_e>(&row, conv, [&](MyAudioQuality_e v) { q = v; });
    EXPECT_EQ(q, MyAudioQuality_e::HQ);
    row.info.data = u"21"_s;
    q.reset();
    SnvParse_c::parseSingletionEntityDB_fromInt<MyAudioQuality_e>(&row, conv, [&](MyAudioQuality_e v) { q = v; });
    EXPECT_FALSE(q);
    row.info.data = u"0.85"_s;
    EXPECT_EQ(SnvParse_c::parseSingletionEntityDB_double(&row, [](double d) { return d * 2; }), 1.7);
}

TEST_F(DbTest, SecretsGoToTheKeyring)
{
    WebdavEntity_c w;
    w.id = 12;
    w.name = u"nas"_s;
    w.username = u"alice"_s;
    w.passwd = u"s3cr}et\\"_s;
    QCoro::waitFor(SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(w, 12)));

    PlaylistEntity_c p;
    p.pid = 205;
    p.passwd = u"pw"_s;
    QCoro::waitFor(SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(p, 205, true)));
    QCoro::waitFor(SnvDataBase::setSingle(p.toJsonStr_noSong(), 1100002));

    // Nothing secret in the file's rows.
    for (const auto &raw : {SnvDataBase::webdav->table().get(12), SnvDataBase::playlist->table().get(205),
                            SnvDataBase::singletion->table().get(1100002)}) {
        ASSERT_TRUE(raw);
        EXPECT_FALSE(raw->info.data->contains(u"alice"_s));
        EXPECT_FALSE(raw->info.data->contains(u"s3cr"_s));
        EXPECT_FALSE(raw->info.data->contains(u"\"pw\""_s));
    }
    EXPECT_EQ(keyring->entries.value(u"webdav/12/passwd"_s), u"s3cr}et\\"_s);

    reopen();
    const auto wb = QCoro::waitFor(SnvDataBase::webdav->get(12));
    ASSERT_TRUE(wb && wb->data());
    EXPECT_EQ(wb->data()->username, u"alice"_s);
    EXPECT_EQ(wb->data()->passwd, u"s3cr}et\\"_s);
    EXPECT_EQ(wb->data()->name, u"nas"_s);
    const auto pb = QCoro::waitFor(SnvDataBase::playlist->get(205));
    EXPECT_EQ(pb->data()->passwd, u"pw"_s);
    const auto rows = QCoro::waitFor(SnvDataBase::singletion->gets({1100002}));
    EXPECT_EQ(PlaylistEntity_c::fromJsonStr(*rows[0]->info.data)->passwd, u"pw"_s);
}

// Secrets go with their rows: a removed or cleared row leaves nothing readable in the keyring.
class DbSecretsGoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        WebdavEntity_c w;
        w.id = 12;
        w.username = u"alice"_s;
        w.passwd = u"dav-pw"_s;
        QCoro::waitFor(SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(w, 12)));
        w.id = 13;
        w.passwd = u"other-pw"_s;
        QCoro::waitFor(SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(w, 13)));
        PlaylistEntity_c p;
        p.pid = 205;
        p.passwd = u"list-pw"_s;
        QCoro::waitFor(SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(p, 205, true)));
        QCoro::waitFor(SnvDataBase::setSingle(p.toJsonStr_noSong(), 1100002));
        for (const qint64 key : {1000000, 1000001, 1000003})
            QCoro::waitFor(SnvDataBase::setSingle(QString(u"{\"token\":\"t-"_s + QString::number(key) + u"\"}"_s), key));
        ASSERT_EQ(keyring->entries.size(), 9) << keyring->entries.keys().join(u' ').toStdString();
    }
    // The secret behind a stored row's reference as the program would read it.
    static QString readBack(const std::optional<QString> &ref) { return QCoro::waitFor(SnvSecretStore::restore(ref.value_or(QString()))); }
    static std::optional<QString> storedText(SnvTable &table, qint64 id)
    {
        const auto raw = table.get(id);
        return raw ? raw->info.data : std::nullopt;
    }
    static std::optional<QString> fieldRef(SnvTable &table, qint64 id, const QString &field)
    {
        const auto text = storedText(table, id);
        if (!text)
            return std::nullopt;
        return QJsonDocument::fromJson(text->toUtf8()).object().value(field).toString();
    }
};

TEST_F(DbSecretsGoTest, SignOutRowsTakeTheirSecretsAlong)
{
    const auto ref1 = storedText(SnvDataBase::singletion->table(), 1000001);
    const auto ref3 = storedText(SnvDataBase::singletion->table(), 1000003);
    ASSERT_EQ(readBack(ref1), u"{\"token\":\"t-1000001\"}"_s);
    // Sign-out removes the rows in one call; a settings-row delete of the default does the same.
    QCoro::waitFor(SnvDataBase::singletion->removes({1000001, 1000003, 1000002}));
    EXPECT_EQ(readBack(ref1), u""_s);
    EXPECT_EQ(readBack(ref3), u""_s);
    EXPECT_FALSE(keyring->entries.contains(u"setting/1000001"_s));
    EXPECT_FALSE(keyring->entries.contains(u"setting/1000003"_s));
    // The account row stays, and so does its secret.
    EXPECT_EQ(keyring->entries.value(u"setting/1000000"_s), u"{\"token\":\"t-1000000\"}"_s);

    const auto ref0 = storedText(SnvDataBase::singletion->table(), 1000000);
    SnvDataBase::setSingleSync(SnvSingleValue(), 1000000, {.doRemove = true});
    QCoreApplication::processEvents();
    EXPECT_EQ(readBack(ref0), u""_s);
}

TEST_F(DbSecretsGoTest, RemovedListOrConnectionTakesItsPasswordAlong)
{
    const auto listRef = fieldRef(SnvDataBase::playlist->table(), 205, u"passwd"_s);
    const auto userRef = fieldRef(SnvDataBase::webdav->table(), 12, u"username"_s);
    const auto davRef = fieldRef(SnvDataBase::webdav->table(), 12, u"passwd"_s);
    ASSERT_EQ(readBack(listRef), u"list-pw"_s);
    ASSERT_EQ(readBack(davRef), u"dav-pw"_s);

    QCoro::waitFor(SnvDataBase::playlist->removes({205}));
    QCoro::waitFor(SnvDataBase::webdav->removes({12}));
    EXPECT_EQ(readBack(listRef), u""_s);
    EXPECT_EQ(readBack(userRef), u""_s);
    EXPECT_EQ(readBack(davRef), u""_s);
    // Other rows keep theirs.
    EXPECT_EQ(QCoro::waitFor(SnvDataBase::webdav->get(13))->data()->passwd, u"other-pw"_s);
    EXPECT_EQ(keyring->entries.value(u"setting/1100002/passwd"_s), u"list-pw"_s);

    // A list whose password is taken away keeps no old password in the keyring.
    PlaylistEntity_c open;
    open.pid = 206;
    open.passwd = u"was-set"_s;
    QCoro::waitFor(SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(open, 206, true)));
    const auto oldRef = fieldRef(SnvDataBase::playlist->table(), 206, u"passwd"_s);
    open.passwd = QString();
    QCoro::waitFor(SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(open, 206, true)));
    EXPECT_EQ(readBack(oldRef), u""_s);
}

TEST_F(DbSecretsGoTest, ClearedDatabaseLeavesNoSecret)
{
    QCoro::waitFor(SnvDataBase::clearDataBase());
    EXPECT_TRUE(keyring->entries.isEmpty()) << keyring->entries.keys().join(u' ').toStdString();
}

TEST_F(DbSecretsGoTest, RunOnlySecretsGoToo)
{
    // Without a keyring the secret lives for the run only; removing its row ends that as well.
    keyring->failWrites = true;
    WebdavEntity_c w;
    w.id = 30;
    w.passwd = u"run-pw"_s;
    QCoro::waitFor(SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(w, 30)));
    const auto ref = fieldRef(SnvDataBase::webdav->table(), 30, u"passwd"_s);
    ASSERT_EQ(readBack(ref), u"run-pw"_s);
    QCoro::waitFor(SnvDataBase::webdav->removes({30}));
    EXPECT_EQ(readBack(ref), u""_s);
}

// The created server lists' row (a list of records) keeps each list's password in the keyring
// under the list's pid; lists without one and every other key stay as they are.
TEST_F(DbTest, CreatedListsRowKeepsEachPasswordInTheKeyring)
{
    const QString text = uR"([{"pid":1000001,"name":"a","passwd":"pw-one"},{"pid":1000002,"passwd":""},3,{"name":"b","passwd":"pw-three"}])"_s;
    QCoro::waitFor(SnvDataBase::setSingle(text, 1100011));
    const auto raw = SnvDataBase::singletion->table().get(1100011);
    ASSERT_TRUE(raw && raw->info.data);
    EXPECT_FALSE(raw->info.data->contains(u"pw-one"_s));
    EXPECT_FALSE(raw->info.data->contains(u"pw-three"_s));
    EXPECT_TRUE(raw->info.data->contains(uR"("name":"a")"_s));
    EXPECT_EQ(keyring->entries.value(u"setting/1100011/1000001/passwd"_s), u"pw-one"_s);
    EXPECT_EQ(keyring->entries.value(u"setting/1100011/3/passwd"_s), u"pw-three"_s); // by index without a pid
    reopen();
    const auto rows = QCoro::waitFor(SnvDataBase::singletion->gets({1100011}));
    ASSERT_TRUE(rows[0] && rows[0]->info.data);
    EXPECT_EQ(*rows[0]->info.data, text);
    // Forgetting the row's secrets empties the keyring of them.
    QCoro::waitFor(SnvSecretStore::forgetJsonFields(raw->info.data, {u"passwd"_s}));
    EXPECT_FALSE(keyring->entries.contains(u"setting/1100011/1000001/passwd"_s));
}

TEST_F(DbTest, UnavailableKeyringKeepsTheSecretForTheRunOnly)
{
    keyring->failWrites = true;
    QString notice;
    SnvSecretStore::onUnavailable = [&](const QString &m) { notice = m; };
    WebdavEntity_c w;
    w.id = 3;
    w.passwd = u"pw"_s;
    QCoro::waitFor(SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(w, 3)));
    SnvSecretStore::onUnavailable = nullptr;
    EXPECT_FALSE(notice.isEmpty());
    EXPECT_FALSE(SnvDataBase::webdav->table().get(3)->info.data->contains(u"\"pw\""_s));
    EXPECT_EQ(QCoro::waitFor(SnvDataBase::webdav->get(3))->data()->passwd, u"pw"_s);
    SnvSecretStore::resetForTests(); // a new run
    EXPECT_EQ(QCoro::waitFor(SnvDataBase::webdav->get(3))->data()->passwd, u""_s);
}

TEST_F(DbTest, PayloadRows)
{
    const SongEntity_c s(u"n"_s, u"a"_s, {SongAudioSrcInfo_c::create(u"/a"_s, MySrcType_e::Local)}, 1);
    const QString json = SongEntity_c::listToJson({s}).toJsonText();
    SongEntityDB fromText = SongEntityDB::fromCreate(110, std::nullopt, json, false, true);
    const auto *first = fromText.data();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, fromText.data());
    EXPECT_TRUE(fromText.info.syncTime);
    SongEntityDB fromList = SongEntityDB::fromCreate(205, QList<SongEntity_c>{s}, std::nullopt, true);
    EXPECT_EQ(fromList.info.data, json);
    EXPECT_TRUE(fromList.info.changeTime);

    EXPECT_FALSE(PlaylistEntityDB::fromCreate(PlaylistEntity_c(), 205, false, 99).info.syncTime);

    LyricSrcEntityDB bad = LyricSrcEntityDB::fromCreate(u"not json"_s, 4, 10);
    ASSERT_TRUE(bad.data());
    QCoro::waitFor(SnvDataBase::lyricSrc->set(bad));
    QCoro::waitFor(SnvDataBase::lyricSrc->set(LyricSrcEntityDB::fromCreate(u"{}"_s, 4, 20)));
    const auto back = SnvDataBase::lyricSrc->getSync(4);
    EXPECT_EQ(back->info.data, u"{}"_s);
    EXPECT_EQ(back->info.syncTime, 20);
    EXPECT_FALSE(LyricSrcEntityDB().data());

    SongEntityDB broken;
    broken.info.data = u"[{\"sid\":\"x\"}]"_s;
    EXPECT_FALSE(broken.data());
}

TEST_F(DbTest, StoresReadTheirRowsThroughTheInstalledLoader)
{
    ASSERT_TRUE(MyStore::hasRowBatchLoader());
    SnvDataBase::setSingleSync(u"3"_s, 1300005);
    QStringList seen;
    MyStoreRowBatch batch;
    batch.append({1300004, MyStoreRowEntry_c{[&](const MyStoreRow_c *row) -> QCoro::Task<> {
                      seen << (row ? u"row"_s : u"none"_s);
                      co_return;
                  },
                  false}});
    batch.append({1300005, MyStoreRowEntry_c{[&](const MyStoreRow_c *row) -> QCoro::Task<> {
                      seen << *row->data;
                      co_return;
                  }}});
    QCoro::waitFor(MyStore::loadRowBatch(batch));
    EXPECT_EQ(seen, (QStringList{u"none"_s, u"3"_s}));
}

TEST_F(DbTest, AccountRowsLiveInTheKeyring)
{
    QCoro::waitFor(SnvDataBase::setSingle(u"{\"uid\":5,\"token\":\"tok\"}"_s, 1000000));
    QCoro::waitFor(SnvDataBase::setSingle(u"renew-me"_s, 1000003));
    EXPECT_FALSE(SnvDataBase::singletion->table().get(1000000)->info.data->contains(u"tok"_s));
    EXPECT_FALSE(SnvDataBase::singletion->table().get(1000003)->info.data->contains(u"renew"_s));
    EXPECT_THROW(SnvDataBase::setSingleSync(u"x"_s, 1000003), std::logic_error);
    const auto rows = QCoro::waitFor(SnvDataBase::singletion->gets({1000000, 1000003}));
    EXPECT_EQ(rows[0]->info.data, u"{\"uid\":5,\"token\":\"tok\"}"_s);
    EXPECT_EQ(rows[1]->info.data, u"renew-me"_s);

    FileCacheEntityDB used(42, 1);
    used.info.useTime = 1000;
    FileCacheEntityDB fresh(43, 1);
    fresh.info.useTime = 5000;
    QCoro::waitFor(SnvDataBase::fileCache->sets({used, fresh, FileCacheEntityDB(44)}));
    const auto old = SnvDataBase::fileCache->selectSync(MyEntityDBBaseQueryFilter::useTimeLessThan(), {qint64(5000)});
    ASSERT_EQ(old.size(), 1);
    EXPECT_EQ(old[0].id, 42);
}

// A row whose secret waits on the keyring counts as a pending write until it is on disk, so the
// exit can wait for it.
TEST_F(DbTest, ASecretRowIsAPendingWriteUntilItIsStored)
{
    struct GatedKeyring : SnvMemorySecretBackend
    {
        Completerzq_c<bool> gate;
        QCoro::Task<bool> write(QString key, QString secret) override
        {
            co_await gate;
            co_return co_await SnvMemorySecretBackend::write(key, secret);
        }
    };
    auto gated = std::make_shared<GatedKeyring>();
    SnvSecretStore::setBackend(gated);
    QCoro::Task<qint64> write = SnvDataBase::setSingle(SnvSingleValue(u"refresh-1"_s), 1000003);
    EXPECT_GT(SnvPendingWrites_c::count(), 0);
    EXPECT_FALSE(SnvDataBase::singletion->table().get(1000003));
    gated->gate.complete(true);
    QCoro::waitFor(std::move(write));
    EXPECT_EQ(SnvPendingWrites_c::count(), 0);
    ASSERT_TRUE(SnvDataBase::singletion->table().get(1000003));
    EXPECT_EQ(gated->entries.size(), 1);
    SnvSecretStore::setBackend(keyring);
}
