// The main tabs' round cover: the rings around the cover, the drag bound and the four drag
// actions (a drag short of the bound does nothing), the tap that opens the now-playing screen;
// renders in both themes.
#include "theme_env.h"
#include "library_fixture.h"
#include "route_host.h"

#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/misc/drag_over.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/circle_media_progress.h"
#include "nowplaying/index_media_icon.h"
#include "playback/audio_store.h"
#include "shell/snv_route.h"
#include "support/render_file.h"

#include <QDir>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets up a five-song library with a theme, an audio store and a route table, so that a drag on
// the cover can really change the song or open a screen. Two kinds of time are in play: the loop
// clock moves when a test advances it by hand, while QTest::qWait lets the Qt event loop run in
// real time.
class IndexMediaIconTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below use its store and song list.
        LibraryTest::SetUp();
        theme = snvTestThemeStore(true);
        ASSERT_EQ(MyKit_c::themeStoreOrNull(), theme.get());
        MyScreen_c::setWindowSize({1280, 720});
        audio = std::make_unique<AudioStore>(nullptr);
        MyStore::put(audio.get());
        nav = attachRouteTable(pages);
        SnvRoute_c::open(u"/"_s);
        QTest::qWait(20);
        songs = list(5);
        // Index 2 makes the third song, sid 3, the current one. It has a neighbour on both sides,
        // so next and previous can both be told apart from no change.
        runTask(store->set_ssong(songs, songs.song[2], false));
        clock.clock.advance(2000);
    }
    void TearDown() override
    {
        // Routes are detached while their pages still exist. The kit holds a pointer to this
        // theme, as SetUp asserts, so it is reset before the theme is destroyed.
        detachRouteTable(nav);
        audio.reset();
        MyKit_c::resetForTests();
        theme.reset();
        LibraryTest::TearDown();
    }
    // A drag on the cover by (dx, dy) design units in steps, then the release.
    void drag(MyIndexMediaIcon &home, double dx, double dy)
    {
        AudioIcon *icon = home.icon();
        const QPointF start = QPointF(icon->rect().center());
        // The pointer's screen position: the cover moves under it while it drags.
        const QPointF screenStart = icon->mapToGlobal(start);
        // `at` is relative to the cover as it stood at the press, and the screen position is
        // worked out from that same offset. Calling mapToGlobal for each event would add the
        // cover's own movement to the pointer's. A move names no button as its cause; the held
        // button is passed in `buttons`.
        auto send = [icon, start, screenStart](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, screenStart + (at - start), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(icon, &e);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Ten equal steps: for dx = -150 the offsets are -15, -30 and so on to -150 units. The
        // last step already reaches the point of the release.
        for (int i = 1; i <= 10; ++i)
            send(QEvent::MouseMove, start + QPointF(r(dx) * i / 10, r(dy) * i / 10), Qt::LeftButton);
        // Qt reports the buttons still held after the event, so a release of the one pressed
        // button carries none.
        send(QEvent::MouseButtonRelease, start + QPointF(r(dx), r(dy)), Qt::NoButton);
        QCoreApplication::processEvents();
    }
    qint64 currentSid() const { return store->currentSong.value().sid; }
    std::unique_ptr<MyThemeStoreBase> theme;
    std::unique_ptr<AudioStore> audio;
    // Closes the now-playing screen when it is open; whether it was.
    static bool closeScreen()
    {
        // Gives a route change still in the event queue time to land before the screens are
        // counted.
        QTest::qWait(20);
        // Read before back(), which would change the count that is being reported.
        const bool open = SnvRoute_c::openCount(u"/musicWarp"_s) > 0;
        if (open)
            SnvRoute_c::back();
        QTest::qWait(20);
        return open;
    }
    QStackedWidget pages;
    MyNavigator_c *nav = nullptr;
    PlaylistEntity_c songs;
    ManualLoopClockGuard_c clock;
};

TEST_F(IndexMediaIconTest, TheCoverSitsInTheRingsWithTheBoundOfTheDrag)
{
    MyIndexMediaIcon home(270);
    home.show();
    EXPECT_EQ(home.size(), QSize(int(r(270)), int(r(270))));
    ASSERT_NE(home.rings(), nullptr);
    EXPECT_TRUE(home.rings()->isAncestorOf(home.icon()));
    EXPECT_TRUE(home.rings()->isAncestorOf(home.dragOver()));
    // 140 units is why the drag rows use 100 for a drag that must do nothing and 150 for one that
    // must act.
    EXPECT_DOUBLE_EQ(home.dragOver()->upperBound(), r(140));
    const AudioIcon::Params &p = home.icon()->params();
    EXPECT_TRUE(p.circle && p.loading && p.open && !p.border);
    // The cover fills the rings' inset circle.
    EXPECT_LE(home.icon()->width(), home.rings()->width() - int(2 * r(15)));
    // The cover may be inset by 15 to 19 units a side, with 2 px for rounding. At one pixel per
    // unit, rings 270 px wide would allow a cover of 230 to 240 px.
    EXPECT_GE(home.icon()->width(), home.rings()->width() - int(2 * r(15 + 4)) - 2);
}

