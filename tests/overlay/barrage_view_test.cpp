// The overlay window's views offscreen: the Desktop kind's scrolling list, the status bar's
// marquee and line switch, the flying lines' 300 ms highlight and word-by-word drawing; on an X
// server of the test's own (a child of this program on Qt's xcb platform), the flying lines
// that the server draws from their pictures against the same frame painted.

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/text_views.h"
#include "kit/ticker.h"
#include "lyrics/lyric_scroll_controller.h" // before the list: its inline controller() needs it
#include "lyrics/lyric_list_base.h"
#include "lyrics/word_lyric_controller.h"
#include "overlay/barrage_store.h"
#include "overlay/barrage_view.h"
#include "overlay/lyric_desktop_style.h"
#include "platform/x11_keys.h"
#include "support/private_display.h"

#include <QCoreApplication>
#include "kit/theme.h"
#include "support/render_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BarrageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyKit_c::init();
        MyScreen_c::setWindowSize({1920, 1080});
        MyScreen_c::setWindowScale(1.0);
        MyTicker_c::to().setClock([this] { return tickMs; });
        store.useItemTimers = false;
        store.clockMs = [this] { return tickMs; };
        store.restartController();
        store.displayGeometry = [] { return QRect(0, 0, 1920, 1080); };
        view = std::make_unique<BarrageOverlayView_c>(store);
        store.windowGeometry = [this] { return view->geometry(); };
        store.setWindowGeometry = [this](QRect r) { view->setGeometry(QRect(QPoint(0, 0), r.size())); };
        QObject::connect(&store, &BarrageStore::overlayRebuild, [this] { ++rebuilds; });
        view->resize(1920, 300);
    }
    void TearDown() override
    {
        view.reset();
        MyTicker_c::to().setClock({});
    }
    void send(qint64 cmd, JsonNode_c content = JsonNode_c()) { store.receiveMsg(BarrageMsg_c(cmd, std::move(content))); }
    // A new kind places the window at once and, a second later, marks it ready and builds it
    // again; a window that is not the whole screen then is placed once more, with its lanes laid
    // anew, and built again.
    void setKind(MyLyricOverlayType_e t)
    {
        send(BarrageCmd_c::OverlayType, qint64(MyLyricOverlayType_c::toCode(t)));
        rebuildsDue = rebuilds + 1 + (view->size() == QSize(1920, 1080) ? 0 : 1);
    }
    void sendLyric(const LyricSrcEntity_c &l)
    {
        send(BarrageCmd_c::LyricSrc, JsonNode_c::object({{u"lyricSrc"_s, l.toJson()}, {u"srcInfo"_s, JsonNode_c()}}));
    }
    void line(qint64 index)
    {
        send(BarrageCmd_c::LyricLine, JsonNode_c::object({{u"id"_s, index}, {u"raw"_s, index}}));
    }
    // Shows the lyric once the window's placement has ended: frames looked at before would
    // meet the late placement's repaint of the whole window.
    void ready()
    {
        send(BarrageCmd_c::ShowLyric, true);
        ASSERT_TRUE(QTest::qWaitFor([this] { return store.isWindowReady && rebuilds >= rebuildsDue; }, 10000));
    }
    void advance(qint64 ms)
    {
        tickMs += ms;
        MyTicker_c::to().tick();
    }
    // The window's frame over a dark desktop (the window itself is transparent).
    QImage frame()
    {
        QImage layer(view->size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        view->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage img(view->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(20, 24, 30));
        QPainter p(&img);
        p.drawImage(0, 0, layer);
        return img;
    }
    void save(const QImage &img, const QString &name)
    {
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/overlay");
        QDir().mkpath(dir);
        sonvia::test::saveRender(img, dir + u"/view_"_s + name + u".png"_s);
    }
    // Pixels close to a colour inside a rectangle.
    static int countNear(const QImage &img, QRect in, QColor c, int tolerance = 40)
    {
        int n = 0;
        in = in.intersected(img.rect());
        for (int y = in.top(); y <= in.bottom(); ++y)
            for (int x = in.left(); x <= in.right(); ++x) {
                const QColor p = img.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < tolerance)
                    ++n;
            }
        return n;
    }

    qint64 tickMs = 500000;
    int rebuilds = 0;
    int rebuildsDue = 0;
    BarrageStore store;
    std::unique_ptr<BarrageOverlayView_c> view;
};

