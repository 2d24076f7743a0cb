// Covers and waveforms through the real ffmpeg on files made at test time: the embedded picture
// of a tagged mp3, a video's frame, the 96 px square copies, the ids answered at once, and the
// waveform of a 20 s file with its JSON.

#include "core/system/ffmpeg_helper.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "playback/audio_wave_image.h"
#include "playback/file_cache_manager.h"
#include "playback/media_coder.h"
#include "playback/src_store.h"
#include "support/media_files.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Only takes the path apart and never opens the file, so it also serves tests whose file doesn't
// exist.
MySrc_c coverLocalSrc(const QString &path)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->fileName = QFileInfo(path).fileName();
    return MySrc_c(path, info);
}

// JPEG is lossy, so tests compare the colours of these pictures with a margin, never exactly.
QByteArray coverJpegOf(const QSize &size, QColor color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return out;
}

// Gives each test its own database and cache folder in a temporary directory. The store is
// registered with MyStore but owned here, which fixes the order of the teardown.
class CoverWaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SnvDataBase::initDataBaseSync(data.filePath(u"docs"_s));
        store = new SrcStore();
        // Set before the store is registered, so files go to the temporary folder from the first
        // use.
        store->cacheConfig.basePath = data.filePath(u"cache"_s);
        MyStore::put(store);
    }
    void TearDown() override
    {
        // Unregistered before it is deleted, so MyStore never holds a dangling pointer; the
        // database closes last.
        MyStore::forget<SrcStore>();
        delete store;
        SnvDataBase::closeForTests();
    }
    // Turns a cover's id into its place in the image cache. A path comes back even when no file
    // has been written there.
    QString pathOf(const MySrcImage_c &id) const { return store->imageFileCache().getPathByLocalCacheId(id.src); }
    TempDataDir data;
    SrcStore *store = nullptr;
};

TEST_F(CoverWaveTest, CoverOfATaggedMp3AndItsSmallCopy)
{
    // Without ffmpeg the test fails; it is not skipped.
    ASSERT_TRUE(haveFfmpeg());
    const QString pic = data.writeFile(u"pic.jpg"_s, coverJpegOf(QSize(300, 200), QColor(200, 40, 40)));
    MediaSpec spec;
    spec.fileName = u"tagged.mp3"_s;
    spec.coverImage = pic;
    const QString mp3 = makeMedia(data.path(), spec);
    ASSERT_FALSE(mp3.isEmpty());
    // Checks the tag reader alone first, so a failure further down points at the caching or
    // scaling.
    const auto embedded = MyMediaCoder_c::readEmbeddedPicture(mp3);
    ASSERT_TRUE(embedded.has_value());
    EXPECT_FALSE(QImage::fromData(*embedded).isNull());

    const MySrc_c src = coverLocalSrc(mp3);
    // The third argument asks for the small copy as well; with false the second result stays
    // empty.
    const auto [cover, small] = QCoro::waitFor(MyMediaCoder_c::to().loadMediaIcon(src, src, true));
    ASSERT_TRUE(cover && small);
    // The ids follow from the source alone: the song's key for the cover, the same key with _96
    // for the small copy.
    EXPECT_EQ(cover->src, SongEntity_c::audioSrcToKey(src));
    EXPECT_EQ(small->src, SongEntity_c::audioSrcToKey(src) + u"_96"_s);
    const QImage full(pathOf(*cover));
    // The full cover keeps its 300x200 shape; only the small copy is cut to a square.
    EXPECT_EQ(full.size(), QSize(300, 200));
    // The centre pixel was painted with red 200, and 150 leaves room for JPEG losses.
    EXPECT_GT(qRed(full.pixel(150, 100)), 150);
    EXPECT_EQ(QImage(pathOf(*small)).size(), QSize(96, 96));
}

