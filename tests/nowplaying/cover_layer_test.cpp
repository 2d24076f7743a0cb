// What a frame of the cover page repaints: only the cover's own layer is on the ticker (never the
// page, the slot or the background), it stops when hidden; a frame turns a face drawn once; the
// turn is drawn whole and the right way round; the swelling picture of the audio-wave plugin; the
// background's still picture drawn once per look.

#include "core/i18n/snv_langs.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/music_warp_page.h"
#include "nowplaying/nowplaying_asks.h"
#include "nowplaying/warp_background.h"
#include "nowplaying/warp_cover.h"
#include "nowplaying/warp_cover_disc.h"
#include "nowplaying/warp_cover_layer.h"
#include "shell/music_warp_background.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class CoverLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The texts in simplified Chinese (read once per process, by whichever test comes first).
        if (!SnvViewStr_e::locale)
            QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>(QStringLiteral("zh"), QStringLiteral("CN"))));
        MyKit_c::init();
        MyKit_c::resetForTests();
        store = new MyThemeStoreBase(true);
        ASSERT_TRUE(MyKit_c::setThemeStore(store));
        MyScreen_c::setWindowSize({1280, 720});
        MusicWarp::resetForTest();
        MusicWarp::setImmersionModelForTest(MyImmersionModel_e::Disable);
        MyTicker_c::to().setClock([this] { return now; });
        CoverMotion_c::resetForTest();
    }
    void TearDown() override
    {
        CoverMotion_c::resetForTest();
        MyTicker_c::to().setClock({});
        MusicWarp::resetForTest();
        MyKit_c::resetForTests();
        delete store;
    }
    // A picture whose left half is red and right half blue.
    static QImage halves()
    {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.fillRect(0, 0, 100, 200, Qt::red);
        p.fillRect(100, 0, 100, 200, Qt::blue);
        return img;
    }
    // The layer alone on a transparent picture.
    static QImage frameOf(WarpCoverLayer *layer)
    {
        QImage img(layer->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        layer->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
    // The width of the drawn (opaque) run along the row through the box's centre.
    static int drawnWidth(const QImage &img, const QRectF &box)
    {
        const int y = int(box.center().y());
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
        return n;
    }
    MyThemeStoreBase *store = nullptr;
    qint64 now = 1000;
};

TEST_F(CoverLayerTest, OnlyTheCoversLayerRepaintsOnTheTickerAndOnlyWhileShown)
{
    CoverMotion_c::ctrl(true);
    MusicWarpPage page;
    page.resize(1280, 720);
    // A still background (a moving one is on the ticker by its nature).
    page.background()->setForcedType(MusicWarpBackgroundType_e::None);
    page.show();
    QApplication::processEvents();
    WarpIcon *icon = page.cover();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->layer(), nullptr);
    // A picture that shows the turn (the placeholder takes no frames for it): the turn alone
    // repaints only the disc inside the cover's ring.
    icon->layer()->setPicture(halves(), QStringLiteral("halves"));
    MyTicker_c &t = MyTicker_c::to();
    QWidget *disc = icon->layer()->disc();
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(t.isWatching(disc));
    EXPECT_FALSE(t.isWatching(icon->layer()));
    EXPECT_EQ(t.hostCount(), 1);
    // Without the waves the layer is hardly larger than the cover itself.
    const QRectF box = icon->coverRect();
    EXPECT_LE(icon->layer()->width(), int(std::ceil(box.width() * 1.03)) + 1);
    EXPECT_LT(double(icon->layer()->width()) * icon->layer()->height(), 0.6 * double(icon->width()) * icon->height());
    page.hide();
    EXPECT_EQ(t.hostCount(), 0);
    page.show();
    EXPECT_TRUE(t.isWatching(disc));
    EXPECT_EQ(t.hostCount(), 1);
    // A pause keeps the disc on the ticker only until the 2 s settle ends.
    CoverMotion_c::ctrl(false);
    page.hide();
    page.show();
    now += 2001;
    t.tick();
    EXPECT_EQ(t.hostCount(), 0);
}

