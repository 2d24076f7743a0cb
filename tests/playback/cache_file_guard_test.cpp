// Which files a play error may delete: regular files inside the audio cache folder only.
#include "playback/cache_file_guard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void guardWrite(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(CacheFileGuard, OnlyRegularFilesInsideTheCacheFolder)
{
    QTemporaryDir dir;
    const QString cache = dir.filePath(u"cache/sonapp/audio"_s);
    guardWrite(cache + u"/11/audio_sq"_s);
    guardWrite(cache + u"/audio_top"_s);
    guardWrite(dir.filePath(u"home/music/song.mp3"_s));
    guardWrite(dir.filePath(u"cache/sonapp/audio2/11/audio_sq"_s));
    guardWrite(dir.filePath(u"cache/sonapp/image/a.jpg"_s));
    ASSERT_TRUE(QDir().mkpath(cache + u"/12"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"home/music/song.mp3"_s), cache + u"/12/audio_sq"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"home/music"_s), cache + u"/13"_s));
    // A cache folder reached through a link of its own still counts as the cache.
    ASSERT_TRUE(QFile::link(dir.filePath(u"cache"_s), dir.filePath(u"cachelink"_s)));

    struct Case
    {
        QString path;
        bool deletable;
    };
    const Case cases[] = {
        {cache + u"/11/audio_sq"_s, true},
        {cache + u"/audio_top"_s, true},
        {dir.filePath(u"cachelink/sonapp/audio/11/audio_sq"_s), true},
        {dir.filePath(u"home/music/song.mp3"_s), false},                    // outside
        {cache + u"/../../../home/music/song.mp3"_s, false},                 // traversal out
        {cache + u"/11/../11/audio_sq"_s, false},                            // any ".." is refused
        {dir.filePath(u"cache/sonapp/audio2/11/audio_sq"_s), false},         // a sibling with the same prefix
        {dir.filePath(u"cache/sonapp/image/a.jpg"_s), false},                // another cache
        {cache + u"/12/audio_sq"_s, false},                                  // a link inside pointing out
        {cache + u"/13/song.mp3"_s, false},                                  // through a linked folder
        {cache + u"/11"_s, false},                                           // a folder
        {cache, false},                                                      // the cache itself
        {cache + u"/11/missing"_s, false},
        {u"audio_sq"_s, false},                                              // relative
        {QString(), false},
        {u"/"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(snvIsOwnCacheFile(c.path, cache), c.deletable);
    }
    // No cache folder known: nothing is deletable.
    EXPECT_FALSE(snvIsOwnCacheFile(cache + u"/11/audio_sq"_s, QString()));
    EXPECT_FALSE(snvIsOwnCacheFile(cache + u"/11/audio_sq"_s, dir.filePath(u"missing"_s)));
}

} // namespace