TEST_F(CoverWaveTest, CoverOfAVideoIsAFrameAndAToneWithoutPictureHasNone)
{
    ASSERT_TRUE(haveFfmpeg());
    MediaSpec video;
    video.fileName = u"clip.mp4"_s;
    video.seconds = 3;
    video.video = true;
    const QString mp4 = makeMedia(data.path(), video);
    ASSERT_FALSE(mp4.isEmpty());
    const MySrc_c src = coverLocalSrc(mp4);
    const auto [cover, small] = QCoro::waitFor(MyMediaCoder_c::to().loadMediaIcon(src, src, false));
    ASSERT_TRUE(cover.has_value());
    EXPECT_FALSE(small.has_value());
    EXPECT_EQ(QImage(pathOf(*cover)).size(), QSize(160, 120));

    const QString tone = makeMedia(data.path(), MediaSpec{u"plain.flac"_s, 1.0});
    ASSERT_FALSE(tone.isEmpty());
    const MySrc_c plain = coverLocalSrc(tone);
    // The small copy is asked for too, but without a picture there is nothing to scale and both
    // stay empty.
    const auto none = QCoro::waitFor(MyMediaCoder_c::to().loadMediaIcon(plain, plain, true));
    EXPECT_FALSE(none.first.has_value());
    EXPECT_FALSE(none.second.has_value());
}

// The covers of local audio files come without an ffmpeg process (a scan posts one job per song);
// a video's cover is still a frame that ffmpeg takes.
TEST_F(CoverWaveTest, LocalAudioCoversAreReadInProcess)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString pic = data.writeFile(u"pic.jpg"_s, coverJpegOf(QSize(120, 80), QColor(30, 200, 40)));
    struct Case
    {
        QString file;
        bool picture;
    };
    // Three containers with a picture and two without: finding no picture must not make ffmpeg run
    // either.
    const QList<Case> cases{{u"a.mp3"_s, true}, {u"b.flac"_s, true}, {u"c.m4a"_s, true},
                            {u"d.mp3"_s, false}, {u"e.flac"_s, false}};
    QStringList paths;
    for (const Case &c : cases) {
        MediaSpec spec;
        spec.fileName = c.file;
        spec.seconds = 1.0;
        if (c.picture)
            spec.coverImage = pic;
        paths << makeMedia(data.path(), spec);
        ASSERT_FALSE(paths.last().isEmpty()) << c.file.toStdString();
    }
    MediaSpec video;
    video.fileName = u"v.mp4"_s;
    video.seconds = 2;
    video.video = true;
    const QString mp4 = makeMedia(data.path(), video);
    ASSERT_FALSE(mp4.isEmpty());

    // ffmpeg replaced by a program that only leaves a mark.
    const QString mark = data.filePath(u"ffmpeg-ran"_s);
    // The script creates the mark and then fails, so a run shows on disk whatever the caller does
    // with the exit code.
    const QString fake = data.writeFile(u"fake-ffmpeg"_s, QByteArray("#!/bin/sh\ntouch '") + mark.toUtf8() + "'\nexit 1\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The real ffprobe stays in place, so only a run of ffmpeg can leave the mark.
    const QString realProbe = FFMpegHelper::to().ffprobeProgram();
    FFMpegHelper::to().setProgramPaths(fake, realProbe);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const MySrc_c src = coverLocalSrc(paths[i]);
        const auto [cover, small] = QCoro::waitFor(MyMediaCoder_c::to().loadMediaIcon(src, src, true));
        EXPECT_EQ(cover.has_value(), cases[i].picture) << cases[i].file.toStdString();
        EXPECT_EQ(small.has_value(), cases[i].picture) << cases[i].file.toStdString();
        if (cover) {
            const QImage img(pathOf(*cover));
            EXPECT_EQ(img.size(), QSize(120, 80)) << cases[i].file.toStdString();
            EXPECT_GT(qGreen(img.pixel(60, 40)), 150) << cases[i].file.toStdString();
        }
    }
    // Has to come before the video below, which creates the mark.
    EXPECT_FALSE(QFileInfo::exists(mark)) << "an audio file's cover ran ffmpeg";
    const MySrc_c videoSrc = coverLocalSrc(mp4);
    // The result is dropped, since the fake delivers no frame. The run itself matters: it proves
    // the fake is really reached, without which the missing mark above would say nothing.
    QCoro::waitFor(MyMediaCoder_c::to().loadMediaIcon(videoSrc, videoSrc, false));
    EXPECT_TRUE(QFileInfo::exists(mark)) << "a video's frame is taken by ffmpeg";
    // The helper outlives this test, so the fake must not stay set for the next one.
    FFMpegHelper::to().setProgramPaths({}, {});
}