LyricSrcEntity_c bvLyric(int n)
{
    LyricSrcEntity_c l;
    for (int i = 0; i < n; ++i)
        l.lrc.append(LyricSrcItemEntity_c(u"第%1行歌词 lyric line %1"_s.arg(i + 1), i * 3.0));
    l.updateTimeType();
    return l;
}

TEST_F(BarrageViewTest, TheDesktopKindIsTheScrollingLyricList)
{
    const LyricSrcEntity_c lyric = bvLyric(8);
    sendLyric(lyric);
    setKind(MyLyricOverlayType_e::Desktop);
    view->show();
    ready();
    LyricListBase *list = view->desktopList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_NE(list->lyric(), nullptr);
    EXPECT_EQ(list->lyric()->lrc.size(), 8);
    EXPECT_FALSE(list->enableTap);
    // The list fills the kind's area; the song line takes its own row below it.
    EXPECT_EQ(list->geometry(), view->kindArea().toAlignedRect());
    send(BarrageCmd_c::SelectLine, qint64(3));
    EXPECT_EQ(list->slrcShowIndex(), 3);
    EXPECT_TRUE(list->isSelected(3));
    MyLyricDesktopStyle_c style;
    style.showAppendInfo = true;
    style.hideWhenPause = true;
    send(BarrageCmd_c::DesktopStyle, style.toJson());
    send(BarrageCmd_c::DesktopAppendInfo, u"-- 夜曲•歌手"_s);
    EXPECT_LT(list->geometry().height(), view->kindArea().toAlignedRect().height());
    save(frame(), u"desktop"_s);
    // Paused with hideWhenPause: the list goes; playing again brings it back at the same line.
    send(BarrageCmd_c::Playing, false);
    EXPECT_FALSE(list->isVisible());
    send(BarrageCmd_c::Playing, true);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->slrcShowIndex(), 3);
    // Another kind hides it.
    setKind(MyLyricOverlayType_e::Barrage);
    EXPECT_FALSE(list->isVisible());
}

// The Desktop list draws the other lines in the style's fontColor and the current one in its
// highlight colour, each with the style's shadow under it (over a dark desktop: a black shadow
// darker than the desktop, a light glow near white, none without).
TEST_F(BarrageViewTest, TheDesktopListDrawsTheStyleColoursAndShadow)
{
    const LyricSrcEntity_c lyric = bvLyric(8);
    sendLyric(lyric);
    setKind(MyLyricOverlayType_e::Desktop);
    view->show();
    ready();
    send(BarrageCmd_c::SelectLine, qint64(1)); // the second line: both kinds of line are in view at the top
    const QColor other(255, 128, 0);
    const QColor current(0, 255, 0);
    struct DesktopShadowCase_c
    {
        MyTextShadowStyle_e shadow;
        bool dark;
        bool light;
    };
    for (const auto &c : {DesktopShadowCase_c{MyTextShadowStyle_e::None, false, false},
                          DesktopShadowCase_c{MyTextShadowStyle_e::BlackShadow, true, false},
                          DesktopShadowCase_c{MyTextShadowStyle_e::LightShimmer, false, true}}) {
        SCOPED_TRACE(MyTextShadowStyle_c::toCode(c.shadow));
        MyLyricDesktopStyle_c style;
        style.fontColor = other.rgba();
        style.selectFontColor = current.rgba();
        style.textShadowStyle = c.shadow;
        send(BarrageCmd_c::DesktopStyle, style.toJson());
        LyricListBase *list = view->desktopList();
        ASSERT_NE(list, nullptr);
        list->jumpTo(0);
        const QImage img = frame();
        save(img, u"desktop_shadow_"_s + QString::number(MyTextShadowStyle_c::toCode(c.shadow)));
        EXPECT_GT(countNear(img, img.rect(), other), 200);
        EXPECT_GT(countNear(img, img.rect(), current), 100);
        const int dark = countNear(img, img.rect(), QColor(0, 0, 0), 30);
        const int light = countNear(img, img.rect(), QColor(255, 255, 255), 60);
        EXPECT_EQ(dark > 100, c.dark) << dark;
        EXPECT_EQ(light > 100, c.light) << light;
    }
}