TEST_F(CoverLayerTest, AFrameTurnsTheFaceDrawnOnceWholeAndTheRightWayRound)
{
    WarpIcon icon;
    icon.resize(400, 400);
    icon.show();
    QApplication::processEvents();
    WarpCoverLayer *layer = icon.layer();
    ASSERT_NE(layer, nullptr);
    layer->setPicture(halves(), QStringLiteral("halves"));
    const QRectF box = layer->box();
    const QPointF c = box.center();
    const double off = box.width() * 0.3;
    auto colourAt = [](const QImage &img, QPointF pt) { return QColor(img.pixel(pt.toPoint())); };

    QImage still = frameOf(layer);
    const int builds = layer->faceBuilds();
    EXPECT_EQ(colourAt(still, c - QPointF(off, 0)), QColor(Qt::red));
    EXPECT_EQ(colourAt(still, c + QPointF(off, 0)), QColor(Qt::blue));

    // A quarter turn (15 s a turn) is clockwise: the left half goes to the top.
    CoverMotion_c::ctrl(true);
    now += 3750;
    const QImage quarter = frameOf(layer);
    EXPECT_EQ(colourAt(quarter, c - QPointF(0, off)), QColor(Qt::red));
    EXPECT_EQ(colourAt(quarter, c + QPointF(0, off)), QColor(Qt::blue));
    // Every line of the turned disc is drawn (the frame is painted in bands).
    const double inner = box.width() * 0.45;
    int holes = 0;
    for (int y = int(c.y() - inner); y <= int(c.y() + inner); ++y) {
        const double half = std::sqrt(std::max(0.0, inner * inner - (y - c.y()) * (y - c.y())));
        for (int x = int(c.x() - half) + 1; x < int(c.x() + half); ++x)
            holes += qAlpha(quarter.pixel(x, y)) != 255;
    }
    EXPECT_EQ(holes, 0);
    // Frames only turn the face; a new picture draws it again.
    for (int i = 0; i < 5; ++i) {
        now += 16;
        frameOf(layer);
    }
    EXPECT_EQ(layer->faceBuilds(), builds);
    layer->setPicture(halves().mirrored(true, false), QStringLiteral("mirrored"));
    frameOf(layer);
    EXPECT_EQ(layer->faceBuilds(), builds + 1);
}

// The turned round cover is the still cover turned about its centre: compared with the still
// frame turned by a painter, inside the disc (the ripple lies under its edge).
TEST_F(CoverLayerTest, ATurnedRoundCoverIsTheStillCoverTurned)
{
    WarpIcon icon;
    icon.resize(400, 400);
    icon.show();
    QApplication::processEvents();
    WarpCoverLayer *layer = icon.layer();
    ASSERT_NE(layer, nullptr);
    QImage picture = halves();
    {
        QPainter p(&picture);
        p.fillRect(20, 40, 60, 30, Qt::yellow);
        p.fillRect(130, 150, 40, 30, Qt::green);
    }
    layer->setPicture(picture, QStringLiteral("marked"));
    const QImage still = frameOf(layer);
    const QRectF box = layer->box();
    // The face is made at whole pixels and turns about its own centre.
    const double side = std::lround(box.width());
    const QPointF c = box.topLeft() + QPointF(side / 2, side / 2);
    CoverMotion_c::ctrl(true);
    for (const qint64 ms : {1875, 3750 + 625, 9000}) {
        now += ms;
        const double turn = icon.turn();
        ASSERT_GT(turn, 0.0);
        const QImage turned = frameOf(layer);
        QImage expected(still.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(c);
            p.rotate(turn * 360);
            p.translate(-c);
            p.drawImage(0, 0, still);
        }
        const double inside = box.width() / 2 * 0.9;
        int worst = 0;
        for (int y = int(c.y() - inside); y <= int(c.y() + inside); ++y)
            for (int x = int(c.x() - inside); x <= int(c.x() + inside); ++x) {
                if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > inside)
                    continue;
                const QRgb a = turned.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        // Sampling the face once or the still frame twice differs by a few levels.
        EXPECT_LE(worst, 32) << turn;
    }
}

