/*
 * Tests how a source becomes a numeric cache id, how an id becomes a path and a use record, and
 * how trims by size or age and full clears remove entries. The first tests call static functions;
 * the fixture's tests open a database, build a SrcStore on it and reach the cache manager through
 * the store. Asking for a cache path also writes the record for that id, so tests use that one
 * call to set up both and then read the row back through FileCacheDb_c.
 */
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "playback/file_cache_db.h"
#include "playback/file_cache_manager.h"
#include "playback/src_store.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;
using sonvia::test::TempDataDir;

namespace {

// The exact number pins the algorithm, so a change that merely stays in range still fails. Results
// lie between 1 and 2^30 - 1 (1073741823), and the empty string gives the lower bound, not 0.
TEST(StringHashCode, KnownValues)
{
    EXPECT_EQ(stringHashCode(u"abc"_s), 756227931);
    EXPECT_EQ(stringHashCode(QString()), 1);
    const int h = stringHashCode(u"0123456789abcdef0123456789abcdef"_s);
    EXPECT_GE(h, 1);
    EXPECT_LE(h, 1073741823);
}

TEST(StringHashCode, SameSourceSameFolderAndTypeMatters)
{
    // a and b are separate objects with equal text and type, so equal ids show that content
    // decides and not the instance. c differs only in type; with an equal id, two kinds of source
    // would share one cache folder.
    const MySrc_c a = SongAudioSrcInfo_c::create(u"https://example.org/a.mp3"_s, MySrcType_e::UrlLink);
    const MySrc_c b = SongAudioSrcInfo_c::create(u"https://example.org/a.mp3"_s, MySrcType_e::UrlLink);
    const MySrc_c c = SongAudioSrcInfo_c::create(u"https://example.org/a.mp3"_s, MySrcType_e::MyLink);
    EXPECT_EQ(SnvFileCacheManager_c::localCacheIdOf(a), SnvFileCacheManager_c::localCacheIdOf(b));
    EXPECT_NE(SnvFileCacheManager_c::localCacheIdOf(a), SnvFileCacheManager_c::localCacheIdOf(c));
}

// Entries of equal size: the trim deletes int((size - limit/2) / size * n) of them.
TEST(FileCacheTrim, BySizeDeletesTheComputedShare)
{
    const struct
    {
        int entries;
        qint64 entryBytes;
        qint64 limit;
        std::optional<int> deleted;
    } cases[] = {
        {100, 50, 4000, 60},   // 5000 bytes over a limit of 4000: (5000 - 2000) / 5000 * 100
        {100, 40, 4000, 50},   // exactly at the limit
        {100, 39, 4000, std::nullopt}, // below
        {0, 0, 4000, std::nullopt},    // no files
        {10, 10, 0, std::nullopt},     // no limit
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        for (int i = 0; i < c.entries; ++i) {
            const QString folder = dir.filePath(QString::number(i));
            QDir().mkpath(folder);
            QFile f(folder + u"/audio_sq"_s);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(c.entryBytes, 'x'));
        }
        // The trim starts once the total reaches the limit and aims at half of it: 100 entries of
        // 40 bytes make 4000, so (4000 - 2000) / 4000 * 100 = 50 go, while 39 bytes each make 3900
        // and nothing runs. A limit of 0 means no trimming, and "nothing ran" is reported as no
        // value, not as zero.
        const auto count = SnvFileCacheManager_c::cSubCacheByLimitSize(dir.path(), c.limit);
        EXPECT_EQ(count, c.deleted) << c.entries << " " << c.entryBytes;
        const int left = int(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
        EXPECT_EQ(left, c.entries - c.deleted.value_or(0));
    }
}

// Ten entries of 100 bytes against a limit of 2 give int((1000 - 1) / 1000 * 10) = 9 deletions,
// which leaves a single survivor. The third argument names the folders to spare; without it the
// survivor would depend on the order of deletion.
TEST(FileCacheTrim, BySizeNeverDeletesAnEntryBeingStreamed)
{
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        const QString folder = dir.filePath(QString::number(1000 + i));
        QDir().mkpath(folder);
        QFile f(folder + u"/audio_hq"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
        names << QString::number(1000 + i);
    }
    // Every entry but one may go; the streamed one stays.
    const auto count = SnvFileCacheManager_c::cSubCacheByLimitSize(dir.path(), 2, {u"1004"_s});
    ASSERT_TRUE(count.has_value());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"1004/audio_hq"_s)));
}

