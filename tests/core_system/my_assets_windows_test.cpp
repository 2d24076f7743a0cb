/*
 * Checks how MyAssetsWindows_c finds and unpacks its packaged programs and shaders, using a
 * temporary folder as the resource root. The fixture fills that root with tiny files and points
 * the class at it; the root is shared static state, so it is set back after each test. The tests
 * then unpack into other folders below the same temporary one and compare contents. Programs are
 * written over what is there, while shaders go only into a missing or empty folder.
 */
#include "core/system/my_assets_windows.h"

#include "support/temp_dir.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// A file that cannot be opened reads as empty, so comparing with expected content also catches a
// missing file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A resource root of small files standing in for the packaged programs and shaders.
class AssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.writeFile(u"res/resource/ffmpeg/ffmpeg.exe"_s, "FFMPEG");
        dir.writeFile(u"res/resource/ffmpeg/ffprobe.exe"_s, "FFPROBE");
        // Each shader holds its own name, so a copy under the wrong name would show.
        for (const QString &name : MyAssetsWindows_c::anime4kShaders)
            dir.writeFile(u"res/resource/anime/windows/low/"_s + name, name.toUtf8());
        MyAssetsWindows_c::setResourceRoot(dir.filePath(u"res"_s));
    }
    void TearDown() override { MyAssetsWindows_c::setResourceRoot(u":/core/packages/my_assets_windows/"_s); }

    TempDataDir dir;
};

} // namespace

TEST_F(AssetsTest, PresenceNeedsBothProgramsWithContent)
{
    struct Case
    {
        QByteArray ffmpeg, ffprobe; // null: missing
        bool want;
    };
    // {} is a null array and writes no file, while "" is empty but not null and writes a file of
    // zero bytes; both must count as absent.
    const Case cases[] = {
        {{}, {}, false}, {"x", {}, false}, {{}, "x", false}, {"x", "", false}, {"", "x", false}, {"x", "y", true},
    };
    int i = 0;
    for (const Case &c : cases) {
        const QString rel = u"case%1"_s.arg(i++);
        const QString folder = dir.filePath(rel);
        QDir().mkpath(folder);
        if (!c.ffmpeg.isNull())
            dir.writeFile(rel + u"/ffmpeg.exe"_s, c.ffmpeg);
        if (!c.ffprobe.isNull())
            dir.writeFile(rel + u"/ffprobe.exe"_s, c.ffprobe);
        EXPECT_EQ(runTask(MyAssetsWindows_c::hasInitFFmpeg(folder)), c.want) << i;
    }
}

TEST_F(AssetsTest, EnsureFFmpegWritesAndOverwritesBothPrograms)
{
    const QString folder = dir.filePath(u"data/sonvia/ffmpeg"_s);
    EXPECT_TRUE(runTask(MyAssetsWindows_c::ensureInitFFmpeg(folder)));
    EXPECT_EQ(readAll(folder + u"/ffmpeg.exe"_s), "FFMPEG");
    // 27 bytes against the 7 of FFPROBE: writing without truncating would leave a tail of the old
    // text.
    dir.writeFile(u"data/sonvia/ffmpeg/ffprobe.exe"_s, "an older and longer program");
    EXPECT_TRUE(runTask(MyAssetsWindows_c::ensureInitFFmpeg(folder)));
    EXPECT_EQ(readAll(folder + u"/ffprobe.exe"_s), "FFPROBE");
    EXPECT_TRUE(runTask(MyAssetsWindows_c::hasInitFFmpeg(folder)));

    // A missing resource fails; the program written before it stays.
    QFile::remove(dir.filePath(u"res/resource/ffmpeg/ffprobe.exe"_s));
    const QString other = dir.filePath(u"other"_s);
    EXPECT_FALSE(runTask(MyAssetsWindows_c::ensureInitFFmpeg(other)));
    EXPECT_TRUE(QFileInfo::exists(other + u"/ffmpeg.exe"_s));
}

TEST_F(AssetsTest, ShadersAreCopiedOnlyIntoAMissingOrEmptyFolder)
{
    const QString missing = dir.filePath(u"a4k/missing"_s);
    runTask(MyAssetsWindows_c::ensureInitAnime4K(missing));
    for (const QString &name : MyAssetsWindows_c::anime4kShaders)
        EXPECT_EQ(readAll(missing + u"/low/"_s + name), name.toUtf8());

    const QString empty = dir.filePath(u"a4k/empty"_s);
    QDir().mkpath(empty);
    runTask(MyAssetsWindows_c::ensureInitAnime4K(empty));
    // The count is fixed, so it must change together with the shader list.
    EXPECT_EQ(QDir(empty + u"/low"_s).entryList(QDir::Files).size(), 7);

    const QString used = dir.filePath(u"a4k/used"_s);
    // One unrelated file is enough to stop the copying: what counts is whether the folder is
    // empty, not whether shaders are in it.
    dir.writeFile(u"a4k/used/note.txt"_s, "x");
    runTask(MyAssetsWindows_c::ensureInitAnime4K(used));
    EXPECT_FALSE(QFileInfo::exists(used + u"/low"_s));
}