// The round placeholder looks the same at every angle (its shading and rings lie about its
// centre): it is drawn still and takes no frames for the turn; a picture does, and the
// placeholder again does not.
TEST_F(CoverLayerTest, ThePlaceholderIsDrawnStillAndTakesNoFramesForTheTurn)
{
    CoverMotion_c::ctrl(true);
    WarpIcon icon;
    icon.resize(400, 400);
    icon.show();
    QApplication::processEvents();
    WarpCoverLayer *layer = icon.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->turnShows());
    MyTicker_c &t = MyTicker_c::to();
    EXPECT_FALSE(t.isWatching(layer));
    const QImage still = frameOf(layer);
    const QRectF box = layer->box();
    const QPointF c = box.center();
    for (const qint64 ms : {1875, 3750 + 625, 9000}) {
        now += ms;
        ASSERT_GT(icon.turn(), 0.0);
        EXPECT_EQ(frameOf(layer), still) << ms;
        // The face turned by a painter is the face: nothing of the turn would show.
        QImage turned(still.size(), QImage::Format_ARGB32_Premultiplied);
        turned.fill(Qt::transparent);
        {
            QPainter p(&turned);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(c);
            p.rotate(icon.turn() * 360);
            p.translate(-c);
            p.drawImage(0, 0, still);
        }
        const double inside = box.width() / 2 * 0.9;
        int pixels = 0, apart = 0;
        double sum = 0;
        for (int y = int(c.y() - inside); y <= int(c.y() + inside); ++y)
            for (int x = int(c.x() - inside); x <= int(c.x() + inside); ++x) {
                if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > inside)
                    continue;
                const QRgb a = turned.pixel(x, y), b = still.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                ++pixels;
                sum += d;
                apart += d > 16;
            }
        // Only the rings' antialiased edges, resampled once, differ by more than a few levels.
        EXPECT_LE(sum / pixels, 1.0) << icon.turn();
        EXPECT_LE(apart, pixels / 50) << icon.turn() << " of " << pixels;
    }
    layer->setPicture(halves(), QStringLiteral("halves"));
    EXPECT_TRUE(t.isWatching(layer->disc()));
    const QImage a = frameOf(layer);
    now += 1875;
    EXPECT_NE(frameOf(layer), a);
    layer->setPicture(QImage(), QString());
    EXPECT_FALSE(t.isWatching(layer));
    EXPECT_FALSE(t.isWatching(layer->disc()));
}

TEST_F(CoverLayerTest, TheAudioWaveScaleSwellsThePicture)
{
    const QList<std::pair<std::optional<double>, double>> cases{
        {std::nullopt, 1.0}, {0.0, 0.8}, {0.5, 1.0}, {1.0, 1.2}, {7.0, 1.2}};
    for (const auto &[value, scale] : cases) {
        SnvProviderGuard_c<std::optional<double>()> guard(NowplayingAsks::audioWaveScale, [v = value] { return v; });
        EXPECT_DOUBLE_EQ(WarpCoverLayer::iconScale(), scale);
        WarpIcon icon;
        icon.resize(600, 600);
        icon.show();
        QApplication::processEvents();
        WarpCoverLayer *layer = icon.layer();
        ASSERT_NE(layer, nullptr);
        layer->setPicture(halves(), QStringLiteral("halves"));
        const QRectF box = layer->box();
        // The layer leaves room for the largest swell.
        if (value) {
            EXPECT_GE(layer->width(), int(box.width() * 1.2));
        }
        EXPECT_NEAR(drawnWidth(frameOf(layer), box), box.width() * scale, 3.0) << (value ? *value : -1);
    }
}

TEST_F(CoverLayerTest, TheBackgroundsStillPictureIsDrawnOncePerLook)
{
    MusicWarpBackground bg;
    bg.resize(640, 360);
    bg.setForcedType(MusicWarpBackgroundType_e::MaskStaticColorful);
    QImage img(bg.size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i)
        bg.render(&img);
    EXPECT_EQ(bg.stillBuilds(), 1);
    bg.setForcedType(MusicWarpBackgroundType_e::None);
    bg.render(&img);
    bg.render(&img);
    EXPECT_EQ(bg.stillBuilds(), 2);
    QCoro::waitFor([](MyThemeStoreBase *s) -> QCoro::Task<> {
        auto t = s->useNight(false);
        co_await std::move(t);
    }(store));
    bg.render(&img);
    EXPECT_EQ(bg.stillBuilds(), 3);
    bg.resize(320, 360);
    bg.render(&img);
    EXPECT_EQ(bg.stillBuilds(), 4);
}

