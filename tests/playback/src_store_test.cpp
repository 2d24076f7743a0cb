/*
 * Checks how SrcStore reads and writes its settings, chooses and guards its cache folders, decodes
 * text and clears what it has cached. The fixture puts an in-memory row table behind the
 * application hooks and behind the MyStore batch loader, so settings that a test places in
 * hooks.rows reach the store during initDo() and setters can be checked in the same table. Rows,
 * links and files that should affect start-up must therefore be in place before started() is
 * called. File checks work on paths under the temporary data directory, where the tests also plant
 * links and foreign folders.
 */
#include "core/my_store.h"
#include "core/system/app_hooks.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "playback/src_store.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <unistd.h>

#include <qcoro/qcorotask.h>
#include "support/memory_row_hooks.h"

using namespace Qt::StringLiterals;
using sonvia::test::TempDataDir;

namespace {

using MapRows = sonvia::test::MemoryRowHooks;

// Each test gets a fresh fixture, so rows and files do not carry over from one test to the next.
// Within one test several stores may be started on the same rows, as the bad-row test does.
class SrcStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guard = std::make_unique<AppHooksGuard_c>(&hooks);
        // Stands in for the database read: for each requested key it hands the stored text to that
        // entry's handler. A key without a row is skipped and its handler never runs, which is how
        // the defaults stay in place. The table is looked up at call time, so rows set after
        // SetUp() but before started() are seen.
        MyStore::installRowBatchLoader([this](const MyStoreRowBatch &batch) -> QCoro::Task<> {
            for (const auto &[key, entry] : batch) {
                if (!hooks.rows.contains(int(key)))
                    continue;
                MyStoreRow_c row{key, hooks.rows.value(int(key))};
                co_await entry.handle(&row);
            }
        });
    }
    void TearDown() override
    {
        // The loader captures this fixture, so it is replaced with an empty one before the fixture
        // goes away; otherwise a later load would use a dangling pointer.
        MyStore::installRowBatchLoader({});
        guard.reset();
    }
    // Blocks until initDo() has finished, so the returned store has read its rows and set up its
    // caches. Changing hooks.rows afterwards does not alter this store; a test that needs other
    // rows starts another one.
    std::unique_ptr<SrcStore> started()
    {
        auto s = std::make_unique<SrcStore>();
        QCoro::waitFor(s->initDo());
        return s;
    }

    // Members are destroyed in reverse order: the guard goes before the hooks it points to, and
    // the directory goes last.
    TempDataDir data;
    MapRows hooks;
    std::unique_ptr<AppHooksGuard_c> guard;
};

TEST_F(SrcStoreTest, DefaultsWithoutRows)
{
    auto s = started();
    EXPECT_TRUE(s->ready());
    EXPECT_EQ(s->getCacheBasePath(), SrcStore::getTempDirectory());
    EXPECT_TRUE(s->getCacheBasePath().startsWith(data.path()));
    // 4294967296 is 4 * 1024 * 1024 * 1024 bytes, past the range of a 32-bit integer, hence the LL
    // literal.
    EXPECT_EQ(s->mediaCacheLimitSize, 4294967296LL);
    EXPECT_EQ(s->isCleanWhenExit, CleanCacheType_e::No);
    EXPECT_TRUE(QFileInfo(s->audioFileCache().getCacheDirPath()).isDir());
    EXPECT_EQ(s->audioFileCache().getCacheDirPath(), data.filePath(u"home/.cache/sonvia/sonapp/audio"_s));
    const auto download = s->getDownloadBasePath();
    ASSERT_TRUE(download.has_value());
    EXPECT_EQ(*download, QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(u"sonvia"_s));
}