TEST_F(BarrageViewTest, AWideStatusBarLineRunsAsAMarquee)
{
    LyricSrcEntity_c lyric;
    lyric.lrc = {LyricSrcItemEntity_c(u"短句"_s, 0),
                 LyricSrcItemEntity_c(u"一句很长很长的歌词，长到状态栏放不下它，只好从右向左慢慢滚动过去 a very long lyric line"_s, 3)};
    sendLyric(lyric);
    setKind(MyLyricOverlayType_e::StatuBar);
    view->resize(400, 80);
    view->show();
    ready();
    line(0);
    frame();
    EXPECT_FALSE(view->statuBarMarquee());
    line(1);
    advance(600); // the switch animation is over
    const QImage still = frame();
    EXPECT_TRUE(view->statuBarMarquee());
    EXPECT_TRUE(MyTicker_c::to().isWatching(view.get()));
    // 3 s still at the start, then running left.
    advance(2000);
    EXPECT_EQ(frame(), still);
    advance(2000);
    const QImage moved = frame();
    EXPECT_NE(moved, still);
    save(moved, u"statusbar_marquee"_s);
    // A short line again: the marquee ends and the ticker lets the view go.
    line(0);
    advance(600);
    frame();
    EXPECT_FALSE(view->statuBarMarquee());
    EXPECT_FALSE(MyTicker_c::to().isWatching(view.get()));
}

TEST_F(BarrageViewTest, WithoutACompositorTheWindowIsCutToWhatItShowsOnTheBackground)
{
    // Per kind: the window's size, and whether the cut is the whole content area. (The flying
    // lines' strips follow the lines frame by frame: the end-to-end test sees them on a desktop.)
    struct Case
    {
        const char *name;
        MyLyricOverlayType_e kind;
        QSize size;
        bool wholeArea;
    } cases[] = {
        {"status bar line", MyLyricOverlayType_e::StatuBar, QSize(400, 300), false},
        {"desktop lyric", MyLyricOverlayType_e::Desktop, QSize(384, 216), true},
    };
    // The main window's theme: the colour of its blocks.
    send(BarrageCmd_c::Theme, qint64(1));
    const QColor background = MyTheme_c::tavrelNight()->ext->contentDecoration.blockColor;
    const QColor dayBackground = MyTheme_c::tavrelLight()->ext->contentDecoration.blockColor;
    for (const Case &c : cases) {
        view = std::make_unique<BarrageOverlayView_c>(store);
        sendLyric(bvLyric(8));
        setKind(c.kind);
        view->resize(c.size);
        view->show();
        view->setOpaque(true);
        ready();
        // Nothing shown yet: next to nothing of the window.
        send(BarrageCmd_c::Clear, false);
        store.updateOverlayBuild();
        if (c.kind != MyLyricOverlayType_e::Desktop) {
            EXPECT_LE(view->mask().boundingRect().width() * view->mask().boundingRect().height(), 1) << c.name;
        }
        line(1);
        line(2);
        advance(800);
        const QRegion cut = view->mask();
        ASSERT_FALSE(cut.isEmpty()) << c.name;
        if (c.wholeArea) {
            EXPECT_EQ(cut, QRegion(view->rect())) << c.name;
        } else {
            EXPECT_LT(cut.boundingRect().height(), c.size.height()) << c.name << ": the cut is the whole window";
        }
        const QImage img = frame();
        save(img, u"no_compositor_"_s + QString::fromUtf8(c.name).replace(u' ', u'_'));
        EXPECT_GT(countNear(img, cut.boundingRect(), background, 6), 100) << c.name << ": no background under the lyric";
        // The theme switches while the window shows.
        send(BarrageCmd_c::Theme, qint64(0));
        EXPECT_GT(countNear(frame(), cut.boundingRect(), dayBackground, 6), 100) << c.name << ": the day theme's colour";
        EXPECT_EQ(countNear(frame(), cut.boundingRect(), background, 6), 0) << c.name;
        send(BarrageCmd_c::Theme, qint64(1));
        // A compositor again: the whole window, transparent.
        view->setOpaque(false);
        EXPECT_TRUE(view->mask().isEmpty()) << c.name;
        EXPECT_EQ(countNear(frame(), view->rect(), background, 6), 0) << c.name;
    }
}