// A part of the moving mesh repainted under something above shows the last frame as it was; a
// frame of its own moves the mesh; after a resize even a part shows the new size's frame.
TEST_F(CoverLayerTest, APartOfTheMovingMeshShowsItsLastFrame)
{
    MusicWarpBackground bg;
    bg.resize(640, 360);
    bg.setForcedType(MusicWarpBackgroundType_e::MaskDynamicColorful);
    ASSERT_TRUE(bg.isMoving());
    auto full = [&bg] {
        QImage img(bg.size(), QImage::Format_ARGB32_Premultiplied);
        bg.render(&img);
        return img;
    };
    auto part = [&bg](const QRect &r) {
        QImage img(bg.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        bg.render(&img, r.topLeft(), QRegion(r));
        return img.copy(r);
    };
    const QRect middle(200, 100, 160, 120);
    const QImage first = full();
    now += 100;
    EXPECT_EQ(part(middle), first.copy(middle));
    QImage moved;
    for (int i = 0; i < 20; ++i) {
        now += 100;
        moved = full();
    }
    EXPECT_NE(moved, first);
    EXPECT_EQ(part(middle), moved.copy(middle));
    bg.resize(320, 360);
    const QRect corner(10, 200, 120, 150);
    const QImage small = part(corner);
    EXPECT_EQ(small, full().copy(corner));
}

// Counts the full and the partial repaints of one widget.
class RepaintCounter : public QObject
{
public:
    explicit RepaintCounter(QWidget *w) : m_w(w) { w->installEventFilter(this); }
    int full = 0;
    int part = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_w && e->type() == QEvent::Paint)
            ++(static_cast<QPaintEvent *>(e)->rect() == m_w->rect() ? full : part);
        return false;
    }

private:
    QWidget *m_w;
};

TEST_F(CoverLayerTest, TheMeshAndTheTurnTakeFewerFramesAtTheSamePace)
{
    CoverMotion_c::ctrl(true);
    MusicWarpPage page;
    page.resize(1280, 720);
    page.background()->setForcedType(MusicWarpBackgroundType_e::MaskDynamicColorful);
    page.show();
    QApplication::processEvents();
    WarpCoverLayer *layer = page.cover()->layer();
    ASSERT_NE(layer, nullptr);
    layer->setPicture(halves(), QStringLiteral("halves"));
    RepaintCounter bg(page.background());
    RepaintCounter around(layer);
    ASSERT_NE(layer->disc(), nullptr);
    RepaintCounter turn(layer->disc());
    MyTicker_c &t = MyTicker_c::to();
    EXPECT_EQ(t.interval(), WarpCoverLayer::frameMs);
    // One second of ticks at the timer's pace.
    const double mesh0 = _MaskColorfulBackground::meshTime();
    for (int i = 0; i < 30; ++i) {
        now += t.interval();
        t.tick();
        QApplication::processEvents();
    }
    EXPECT_EQ(turn.full, 30);
    // The mesh has a frame of its own every fourth tick (its 150 ms less the quarter the ticker
    // spares for jitter) and moves as far as it would at 60; the disc's repaints in between touch
    // neither it nor the layer round the disc.
    EXPECT_EQ(bg.full, 8);
    EXPECT_EQ(bg.part, 0);
    EXPECT_EQ(around.full, 8);
    EXPECT_EQ(around.part, 0);
    EXPECT_NEAR(_MaskColorfulBackground::meshTime() - mesh0, 0.001 * 60 * 0.99, 0.004);
}