class FileCacheDbTest : public ::testing::Test
{
protected:
    // The database is opened first because the store's cache manager keeps its records there.
    // initDo is a coroutine, and waitFor runs an event loop until it finishes, so each test body
    // begins with a started store.
    void SetUp() override
    {
        SnvDataBase::initDataBaseSync(data.filePath(u"docs"_s));
        store = std::make_unique<SrcStore>();
        QCoro::waitFor(store->initDo());
    }
    // Reverse order of SetUp: the store goes first, so it does not outlive the database it works
    // on.
    void TearDown() override
    {
        store.reset();
        SnvDataBase::closeForTests();
    }
    SnvFileCacheManager_c &audio() { return store->audioFileCache(); }
    // Makes the parent folders first, because opening a QFile does not create them. The path comes
    // back absolute so that it can be compared directly with the paths the cache reports.
    QString writeFile(const QString &path, int bytes = 10)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'a'));
        return QFileInfo(path).absoluteFilePath();
    }

    TempDataDir data;
    std::unique_ptr<SrcStore> store;
};

TEST_F(FileCacheDbTest, CacheFileOfAnOnlineSourceRecordsAUse)
{
    const MySrc_c online = SongAudioSrcInfo_c::create(u"https://example.org/x.flac"_s, MySrcType_e::UrlLink);
    const int id = SnvFileCacheManager_c::localCacheIdOf(online);
    // Asking for the path is itself the use: the row appears with useNum 1 and a use time although
    // no file has been written yet.
    const auto file = audio().getToCacheDirFile(id, online, u"audio_sq"_s);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, QDir(store->getCacheBasePath()).filePath(u"sonapp/audio/"_s + QString::number(id) + u"/audio_sq"_s));
    const auto record = FileCacheDb_c::get(id);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->flag, 1);
    EXPECT_EQ(record->info.useNum, 1);
    EXPECT_TRUE(record->info.useTime.has_value());

    const MySrc_c local = SongAudioSrcInfo_c::create(u"/tmp/x.flac"_s, MySrcType_e::Local);
    EXPECT_FALSE(audio().getToCacheDirFile(5, local, u"audio_sq"_s).has_value());
}

// A cache id names an entry inside the cache folder; nothing else resolves, whatever the links.
TEST_F(FileCacheDbTest, CacheIdsResolveOnlyInsideTheCacheFolder)
{
    const QString folder = audio().getCacheDirPath();
    writeFile(folder + u"/21/audio_sq"_s);
    const QString secret = writeFile(data.filePath(u"secret.txt"_s));
    QDir().mkpath(data.filePath(u"outside"_s));
    // 22 and 23 lead out of the cache folder, to a file and to a folder, while 24 leads to its
    // neighbour 21. The text of these ids looks harmless in all three cases, so the link targets
    // have to be resolved too.
    ASSERT_TRUE(QFile::link(secret, folder + u"/22"_s));
    ASSERT_TRUE(QFile::link(data.filePath(u"outside"_s), folder + u"/23"_s));
    ASSERT_TRUE(QFile::link(folder + u"/21"_s, folder + u"/24"_s));

    const struct
    {
        QString id;
        QString want; // relative to the cache folder; "" for refused
    } cases[] = {
        {u"21"_s, u"21"_s},
        {u"21/audio_sq"_s, u"21/audio_sq"_s},
        {u"25"_s, u"25"_s},         // not made yet: its place
        {u"24/audio_sq"_s, u"24/audio_sq"_s}, // a link that stays inside
        {secret, QString()},
        {u"/etc/passwd"_s, QString()},
        {u"../../secret.txt"_s, QString()},
        {u"21/../../x"_s, QString()},
        {u"~/x"_s, QString()},
        {u"."_s, QString()},
        {QString(), QString()},
        {u"22"_s, QString()},       // a link to a file outside
        {u"23/x"_s, QString()},     // through a linked folder outside
    };
    for (const auto &c : cases) {
        // A refused id is compared with an empty string directly, since filePath of an empty name
        // would give the folder itself. For 24/audio_sq the wanted path keeps the link's name: the
        // target decides acceptance but does not replace the answer.
        const QString want = c.want.isEmpty() ? QString() : QDir(folder).filePath(c.want);
        EXPECT_EQ(audio().getPathByLocalCacheId(c.id), want) << c.id.toStdString();
    }
}

