#include "support/render_file.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

using namespace sonvia::test;

namespace {

// A picture whose every row and column differ (the filter works against the row above), with a
// translucent band where the format has alpha.
QImage sample(QImage::Format format)
{
    QImage img(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, y < 8 ? 255 : 40 + x * 5));
    return img.convertToFormat(format);
}

struct FormatCase
{
    const char *name;
    QImage::Format format;
};

class SaveRender : public ::testing::TestWithParam<FormatCase>
{
};

// The file reads back as a PNG of the same size whose every pixel is the picture's (colour channels
// in their order, alpha not premultiplied), whatever format the picture was held in.
TEST_P(SaveRender, ReadsBackPixelForPixel)
{
    TempDataDir dir;
    const QImage img = sample(GetParam().format);
    const QString path = dir.filePath(u"render.png"_qs);
    ASSERT_TRUE(saveRender(img, path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(back.size(), img.size());
    EXPECT_EQ(back.hasAlphaChannel(), img.hasAlphaChannel());
    const QImage want = img.convertToFormat(QImage::Format_ARGB32);
    const QImage got = back.convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            wrong += want.pixel(x, y) != got.pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveRender,
                         ::testing::Values(FormatCase{"Rgb32", QImage::Format_RGB32},
                                           FormatCase{"Argb32Premultiplied", QImage::Format_ARGB32_Premultiplied},
                                           FormatCase{"Argb32", QImage::Format_ARGB32},
                                           FormatCase{"Rgb888", QImage::Format_RGB888},
                                           FormatCase{"Grayscale8", QImage::Format_Grayscale8}),
                         [](const ::testing::TestParamInfo<FormatCase> &i) { return std::string(i.param.name); });

// Nothing to write, or nowhere to write it: false, and no file left behind.
TEST(SaveRenderFails, OnANullPictureOrAFolderThatIsNotThere)
{
    TempDataDir dir;
    const QString path = dir.filePath(u"none.png"_qs);
    EXPECT_FALSE(saveRender(QImage(), path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(saveRender(sample(QImage::Format_RGB32), dir.filePath(u"missing/render.png"_qs)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"missing/render.png"_qs)));
}

} // namespace