TEST_F(BarrageViewTest, ANewStatusBarLineEntersWithAFadeAndShrink)
{
    sendLyric(bvLyric(3));
    setKind(MyLyricOverlayType_e::StatuBar);
    view->resize(900, 100);
    view->show();
    ready();
    line(0);
    advance(600);
    const QImage first = frame();
    line(1);
    advance(100);
    const QImage during = frame();
    advance(500);
    const QImage after = frame();
    EXPECT_NE(during, after);
    EXPECT_NE(after, first);
    save(after, u"statusbar"_s);
}

struct BvLookCase_c
{
    const char *name;
    MyAnimatedLevel_e level;
    bool animates;
};

TEST_F(BarrageViewTest, AHighlightedFlyingLineTakesItsLookOver300msAtTheHighestLevel)
{
    for (const BvLookCase_c &c : {BvLookCase_c{"max", MyAnimatedLevel_e::Max, true},
                                  BvLookCase_c{"high", MyAnimatedLevel_e::High, false}}) {
        store.animatedLevel = c.level;
        send(BarrageCmd_c::Clear, JsonNode_c());
        sendLyric(bvLyric(4));
        setKind(MyLyricOverlayType_e::Barrage);
        view->show();
        ready();
        line(1);
        ASSERT_EQ(store.barrageShowList.size(), 1u) << c.name;
        const qint64 key = store.barrageShowList.front().key;
        EXPECT_EQ(view->lineLook(key), 0.0) << c.name;
        send(BarrageCmd_c::SelectLine, qint64(1));
        if (c.animates) {
            EXPECT_LT(view->lineLook(key), 0.01) << c.name;
            advance(150);
            EXPECT_GT(view->lineLook(key), 0.2) << c.name;
            EXPECT_LT(view->lineLook(key), 0.95) << c.name;
        }
        advance(300);
        EXPECT_EQ(view->lineLook(key), 1.0) << c.name;
        // Losing the highlight goes back the same way.
        send(BarrageCmd_c::SelectLine, qint64(2));
        if (c.animates) {
            advance(150);
            EXPECT_GT(view->lineLook(key), 0.05) << c.name;
        }
        advance(300);
        EXPECT_EQ(view->lineLook(key), 0.0) << c.name;
    }
}

TEST_F(BarrageViewTest, WithWordLyricsTheHighlightedLineShowsItsSungPart)
{
    // One line of 8 characters sung from 0 s to 8 s, a character a second.
    LyricSrcEntity_c lyric;
    QList<LyricSrcTime_c> stamps;
    for (int i = 0; i <= 8; ++i)
        stamps << LyricSrcTime_c(i * 1.0, i);
    lyric.lrc = {LyricSrcItemEntity_c(u"ABCDEFGH"_s, 0, stamps)};
    lyric.updateTimeType();
    MyLyricBarrageStyle_c style;
    style.textShadowStyle = MyTextShadowStyle_e::None;
    style.fontColor = 0xFFFF0000u;       // red: not sung
    style.selectFontColor = 0xFF00FF00u; // green: sung
    send(BarrageCmd_c::BarrageStyle, style.toJson());
    sendLyric(lyric);
    setKind(MyLyricOverlayType_e::Barrage);
    send(BarrageCmd_c::WordLyric, true);
    view->show();
    ready();
    line(0);
    send(BarrageCmd_c::SelectLine, qint64(0));
    advance(3000); // the line has flown well into the window
    send(BarrageCmd_c::Position, qint64(4000));
    advance(400); // the 200 ms word animation
    EXPECT_NEAR(store.wordLyricController().getValue(false), 0.5, 0.1);
    const QImage img = frame();
    save(img, u"barrage_word"_s);
    EXPECT_GT(countNear(img, img.rect(), QColor(0, 255, 0)), 20);
    EXPECT_GT(countNear(img, img.rect(), QColor(255, 0, 0)), 20);
    // Without word lyrics the highlighted line is all in the highlight colour.
    send(BarrageCmd_c::WordLyric, false);
    const QImage plain = frame();
    EXPECT_GT(countNear(plain, plain.rect(), QColor(0, 255, 0)), 20);
    EXPECT_EQ(countNear(plain, plain.rect(), QColor(255, 0, 0)), 0);
}

} // namespace