TEST_F(CoverWaveTest, IdsAnsweredAtOnceWithoutWaiting)
{
    const MySrc_c src = coverLocalSrc(data.filePath(u"missing.mp3"_s));
    // The ids come back although the source file doesn't exist, so having an id does not mean the
    // cover has been made. A caller has to expect that the path is still empty.
    const auto [cover, small] = QCoro::waitFor(MyMediaCoder_c::to().loadMediaIcon(src, src, true, false, false));
    ASSERT_TRUE(cover && small);
    EXPECT_EQ(small->src, cover->src + u"_96"_s);
    EXPECT_FALSE(QFileInfo::exists(pathOf(*cover)));
}

TEST(CoverCompress, CentredSquareScaledDownOnly)
{
    // The centre 1080x1080 is scaled down to 96x96. Below, 64x80 is cut to 64x64 and stays that
    // size, because a picture is never enlarged.
    const auto big = MyMediaCoder_c::compressIcon(coverJpegOf(QSize(1920, 1080), Qt::blue), 96);
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(QImage::fromData(*big).size(), QSize(96, 96));
    const auto small = MyMediaCoder_c::compressIcon(coverJpegOf(QSize(64, 80), Qt::green), 96);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(QImage::fromData(*small).size(), QSize(64, 64));
    EXPECT_FALSE(MyMediaCoder_c::compressIcon(QByteArray("not a picture"), 96).has_value());
}

// A picture whose centre square is `inner` and whose margins (along the long side) are `outer`.
QByteArray framedPictureOf(const QSize &size, QColor inner, QColor outer, const char *format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(outer);
    // The square is as wide as the shorter side and centred. For 800x400 it covers x 200 to 599
    // and every y; for 1001x333 it starts at x = (1001 - 333) / 2 = 334.
    const int sq = std::min(size.width(), size.height());
    for (int y = (size.height() - sq) / 2; y < (size.height() - sq) / 2 + sq; ++y)
        for (int x = (size.width() - sq) / 2; x < (size.width() - sq) / 2 + sq; ++x)
            img.setPixelColor(x, y, inner);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

// The largest difference in one channel, so a single wrong channel isn't averaged away. The inner
// and outer colours of the next test are 200 apart, far beyond the 40 it allows.
int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST(CoverCompress, IconIsTheCentreSquareOfEveryShape)
{
    struct Case
    {
        QSize size;
        const char *format;
        QSize icon;
    };
    // Wide, tall and square shapes in both formats. The last two sit around the limit: 80x112 has
    // a short side below 96 and stays at 80, while 97x97 is just above it and shrinks to 96.
    const QList<Case> cases{{{500, 500}, "JPEG", {96, 96}}, {{800, 400}, "JPEG", {96, 96}},
                            {{400, 900}, "JPEG", {96, 96}}, {{1001, 333}, "JPEG", {96, 96}},
                            {{640, 480}, "PNG", {96, 96}},  {{300, 700}, "PNG", {96, 96}},
                            {{80, 112}, "JPEG", {80, 80}},  {{97, 97}, "PNG", {96, 96}}};
    const QColor inner(220, 40, 40), outer(20, 40, 220);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(c.size.width()).arg(c.size.height()).arg(QLatin1String(c.format)).toStdString());
        const auto icon = MyMediaCoder_c::compressIcon(framedPictureOf(c.size, inner, outer, c.format), 96);
        ASSERT_TRUE(icon.has_value());
        const QImage img = QImage::fromData(*icon);
        // Stops here on a wrong size, because the corner and edge points below are taken from it.
        ASSERT_EQ(img.size(), c.icon);
        // No margin colour reaches the icon, not even its edges.
        for (const QPoint p : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                               QPoint(img.width() - 1, img.height() - 1), QPoint(img.width() / 2, 0),
                               QPoint(0, img.height() / 2), QPoint(img.width() / 2, img.height() / 2)})
            EXPECT_LE(colourDistance(img.pixelColor(p), inner), 40) << p.x() << "," << p.y();
    }
}