// The caches live in the user's cache folder, private to the user: each folder the program makes
// is 0700, and the temporary folder that every user shares is not used (a link planted there
// leads nowhere).
TEST_F(SrcStoreTest, CachesAreFoldersOfTheUsersOwn)
{
    const QString home = data.filePath(u"home"_s);
    ASSERT_TRUE(QDir().mkpath(data.filePath(u"tmp/sonapp"_s)));
    ASSERT_TRUE(QFile::link(home, data.filePath(u"tmp/sonapp/audio"_s)));
    ASSERT_TRUE(QDir().mkpath(data.filePath(u"home/.cache/sonvia/sonapp/image"_s)));
    // Qt spells permissions in hex, one digit each for owner, user, group and other. The image
    // folder starts out open to everyone, so the loop below also proves that an existing folder is
    // tightened, not just that new ones are made private.
    QFile::setPermissions(data.filePath(u"home/.cache/sonvia/sonapp/image"_s), QFileDevice::Permissions(0x7777));
    const QByteArray secret = "of the user";
    data.writeFile(u"home/private.txt"_s, secret);

    auto s = started();
    const QString base = data.filePath(u"home/.cache/sonvia"_s);
    EXPECT_EQ(s->getCacheBasePath(), base);
    for (const QString &folder : QStringList{base, base + u"/sonapp"_s, base + u"/sonapp/audio"_s, base + u"/sonapp/image"_s}) {
        SCOPED_TRACE(folder.toStdString());
        // The mask drops the owner digit and keeps user, group and other; 0x0700 then means full
        // access for the user and none for the other two.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    }
    EXPECT_EQ(s->imageFileCache().getCacheDirPath(), base + u"/sonapp/image"_s);
    // The path is composed from the id whether or not a file is there, so the next check is
    // needed: if the cache led through the planted link, private.txt from the home folder would
    // show up under this name.
    EXPECT_EQ(s->audioFileCache().getPathByLocalCacheId(u"private.txt"_s), base + u"/sonapp/audio/private.txt"_s);
    EXPECT_FALSE(QFileInfo::exists(base + u"/sonapp/audio/private.txt"_s));
    EXPECT_TRUE(s->getTempFileSavePath().startsWith(base + u"/sonapp/temp/"_s));
    EXPECT_EQ(QFileInfo(base + u"/sonapp/temp"_s).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    // The planted link is left as it was, and nothing was made through it.
    EXPECT_TRUE(QFileInfo(data.filePath(u"tmp/sonapp/audio"_s)).isSymLink());
    EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList{u"private.txt"_s});
}

// A cache folder that is a link, not a folder, or someone else's is refused and never used:
// nothing is cached in it or read from it, and the other cache goes on.
TEST_F(SrcStoreTest, ACacheFolderThatIsNotTheUsersOwnIsRefused)
{
    const QString base = data.filePath(u"home/.cache/sonvia"_s);
    const QString elsewhere = data.filePath(u"elsewhere"_s);
    const struct
    {
        const char *what;
        QString plant;        // a link to `elsewhere`, a file, or a folder given away
        char kind;            // 'l' link, 'f' file, 'o' owned by another user
        // Audio and image folders are siblings under sonapp. A bad audio folder costs only the
        // audio cache, while a bad base or sonapp folder lies above both and takes the image cache
        // with it.
        bool imageRefused;    // the image cache is refused too
    } cases[] = {
        {"the audio folder is a link", base + u"/sonapp/audio"_s, 'l', false},
        {"the program's cache folder is a link", base, 'l', true},
        {"a file stands for the audio folder", base + u"/sonapp/audio"_s, 'f', false},
        {"the shared part is another user's", base + u"/sonapp"_s, 'o', true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's plant. removeRecursively() unlinks a symbolic link instead of
        // following it, so the target is emptied separately on the next line and then filled
        // again.
        QDir(data.filePath(u"home/.cache"_s)).removeRecursively();
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(elsewhere + u"/11"_s));
        // The file sits at 11/audio_sq, the same id and key that are asked for below. A cache that
        // followed the link would find it and hand it out as a cached song, so the empty results
        // really test the refusal.
        data.writeFile(u"elsewhere/11/audio_sq"_s, "not a cache");
        // Makes just the parent, since the plant itself must not exist yet: QFile::link() fails
        // when the name is already taken.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.plant).path()));
        if (c.kind == 'l') {
            ASSERT_TRUE(QFile::link(elsewhere, c.plant));
        } else if (c.kind == 'f') {
            QFile f(c.plant);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            ASSERT_TRUE(QDir().mkpath(c.plant));
            // Without root the chown fails and this case is skipped without failing the test.
            if (::chown(QFile::encodeName(c.plant).constData(), 4711, 4711) != 0)
                continue; // only root gives a folder away
        }
        auto s = started();
        EXPECT_EQ(s->audioFileCache().getCacheDirPath(), QString());
        EXPECT_EQ(s->audioFileCache().getPathByLocalCacheId(u"11/audio_sq"_s), QString());
        const MySrc_c online = SongAudioSrcInfo_c::create(u"http://127.0.0.1:9/a.mp3"_s, MySrcType_e::UrlLink);
        EXPECT_FALSE(s->audioFileCache().getToCacheDirFile(11, online, u"audio_sq"_s).has_value());
        EXPECT_EQ(s->imageFileCache().getCacheDirPath().isEmpty(), c.imageRefused);
        // Clearing has to cope with a refused cache as well: it must finish without touching the
        // folder behind the link.
        QCoro::waitFor(s->clearCache(true));
        EXPECT_TRUE(QFileInfo::exists(elsewhere + u"/11/audio_sq"_s)) << "nothing is deleted through it";
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"11"_s});
        if (c.kind == 'o') {
            EXPECT_EQ(::chown(QFile::encodeName(c.plant).constData(), ::geteuid(), ::getegid()), 0);
        }
    }
}

