/*
 * Checks which file or address the player really opens when a source's bytes may already be on
 * disk. The fixture puts a temporary database and a source store behind the player; tests seed
 * them with hash rows, cache files and use records, then either ask tryGetCacheSrc directly or go
 * through resetTo, doPlay and waitState. Remote songs come from a stub HTTP server, whose request
 * counts show whether an address was really contacted. Play errors show up in the fixture's hooks,
 * and the deletions that follow them are checked on disk, after a wait, because they come later
 * than the error report.
 */
#include "playback_fixture.h"

#include "core/detached_task.h"
#include "core/net/target_address.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/song_hash_entity.h"
#include "data/src_infos.h"
#include "playback/file_cache_db.h"
#include "playback/playback_events.h"
#include "playback/src_store.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using sonvia::test::StubHttpServer;
using sonvia::test::StubRequest;
using sonvia::test::TempDataDir;

namespace {

// Source look-ups before the network: same content by hash, the audio file cache, and remote
// addresses through the caching proxy.
class PlayerSourcesTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        // The order counts: the base fixture comes first, then the database and the store, and
        // start() last, so the player starts with both already in place.
        PlayerFixture::SetUp();
        SnvDataBase::initDataBaseSync(data.filePath(u"docs"_s));
        src = std::make_unique<SrcStore>();
        MyStore::put(src.get());
        QCoro::waitFor(src->initDo());
        start();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the store and the database still exist. MyStore was
        // given only a raw pointer, so it must forget the store before src destroys it; the
        // database closes last.
        PlayerFixture::TearDown();
        MyStore::forget<SrcStore>();
        src.reset();
        SnvDataBase::closeForTests();
    }
    // Describes a song by its content: the path may name a file that does not exist, since the
    // look-up can go by either hash. The duration of 2000 equals the one addHashRow writes, so
    // song and row never differ in length.
    MySrc_c withHashes(const QString &path, MySrcType_e type, const QString &md5, const QString &sha1)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(type);
        info->hash_md5 = md5;
        info->hash_sha1 = sha1;
        info->duration = 2000;
        return MySrc_c(path, info);
    }
    // Rows are written one at a time in the order of the calls, which the test of the later row
    // relies on.
    void addHashRow(const QString &md5, const QString &sha1, const QString &path)
    {
        SongHashEntityDB row = SongHashEntityDB::fromCreate(2000, md5, sha1, QString(), path, 10);
        SnvDataBase::songHash->setSync(row);
    }

    TempDataDir data;
    std::unique_ptr<SrcStore> src;
};

TEST_F(PlayerSourcesTest, MissingFileIsFoundByHashLaterRowWins)
{
    const QString first = makeSong(u"first.mp3"_s, 2.0);
    const QString second = makeSong(u"second.mp3"_s, 2.0);
    // The song below asks for md5 AAAA and sha1 bbbb1111. The first row matches by md5 once it is
    // lowered, the second by sha1, the third by md5 again. The third is the latest but gone.mp3
    // was never made, so second.mp3 wins over first.mp3.
    addHashRow(u"aaaa"_s, u"x1"_s, first);
    addHashRow(u"bbbb"_s, u"bbbb1111"_s, second);
    addHashRow(u"aaaa"_s, u"zz"_s, dir.filePath(u"gone.mp3"_s)); // its file is missing: skipped

    // Either hash counts, compared in lower case.
    const MySrc_c song = withHashes(dir.filePath(u"moved.mp3"_s), MySrcType_e::Local, u"AAAA"_s, u"bbbb1111"_s);
    const auto found = QCoro::waitFor(player->tryGetCacheSrc(song));
    EXPECT_TRUE(found.lookedUp);
    ASSERT_TRUE(found.audio.has_value());
    EXPECT_EQ(found.audio->src, second);
    EXPECT_EQ(found.audio->type(), MySrcType_e::Local);
    // The full opening path must make the same choice as the direct query above.
    ASSERT_TRUE(resetTo({song}));
    EXPECT_EQ(player->playAudioSrc->src, second);

    // An existing local file plays unchanged, without a look-up.
    const auto direct = QCoro::waitFor(player->tryGetCacheSrc(localSrc(first)));
    EXPECT_FALSE(direct.lookedUp);
}

