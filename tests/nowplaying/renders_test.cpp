// Renders of the now-playing screen's pages and backgrounds in both themes, narrow and wide,
// under <build>/renders/nowplaying/.

#include "theme_env.h"

#include "core/i18n/snv_langs.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "nowplaying/full_screen_video.h"
#include "nowplaying/circle_media_progress.h"
#include "nowplaying/media_info_views.h"
#include "nowplaying/media_progress.h"
#include "nowplaying/more_page.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/music_warp_page.h"
#include "nowplaying/warp_audio_wave.h"
#include "nowplaying/warp_background.h"
#include "shell/music_warp_background.h"

#include <QCoreApplication>
#include <QDir>
#include "kit/misc/pager.h"
#include "support/render_file.h"
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Draws the now-playing widgets in a light and a dark theme at several window sizes and stores
// each picture for a person to look at. The fixture gives the kit a fresh theme store and resets
// the screen's static state around each test. A test picks the theme and window size first, then
// builds its widgets and passes them to save(), which shows, grabs, checks and writes them. The
// automatic checks are coarse: save() catches blank pictures and failed writes, and some tests
// also check page order, row width or the presence of a part.
class NowplayingRenders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The texts in simplified Chinese (read once per process).
        if (!SnvViewStr_e::locale)
            QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>(u"zh"_s, u"CN"_s)));
        MyKit_c::init();
        MyKit_c::resetForTests();
        store = new MyThemeStoreBase(false);
        // A fatal failure here ends SetUp; GoogleTest then skips the test body but still runs
        // TearDown, which frees the store.
        ASSERT_TRUE(MyKit_c::setThemeStore(store));
        dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/nowplaying"_s;
        QDir().mkpath(dir);
        MusicWarp::resetForTest();
        MusicWarp::setImmersionModelForTest(MyImmersionModel_e::Disable);
    }
    void TearDown() override
    {
        MusicWarp::resetForTest();
        MyKit_c::resetForTests();
        // The fixture owns the store it gave to the kit, so the store goes last, after the resets.
        delete store;
    }
    void useTheme(bool night) { snvTestUseNight(*store, night); }
    // Saves the widget's picture; a render whose pixels are all one colour is empty.
    void save(QWidget &w, const QString &name)
    {
        // Showing the widget and running the pending events lets layouts and posted updates finish
        // before the grab.
        w.show();
        QCoreApplication::processEvents();
        const QImage img = w.grab().toImage();
        ASSERT_FALSE(img.isNull());
        bool varied = false;
        // Samples every seventh pixel both ways against the top left one and stops at the first
        // difference. At 540x960 and a pixel ratio of 1 that is at most 78 x 138 points, so detail
        // finer than the grid can go unseen.
        const QRgb first = img.pixel(0, 0);
        for (int y = 0; y < img.height() && !varied; y += 7)
            for (int x = 0; x < img.width() && !varied; x += 7)
                varied = img.pixel(x, y) != first;
        // An expectation rather than an assertion, so that a blank picture is still written and
        // can be looked at.
        EXPECT_TRUE(varied) << name.toStdString();
        EXPECT_TRUE(sonvia::test::saveRender(img, dir + u'/' + name + u".png"_s));
        w.hide();
    }
    MyThemeStoreBase *store = nullptr;
    QString dir;
};

