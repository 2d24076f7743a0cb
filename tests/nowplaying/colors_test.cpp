// The colour converters of the colourful mask, the mask's colours without cover colours, and the
// palette swatches of a known picture.

#include "nowplaying/color_converters.h"
#include "nowplaying/warp_background.h"
#include "playback/audio_store.h"
#include "shell/music_warp_background.h"
#include "shell/music_warp_mask_style.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks colour results as exact values, from single converters up to the palette read from a
// cover. The background type keeps its weather choice and cover colours in static state that all
// tests of the process share, so the tests that depend on it reset it first. The converter, mask
// style and resolve checks pass all their input as arguments. The last test goes the whole way: it
// puts a cover into the audio store, runs the colour task and reads the palette back from the
// static state.
TEST(ColorConverters, ReferenceColoursBecomePrimariesAt254)
{
    EXPECT_EQ(DarkColorConverter::ins().convert(QColor::fromRgba(0xFFFF96C8))->rgba(), 0xFFFE0000u);
    EXPECT_EQ(LightColorConverter::ins().convert(QColor::fromRgba(0xFF143C00))->rgba(), 0xFF00FE00u);
    EXPECT_FALSE(DarkColorConverter::ins().convert(std::nullopt).has_value());
    // Coefficients above 1 are scaled by the largest; negative ones encode as 0.
    const auto v = BaseColorConverter::_clampVector({2.0, 1.0, -0.5});
    // Dividing by the largest value, 2.0, turns 2.0 and 1.0 into 1.0 and 0.5, which keeps their
    // ratio.
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    EXPECT_DOUBLE_EQ(v[1], 0.5);
    // Only the encoded blue is checked, so either of the two steps may be the one that cuts the
    // negative value.
    EXPECT_EQ(BaseColorConverter::_delinearizeVector(v).blue(), 0);
}

TEST(MaskColorful, FallBackColoursOfBothThemes)
{
    // Cover colours left by an earlier test would take the place of the fall-back ones.
    MusicWarpBackgroundType_c::resetForTest();
    const auto night = _MaskColorfulBackground::colors(false, Qt::black);
    const QRgb wantNight[] = {0xFF511900, 0xFF003065, 0xFF0063DA, 0xFF030051};
    const auto light = _MaskColorfulBackground::colors(true, Qt::white);
    const QRgb wantLight[] = {0xFF5FFEE7, 0xFFADB6FE, 0xFFE2FEF2, 0xFFFEB9CE};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(night[i].rgba(), wantNight[i]) << i;
        EXPECT_EQ(light[i].rgba(), wantLight[i]) << i;
    }
}

TEST(MusicWarpCrudeMaskStyle, ForegroundDimmedForegroundAndBlockFillOfBothThemes)
{
    struct Case
    {
        bool light;
        // Expected values are written 0xAARRGGBB, so the opacity is the first byte: 128 is 0x80,
        // 179 is 0xB3 and 38 is 0x26.
        QRgb color;
        QRgb second;
        QRgb block;
    };
    // Opacity 0.5 is alpha 128, 0.7 is 179, 0.15 is 38.
    const Case cases[] = {
        {true, 0xFF323232, 0x80323232, 0x26B4B4B4},
        {false, 0xFFFFFFFF, 0xB3FFFFFF, 0x265A5F64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.light ? "light" : "night");
        const MusicWarpCrudeMaskStyle_c s = MusicWarpCrudeMaskStyle_c::of(c.light);
        EXPECT_EQ(s.color.rgba(), c.color);
        EXPECT_EQ(s.secondColor.rgba(), c.second);
        EXPECT_EQ(s.blockColor.rgba(), c.block);
    }
}

TEST(IconPalette, SwatchesOfFourKnownColours)
{
    // The new image is uninitialised; the four rectangles cover all 10000 pixels: 5000, 2500, 1250
    // and 1250.
    QImage img(100, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 100, 50, QColor(150, 20, 20));   // dark vibrant, the most common
    p.fillRect(0, 50, 50, 50, QColor(255, 150, 150)); // light vibrant
    p.fillRect(50, 50, 25, 50, QColor(200, 190, 180)); // light muted
    p.fillRect(75, 50, 25, 50, QColor(60, 55, 50));    // dark muted
    p.end();
    const SnvIconPalette_c pal = SnvIconPalette_c::generate(img);
    // Stops the test here if a swatch is absent, because the lines below dereference all five.
    ASSERT_TRUE(pal.dominant && pal.darkVibrant && pal.lightVibrant && pal.lightMuted && pal.darkMuted);
    // One colour may fill two roles: the most common one is also the dark vibrant one.
    EXPECT_EQ(pal.dominant->rgb(), QColor(150, 20, 20).rgb());
    EXPECT_EQ(pal.darkVibrant->rgb(), QColor(150, 20, 20).rgb());
    EXPECT_EQ(pal.lightVibrant->rgb(), QColor(255, 150, 150).rgb());
    EXPECT_EQ(pal.lightMuted->rgb(), QColor(200, 190, 180).rgb());
    EXPECT_EQ(pal.darkMuted->rgb(), QColor(60, 55, 50).rgb());
    // An empty picture gives no swatch.
    EXPECT_FALSE(SnvIconPalette_c::generate(QImage()).dominant.has_value());
}