TEST_F(PlayerSourcesTest, MyIdSourceSplitsItsHashes)
{
    const QString file = makeSong(u"id.mp3"_s, 1.0);
    addHashRow(u"cafe"_s, u"f00d"_s, file);
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::MyId);
    // The id carries the hashes itself: CAFE_F00D splits at the underscore and matches cafe and
    // f00d of the row in lower case. The test puts no hash on info, so a hit can come only from
    // the id.
    const auto byParts = QCoro::waitFor(player->tryGetCacheSrc(MySrc_c(u"CAFE_F00D"_s, info)));
    ASSERT_TRUE(byParts.audio.has_value());
    EXPECT_EQ(byParts.audio->src, file);
    // Three parts give no hashes: the source itself comes back.
    const auto three = QCoro::waitFor(player->tryGetCacheSrc(MySrc_c(u"cafe_f00d_x"_s, info->copyWith())));
    EXPECT_EQ(three.audio->src, u"cafe_f00d_x"_s);
}

TEST_F(PlayerSourcesTest, CachedFileOfAnOnlineSourcePlays)
{
    // The test serves nothing at this address, so playback has to come from the cached file.
    const MySrc_c online = SongAudioSrcInfo_c::create(u"http://127.0.0.1:9/never.mp3"_s, MySrcType_e::UrlLink);
    const int id = SnvFileCacheManager_c::localCacheIdOf(online);
    const QString cached = *src->audioFileCache().getToCacheDirFile(id, online, u"audio_sq"_s);
    // The folder of the cache entry has to be made first, because QFile::copy does not create
    // missing folders.
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile::copy(makeSong(u"c.mp3"_s, 2.0), cached);
    // The use record holds the id as a LocalCacheId source, not a path. The player still has to
    // end up with a LocalCache source that names the file itself.
    QCoro::waitFor(src->audioFileCache().addUse(id, MySrc_c(QString::number(id), std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString()));

    ASSERT_TRUE(resetTo({online}));
    EXPECT_EQ(player->playAudioSrc->type(), MySrcType_e::LocalCache);
    EXPECT_EQ(player->playAudioSrc->src, cached);
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    // The whole file is on disk, so the progress is full with nothing left to fetch.
    EXPECT_EQ(player->cacheProgress.value(), 1.0);
}

TEST_F(PlayerSourcesTest, BrokenCachedFileIsDiscardedAfterItsError)
{
    const MySrc_c online = SongAudioSrcInfo_c::create(u"http://127.0.0.1:9/broken.mp3"_s, MySrcType_e::UrlLink);
    const int id = SnvFileCacheManager_c::localCacheIdOf(online);
    const QString cached = *src->audioFileCache().getToCacheDirFile(id, online, u"audio_sq"_s);
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile f(cached);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes are no audio, but the file exists: the player chooses it when the source is set,
    // and the failure comes only when the engine tries to play it.
    f.write(QByteArray(4000, 'x'));
    f.close();
    QCoro::waitFor(src->audioFileCache().addUse(id, MySrc_c(QString::number(id), std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString()));

    ASSERT_TRUE(resetTo({online}));
    EXPECT_EQ(player->playAudioSrc->type(), MySrcType_e::LocalCache);
    player->doPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.nextAfterError == 1; }, 5000));
    // The file goes some time after the error was reported, so its removal gets a wait of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(cached); }, 3000));
}

// The error policy makes the next song current at once (the playlist store resets its source
// while the policy's notification runs): the discard deletes the failed song's cache file, never
// the file the next song has just chosen.
TEST_F(PlayerSourcesTest, AFailedSongDiscardsOnlyItsOwnCacheFile)
{
    // Writes bytes as the cached file of url and returns the source with the file's path. No use
    // record is added here: the file in its place is enough for it to be chosen. EXPECT_TRUE is
    // used because ASSERT_TRUE cannot stand in a function that returns a value, and the destructor
    // of f closes the file before the caller goes on.
    auto cacheOf = [&](const QString &url, const QByteArray &bytes) {
        const MySrc_c online = SongAudioSrcInfo_c::create(url, MySrcType_e::UrlLink);
        const int id = SnvFileCacheManager_c::localCacheIdOf(online);
        const QString cached = *src->audioFileCache().getToCacheDirFile(id, online, u"audio_upper"_s);
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QFile f(cached);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return std::pair{online, cached};
    };
    QFile good(makeSong(u"next.mp3"_s, 2.0));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const auto [broken, brokenFile] = cacheOf(u"http://127.0.0.1:9/broken.mp3"_s, QByteArray(4000, 'x'));
    const auto [next, nextFile] = cacheOf(u"http://127.0.0.1:9/next.mp3"_s, good.readAll());

    StreamzqSubscriptions_c subs;
    // Plays the part of the playlist store: an error of song 1 makes song 2 current inside the
    // notification itself. The id changes before the reset starts, so the check on it lets the
    // switch happen just once. The reset is detached, not awaited, as the callback must return to
    // the policy; next is captured as a copy for it.
    subs << SnvPlaybackEvents_c::mustToNextSong().watch(
        [&, next = next](const bool &afterError) {
            if (!afterError || hooks.songId != 1)
                return;
            hooks.songId = 2;
            snvDetach(player->resetSource(2, {next}, QString(), QString(), std::nullopt, u"next"_s, {},
                                          MyAudioQuality_e::Upper),
                      "test.next");
        },
        false);
    ASSERT_TRUE(resetTo({broken}, 1));
    ASSERT_EQ(player->playAudioSrc->src, brokenFile);
    player->doPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.nextAfterError == 1; }, 5000));
    // From here on the current source is nextFile, so a discard that read the current source now,
    // instead of the failed one, would hit the wrong file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->playAudioSrc && player->playAudioSrc->src == nextFile; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(brokenFile); }, 3000));
    // A wrong deletion would come late, so the test gives it time before it looks for nextFile.
    QTest::qWait(300);
    EXPECT_TRUE(QFileInfo::exists(nextFile));
    player->doPlay();
    EXPECT_TRUE(waitState(SnvPlayState_e::Play));
    EXPECT_EQ(hooks.nextAfterError, 1);
}