TEST_F(NowplayingRenders, EveryPageBothThemesBothLayouts)
{
    for (bool night : {false, true}) {
        useTheme(night);
        const QString theme = night ? u"night"_s : u"light"_s;
        for (const QSize size : {QSize(540, 960), QSize(1280, 720), QSize(400, 400), QSize(960, 540), QSize(1920, 1080)}) {
            MyScreen_c::setWindowSize(size);
            // A square window counts as wide: for 400x400 the comparison 400 < 400 is false, so
            // three pages without a cover are expected, while 540x960 expects four.
            const bool column = size.width() < size.height();
            MusicWarpPage page;
            page.resize(size);
            // Forcing the kind keeps the pictures independent of whichever background would be
            // chosen otherwise.
            page.background()->setForcedType(MusicWarpBackgroundType_e::MaskStaticColorful);
            const QStringList names = column ? QStringList{u"more"_s, u"lyric"_s, u"cover"_s, u"queue"_s}
                                             : QStringList{u"more"_s, u"lyric"_s, u"queue"_s};
            // The position of a name is also its pager index, so a differing count would pair
            // names with the wrong pages.
            ASSERT_EQ(page.pager()->count(), names.size());
            const QString shape = column ? u"narrow"_s : u"wide"_s;
            // The two main sizes keep the short name, as in screen_more_light_narrow. The others
            // add their size, as in screen_more_light_wide_400x400; without it the wide sizes
            // would overwrite one another's files.
            const bool named = size == QSize(540, 960) || size == QSize(1280, 720);
            const QString suffix = named ? shape : u"%1_%2x%3"_s.arg(shape).arg(size.width()).arg(size.height());
            for (int i = 0; i < names.size(); ++i) {
                // As the screen shows a page: the page buttons follow.
                MusicWarp::setCurrentIndex(MusicWarpIndex_c::toEnum(i, column), true);
                // The index was set on the static state, not on the pager, so this proves that the
                // page followed before its picture is saved under that name.
                ASSERT_EQ(page.pager()->currentIndex(), i);
                save(page, u"screen_%1_%2_%3"_s.arg(names[i], theme, suffix));
            }
        }
    }
}

// The more page alone, as tall as its content, in the half of the minimum window that the wide
// layout gives it: every row fits that width, stacked where side by side does not.
TEST_F(NowplayingRenders, MorePageInTheMinimumWindowsHalf)
{
    for (bool night : {false, true}) {
        useTheme(night);
        MyScreen_c::setWindowSize(QSize(400, 400));
        MoreBtnWarp page;
        page.resize(178, 1100);
        page.show();
        // Positions are read below, so the layouts have to be settled first.
        QCoreApplication::processEvents();
        // The search goes through all levels of children. Unnamed widgets are passed over because
        // a failure is reported by object name.
        for (QWidget *w : page.findChildren<QWidget *>())
            if (w->isVisible() && !w->objectName().isEmpty()) {
                // A nested widget's own position is relative to its parent, so it is mapped to the
                // page before it is compared with the page's width.
                const QRect g(w->mapTo(&page, QPoint(0, 0)), w->size());
                EXPECT_LE(g.right(), page.width()) << w->objectName().toStdString();
            }
        save(page, u"more_page_%1_half_400x400"_s.arg(night ? u"night"_s : u"light"_s));
    }
}

// Each picture gets a new background object, so no kind inherits anything from the one before.
// Every kind, None included, has to paint more than one colour, because save() fails a uniform
// picture.
TEST_F(NowplayingRenders, EachBackgroundKind)
{
    const QList<std::pair<MusicWarpBackgroundType_e, QString>> kinds{
        {MusicWarpBackgroundType_e::None, u"none"_s},
        {MusicWarpBackgroundType_e::MaskStaticColorful, u"static"_s},
        {MusicWarpBackgroundType_e::MaskDynamicColorful, u"dynamic"_s},
        {MusicWarpBackgroundType_e::WeatherAuto, u"weather"_s}};
    for (bool night : {false, true}) {
        useTheme(night);
        for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
            MyScreen_c::setWindowSize(size);
            for (const auto &[kind, name] : kinds) {
                MusicWarpBackground bg;
                bg.resize(size);
                bg.setForcedType(kind);
                save(bg, u"background_%1_%2_%3"_s.arg(name, night ? u"night"_s : u"light"_s,
                                                     size.width() < size.height() ? u"narrow"_s : u"wide"_s));
            }
        }
    }
}