// Flying lines repaint only where they were and where they are: each frame's repainted part of
// the window holds the ink of the frame before and of the frame now, and is a fraction of it.
TEST_F(BarrageViewTest, FlyingLinesRepaintOnlyWhereTheyWereAndAre)
{
    struct PaintSpy : QObject
    {
        // What the window repainted since the last frame was awaited: on a busy machine the
        // window's timer may run twice before the test looks.
        QRegion last;
        int paints = 0;
        bool rendering = false; // the test's own render of a frame, not a repaint of the window
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && !rendering) {
                last += static_cast<QPaintEvent *>(e)->region();
                ++paints;
            }
            return false;
        }
    } spy;
    store.animatedLevel = MyAnimatedLevel_e::High;
    sendLyric(bvLyric(8));
    setKind(MyLyricOverlayType_e::Barrage);
    view->show();
    // The first exposure paints the whole window; it comes before the frames looked at.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ready();
    for (int i = 1; i <= 4; ++i)
        line(i);
    ASSERT_GE(store.barrageShowList.size(), 4u);
    view->installEventFilter(&spy);
    // The ink of a frame: pixels that differ from the empty window's.
    const QImage empty = [&] {
        QImage img(view->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(20, 24, 30));
        return img;
    }();
    auto ink = [&] {
        spy.rendering = true;
        const QImage img = frame();
        spy.rendering = false;
        QRegion r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != empty.pixel(x, y))
                    r += QRect(x, y, 1, 1);
        return r;
    };
    // A frame of the window's own timer after the clock moved on.
    auto nextFrame = [&] {
        tickMs += 400;
        const int before = spy.paints;
        spy.last = QRegion();
        QElapsedTimer waited;
        waited.start();
        while (spy.paints == before && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return spy.paints > before;
    };
    ASSERT_TRUE(nextFrame());
    QRegion was = ink();
    ASSERT_FALSE(was.isEmpty());
    const qint64 windowArea = qint64(view->width()) * view->height();
    for (int f = 0; f < 6; ++f) {
        ASSERT_TRUE(nextFrame()) << f;
        const QRegion now = ink();
        EXPECT_TRUE((was - spy.last).isEmpty()) << f << ": the lines' old place is not cleared";
        EXPECT_TRUE((now - spy.last).isEmpty()) << f << ": the lines are drawn outside the repainted part";
        qint64 area = 0;
        for (const QRect &r : spy.last)
            area += qint64(r.width()) * r.height();
        EXPECT_LT(area, windowArea / 2) << f;
        was = now;
    }
}

