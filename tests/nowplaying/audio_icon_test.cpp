// The cover views: the audio store's icon cut to a circle or a rounded square, the placeholder
// and the one extraction it starts, the frame, the wave layers by setting and shape, the
// loading veil, the open flag, the layer builder, the WebDAV picture-source cache; renders.

#include "route_host.h"
#include "theme_env.h"

#include "core/i18n/snv_langs.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/cover_waves.h"
#include "nowplaying/snv_audio_icon.h"
#include "nowplaying/video_views.h"
#include "nowplaying/warp_cover.h"
#include "nowplaying/warp_cover_layer.h"
#include "playback/audio_store.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"
#include "support/render_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AudioIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theme = snvTestThemeStore(true);
        ASSERT_EQ(MyKit_c::themeStoreOrNull(), theme.get());
        MyScreen_c::setWindowSize({1280, 720});
        audio = std::make_unique<AudioStore>(nullptr);
        MyStore::put(audio.get());
        setting.reset(SettingStore::buildInstance());
        MyStore::put(setting.get());
        CoverMotion_c::resetForTest();
        AudioIcon::resetTried();
        AudioIcon::isLoading().notify(false);
    }
    void TearDown() override
    {
        AudioIcon::isLoading().notify(false);
        CoverMotion_c::resetForTest();
        MyStore::forget<SettingStore>();
        setting.reset();
        audio.reset();
        MyKit_c::resetForTests();
        theme.reset();
    }
    static AudioIcon::Params params(bool circle, double radius = 0)
    {
        AudioIcon::Params p;
        p.size = 160;
        p.circle = circle;
        p.borderRadius = radius;
        return p;
    }
    QString picture(const QString &name, QColor color)
    {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path));
        return path;
    }
    // Waits until the icon's picture has loaded or failed (files load off the UI thread).
    static void settle(AudioIcon &icon)
    {
        QElapsedTimer t;
        t.start();
        while (icon.image() && icon.image()->state() == MyImage::State_e::Loading && t.elapsed() < 5000)
            QTest::qWait(5);
        // A new picture cross-fades in over 300 ms.
        QTest::qWait(330);
    }
    // Equal but for antialiasing and rounding.
    static bool near(QRgb got, QColor want)
    {
        const QColor c = QColor::fromRgba(got);
        return std::abs(c.red() - want.red()) <= 8 && std::abs(c.green() - want.green()) <= 8 &&
               std::abs(c.blue() - want.blue()) <= 8;
    }
    // The view alone on a transparent image (no window background behind it).
    static QImage shot(QWidget &w)
    {
        QImage img(w.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
    QTemporaryDir dir;
    std::unique_ptr<MyThemeStoreBase> theme;
    std::unique_ptr<AudioStore> audio;
    std::unique_ptr<SettingStore> setting;
};

TEST_F(AudioIconTest, ShowsTheIconCutToItsShapeAndFollowsANewOne)
{
    const QString red = picture(u"red.png"_s, Qt::red);
    const QString blue = picture(u"blue.png"_s, Qt::blue);
    audio->setIconSrc(MySrcImage_c(red, MySrcType_e::Local));

    AudioIcon round(params(true));
    AudioIcon square(params(false, 20));
    settle(round);
    settle(square);
    EXPECT_TRUE(round.testAttribute(Qt::WA_TransparentForMouseEvents)); // the frame opens the screen
    EXPECT_EQ(round.shownPath(), red);

    const QImage r = shot(round);
    const QImage s = shot(square);
    ASSERT_FALSE(r.isNull());
    const QPoint centre(r.width() / 2, r.height() / 2);
    const QPoint nearCorner(r.width() / 10, r.height() / 10);
    EXPECT_TRUE(near(r.pixel(centre), Qt::red));
    EXPECT_EQ(qAlpha(r.pixel(nearCorner)), 0); // outside the circle
    EXPECT_TRUE(near(s.pixel(nearCorner), Qt::red)); // inside the rounded square
    EXPECT_EQ(qAlpha(s.pixel(0, 0)), 0); // the rounded corner

    // A new icon builds a new picture view, even for the same file.
    const SnvAudioIcon *before = round.image();
    const int key = before->iconKey();
    audio->setIconSrc(MySrcImage_c(blue, MySrcType_e::Local));
    settle(round);
    EXPECT_GT(round.image()->iconKey(), key);
    EXPECT_EQ(round.shownPath(), blue);
    EXPECT_TRUE(near(shot(round).pixel(centre), Qt::blue));
}

TEST_F(AudioIconTest, WithoutAReadableIconItShowsThePlaceholderAndTriesOneExtraction)
{
    const std::pair<QString, std::optional<MySrcImage_c>> cases[] = {
        {u"no icon"_s, std::nullopt},
        {u"missing file"_s, MySrcImage_c(dir.filePath(u"gone.png"_s), MySrcType_e::Local)},
        {u"not a picture"_s, MySrcImage_c(dir.path(), MySrcType_e::Local)},
    };
    for (const auto &[what, src] : cases) {
        SCOPED_TRACE(what.toStdString());
        AudioIcon::resetTried();
        audio->setIconSrc(src);
        AudioIcon v(params(false, 30));
        settle(v);
        EXPECT_EQ(v.shownPath(), QString());
        ASSERT_NE(v.image()->builderView(), nullptr);
        EXPECT_FALSE(v.image()->builderView()->isHidden());
        EXPECT_TRUE(AudioIcon::tried()); // the error picture started the song's extraction
        const QImage img = shot(v);
        // The placeholder fills the box: the centre is drawn, not left empty.
        EXPECT_GT(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 0);
    }
}

TEST_F(AudioIconTest, TheBorderFramesThePicture)
{
    audio->setIconSrc(MySrcImage_c(picture(u"red.png"_s, Qt::red), MySrcType_e::Local));
    AudioIcon::Params framed = params(false);
    framed.border = true;
    framed.borderColor = QColor(Qt::green);
    framed.size = 400; // a frame a few pixels wide
    AudioIcon::Params plain = params(false);
    plain.size = 400;
    AudioIcon with(framed);
    AudioIcon without(plain);
    settle(with);
    settle(without);
    const QImage a = shot(with);
    const QImage b = shot(without);
    const QPoint edge(a.width() / 2, 1);
    const QPoint centre(a.width() / 2, a.height() / 2);
    EXPECT_TRUE(near(a.pixel(edge), Qt::green)) << QColor::fromRgba(a.pixel(edge)).name(QColor::HexArgb).toStdString();
    EXPECT_TRUE(near(a.pixel(centre), Qt::red));
    EXPECT_TRUE(near(b.pixel(edge), Qt::red)) << QColor::fromRgba(b.pixel(edge)).name(QColor::HexArgb).toStdString();
}

TEST_F(AudioIconTest, TheWaveLayerFollowsTheSettingAndTheShape)
{
    struct Row
    {
        const char *name;
        bool waveSetting;
        bool circle;
        bool squareWave;
        bool wave;
    };
    const Row rows[] = {
        {"round with waves: ripple", true, true, false, true},
        {"square with the flag: outline", true, false, true, true},
        {"square without the flag: none", true, false, false, false},
        {"waves off, round: none", false, true, false, false},
        {"waves off, square with the flag: none", false, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setting->enable_icon_wave = row.waveSetting;
        QWidget host;
        host.resize(int(r(600)), int(r(600)));
        AudioIcon::Params p = params(row.circle, 20);
        p.squareWave = row.squareWave;
        auto *icon = new AudioIcon(p, &host);
        icon->move(int(r(200)), int(r(200)));
        host.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(icon->waveLayer() != nullptr, row.wave);
        if (!row.wave)
            continue;
        CoverWaveLayer *wave = icon->waveLayer();
        EXPECT_EQ(wave->round(), row.circle);
        // Below the cover in the cover's parent, centred on it and reaching past it.
        EXPECT_EQ(wave->parentWidget(), &host);
        EXPECT_LT(host.children().indexOf(wave), host.children().indexOf(icon));
        EXPECT_TRUE(wave->isVisible());
        EXPECT_LE((wave->geometry().center() - icon->geometry().center()).manhattanLength(), 2);
        EXPECT_NEAR(wave->width(), icon->width() * CoverWaveLayer::reachFactor(row.circle), 1);
        delete icon;
        EXPECT_TRUE(host.findChildren<CoverWaveLayer *>().isEmpty()); // the wave goes with its cover
    }
}

TEST_F(AudioIconTest, ARoundCoverTurnsOnlyWithTheRotateSetting)
{
    for (bool rotate : {true, false}) {
        SCOPED_TRACE(rotate);
        setting->enable_icon_rotate = rotate;
        CoverMotion_c::resetForTest();
        AudioIcon round(params(true));
        AudioIcon square(params(false, 20));
        CoverMotion_c::ctrl(true);
        EXPECT_EQ(round.turning(), rotate);
        EXPECT_FALSE(square.turning()); // a square cover never turns
    }
}

// The turn takes frames a pixel of the rim apart, and at least one every 33 ms: a small round
// cover takes fewer frames, a large one one every 33 ms.
TEST_F(AudioIconTest, ASmallTurningCoverTakesFewerFrames)
{
    setting->enable_icon_rotate = true;
    const QString red = picture(u"red.png"_s, QColor(0xE0, 0x50, 0x40));
    audio->setIconSrc(MySrcImage_c(red, MySrcType_e::Local));
    struct Row
    {
        double units;
        bool fewer;
    };
    for (const Row &row : {Row{150, true}, Row{600, false}}) {
        SCOPED_TRACE(row.units);
        AudioIcon::Params p = params(true);
        p.size = row.units;
        AudioIcon icon(p);
        icon.show();
        settle(icon);
        const double side = icon.coverLayer()->width() * icon.devicePixelRatioF();
        const double rimPerFrame = 3.14159 * side / CoverMotion_c::rotation().periodMs()
                                   * MyTicker_c::to().frameInterval(icon.coverLayer());
        if (row.fewer) {
            EXPECT_GT(MyTicker_c::to().frameInterval(icon.coverLayer()), 33) << side;
            EXPECT_LE(rimPerFrame, 1.0) << side;
            EXPECT_GT(rimPerFrame, 0.9) << side; // no fewer than the pixel needs
        } else {
            EXPECT_EQ(MyTicker_c::to().frameInterval(icon.coverLayer()), 33) << side;
        }
    }
    audio->setIconSrc(std::nullopt);
}

TEST_F(AudioIconTest, TheLoadingVeilFollowsTheDebouncedFlag)
{
    AudioIcon::Params p = params(true);
    p.loading = true;
    QWidget host;
    auto *icon = new AudioIcon(p, &host);
    auto *plain = new AudioIcon(params(true), &host);
    host.show();
    ASSERT_NE(icon->loadingLayer(), nullptr);
    EXPECT_EQ(plain->loadingLayer(), nullptr);
    EXPECT_FALSE(icon->loadingLayer()->isVisible());
    AudioIcon::isLoading().notify(true);
    EXPECT_TRUE(icon->loadingLayer()->isVisible());
    EXPECT_TRUE(icon->loadingLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(icon->loadingLayer()->geometry(), icon->rect());
    AudioIcon::isLoading().notify(false);
    EXPECT_FALSE(icon->loadingLayer()->isVisible());
}

TEST_F(AudioIconTest, TheOpenFlagOpensTheScreenOnTapAndLongPress)
{
    QStackedWidget pages;
    MyNavigator_c *nav = attachRouteTable(pages);
    SnvRoute_c::open(u"/"_s);
    QTest::qWait(20);
    AudioIcon::Params p = params(true);
    p.open = true;
    AudioIcon icon(p);
    icon.show();
    EXPECT_FALSE(icon.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(icon.cursor().shape(), Qt::PointingHandCursor);
    // Each opening pushes the screen (the duplicate rule keeps one): count the pushes by closing it.
    const auto opened = [] {
        QTest::qWait(20);
        const bool open = SnvRoute_c::openCount(u"/musicWarp"_s) > 0;
        if (open)
            SnvRoute_c::back();
        QTest::qWait(20);
        return open;
    };
    QTest::mouseClick(&icon, Qt::LeftButton, {}, icon.rect().center());
    EXPECT_TRUE(opened());
    QTest::mousePress(&icon, Qt::LeftButton, {}, icon.rect().center());
    QTest::qWait(650);
    EXPECT_TRUE(opened());
    QTest::mouseRelease(&icon, Qt::LeftButton, {}, icon.rect().center());
    EXPECT_FALSE(opened()); // the release after a long press is not a tap
    // A press taken over by a drag opens nothing.
    QTest::mousePress(&icon, Qt::LeftButton, {}, icon.rect().center());
    icon.cancelPress();
    QTest::qWait(650);
    QTest::mouseRelease(&icon, Qt::LeftButton, {}, icon.rect().center());
    EXPECT_FALSE(opened());
    detachRouteTable(nav);
}

TEST_F(AudioIconTest, TheLayerBuilderDecidesTheStack)
{
    setting->enable_icon_wave = true;
    AudioIcon::Params p = params(true);
    p.loading = true;
    QList<QWidget *> given;
    p.layerBuilder = [&given](QWidget *wave, QWidget *cover, QWidget *loading) {
        given = {wave, cover, loading};
        return QList<QWidget *>{cover, wave}; // the wave over the cover, no loading layer
    };
    AudioIcon icon(p);
    icon.show();
    ASSERT_EQ(given.size(), 3);
    EXPECT_EQ(given[0], icon.waveLayer());
    EXPECT_EQ(given[1], icon.coverLayer());
    EXPECT_NE(given[2], nullptr);
    EXPECT_EQ(icon.loadingLayer(), nullptr); // left out by the builder: gone
    const QObjectList kids = icon.children();
    EXPECT_EQ(icon.waveLayer()->parentWidget(), &icon); // the caller's layout: no halo in a parent
    EXPECT_LT(kids.indexOf(icon.coverLayer()), kids.indexOf(icon.waveLayer()));
}

TEST_F(AudioIconTest, AWebdavPictureSourceIsKeptOnlyForTheIconItWasResolvedFor)
{
    const MySrcImage_c webdav(u"/music/cover.jpg"_s, MySrcType_e::Webdav);
    audio->setIconSrc(webdav);
    {
        AudioIcon icon(params(true));
        QCoreApplication::processEvents();
        settle(icon);
        const SnvAudioIcon::CacheImage_c &cache = SnvAudioIcon::cacheImageObj();
        EXPECT_TRUE(cache.obj.isSet); // resolved (to no picture: the placeholder shows)
        EXPECT_EQ(cache.hash, webdav.hashCode());
        EXPECT_EQ(icon.shownPath(), QString());
    }
    // A new icon clears the cache.
    audio->setIconSrc(MySrcImage_c(u"/music/other.jpg"_s, MySrcType_e::Webdav));
    EXPECT_FALSE(SnvAudioIcon::cacheImageObj().obj.isSet);
    // A source that resolves after the icon changed is not kept.
    {
        AudioIcon icon(params(true));
        audio->setIconSrc(std::nullopt);
        QCoreApplication::processEvents();
        settle(icon);
        EXPECT_FALSE(SnvAudioIcon::cacheImageObj().obj.isSet);
    }
}

TEST_F(AudioIconTest, Renders)
{
    const QString out = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/nowplaying"_s;
    QDir().mkpath(out);
    const QString red = picture(u"red.png"_s, QColor(0xE0, 0x50, 0x40));
    setting->enable_icon_wave = true;
    for (bool night : {false, true}) {
        snvTestUseNight(*theme, night);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        sheet.resize(int(r(1500)), int(r(500)));
        auto *row = new QHBoxLayout(&sheet);
        row->setSpacing(int(r(140)));
        row->setContentsMargins(int(r(120)), 0, int(r(120)), 0);
        auto add = [&](AudioIcon::Params p) {
            auto *icon = new AudioIcon(p);
            row->addWidget(icon, 0, Qt::AlignCenter);
            return icon;
        };
        audio->setIconSrc(MySrcImage_c(red, MySrcType_e::Local));
        AudioIcon::Params round = params(true);
        round.border = true;
        AudioIcon::Params square = params(false, 30);
        square.squareWave = true;
        AudioIcon::Params loading = params(true);
        loading.loading = true;
        AudioIcon *a = add(round);
        AudioIcon *b = add(square);
        AudioIcon *c = add(loading);
        AudioIcon::Params framed = params(false, 20);
        framed.border = true;
        AudioIcon *d = add(framed);
        sheet.show();
        for (AudioIcon *icon : {a, b, c, d})
            settle(*icon);
        // Mid-wave and a quarter turn: the ripple, the outline and the turn show.
        qint64 now = 1000;
        MyTicker_c::to().setClock([&now] { return now; });
        CoverMotion_c::ctrl(true);
        now += 2500;
        AudioIcon::isLoading().notify(true);
        QCoreApplication::processEvents();
        const QString theme = night ? u"night"_s : u"light"_s;
        EXPECT_TRUE(sonvia::test::saveRender(sheet.grab().toImage(), out + u"/audio_icon_"_s + theme + u".png"_s));
        AudioIcon::isLoading().notify(false);
        MyTicker_c::to().setClock({});
        CoverMotion_c::resetForTest();
        audio->setIconSrc(std::nullopt);
        for (AudioIcon *icon : {a, b, c, d})
            settle(*icon);
        EXPECT_TRUE(
            sonvia::test::saveRender(sheet.grab().toImage(), out + u"/audio_icon_placeholder_"_s + theme + u".png"_s));
    }
}

// The now-playing cover names its picture file before the song's embedded picture is extracted
// into it: announced again once written, the picture shows.
TEST_F(AudioIconTest, TheNowPlayingCoverShowsAPictureWrittenAfterItWasNamed)
{
    const QString late = dir.filePath(u"late.png"_s);
    audio->setIconSrc(MySrcImage_c(late, MySrcType_e::Local));
    WarpIcon icon;
    icon.resize(400, 400);
    icon.show();
    QApplication::processEvents();
    ASSERT_NE(icon.layer(), nullptr);
    EXPECT_FALSE(icon.layer()->turnShows()) << "no file yet";
    picture(u"late.png"_s, Qt::green);
    audio->setIconSrc(MySrcImage_c(late, MySrcType_e::Local));
    QApplication::processEvents();
    EXPECT_TRUE(icon.layer()->turnShows()) << "the written picture";
}

} // namespace