TEST_F(IndexMediaIconTest, DragsPastTheBoundRunTheirActions)
{
    struct Row
    {
        const char *name;
        double dx, dy;
        qint64 sid; // the current song afterwards (songs 1..5, the third is current)
        bool opens; // opens the now-playing screen
    };
    // The rows share one store and run in order: the drag left moves from song 3 to 4, which is
    // why the drag right expects 3 and not 2. Moving a row changes what the later ones must
    // expect.
    const Row rows[] = {
        {"100 left: short of the bound", -100, 0, 3, false},
        {"150 left: the next song", -150, 0, 4, false},
        {"150 right: the previous song", 150, 0, 3, false},
        {"100 up: short of the bound", 0, -100, 3, false},
        {"150 up: the now-playing screen", 0, -150, 3, true},
    };
    MyIndexMediaIcon home(270);
    home.show();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        drag(home, row.dx, row.dy);
        // The opening waits 200 ms, the spring back takes 500 ms.
        QTest::qWait(600);
        // The song change may land later than the drag, so this polls for up to 2 s more. A row
        // that expects no change leaves the loop at once; for it, the 600 ms wait above is what
        // gives an unwanted change time to show.
        for (int i = 0; i < 100 && currentSid() != row.sid; ++i)
            QTest::qWait(20);
        EXPECT_EQ(currentSid(), row.sid);
        // This also closes the screen that the last row opens.
        EXPECT_EQ(closeScreen(), row.opens);
        clock.clock.advance(1500);
    }
}

TEST_F(IndexMediaIconTest, ATipShowsPastTheBoundAndATapOpensTheScreen)
{
    MyIndexMediaIcon home(270);
    home.show();
    MyDragOver *d = home.dragOver();
    d->onDragStart(MyDragOver::Axis::Horizontal);
    // 150 units is past the bound of 140, so a tip is due while the drag is still held.
    d->onDragUpdate(MyDragOver::Axis::Horizontal, -r(150));
    // isVisible() is also false when a parent is hidden, so this counts on the home widget having
    // been shown.
    const auto visibleTips = [d] {
        QStringList shown;
        for (MyText *t : d->findChildren<MyText *>())
            if (t->isVisible())
                shown << t->text;
        return shown;
    };
    EXPECT_EQ(visibleTips(), QStringList{u"下一曲•"_s});
    // Updates are steps, not positions: -150 + 300 puts the cover at +150, past the bound on the
    // other side.
    d->onDragUpdate(MyDragOver::Axis::Horizontal, r(300));
    EXPECT_EQ(visibleTips(), QStringList{u"•上一曲"_s});
    // 150 - 150 is 0, back inside the bound, so both tips must be gone.
    d->onDragUpdate(MyDragOver::Axis::Horizontal, -r(150));
    EXPECT_TRUE(visibleTips().isEmpty());
    // The drag ends at its starting point and so must run no action; the sid check at the end of
    // the test covers this as well as the tap.
    d->onDragEnd(MyDragOver::Axis::Horizontal);

    QTest::mouseClick(home.icon(), Qt::LeftButton, {}, home.icon()->rect().center());
    EXPECT_TRUE(closeScreen());
    EXPECT_EQ(currentSid(), 3);
}

TEST_F(IndexMediaIconTest, Renders)
{
    const QString out = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/nowplaying"_s;
    QDir().mkpath(out);
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(QColor(0xE0, 0x50, 0x40));
    const QString coverFile = tmp.filePath(u"cover.png"_s);
    ASSERT_TRUE(cover.save(coverFile));
    audio->setIconSrc(MySrcImage_c(coverFile, MySrcType_e::Local));
    for (bool night : {false, true}) {
        snvTestUseNight(*theme, night);
        // The play controller is shared by the progress rings and not owned by a widget, so the
        // value set here outlives the sheet and is put back to 0 after the loop.
        CircleMediaProgress::playController().target.notify(0.4);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        sheet.resize(int(r(700)), int(r(400)));
        // The sheet owns the icon and deletes it at the end of the pass. Centred on 700 units, an
        // icon of 300 has 200 free on either side, enough for the drag of 160 below.
        auto *home = new MyIndexMediaIcon(300, &sheet);
        home->move((sheet.width() - home->width()) / 2, (sheet.height() - home->height()) / 2);
        sheet.show();
        QTest::qWait(400);
        EXPECT_TRUE(sonvia::test::saveRender(sheet.grab().toImage(),
                                             out + u"/index_icon_"_s + (night ? u"night"_s : u"light"_s) + u".png"_s));
        // The drag is left open while the second image is taken, at 160 units and so past the
        // bound of 140.
        home->dragOver()->onDragStart(MyDragOver::Axis::Horizontal);
        home->dragOver()->onDragUpdate(MyDragOver::Axis::Horizontal, -r(160));
        QCoreApplication::processEvents();
        EXPECT_TRUE(
            sonvia::test::saveRender(sheet.grab().toImage(),
                                     out + u"/index_icon_drag_"_s + (night ? u"night"_s : u"light"_s) + u".png"_s));
        home->dragOver()->onDragEnd(MyDragOver::Axis::Horizontal);
    }
    CircleMediaProgress::playController().target.notify(0);
}

} // namespace
