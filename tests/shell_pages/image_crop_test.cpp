/*
 * Runs the crop codec on small pictures and decodes what comes back, covering orientation,
 * transparency, rotation, animation, dithering and input that is no image. The helpers encode a
 * JPEG, splice an orientation mark into it, and decode a result with that mark applied, so sizes
 * and pixels are compared on the upright picture. The crop is a task that runTask waits for, and
 * its result tests false when nothing could be decoded. JPEG and GIF output is not exact, so
 * colours are compared within a tolerance.
 */
#include "shell/image_crop_codec.h"
#include "support/run_task.h"
#include "support/temp_dir.h"
#include "support/process_end.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QByteArray cropJpegOf(const QImage &img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "jpeg", 95);
    return bytes;
}

// A JPEG with an Exif orientation mark (6: turn 90 degrees clockwise to show).
QByteArray cropWithOrientation(QByteArray jpeg, quint16 orientation)
{
    QByteArray exif = QByteArrayLiteral("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01");
    // The high byte goes first: 6 is written as 0 and 6, then two zero bytes.
    exif.append(char(orientation >> 8)).append(char(orientation & 0xff)).append(2, '\0');
    exif.append(4, '\0');
    QByteArray seg = QByteArrayLiteral("\xff\xe1");
    // A JPEG segment's length counts its own two bytes: the 32 bytes gathered here give 34.
    const int len = int(exif.size()) + 2;
    seg.append(char(len >> 8)).append(char(len & 0xff)).append(exif);
    // Offset 2 is just behind the two-byte marker that opens a JPEG. The array was passed by
    // value, so the caller's bytes stay as they are.
    return jpeg.insert(2, seg);
}

QImage cropDecoded(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    // Without this the reader ignores the mark and returns the stored 40 by 20 pixels instead of
    // the upright 20 by 40.
    r.setAutoTransform(true);
    if (format)
        *format = r.format();
    // Bytes that cannot be read give a null image, which the callers notice by its size.
    return r.read();
}

// Compares channel by channel: with the default tolerance, pure red accepts a red of 215 or more
// and a green and blue of up to 40.
bool cropNear(QRgb a, QColor b, int tol = 40)
{
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol &&
           std::abs(qBlue(a) - b.blue()) <= tol;
}

TEST(ImageCrop, ExifRotatedJpegComesBackUpright)
{
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QPainter(&wide).fillRect(0, 0, 20, 20, Qt::red);
    const QByteArray marked = cropWithOrientation(cropJpegOf(wide), 6);
    ASSERT_EQ(cropDecoded(marked).size(), QSize(20, 40)) << "the fixture's mark is not read";

    // The whole upright image: re-encoded as JPEG, red on top (the left half turned clockwise).
    const auto whole = runTask(SnvImageCrop_c::crop(marked, {QRectF(0, 0, 20, 40), 0}));
    ASSERT_TRUE(whole);
    QByteArray fmt;
    const QImage out = cropDecoded(*whole, &fmt);
    EXPECT_EQ(fmt, "jpeg");
    ASSERT_EQ(out.size(), QSize(20, 40));
    EXPECT_TRUE(cropNear(out.pixel(10, 5), Qt::red));
    EXPECT_TRUE(cropNear(out.pixel(10, 35), Qt::blue));

    // A crop of the lower half, in upright pixels, cut to whole pixels.
    const auto lower = runTask(SnvImageCrop_c::crop(marked, {QRectF(0.7, 20.2, 19.9, 19.9), 0}));
    ASSERT_TRUE(lower);
    const QImage low = cropDecoded(*lower);
    EXPECT_EQ(low.size(), QSize(19, 19));
    EXPECT_TRUE(cropNear(low.pixel(9, 9), Qt::blue));
}