// The still round face is opaque inside its ring: the background is not drawn under it there
// (the moving mesh and the still pictures alike), and nothing under it shows through; the page's
// picture is the same whatever the window held before.
TEST_F(CoverLayerTest, TheBackgroundIsNotDrawnUnderTheStillFaceAndNothingShowsThrough)
{
    for (const auto kind : {MusicWarpBackgroundType_e::MaskStaticColorful, MusicWarpBackgroundType_e::MaskDynamicColorful,
                            MusicWarpBackgroundType_e::None}) {
        MusicWarpPage page;
        page.resize(1280, 720);
        page.background()->setForcedType(kind);
        page.show();
        QApplication::processEvents();
        WarpCoverLayer *layer = page.cover()->layer();
        ASSERT_FALSE(layer->turnShows());
        ASSERT_TRUE(layer->isVisible());
        const QRegion face = layer->stillOpaque().translated(layer->mapTo(&page, QPoint(0, 0)));
        ASSERT_FALSE(face.isEmpty());
        // Inside the ring's inner edge, and nothing near it.
        const QPointF c = layer->box().center() + QPointF(layer->mapTo(&page, QPoint(0, 0)));
        const double inside = layer->box().width() / 2 - std::max(1.0, layer->box().width() / 50);
        int near = 0;
        for (const QRect &r : face)
            for (const QPoint corner : {r.topLeft(), r.topRight() + QPoint(1, 0), r.bottomLeft() + QPoint(0, 1),
                                        r.bottomRight() + QPoint(1, 1)})
                near += std::hypot(corner.x() - c.x(), corner.y() - c.y()) >= inside - 1.5;
        EXPECT_EQ(near, 0) << int(kind);
        const auto onto = [&](QWidget *w, QColor fill, QWidget::RenderFlags flags) {
            QImage img(page.size(), QImage::Format_RGB32);
            img.fill(fill);
            w->render(&img, w->mapTo(&page, QPoint(0, 0)), QRegion(), flags);
            return img;
        };
        // The background alone leaves the face's inside as it was, and draws all round it.
        const QImage under = onto(page.background(), Qt::magenta, {});
        int area = 0, kept = 0, elsewhere = 0;
        for (const QRect &r : face)
            area += r.width() * r.height();
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x) {
                const bool magenta = under.pixel(x, y) == QColor(Qt::magenta).rgb();
                if (face.contains(QPoint(x, y)))
                    kept += magenta;
                else
                    elsewhere += magenta;
            }
        EXPECT_EQ(kept, area) << int(kind);
        EXPECT_EQ(elsewhere, 0) << int(kind);
        // The whole page: the same picture over magenta and over green.
        EXPECT_EQ(onto(&page, Qt::magenta, QWidget::DrawChildren), onto(&page, Qt::green, QWidget::DrawChildren))
            << int(kind);
    }
}

// The disc's shape: bands of whole pixels that hold every pixel meeting the circle a turn changes
// and only pixels wholly inside the opaque face; none when the ring is too thin for steps.
TEST(WarpCoverDiscShape, HoldsWhatTheTurnChangesAndOnlyWhatTheFaceCovers)
{
    struct Row
    {
        const char *name;
        QPointF centre;
        double changing;
        double opaque;
        bool exists;
        int maxBands; // rows joined into bands: the window's flush goes rect by rect
    };
    const Row rows[] = {
        {"a large cover, whole-pixel centre", {400, 300}, 330, 347, true, 100},
        {"a large cover, broken centre", {400.5, 300.25}, 330.3, 347.3, true, 100},
        {"a small cover, a thin slack", {120.7, 90.2}, 80, 82, true, 160},
        {"no slack at all", {100, 100}, 60, 60, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QRegion shape = WarpCoverDisc::shape(row.centre, row.changing, row.opaque);
        if (!row.exists) {
            EXPECT_TRUE(shape.isEmpty());
            continue;
        }
        ASSERT_FALSE(shape.isEmpty());
        EXPECT_LE(shape.rectCount(), row.maxBands);
        const QRect around = QRectF(row.centre.x() - row.opaque - 3, row.centre.y() - row.opaque - 3,
                                    2 * row.opaque + 6, 2 * row.opaque + 6)
                                 .toAlignedRect();
        int missing = 0, outside = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) {
                const double nx = std::clamp(row.centre.x(), double(x), x + 1.0) - row.centre.x();
                const double ny = std::clamp(row.centre.y(), double(y), y + 1.0) - row.centre.y();
                const double fx = std::max(std::abs(x - row.centre.x()), std::abs(x + 1 - row.centre.x()));
                const double fy = std::max(std::abs(y - row.centre.y()), std::abs(y + 1 - row.centre.y()));
                const bool in = shape.contains(QPoint(x, y));
                missing += !in && std::hypot(nx, ny) < row.changing;
                outside += in && std::hypot(fx, fy) > row.opaque;
            }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(outside, 0);
    }
}

} // namespace