TEST_F(FileCacheDbTest, FileListsByRecordKind)
{
    // A LocalCacheId folder with a finished file and the companions of an unfinished one.
    const MySrc_c online = SongAudioSrcInfo_c::create(u"https://example.org/y.mp3"_s, MySrcType_e::UrlLink);
    const int id = SnvFileCacheManager_c::localCacheIdOf(online);
    const QString done = writeFile(*audio().getToCacheDirFile(id, online, u"audio_hq"_s));
    writeFile(QFileInfo(done).absolutePath() + u"/audio_sq.part"_s);
    writeFile(QFileInfo(done).absolutePath() + u"/audio_sq.metadata"_s);
    EXPECT_EQ(QCoro::waitFor(audio().getCacheFilelist(id)), QStringList{done});

    // Only companions: an empty list, not nothing.
    const MySrc_c other = SongAudioSrcInfo_c::create(u"https://example.org/z.mp3"_s, MySrcType_e::UrlLink);
    const int id2 = SnvFileCacheManager_c::localCacheIdOf(other);
    const QString part = writeFile(*audio().getToCacheDirFile(id2, other, u"audio_hq.part"_s));
    writeFile(QFileInfo(part).absolutePath() + u"/audio_hq.metadata"_s);
    // Callers must tell two results apart: an empty list means the entry is known but holds no
    // finished file, while no value means there is no usable record, as for id 123456 below.
    const auto onlyParts = QCoro::waitFor(audio().getCacheFilelist(id2));
    ASSERT_TRUE(onlyParts.has_value());
    EXPECT_TRUE(onlyParts->isEmpty());

    // A Local record points at a downloaded file; after the file goes it answers nothing.
    const QString downloaded = writeFile(data.filePath(u"music/song.mp3"_s));
    // The answer for id 77 comes from the path in its record, not from a cache folder. The file's
    // existence is checked when the list is asked for, so deleting it changes the result with the
    // row untouched.
    QCoro::waitFor(audio().addUse(77, SongAudioSrcInfo_c::create(downloaded, MySrcType_e::Local).toString()));
    EXPECT_EQ(QCoro::waitFor(audio().getCacheFilelist(77)), QStringList{downloaded});
    QFile::remove(downloaded);
    EXPECT_FALSE(QCoro::waitFor(audio().getCacheFilelist(77)).has_value());

    EXPECT_FALSE(QCoro::waitFor(audio().getCacheFilelist(123456)).has_value());
}