TEST(CoverCompress, EachPictureGetsItsOwnIconWhenPicturesRepeat)
{
    // Pictures alike in size and kind, asked in turns and again: each answer is its own picture's.
    struct Case
    {
        QColor inner;
        int side;
    };
    // Red comes back after other colours and at both sides. An answer reused by picture size, or
    // from the call before, would have the wrong colour; one reused by picture alone would have
    // the wrong side, as in the third row, which asks for 48 after 96.
    const QList<Case> cases{{QColor(220, 40, 40), 96}, {QColor(40, 220, 40), 96}, {QColor(220, 40, 40), 48},
                            {QColor(40, 40, 220), 96}, {QColor(40, 220, 40), 96}, {QColor(220, 40, 40), 96},
                            {QColor(230, 230, 30), 96}, {QColor(30, 230, 230), 96}, {QColor(220, 40, 40), 96},
                            {QColor(220, 40, 40), 48}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inner.name().toStdString() + " " + std::to_string(c.side));
        const auto icon = MyMediaCoder_c::compressIcon(framedPictureOf({300, 200}, c.inner, Qt::black, "JPEG"), c.side);
        ASSERT_TRUE(icon.has_value());
        const QImage img = QImage::fromData(*icon);
        EXPECT_EQ(img.size(), QSize(c.side, c.side));
        EXPECT_LE(colourDistance(img.pixelColor(c.side / 2, c.side / 2), c.inner), 40);
    }
}

TEST_F(CoverWaveTest, WaveformOfATwentySecondFile)
{
    ASSERT_TRUE(haveFfmpeg());
    // One column per 100 ms and a fixed height: 180000 ms give 1800 columns, and the 20000 ms
    // below give 200.
    EXPECT_EQ(MyMediaCoder_c::audioWaveFilter(180000), u"showwavespic=s=1800x512"_s);
    const QString path = makeMedia(data.path(), MediaSpec{u"twenty.mp3"_s, 20.0});
    ASSERT_FALSE(path.isEmpty());
    const auto wave = QCoro::waitFor(MyMediaCoder_c::to().loadAudioWave(path, 20000));
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->width, 200);
    EXPECT_EQ(wave->height, 512);
    ASSERT_EQ(wave->list.size(), 200);
    // An absent waveform reports 1, so a value above it shows that real columns were counted.
    EXPECT_GT(wave->maxPoint, 1);
    // A value counts the lit pixels of one column, so it can't exceed the height.
    for (int v : wave->list)
        EXPECT_LE(v, wave->height);

    // Goes through compact text and back, and must compare equal as a whole.
    const QString json = QString::fromUtf8(QJsonDocument(wave->toJson()).toJson(QJsonDocument::Compact));
    const auto back = SnvAudioWaveImage_c::fromJsonStr(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, *wave);
    EXPECT_FALSE(QCoro::waitFor(MyMediaCoder_c::to().loadAudioWave(data.filePath(u"none.mp3"_s), 20000)).has_value());
}

TEST(AudioWaveImage, ColumnsCountLitPixelsAndJsonEdgeCases)
{
    SnvAudioWaveImage_c w;
    // The size is set before init(), because the bytes alone don't tell how they split into rows.
    w.width = 3;
    w.height = 2;
    // Two rows of three RGBA pixels: column 0 lit twice, column 2 once.
    QByteArray px(3 * 2 * 4, '\0');
    // A pixel takes 4 bytes and a row 12. Byte 0 is in row 0, column 0; byte 15 is the alpha of
    // row 1, column 0; byte 9 is the green of row 0, column 2. One non-zero byte of the four is
    // enough to light a pixel, whichever it is.
    px[0] = 1;
    px[3 * 4 + 3] = 1;
    px[2 * 4 + 1] = 5;
    w.init(px);
    EXPECT_EQ(w.list, (QList<int>{2, 0, 1}));
    EXPECT_EQ(w.maxPoint, 2);
    SnvAudioWaveImage_c empty;
    EXPECT_TRUE(empty.toJson().isEmpty());
    const SnvAudioWaveImage_c absent = SnvAudioWaveImage_c::fromJson({});
    // Missing JSON gives a peak of 1, not 0, with an empty list, whereas broken text gives no
    // waveform at all.
    EXPECT_EQ(absent.maxPoint, 1);
    EXPECT_TRUE(absent.list.isEmpty());
    EXPECT_FALSE(SnvAudioWaveImage_c::fromJsonStr(u"{not json"_s).has_value());
}

} // namespace
