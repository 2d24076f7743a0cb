// The music cloud's records, its calls on the maker's server stub (with the local copy in row
// 1500001) and the resolution of a stored file to its playback URL.
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "musiccloud/music_cloud_resolve.h"
#include "musiccloud/music_cloud_store.h"
#include "support/db_fixture.h"
#include "support/maker_stub_cloud.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Computes the id under which content is stored: the MD5 in hex, an underscore, the SHA-1 in hex.
// The same bytes therefore give the same id, which the tests use to predict what an upload or a
// lookup will name.
QString cloudTestId(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) + u'_'
           + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Writes one entry of a folder's file list. The song information goes in as a string holding JSON,
// not as a nested object, so a caller passes "null" as text for a file without any. Both icons are
// null and the file name is fixed.
QString cloudFileJson(const QString &id, qint64 size, const QString &infoText, qint64 lrcid)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"fileNameId"_s, id},
                                                       {u"size"_s, size},
                                                       {u"icon"_s, QJsonValue()},
                                                       {u"icon_96"_s, QJsonValue()},
                                                       {u"info"_s, infoText},
                                                       {u"lrcid"_s, lrcid},
                                                       {u"fileName"_s, u"song.mp3"_s}})
                                 .toJson(QJsonDocument::Compact));
}

// Collects toasts instead of showing them, so a test can check both that a message came and that
// none did.
class CloudToasts : public AppHooks_c
{
public:
    QStringList toasts;
    void showEasyToast(const QString &text) override { toasts << text; }
};

TEST(MusicCloudRecords, FileListsRowsAndSongs)
{
    MusicCloudEntity_c empty;
    // An empty text counts as an empty list, which is different from a text that can't be read:
    // that gives no list at all, as the next two folders show.
    ASSERT_TRUE(empty.parseContentFiles());
    EXPECT_TRUE(empty.parseContentFiles()->isEmpty());
    EXPECT_TRUE(musicCloudContentList(empty)->isEmpty());
    MusicCloudEntity_c notAList;
    // Valid JSON, but an object where an array is needed.
    notAList.files = u"{}"_s;
    EXPECT_FALSE(notAList.parseContentFiles());
    EXPECT_FALSE(musicCloudContentList(notAList));
    MusicCloudEntity_c broken;
    broken.files = u"[1,"_s;
    EXPECT_FALSE(broken.parseContentFiles());

    const QString idA = cloudTestId("a");
    const QString idB = cloudTestId("b");
    // 32 hex digits, the underscore and 40 hex digits make 73 characters.
    ASSERT_EQ(idA.size(), 73);
    MusicCloudEntity_c folder;
    folder.size = 10;
    // The second entry is the awkward one: its id has no underscore, its info is "null" and its
    // lyric id is 0.
    folder.files = u"["_s + cloudFileJson(idA, 10, u"{\"name\":\"Song A\",\"artist\":\"Ada\",\"duration\":2000}"_s, 1)
                   + u","_s + cloudFileJson(u"noUnderscore"_s, 5, u"null"_s, 0) + u"]"_s;
    const auto rows = musicCloudContentList(folder);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(MusicCloudListItem_c::kindText(rows->first().kind), u"MusicCloudListItemType_e.FileItem"_s);

    const SongEntity_c a = *rows->at(0).toSong();
    EXPECT_EQ(a.sid, 1000000);
    EXPECT_EQ(a.name, u"Song A"_s);
    EXPECT_EQ(a.artist, u"Ada"_s);
    // The lyric id becomes the lyric's source as text, so 1 gives "1", while the 0 of the second
    // file gives an empty source.
    EXPECT_EQ(a.lyric.src, u"1"_s);
    const auto *src = a.audio.first().infoAs<SongAudioSrcInfo_c>();
    EXPECT_EQ(a.audio.first().type(), MySrcType_e::MyId);
    EXPECT_EQ(a.audio.first().src, idA);
    // The hashes aren't stored on their own; they are cut from the id at its first underscore.
    EXPECT_EQ(src->hash_md5, idA.section(u'_', 0, 0));
    EXPECT_EQ(src->hash_sha1, idA.section(u'_', 1));
    EXPECT_EQ(src->duration, 2000);
    const SongEntity_c b = *rows->at(1).toSong();
    EXPECT_EQ(b.name, u"song.mp3"_s); // no info: named by the file
    EXPECT_TRUE(b.lyric.src.isEmpty());
    // Without an underscore the id can't be split, so the hash stays unset and isn't filled with a
    // wrong value.
    EXPECT_FALSE(b.audio.first().infoAs<SongAudioSrcInfo_c>()->hash_md5);

    // A new file goes first; saving writes it before every earlier file.
    MusicCloudFileEntity_c added;
    added.fileNameId = idB;
    added.size = 7;
    folder.prevFile(added);
    // Adding a file also raises the folder's size: 10 + 7 = 17. Callers must not add it a second
    // time.
    EXPECT_EQ(folder.size, 17);
    folder.saveContentFiles();
    // A second entity is given just the text, so the checks below see what was written and not a
    // list still held by the first.
    MusicCloudEntity_c reread;
    reread.files = folder.files;
    const auto files = reread.parseContentFiles();
    ASSERT_EQ(files->size(), 3);
    EXPECT_EQ(files->at(0).fileNameId, idB);
    EXPECT_EQ(files->at(1).fileNameId, idA);
    EXPECT_EQ(files->at(1).info->name, u"Song A"_s);
    EXPECT_EQ(files->at(1).lrcid, 1);
    EXPECT_EQ(files->at(1).fileName, u"song.mp3"_s);
    // With no sub-folders the text is the word "null", not an empty string.
    EXPECT_EQ(folder.saveContentDirs(), u"null"_s);

    // A folder text that does not decode gives the fall-back folder.
    const MusicCloudEntity_c fallback = MusicCloudEntity_c::fromJsonStr(u"not json"_s);
    // The id -1 marks the fall-back, so a caller can tell it from a real folder such as the root
    // with id 3.
    EXPECT_EQ(fallback.id, -1);
    EXPECT_EQ(fallback.size, 0);
}