// The window's pixels as the X server holds them (premultiplied ARGB).
QImage bvWindowPixels(QWidget *w)
{
    xcb_connection_t *c = PlatformX11Keys_c::connection();
    if (!c)
        return {};
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(w->winId()), 0, 0, quint16(w->width()), quint16(w->height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage img;
    if (reply->depth == 32 && xcb_get_image_data_length(reply) >= w->width() * w->height() * 4)
        img = QImage(xcb_get_image_data(reply), w->width(), w->height(), w->width() * 4, QImage::Format_ARGB32_Premultiplied).copy();
    std::free(reply);
    return img;
}

// Pixels whose colour channels differ by more than `tolerance` (a screen without compositing
// may not keep the alpha channel, so colours only: premultiplied, they are the window over black).
int bvDiffering(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(ra[x]) - qRed(rb[x])) > tolerance || std::abs(qGreen(ra[x]) - qGreen(rb[x])) > tolerance
                || std::abs(qBlue(ra[x]) - qBlue(rb[x])) > tolerance)
                ++n;
    }
    return n;
}

// Starts the X part in a child on the xcb platform and expects it to pass.
TEST(BarrageViewX11, FlyingLinesDrawnByTheDisplayServerLookAsPainted)
{
    sonvia::test::expectOneChildTestPassesOnAPrivateDisplay(u"SONVIA_BARRAGE_X11_CHILD"_s, u"BarrageViewTest.X11Child*"_s);
}

// Frames of the window's own ticker after the clock moved on are drawn by the X server without a
// repaint of the window, and the window then holds exactly what a paint of the same moment draws:
// the lines in the same places, nothing left where they were, the highlight half taken on.
TEST_F(BarrageViewTest, X11ChildServerDrawnLinesEqualThePaintedFrame)
{
    if (qEnvironmentVariableIsEmpty("SONVIA_BARRAGE_X11_CHILD"))
        GTEST_SKIP() << "the X part runs in a child of BarrageViewX11";
    struct PaintSpy : QObject
    {
        int paints = 0;
        bool rendering = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && !rendering)
                ++paints;
            return false;
        }
    } spy;
    const auto waitFor = [](const std::function<bool()> &done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return done();
    };
    store.animatedLevel = MyAnimatedLevel_e::Max;
    sendLyric(bvLyric(8));
    setKind(MyLyricOverlayType_e::Barrage);
    view->makeOverlayWindow();
    // The private display has no compositor; the frames are those of a composited desktop.
    view->setOpaque(false);
    view->show();
    ASSERT_TRUE(waitFor([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }));
    ready();
    for (int i = 1; i <= 4; ++i)
        line(i);
    ASSERT_GE(store.barrageShowList.size(), 4u);
    // The clock moved on, then two frames at that moment: what the window shows, and the same
    // moment painted.
    const auto frameAfter = [&](qint64 ms) {
        advance(ms);
        const qint64 frames = view->paintedFrames();
        EXPECT_TRUE(waitFor([&] { return view->paintedFrames() >= frames + 2; }));
        return bvWindowPixels(view.get());
    };
    const auto painted = [&] {
        QImage layer(view->size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        spy.rendering = true;
        view->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
        spy.rendering = false;
        return layer;
    };
    frameAfter(400);
    view->installEventFilter(&spy);
    int inked = 0;
    for (const qint64 ms : {400, 37, 1000, 2500}) {
        const int paints = spy.paints;
        const QImage shown = frameAfter(ms);
        ASSERT_FALSE(shown.isNull()) << ms;
        EXPECT_EQ(spy.paints, paints) << ms << ": a frame repainted the window";
        const QImage want = painted();
        EXPECT_EQ(bvDiffering(shown, want, 0), 0) << ms;
        inked = std::max(inked, bvDiffering(want, QImage(want.size(), QImage::Format_ARGB32_Premultiplied), 0));
        if (HasFailure())
            save(shown, u"x11_shown"_s), save(want, u"x11_painted"_s);
    }
    EXPECT_GT(inked, 1000) << "no line was on the window";
    // Half way through the highlight's 300 ms: drawn at half its strength (rounded alike within a step).
    send(BarrageCmd_c::SelectLine, qint64(2));
    const QImage shown = frameAfter(150);
    const QImage want = painted();
    EXPECT_GT(view->lineLook(store.barrageShowList.at(1).key), 0.2);
    EXPECT_LT(view->lineLook(store.barrageShowList.at(1).key), 0.95);
    EXPECT_EQ(bvDiffering(shown, want, 2), 0);
}