// A downloaded file is recorded under its online source's id: the player finds it there, whatever
// its name, as a local file (never a cache file a play error could discard).
TEST_F(PlayerSourcesTest, ADownloadedFileIsFoundThroughItsRecord)
{
    const MySrc_c online = SongAudioSrcInfo_c::create(u"http://127.0.0.1:9/gone.mp3"_s, MySrcType_e::UrlLink);
    const int id = SnvFileCacheManager_c::localCacheIdOf(online);
    const QString saved = makeSong(u"Song-Artist.mp3"_s, 2.0);
    // This record names a Local source by its path, where the record of a cache file holds a
    // LocalCacheId. That difference decides the type the player gets back.
    QCoro::waitFor(src->audioFileCache().addUse(id, SongAudioSrcInfo_c::create(saved, MySrcType_e::Local).toString()));
    // A caching stream of the source leaves the record alone.
    ASSERT_TRUE(src->audioFileCache().getToCacheDirFile(id, online, u"audio_upper"_s).has_value());

    const auto found = QCoro::waitFor(player->tryGetCacheSrc(online));
    ASSERT_TRUE(found.audio.has_value());
    EXPECT_EQ(found.audio->src, QFileInfo(saved).absoluteFilePath());
    EXPECT_EQ(found.audio->type(), MySrcType_e::Local);
    ASSERT_TRUE(resetTo({online}));
    player->doPlay();
    EXPECT_TRUE(waitState(SnvPlayState_e::Play));
}