TEST_F(NowplayingRenders, AudioWaveOverTheCoverPage)
{
    SnvAudioWaveImage_c wave;
    wave.width = 200;
    wave.height = 512;
    // Gives a jagged but repeatable wave: columns 0, 1 and 4 get 300, 353 and 312. The values stay
    // within 300 to 499, below the maximum of 512 set next.
    for (int i = 0; i < wave.width; ++i)
        wave.list << 300 + (i * 53) % 200;
    wave.maxPoint = 512;
    _BuildAudioWave::wave().notify(wave);
    for (const auto &[type, name] : {std::pair{WarpWaveType_e::IOS_Siri_7, u"siri7"_s}, {WarpWaveType_e::IOS_Siri_9, u"siri9"_s}}) {
        // The guard lives for one pass of the outer loop, so each wave type is answered by its own
        // provider.
        SnvProviderGuard_c<WarpWaveType_e()> g(NowplayingAsks::audioWaveType, [type] { return type; });
        for (bool night : {false, true}) {
            useTheme(night);
            for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
                MyScreen_c::setWindowSize(size);
                const bool column = size.width() < size.height();
                MusicWarpPage page;
                page.resize(size);
                page.background()->setForcedType(MusicWarpBackgroundType_e::MaskStaticColorful);
                // Index 2 is the cover in the narrow order of more, lyric, cover, queue. The wide
                // pager has no cover page, and index 1 is the lyric page there.
                page.pager()->jumpTo(column ? 2 : 1);
                ASSERT_NE(page.audioWave(), nullptr);
                // The picture check alone would not notice a missing wave, since the rest of the
                // page already has several colours.
                EXPECT_TRUE(page.audioWave()->shown());
                save(page, u"audiowave_%1_%2_%3"_s.arg(name, night ? u"night"_s : u"light"_s, column ? u"narrow"_s : u"wide"_s));
            }
        }
    }
    // The wave is static and outlives the pages, so it is cleared for whatever runs next.
    _BuildAudioWave::wave().notify(std::nullopt);
}

TEST_F(NowplayingRenders, FullScreenVideoPageWithItsControls)
{
    for (bool night : {false, true}) {
        useTheme(night);
        for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
            MyScreen_c::setWindowSize(size);
            FullScreenVideo page;
            page.resize(size);
            FullScreenVideo::setIsHideMax(false, true);
            save(page, u"fullscreen_%1_%2"_s.arg(night ? u"night"_s : u"light"_s,
                                                size.width() < size.height() ? u"narrow"_s : u"wide"_s));
            // With the frame-step panel.
            FullScreenVideo::isShowMoreBtn().notify(true);
            // This show can come shortly after the first one, so it is forced past the guard that
            // drops repeated shows.
            FullScreenVideo::setIsHideMax(false, true);
            // Qt ignores a resize to the current size. Going one pixel larger and back, 540x960 to
            // 541x961 to 540x960, makes the page lay itself out again with the panel.
            page.resize(size + QSize(1, 1));
            page.resize(size);
            save(page, u"fullscreen_more_%1_%2"_s.arg(night ? u"night"_s : u"light"_s,
                                                     size.width() < size.height() ? u"narrow"_s : u"wide"_s));
            // The panel flag is static; left on, it would show up in the next size's plain
            // picture.
            FullScreenVideo::resetForTest();
        }
    }
}

TEST_F(NowplayingRenders, PlayControlsBothThemesNarrowAndWide)
{
    for (bool night : {false, true}) {
        useTheme(night);
        for (const int width : {540, 1280}) {
            MyScreen_c::setWindowSize(QSizeF(width, 720));
            // The theme look and the mask look over the screen's background, with the title and
            // artist above.
            QWidget host;
            // The host fills itself with the theme's background, so that both looks are seen on
            // the colour they are meant for and not on the default palette.
            host.setAutoFillBackground(true);
            QPalette pal = host.palette();
            pal.setColor(QPalette::Window, MyKit_c::theme().backgroundColor);
            host.setPalette(pal);
            auto *col = new QVBoxLayout(&host);
            col->addWidget(new MeidaInfoName);
            col->addWidget(new MeidaInfoArtist);
            col->addWidget(new MediaProgress(false));
            col->addWidget(new MediaProgress(true));
            // The rings around a cover-sized child (the cache ring full, no play position).
            auto *cover = new QWidget;
            cover->setMinimumSize(200, 200);
            col->addWidget(new CircleMediaProgress(cover), 0, Qt::AlignHCenter);
            // The height comes from the layout's hint, so this has to follow the last added
            // widget. The 720 given as window height does not limit the host.
            host.resize(width, host.sizeHint().height());
            save(host, u"controls_%1_%2"_s.arg(night ? u"night"_s : u"light"_s, width < 1000 ? u"narrow"_s : u"wide"_s));
        }
    }
}

} // namespace