// A record that points at a local file or folder (a download, an upload's source) wins over the
// cache entry of the same id while that file exists; a cache use then only counts.
TEST_F(FileCacheDbTest, KeptRecordDataTable)
{
    // Both files are really written, while gone.mp3 below is only named, because the choice
    // depends on whether the stored path exists on disk.
    const QString file = writeFile(data.filePath(u"music/a-b.mp3"_s));
    const QString other = writeFile(data.filePath(u"music/c-d.mp3"_s));
    const QString folder = QFileInfo(file).absolutePath();
    const QString local = SongAudioSrcInfo_c::create(file, MySrcType_e::Local).toString();
    const QString otherLocal = SongAudioSrcInfo_c::create(other, MySrcType_e::Local).toString();
    const QString localCache = MySrc_c(folder, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCache)).toString();
    const QString gone = SongAudioSrcInfo_c::create(data.filePath(u"music/gone.mp3"_s), MySrcType_e::Local).toString();
    const QString cacheId = MySrc_c(u"42"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString();
    const QString cacheId2 = MySrc_c(u"43"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString();
    struct Case
    {
        const char *what;
        std::optional<QString> stored;
        QString incoming;
        QString kept;
    };
    const Case cases[] = {
        {"no record", std::nullopt, cacheId, cacheId},
        {"empty record", QString(), cacheId, cacheId},
        {"a download stays", local, cacheId, local},
        {"a linked folder stays", localCache, cacheId, localCache},
        {"a download whose file is gone", gone, cacheId, cacheId},
        {"a new download replaces the old one", local, otherLocal, otherLocal},
        {"a download replaces a cache entry", cacheId, local, local},
        {"a cache entry replaces a cache entry", cacheId, cacheId2, cacheId2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // In this table only an incoming cache id is turned away, and only by a stored path that
        // exists. An incoming download is accepted even while the old one is still on disk, so the
        // latest download is the one remembered.
        EXPECT_EQ(SnvFileCacheManager_c::keptRecordData(c.stored, c.incoming), c.kept);
    }
}

TEST_F(FileCacheDbTest, ACachingStreamKeepsTheRecordOfADownload)
{
    const MySrc_c online = SongAudioSrcInfo_c::create(u"https://example.org/dl.mp3"_s, MySrcType_e::UrlLink);
    const int id = SnvFileCacheManager_c::localCacheIdOf(online);
    const QString downloaded = writeFile(data.filePath(u"Downloads/music/dl-artist.mp3"_s));
    const QString localText = SongAudioSrcInfo_c::create(downloaded, MySrcType_e::Local).toString();
    // This is the first use and creates the row, so the stream request that follows brings useNum
    // to 2.
    QCoro::waitFor(audio().addUse(id, localText));

    // A caching stream of the same source records a use but leaves the record pointing at the file.
    ASSERT_TRUE(audio().getToCacheDirFile(id, online, u"audio_upper"_s).has_value());
    auto record = FileCacheDb_c::get(id);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->info.data, localText);
    EXPECT_EQ(record->info.useNum, 2);
    const auto files = QCoro::waitFor(audio().getCachedFiles(id));
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->files, QStringList{downloaded});
    EXPECT_TRUE(files->linkedFile);

    // Once the file is gone the cache entry takes over.
    QFile::remove(downloaded);
    // The same call now has another effect: the saved path no longer exists, so the row's data is
    // replaced by a LocalCacheId source without a separate repair step.
    ASSERT_TRUE(audio().getToCacheDirFile(id, online, u"audio_upper"_s).has_value());
    record = FileCacheDb_c::get(id);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(MySrc_c::fromString(record->info.data.value_or(QString()), std::make_shared<MySrcInfo_c>()).type(),
              MySrcType_e::LocalCacheId);
    writeFile(*audio().getToCacheDirFile(id, online, u"audio_upper"_s));
    const auto entry = QCoro::waitFor(audio().getCachedFiles(id));
    ASSERT_TRUE(entry.has_value());
    EXPECT_FALSE(entry->linkedFile);
}

// Emptying the cache drops the rows of cache entries but keeps a row that leads to a saved file
// outside it; a row of a file inside the cache folder or of a missing file goes.
TEST_F(FileCacheDbTest, ClearingTheCacheKeepsRowsOfFilesSavedElsewhere)
{
    const QString downloaded = writeFile(data.filePath(u"Downloads/music/kept.mp3"_s));
    // This record is of type Local, just like the kept one. Its place inside the cache folder
    // decides, since the clear removes the file it leads to.
    const QString inside = writeFile(QDir(audio().getCacheDirPath()).filePath(u"x/audio_upper"_s));
    const struct Case
    {
        qint64 id;
        QString data;
        bool kept;
    } cases[] = {
        {11, SongAudioSrcInfo_c::create(downloaded, MySrcType_e::Local).toString(), true},
        {12, SongAudioSrcInfo_c::create(inside, MySrcType_e::Local).toString(), false},
        {13, SongAudioSrcInfo_c::create(data.filePath(u"Downloads/music/gone.mp3"_s), MySrcType_e::Local).toString(), false},
        {14, MySrc_c(u"14"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString(), false},
    };
    for (const Case &c : cases) {
        FileCacheEntityDB r = FileCacheDb_c::syncGetDB(c.data, 1, c.id);
        FileCacheDb_c::set(r);
    }
    QCoro::waitFor(audio().clearCache());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        EXPECT_EQ(FileCacheDb_c::get(c.id).has_value(), c.kept);
    }
    EXPECT_TRUE(QFileInfo::exists(downloaded));
}