TEST_F(SrcStoreTest, RowsAreReadAndBadRowsKeepDefaults)
{
    const QString custom = data.filePath(u"mycache"_s);
    // The rows hold text: 1220000 a JSON object with the base path, 1220003 the clean mode as a
    // number, and 1220004 the size limit in bytes.
    hooks.rows = {{1220000, u"{\"basePath\":\""_s + custom + u"\"}"_s}, {1220003, u"3"_s}, {1220004, u"1000"_s}};
    auto s = started();
    EXPECT_EQ(s->getCacheBasePath(), custom);
    EXPECT_TRUE(QFileInfo(custom + u"/sonapp/audio"_s).isDir());
    EXPECT_EQ(s->isCleanWhenExit, CleanCacheType_e::OnlyLongTimeNotUse);
    EXPECT_EQ(s->mediaCacheLimitSize, 1000);

    // Both ways for the mode to be bad: 4 is a number past the accepted 3, and x is no number at
    // all. The other two rows are bad in each round, and [1] is valid JSON but not an object, so
    // basePath stays unset.
    for (const QString &bad : {u"4"_s, u"x"_s}) {
        // Assigning the whole table also drops the good rows from above; a leftover base path
        // would hide a failed fallback.
        hooks.rows = {{1220003, bad}, {1220004, u"lots"_s}, {1220000, u"[1]"_s}};
        auto t = started();
        EXPECT_EQ(t->isCleanWhenExit, CleanCacheType_e::No);
        EXPECT_EQ(t->mediaCacheLimitSize, 4294967296LL);
        EXPECT_FALSE(t->cacheConfig.basePath.has_value());
    }
}

TEST_F(SrcStoreTest, SettersWriteRows)
{
    auto s = started();
    s->setIsCleanWhenExit(CleanCacheType_e::All);
    EXPECT_EQ(hooks.rows.value(1220003), u"2"_s);
    s->setMediaCacheLimitSize(123);
    EXPECT_EQ(hooks.rows.value(1220004), u"123"_s);
    // Setting the field alone writes nothing; the row appears when saveCacheConfig() is called,
    // unlike the two setters above, which write at once.
    s->cacheConfig.basePath = u"/x"_s;
    s->saveCacheConfig();
    EXPECT_EQ(hooks.rows.value(1220000), u"{\"basePath\":\"/x\"}"_s);
    s->saveDownloadConfig();
    // An unset base path is written as an explicit null, not left out of the object.
    EXPECT_EQ(hooks.rows.value(1220001), u"{\"basePath\":null}"_s);
}

TEST_F(SrcStoreTest, DecodesUtf8AndGbk)
{
    QStringEncoder gbk("GBK");
    const QByteArray gbkBytes = gbk.encode(u"中文歌词"_s);
    // Qt needs a build with ICU for GBK. Without it the encoder gives no bytes, and the test stops
    // here instead of comparing empty strings. The GBK bytes of this text are not valid UTF-8, so
    // the two encodings can be told apart.
    ASSERT_FALSE(gbkBytes.isEmpty());
    EXPECT_EQ(SrcStore::decodeToString(u"中文歌词"_s.toUtf8()), u"中文歌词"_s);
    EXPECT_EQ(SrcStore::decodeToString(gbkBytes), u"中文歌词"_s);
    EXPECT_EQ(SrcStore::decodeToString(QByteArray()), QString());

    const QString file = data.writeFile(u"lyric.lrc"_s, gbkBytes);
    EXPECT_EQ(SrcStore::readFileToString(file), u"中文歌词"_s);
    // A file that cannot be read gives no value, which keeps it distinct from an empty file's
    // empty string.
    EXPECT_FALSE(SrcStore::readFileToString(data.filePath(u"none.lrc"_s)).has_value());
}