TEST(MusicWarpBackgroundType, AutoResolvesOncePerRunByTheDraw)
{
    using T = MusicWarpBackgroundType_e;
    // The draw is passed in, so every outcome can be tested without chance.
    EXPECT_EQ(MusicWarpBackgroundType_c::resolve(T::Auto, 0, true, true), T::None);
    EXPECT_EQ(MusicWarpBackgroundType_c::resolve(T::Auto, 1, true, true), T::WeatherAuto);
    // The same draw of 1 gave WeatherAuto above; with the third argument false it falls to a mask,
    // and the fourth argument picks the moving one.
    EXPECT_EQ(MusicWarpBackgroundType_c::resolve(T::Auto, 1, false, true), T::MaskDynamicColorful);
    EXPECT_EQ(MusicWarpBackgroundType_c::resolve(T::Auto, 3, false, false), T::MaskStaticColorful);
    // A type other than Auto is returned as it is, even with both flags false.
    EXPECT_EQ(MusicWarpBackgroundType_c::resolve(T::WeatherAuto, 0, false, false), T::WeatherAuto);
    EXPECT_EQ(MusicWarpBackgroundType_c::toCode(T::MaskDynamicColorful), 4);
    EXPECT_EQ(MusicWarpBackgroundType_c::toEnum(3), T::WeatherAuto);
    EXPECT_FALSE(MusicWarpBackgroundType_c::toEnum(6).has_value());
}

TEST(MusicWarpBackgroundType, WeatherKindsKeepOnlyThoseOfferedForTheTheme)
{
    MusicWarpBackgroundType_c::resetForTest();
    // Neither kind is offered for the light theme, so the call reports false and the list holds
    // middleSnow.
    EXPECT_FALSE(MusicWarpBackgroundType_c::setUseWeatherType({WeatherKind_e::sunny, WeatherKind_e::dusty}, true));
    EXPECT_EQ(MusicWarpBackgroundType_c::lightWeather(), QList<WeatherKind_e>{WeatherKind_e::middleSnow});
    // One offered kind is enough for true; sunny is dropped without failing the call.
    EXPECT_TRUE(MusicWarpBackgroundType_c::setUseWeatherType({WeatherKind_e::lightSnow, WeatherKind_e::sunny}, true));
    EXPECT_EQ(MusicWarpBackgroundType_c::lightWeather(), QList<WeatherKind_e>{WeatherKind_e::lightSnow});
    // With a single kind in the list the pick can only be that one.
    EXPECT_EQ(MusicWarpBackgroundType_c::getLightWeather(), WeatherKind_e::lightSnow);
    // Setting the light theme's kinds leaves the night theme's alone.
    EXPECT_EQ(MusicWarpBackgroundType_c::getNightWeather(), WeatherKind_e::lightRainy);
    MusicWarpBackgroundType_c::resetForTest();
}

} // namespace

// The palette comes from the current cover whatever its source: a file, or an address on a web
// server.
TEST(IconPalette, ComesFromLocalAndWebCovers)
{
    sonvia::test::TempDataDir dir;
    QImage img(60, 60, QImage::Format_RGB32);
    // A single colour, stored as lossless PNG, so the dominant swatch must match it exactly.
    img.fill(QColor(150, 20, 20));
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    const QString file = dir.writeFile(u"cover.png"_s, png);
    sonvia::test::StubHttpServer server;
    server.on(u"/cover.png"_s, sonvia::test::StubResponse{.headers = {{"Content-Type", "image/png"}}, .body = png});
    AudioStore audio(nullptr);
    MyStore::put(&audio);
    const QList<std::pair<const char *, MySrcImage_c>> cases{
        {"file", MySrcImage_c(file, MySrcType_e::Local)},
        {"web", MySrcImage_c(server.url(u"/cover.png"_s).toString(), MySrcType_e::UrlLink)},
    };
    for (const auto &[name, src] : cases) {
        // Clears the palette of the previous case, so the web cover cannot pass on the file's
        // colours.
        MusicWarpBackgroundType_c::resetForTest();
        audio.setIconSrc(src);
        sonvia::test::runTask(MusicWarpBackgroundType_c::getIconColor());
        EXPECT_GT(MusicWarpBackgroundType_c::iconColorTime(), 0) << name;
        ASSERT_TRUE(MusicWarpBackgroundType_c::iconColors().dominant) << name;
        EXPECT_EQ(MusicWarpBackgroundType_c::iconColors().dominant->rgb(), QColor(150, 20, 20).rgb()) << name;
    }
    // The registered store lives on the stack, so it is taken out before it goes out of scope.
    MyStore::forget<AudioStore>();
}