TEST_F(FileCacheDbTest, TrimByAgeRemovesOldEntriesButNeverLocalFiles)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Eight days in milliseconds (691200000), the unit of useTime, which is old enough for the age
    // trim.
    const qint64 old = now - 8LL * 24 * 3600 * 1000;
    auto put = [&](qint64 id, const QString &srcText, qint64 useTime) {
        FileCacheEntityDB r = FileCacheDb_c::syncGetDB(srcText, 1, id);
        r.info.useTime = useTime;
        FileCacheDb_c::set(r);
    };
    const QString oldFolder = writeFile(audio().getPathByLocalCacheId(u"11"_s) + u"/audio_sq"_s);
    const QString freshFolder = writeFile(audio().getPathByLocalCacheId(u"12"_s) + u"/audio_sq"_s);
    const QString localFile = writeFile(data.filePath(u"music/keep.mp3"_s));
    put(11, MySrc_c(u"11"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString(), old);
    put(12, MySrc_c(u"12"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString(), now);
    put(13, SongAudioSrcInfo_c::create(localFile, MySrcType_e::Local).toString(), old);

    QCoro::waitFor(store->autoClearCache());
    EXPECT_FALSE(QFileInfo::exists(oldFolder));
    EXPECT_TRUE(QFileInfo::exists(freshFolder));
    EXPECT_TRUE(QFileInfo::exists(localFile));
    EXPECT_FALSE(FileCacheDb_c::get(11).has_value());
    EXPECT_TRUE(FileCacheDb_c::get(12).has_value());
    // The old row of a local file is dropped while the file stays. clearCache differs here: it
    // keeps the row of an existing file saved outside the cache.
    EXPECT_FALSE(FileCacheDb_c::get(13).has_value());
}

TEST_F(FileCacheDbTest, ClearCacheEmptiesFolderAndRecords)
{
    const MySrc_c online = SongAudioSrcInfo_c::create(u"https://example.org/w.mp3"_s, MySrcType_e::UrlLink);
    const int id = SnvFileCacheManager_c::localCacheIdOf(online);
    writeFile(*audio().getToCacheDirFile(id, online, u"audio_sq"_s));
    const QString folder = audio().getCacheDirPath();
    QCoro::waitFor(store->clearCache(false));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QCoro::waitFor(audio().getCacheFilelist(id)).has_value());
    // The bound lies a second ahead of now, so a row written moments ago would still be found if
    // the clear had left it behind.
    EXPECT_TRUE(FileCacheDb_c::usedBefore(1, QDateTime::currentMSecsSinceEpoch() + 1000).isEmpty());
}

TEST_F(FileCacheDbTest, SizeTrimRunsOnAWorkerAndReportsBack)
{
    for (int i = 0; i < 10; ++i)
        writeFile(audio().getPathByLocalCacheId(QString::number(i)) + u"/audio_sq"_s, 100);
    std::optional<int> reported;
    bool done = false;
    // qWaitFor keeps processing events, so a callback posted to this thread can run during the
    // wait. done is set last, so reported is filled when the wait ends. The captures are
    // references to locals, which must still exist when it runs.
    audio().subCacheBySize(600, [&](std::optional<int> n) {
        reported = n;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_EQ(reported, 7); // (1000 - 300) / 1000 * 10
    // The disk must agree with the reported count: ten folders less seven leaves three, or 300
    // bytes, half the limit of 600.
    EXPECT_EQ(QDir(audio().getCacheDirPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
}

} // namespace