// Runs the store against a stub server and a temporary database. The toast hooks and the store's
// client are global and hold raw pointers to members of this fixture, so TearDown has to clear
// both before the members are destroyed.
class MusicCloudCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppHooks_c::install(&toasts);
        installCloudRoutes(server, state);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        MusicCloudStore::to().serverClient = net.get();
        MusicCloudStore::to().cloudRootDir.reset();
        state.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
        // The folder counts as changed right now, so a local copy is current only if its sync time
        // isn't earlier.
        state.rootChangedSec = QDateTime::currentSecsSinceEpoch();
    }
    void TearDown() override
    {
        MusicCloudStore::to().serverClient = nullptr;
        AppHooks_c::install(nullptr);
    }

    // Writes the local copy straight into its database row with a chosen sync time, which lets a
    // test make the copy look newer or older than the server's folder.
    void putRow(const QString &text, qint64 syncMs)
    {
        SnvSetSingleOptions o;
        o.syncTime = syncMs;
        SnvDataBase::setSingleSync(SnvSingleValue(text), MusicCloudStore::rootDirRow, o);
    }
    // Gives nothing both when there is no row and when the row has no text.
    std::optional<QString> rowText()
    {
        const auto row = runTask(SnvDataBase::singletion->get(MusicCloudStore::rootDirRow));
        return row ? row->info.data : std::nullopt;
    }
    // Selects by path alone but returns the full target, so the query parameters can be checked.
    QStringList requestTargets(const QString &path)
    {
        QStringList out;
        for (const auto &r : server.requests())
            if (r.path == path)
                out << QString::fromLatin1(r.target);
        return out;
    }

    // Declared first and so destroyed last, after the client and the server.
    TempDatabase db;
    CloudToasts toasts;
    StubHttpServer server;
    MakerCloudState state;
    std::unique_ptr<SnvNetClient_c> net;
};