// A LocalCache source from outside (a server list, a peer, a link) names any path: after its
// play error only files inside the audio cache folder are deleted.
TEST_F(PlayerSourcesTest, PlayErrorNeverDeletesFilesOutsideTheCache)
{
    const QString outside = data.filePath(u"music/keep.mp3"_s);
    QDir().mkpath(QFileInfo(outside).absolutePath());
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4000, 'x'));
    f.close();
    const QString cacheDir = src->audioFileCache().getCacheDirPath();
    QDir().mkpath(cacheDir + u"/77"_s);
    const QString link = cacheDir + u"/77/audio_sq"_s;
    // The link sits where a cache file would, so its path is inside the cache folder as text while
    // its target is outside.
    ASSERT_TRUE(QFile::link(outside, link));

    // Through the cache folder and out again by "..".
    const QString paths[] = {outside, cacheDir + u'/' + QDir(cacheDir).relativeFilePath(outside), link};
    // Each path gets a song id of its own, and hooks.songId moves along with it, so that every
    // error belongs to the current song. The hook's count is never reset: it has to reach 1, 2 and
    // 3 in turn.
    qint64 sid = 40;
    int errors = 0;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        hooks.songId = ++sid;
        const MySrc_c foreign(path, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::LocalCache));
        ASSERT_TRUE(resetTo({foreign}, sid));
        ASSERT_EQ(player->playAudioSrc->type(), MySrcType_e::LocalCache);
        player->doPlay();
        ++errors;
        ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.nextAfterError == errors; }, 5000));
        // The deletion would follow the error report, so checking at once could pass too early.
        QTest::qWait(300);
        EXPECT_TRUE(QFileInfo::exists(outside));
    }
    // The link itself stays too; isSymLink looks at the link, not at its target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(PlayerSourcesTest, RemoteSourcePlaysThroughTheCachingProxy)
{
    QFile f(makeSong(u"remote.mp3"_s, 2.0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer server;
    server.on(u"/music/remote.mp3"_s, [bytes](const StubRequest &r) { return sonvia::test::serveBytes(r, bytes, "audio/mpeg"); });

    const MySrc_c online = SongAudioSrcInfo_c::create(server.url(u"/music/remote.mp3"_s).toString(), MySrcType_e::UrlLink);
    ASSERT_TRUE(resetTo({online}));
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    // One playback may take several requests, so only a lower bound is fixed.
    EXPECT_GE(server.requestCount(u"/music/remote.mp3"_s), 1);
    // The stream writes into the source's folder of the audio cache, which the size trim spares.
    const QString entry = QString::number(SnvFileCacheManager_c::localCacheIdOf(online));
    EXPECT_TRUE(QFileInfo(src->audioFileCache().getPathByLocalCacheId(entry)).isDir());
    EXPECT_TRUE(src->streamingEntries().contains(entry));
    // One id ties the three together: as text it names the cache folder and the streaming entry,
    // as a number it is the key of the database row.
    EXPECT_TRUE(FileCacheDb_c::get(entry.toLongLong()).has_value());
}

// A source that gets no caching stream is opened by the engine itself, which resolves its host
// again: that is refused for a host a LAN peer's song named, and kept for any other.
TEST_F(PlayerSourcesTest, ALinkWithoutACachingStreamIsOpenedDirectlyUnlessAPeerNamedItsHost)
{
    QFile f(makeSong(u"direct.mp3"_s, 2.0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer own;
    // The peer's server has its own loopback address because the refusal goes by host.
    StubHttpServer peers(u"127.0.0.5"_s);
    for (StubHttpServer *s : {&own, &peers})
        s->on(u"/direct.mp3"_s, [bytes](const StubRequest &r) { return sonvia::test::serveBytes(r, bytes, "audio/mpeg"); });
    const QUrl peerUrl = peers.url(u"/direct.mp3"_s);
    // The mark has to be set before the source is opened, since the opening is what it refuses.
    SnvTargetAddress_c::markChosenElsewhere(peerUrl);

    // A source of unknown kind never gets cache files.
    const MySrc_c mine = SongAudioSrcInfo_c::create(own.url(u"/direct.mp3"_s).toString(), MySrcType_e::Undefined);
    ASSERT_TRUE(resetTo({mine}));
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    EXPECT_GE(own.requestCount(u"/direct.mp3"_s), 1);

    const MySrc_c named = SongAudioSrcInfo_c::create(peerUrl.toString(), MySrcType_e::Undefined);
    // The refusal shows at the opening already; the wait after it makes sure that no late request
    // reaches the server either.
    EXPECT_FALSE(resetTo({named}, 2));
    QTest::qWait(500);
    EXPECT_EQ(peers.requestCount(u"/direct.mp3"_s), 0);
}

// New cache files are named for the preferred audio quality the library answers.
TEST_F(PlayerSourcesTest, CacheFileIsNamedForThePreferredQuality)
{
    QFile f(makeSong(u"sq.mp3"_s, 2.0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer server;
    server.on(u"/music/sq.mp3"_s, [bytes](const StubRequest &r) { return sonvia::test::serveBytes(r, bytes, "audio/mpeg"); });
    // The template argument is a function type: a provider that takes nothing and returns a
    // QString. The guard lives to the end of the test, so the answer holds while the stream is
    // opened and cached.
    SnvProviderGuard_c<QString()> sq(PlaybackAsks::preferredAudioQuality, [] { return u"sq"_s; });

    const MySrc_c online = SongAudioSrcInfo_c::create(server.url(u"/music/sq.mp3"_s).toString(), MySrcType_e::UrlLink);
    ASSERT_TRUE(resetTo({online}));
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    const QDir entry(src->audioFileCache().getPathByLocalCacheId(QString::number(SnvFileCacheManager_c::localCacheIdOf(online))));
    // The file gets this name only some time after playback has begun, so the test polls; a
    // failure prints what the folder holds instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry.exists(u"audio_sq"_s); }, 8000)) << entry.entryList().join(u' ').toStdString();
    // Comparing the beginning admits companion files that add to the name, while a file named for
    // another quality fails.
    for (const QString &name : entry.entryList(QDir::Files))
        EXPECT_TRUE(name.startsWith(u"audio_sq"_s)) << name.toStdString();
}

} // namespace