TEST_F(SrcStoreTest, DefaultImagesAreCopiedAtStart)
{
    auto s = started();
    for (const QString &name : {u"write.png"_s, u"music_icon.png"_s}) {
        const QString path = QDir(SrcStore::getHideDirectory()).filePath(u"sonvia/assets/images/"_s + name);
        const QImage image(path);
        // Decoding the image catches an empty or cut-off copy, which a mere existence check would
        // let through.
        EXPECT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_GE(image.width(), 32) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(SrcStore::getAssetInDataDirFilePath()));
}

TEST_F(SrcStoreTest, StorageRootsAndFolders)
{
    const auto roots = SrcStore::getFilesDirectory(false);
    ASSERT_TRUE(roots.has_value());
    EXPECT_EQ(roots->first(), QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absolutePath());
    // A set drops duplicates, so equal sizes mean that no root is listed twice.
    EXPECT_EQ(QSet<QString>(roots->begin(), roots->end()).size(), roots->size());
    const auto toRoot = SrcStore::getFilesDirectory(true);
    ASSERT_TRUE(toRoot.has_value());
    EXPECT_TRUE(QDir(toRoot->first()).isRoot() || QStorageInfo(toRoot->first()).rootPath() == toRoot->first());
    // A downloads folder not made yet is still the first root, on its volume.
    const QString downloads = roots->first();
    // The folder is removed to compare the answers with those from when it existed: the first root
    // must keep its path and its volume. It is made again at the end of this part.
    ASSERT_TRUE(QDir(downloads).removeRecursively());
    const auto unmade = SrcStore::getFilesDirectory(false);
    ASSERT_TRUE(unmade.has_value());
    EXPECT_EQ(unmade->first(), downloads);
    const auto unmadeRoot = SrcStore::getFilesDirectory(true);
    ASSERT_TRUE(unmadeRoot.has_value());
    EXPECT_EQ(unmadeRoot->first(), toRoot->first());
    QDir().mkpath(downloads);

    EXPECT_TRUE(SrcStore::getHideDirectory().startsWith(data.path()));
    EXPECT_TRUE(QFileInfo(SrcStore::getHideDirectory()).isDir());
    EXPECT_TRUE(SrcStore::getSaveToPrivateDirectoryFilePath(u"w.png"_s).endsWith(u"/sonapp/w.png"_s));

    data.writeFile(u"size/a/1.bin"_s, QByteArray(100, 'a'));
    data.writeFile(u"size/2.bin"_s, QByteArray(23, 'b'));
    // 100 bytes in the subfolder plus 23 beside it make 123, so the sum descends into subfolders.
    // A missing folder counts as 0 and is no error.
    EXPECT_EQ(SrcStore::getDirSize(data.filePath(u"size"_s)), 123);
    EXPECT_EQ(SrcStore::getDirSize(data.filePath(u"nothing"_s)), 0);
}

TEST_F(SrcStoreTest, ClearingOneSourceAndCleanOnExit)
{
    SnvDataBase::initDataBaseSync(data.filePath(u"docs"_s));
    auto s = started();
    const MySrc_c online = SongAudioSrcInfo_c::create(u"https://example.org/q.mp3"_s, MySrcType_e::UrlLink);
    // The path is asked for before anything is cached, so the test can place a file exactly where
    // the cache expects one. writeFile() takes a path relative to the data directory, hence the
    // conversion below.
    const QString file = *s->audioFileCache().getToCacheDirFile(SnvFileCacheManager_c::localCacheIdOf(online), online, u"audio_sq"_s);
    data.writeFile(QDir(data.path()).relativeFilePath(file), "abc");
    EXPECT_TRUE(QCoro::waitFor(s->clearMediaSrcCache(online)));
    // The source's whole folder must go, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath()));

    data.writeFile(QDir(data.path()).relativeFilePath(file), "abc");
    // The mode defaults to No, so it has to be set to All before cleanWhenExit() for the audio
    // folder to be removed.
    s->setIsCleanWhenExit(CleanCacheType_e::All);
    const QString folder = s->audioFileCache().getCacheDirPath();
    QCoro::waitFor(s->cleanWhenExit());
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The database was opened through a static call and does not belong to the fixture, so it is
    // closed here explicitly.
    SnvDataBase::closeForTests();
}

} // namespace