TEST_F(MusicCloudCalls, RootFolderLoadsFromTheServerAndFallsBackToTheLocalCopy)
{
    // No copy has been written yet, so the request carries no cache time, and the server's answer
    // is then kept in the row.
    const auto root = runTask(MusicCloudStore::to().cloud_netGetRootDir());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, u"root"_s);
    EXPECT_EQ(MusicCloudStore::to().cloudRootDir, root);
    EXPECT_TRUE(rowText()->contains(u"\"name\":\"root\""_s));
    EXPECT_FALSE(requestTargets(u"/api/cloud/rootDir/get"_s).first().contains(u"cache_time"_s));

    // The copy is current: 2304 answers from the row with the sync time in seconds.
    server.clearRequests();
    // Five seconds ahead, so the copy is newer than the folder's change even after the
    // milliseconds are cut off.
    const qint64 synced = QDateTime::currentMSecsSinceEpoch() + 5000;
    putRow(u"{\"id\":3,\"name\":\"kept copy\"}"_s, synced);
    const auto kept = runTask(MusicCloudStore::to().cloud_netGetRootDir());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, u"kept copy"_s);
    // The row keeps milliseconds and the request sends whole seconds: 1900000012345 would go out
    // as 1900000012.
    EXPECT_TRUE(requestTargets(u"/api/cloud/rootDir/get"_s).first().endsWith(u"cache_time="_s + QString::number(synced / 1000)));

    // A row synced at or before the floor is not offered.
    server.clearRequests();
    // Exactly the floor, the edge case: a copy has to be later than it for its time to be sent.
    putRow(u"{\"id\":3,\"name\":\"old\"}"_s, MusicCloudStore::cacheTimeFloorMs);
    runTask(MusicCloudStore::to().cloud_netGetRootDir());
    EXPECT_FALSE(requestTargets(u"/api/cloud/rootDir/get"_s).first().contains(u"cache_time"_s));

    // No answer (-1) uses the row; a refusal with the server's own code does not.
    putRow(u"{\"id\":3,\"name\":\"offline\"}"_s, synced);
    // The code -1 stands for no answer, so the offline copy is used, still with the newer sync
    // time.
    state.forceCode.insert(u"/api/cloud/rootDir/get"_s, -1);
    EXPECT_EQ(runTask(MusicCloudStore::to().cloud_netGetRootDir())->name, u"offline"_s);
    state.forceCode.insert(u"/api/cloud/rootDir/get"_s, 4011);
    EXPECT_FALSE(runTask(MusicCloudStore::to().cloud_netGetRootDir()));
    EXPECT_TRUE(toasts.toasts.contains(u"云盘根目录获取失败"_s));
    // The refused load returned nothing, yet the store's folder is the one from the call before.
    EXPECT_EQ(MusicCloudStore::to().cloudRootDir->name, u"offline"_s); // kept as it was
}

TEST_F(MusicCloudCalls, SaveRemoveAndAccount)
{
    auto folder = std::make_shared<MusicCloudEntity_c>();
    folder->id = 3;
    folder->name = u"root"_s;
    MusicCloudFileEntity_c f;
    f.fileNameId = cloudTestId("x");
    f.size = 1;
    folder->prevFile(f);
    EXPECT_TRUE(runTask(MusicCloudStore::to().cloud_netSetDir(folder)));
    ASSERT_EQ(state.dirSets.size(), 1);
    // The stub records form fields, so the numbers are compared as text.
    EXPECT_EQ(state.dirSets[0].value(u"id"_s), u"3"_s);
    EXPECT_EQ(state.dirSets[0].value(u"size"_s), u"1"_s);
    // The test never calls saveContentFiles, so cloud_netSetDir itself has to turn the added file
    // into the files text before sending.
    EXPECT_TRUE(state.dirSets[0].value(u"files"_s).contains(f.fileNameId));

    // Nothing to remove counts as success and sends no request.
    EXPECT_TRUE(runTask(MusicCloudStore::to().cloud_netRemoveFile({})));
    EXPECT_TRUE(state.removeBodies.isEmpty());
    EXPECT_TRUE(runTask(MusicCloudStore::to().cloud_netRemoveFile({u"A_1"_s, u"B_2"_s})));
    // Several files go as one body with the key repeated, in the order given.
    EXPECT_EQ(state.removeBodies, (QList<QByteArray>{"hash=A_1&hash=B_2"}));
    state.forceCode.insert(u"/api/cloud/file/remove"_s, 5000);
    EXPECT_FALSE(runTask(MusicCloudStore::to().cloud_netRemoveFile({u"A_1"_s})));
    EXPECT_TRUE(toasts.toasts.contains(u"删除失败"_s));

    state.useSize = 42;
    const auto vip = runTask(MusicCloudStore::to().cloud_getVipInfo());
    ASSERT_TRUE(vip);
    EXPECT_EQ(vip->use_size, 42);
    // The account is returned and also kept in the store, where the page's space line reads it.
    ASSERT_TRUE(MusicCloudStore::to().cloudUserInfo.has_value()) << "the store keeps what it answered";
    EXPECT_EQ(MusicCloudStore::to().cloudUserInfo->use_size, 42);
    EXPECT_EQ(MusicCloudStore::to().cloudUserInfo->has_size, state.hasSize);
}

