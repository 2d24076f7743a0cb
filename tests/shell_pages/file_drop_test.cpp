/*
 * Checks how dropped data is sorted into local paths and web links, and how a list of paths is
 * then worked on: folders opened into media files, lyrics taken out. Real files in a temporary
 * directory serve where existence matters, made-up paths where the name alone counts.
 */
#include "shell/file_drop.h"
#include "support/temp_dir.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

TEST(FileDrop, UrlsGiveLocalPathsAndWebLinks)
{
    QMimeData data;
    // The ftp address has to end up in neither list.
    data.setUrls({QUrl::fromLocalFile(u"/m/a b.mp3"_s), QUrl(u"https://127.0.0.1:9/x.mp3"_s), QUrl(u"ftp://h/y.mp3"_s)});
    data.setText(u"/ignored/when/urls/exist.mp3"_s);
    const SnvDropItems_c items = SnvFileDrop_c::readDrop(data);
    EXPECT_EQ(items.paths, QStringList{u"/m/a b.mp3"_s});
    EXPECT_EQ(items.links, QStringList{u"https://127.0.0.1:9/x.mp3"_s});
}

TEST(FileDrop, TextGivesExistingPathsAndLinksOneALine)
{
    TempDataDir dir;
    const QString file = dir.writeFile(u"t/song.mp3"_s, "x");
    QMimeData data;
    // The spaces before the path must be trimmed, and the missing file and the plain words
    // dropped.
    data.setText(u"  "_s + file + u"\n/does/not/exist.mp3\nhttp://127.0.0.1:8/a.flac\nplain words\n"_s);
    const SnvDropItems_c items = SnvFileDrop_c::readDrop(data);
    EXPECT_EQ(items.paths, QStringList{file});
    EXPECT_EQ(items.links, QStringList{u"http://127.0.0.1:8/a.flac"_s});
}

TEST(FileDrop, FoldersOpenIntoMediaFilesAndLyricsAreTakenOut)
{
    TempDataDir dir;
    const QString a2 = dir.writeFile(u"f/2.mp3"_s, "x");
    const QString a10 = dir.writeFile(u"f/10.flac"_s, "x");
    const QString deep = dir.writeFile(u"f/sub/1.ogg"_s, "x");
    dir.writeFile(u"f/cover.jpg"_s, "x");
    const QString single = dir.writeFile(u"one.wav"_s, "x");
    const QStringList expanded = SnvFileDrop_c::expandFolders({single, dir.filePath(u"f"_s)});
    // Names sort as text, not as numbers, so 10.flac comes before 2.mp3; the subfolder's file
    // follows and cover.jpg is left out.
    EXPECT_EQ(expanded, (QStringList{single, a10, a2, deep}));

    QStringList paths{u"/a.mp3"_s, u"/b.LRC"_s, u"/c.lrc"_s, u"/d.txt"_s};
    // The list is changed in place: the lyrics are returned and removed from it, whatever the case
    // of their suffix.
    EXPECT_EQ(SnvFileDrop_c::takeLyrics(paths), (QStringList{u"/b.LRC"_s, u"/c.lrc"_s}));
    EXPECT_EQ(paths, (QStringList{u"/a.mp3"_s, u"/d.txt"_s}));
    EXPECT_EQ(SnvFileDrop_c::notPlayableText(1), u"拖入的文件(1)均不支持播放"_s);
}

} // namespace