TEST(ImageCrop, PngWithAlphaBecomesJpegOnWhite)
{
    QImage png(30, 30, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    QPainter(&png).fillRect(10, 10, 10, 10, Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    png.save(&b, "png");
    const auto out = runTask(SnvImageCrop_c::crop(bytes, {QRectF(5, 5, 20, 20), 0}));
    ASSERT_TRUE(out);
    QByteArray fmt;
    const QImage img = cropDecoded(*out, &fmt);
    EXPECT_EQ(fmt, "jpeg");
    ASSERT_EQ(img.size(), QSize(20, 20));
    // The cut starts at (5, 5), so pixel (1, 1) was the transparent (6, 6), and the red square
    // from 10 to 19 now lies at 5 to 14.
    EXPECT_TRUE(cropNear(img.pixel(1, 1), Qt::white)) << QColor(img.pixel(1, 1)).name().toStdString();
    EXPECT_TRUE(cropNear(img.pixel(10, 10), Qt::red));
}

TEST(ImageCrop, RotationTurnsTheImage)
{
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::green);
    // An empty rectangle stands for the whole image, so only the quarter turn changes the size.
    const auto out = runTask(SnvImageCrop_c::crop(cropJpegOf(wide), {QRectF(), 90}));
    ASSERT_TRUE(out);
    EXPECT_EQ(cropDecoded(*out).size(), QSize(20, 40));
}

TEST(ImageCrop, AnimatedGifKeepsItsFrames)
{
    TempDataDir dir;
    const QString gif = dir.filePath(u"anim.gif"_s);
    QProcess ff;
    // One second at 5 frames a second gives the 5 frames expected below.
    ff.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=64x48:rate=5"_s,
                          u"-t"_s, u"1"_s, u"-y"_s, gif});
    ASSERT_TRUE(sonvia::test::ended(ff, 60000));
    ASSERT_EQ(ff.exitCode(), 0) << ff.readAllStandardError().toStdString();
    QFile f(gif);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const SnvImageFrames_c in = SnvImageCrop_c::decode(bytes);
    ASSERT_EQ(in.frames.size(), 5);

    const auto out = runTask(SnvImageCrop_c::crop(bytes, {QRectF(8, 8, 32, 24), 0}));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->startsWith("GIF89a"));
    const SnvImageFrames_c back = SnvImageCrop_c::decode(*out);
    ASSERT_EQ(back.frames.size(), 5);
    for (const QImage &fr : back.frames)
        EXPECT_EQ(fr.size(), QSize(32, 24));
    // The frames differ (the test pattern moves), and the first frame matches the source's cut.
    EXPECT_NE(back.frames.first(), back.frames.last());
    // Both sides are brought to the same pixel format before they are compared.
    const QImage src = in.frames.first().copy(8, 8, 32, 24).convertToFormat(QImage::Format_RGB32);
    const QImage got = back.frames.first().convertToFormat(QImage::Format_RGB32);
    double err = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            err += std::abs(qGray(src.pixel(x, y)) - qGray(got.pixel(x, y)));
    // The mean grey difference over 768 pixels. The limit is loose because a GIF's palette shifts
    // single pixels.
    EXPECT_LT(err / (32 * 24), 25.0);
}

TEST(ImageCrop, DitheringSpreadsTheErrorOverNeighbours)
{
    // Mid grey on a black-and-white palette: about half the pixels white, both kinds present.
    QImage grey(20, 20, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    const QList<uchar> idx = SnvImageCrop_c::ditherToPalette(grey, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const auto whites = std::count(idx.begin(), idx.end(), uchar(1));
    // Of 400 pixels about 200 should be white. Taking the nearest colour without spreading the
    // error would turn all 400 white, since 128 is 127 away from 255 and 128 away from 0.
    EXPECT_GT(whites, 150);
    EXPECT_LT(whites, 250);
    // Transparent pixels take the transparent index.
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // The palette has one colour, at index 0, so the transparent index 1 lies just past it, and
    // all 4 by 4 pixels must take it.
    const QList<uchar> t = SnvImageCrop_c::ditherToPalette(clear, {qRgb(0, 0, 0)}, 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), uchar(1)), 16);
}

TEST(ImageCrop, UndecodableBytesGiveNothing)
{
    EXPECT_FALSE(runTask(SnvImageCrop_c::crop(QByteArray("not an image"), {})));
    EXPECT_FALSE(runTask(SnvImageCrop_c::crop(QByteArray(), {})));
}

} // namespace