TEST_F(MusicCloudCalls, UploadPutsNewContentAndSkipsStoredContent)
{
    // At 30 seconds per MiB, 10 MiB come to 300. Half a MiB would come to 15 but still gets 30, so
    // small uploads keep a usable time limit.
    EXPECT_EQ(MusicCloudStore::uploadTimeoutSeconds(10 * 1048576), 300);
    EXPECT_EQ(MusicCloudStore::uploadTimeoutSeconds(1048576 / 2), 30);
    // No source and no bytes: the upload fails before it contacts the server.
    EXPECT_FALSE(runTask(MusicCloudStore::to().cloud_netUpload(nullptr, {}, {}, {}, {}, {}, -1, {})));
    EXPECT_EQ(server.requests().size(), 0);

    const QByteArray bytes("song-bytes");
    SongInfoEntity_c info;
    info.name = u"Up"_s;
    const auto src = runTask(MusicCloudStore::to().cloud_netUpload(nullptr, bytes, {}, {}, QString(), info, -1, {}));
    ASSERT_TRUE(src);
    // The id can be computed in advance because it depends on the content alone, not on the song's
    // name.
    EXPECT_EQ(src->src, cloudTestId(bytes));
    EXPECT_EQ(src->type(), MySrcType_e::MyId);
    EXPECT_EQ(state.files.value(src->src), bytes);
    const QString target = requestTargets(u"/api/proxy/cloud/upload/geturl"_s).first();
    // An empty icon is sent as the word null, while a lyric id of -1 leaves its parameter out
    // altogether.
    EXPECT_TRUE(target.contains(u"icon=null"_s));
    EXPECT_FALSE(target.contains(u"lrcid"_s));

    // Stored already: 4013 gives the name without a PUT.
    server.clearRequests();
    // The same bytes again, this time with lyric id 5. The server is still asked for an upload
    // URL, and its answer that the content exists counts as success.
    const auto again = runTask(MusicCloudStore::to().cloud_netUpload(nullptr, bytes, {}, {}, QString(), info, 5, {}));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->src, cloudTestId(bytes));
    EXPECT_TRUE(requestTargets(u"/api/proxy/cloud/upload/geturl"_s).first().contains(u"lrcid=5"_s));
    for (const auto &r : server.requests())
        EXPECT_FALSE(r.path.startsWith(u"/put/"_s));
    // This covers the whole test, so the refused empty upload must be silent too; on failure the
    // collected toasts are printed.
    EXPECT_TRUE(toasts.toasts.isEmpty()) << toasts.toasts.join(u'|').toStdString();
}

TEST_F(MusicCloudCalls, ResolutionOfAStoredFile)
{
    // The id is computed from the very bytes stored, so the stub finds the file under it.
    const QString id = cloudTestId("stored");
    state.files.insert(id, "stored");
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::MyId);
    info->fileName = u"s.mp3"_s;
    state.urlT = 1900000000;
    const auto v = runTask(MusicCloudResolve_c::resolve(MySrc_c(id, info)));
    ASSERT_TRUE(v);
    // The deadline is the time in the server's answer plus 10800.
    EXPECT_EQ(v->deadline, 1900000000 + 10800);
    ASSERT_EQ(v->audio.size(), 1);
    EXPECT_TRUE(v->audio[0].src.contains(u"/cos/"_s + id));
    // The resolved audio keeps the file name of the source that was passed in.
    EXPECT_EQ(v->audio[0].infoAs<SongAudioSrcInfo_c>()->fileName, u"s.mp3"_s);
    state.urlT.reset();
    // Without a time in the answer the sum starts from 0, which leaves 10800 alone.
    EXPECT_EQ(runTask(MusicCloudResolve_c::resolve(MySrc_c(id, info)))->deadline, 10800);

    // Ids of another length are refused without a request; an unknown file has no URL.
    server.clearRequests();
    // One character short and, below, one too long: 72 and 74 where 73 are needed.
    EXPECT_FALSE(runTask(MusicCloudResolve_c::resolve(MySrc_c(id.left(72), info))));
    EXPECT_FALSE(runTask(MusicCloudResolve_c::resolve(MySrc_c(id + u'0', info))));
    EXPECT_EQ(server.requests().size(), 0);
    // This id has the right length, so the server is asked, and the refusal ends in a toast.
    EXPECT_FALSE(runTask(MusicCloudResolve_c::resolve(MySrc_c(cloudTestId("missing"), info))));
    EXPECT_TRUE(toasts.toasts.contains(u"读取文件失败"_s));
}

} // namespace
