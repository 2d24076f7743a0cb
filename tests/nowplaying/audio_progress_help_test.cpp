// The compact progress block over the real player (libmpv, ao=null) and the playlist store,
// playing generated tones: its times and play button follow the player, the button plays the
// given song or toggles; and where the lyric time-adjust sheet shows it. Renders of the block
// (renders/nowplaying/) and of the time-adjust sheet with it (renders/lyricstore/), both themes,
// narrow and wide.
#include "theme_env.h"
#include "library_fixture.h"

#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/progress/progress_bar.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "lyrics/lrc_codec.h"
#include "lyricstore/lyric_bottomsheet.h"
#include "lyricstore/lyricstore_asks.h"
#include "nowplaying/audio_progress_help.h"
#include "nowplaying/media_progress.h"
#include "shell/music_play_button.h"
#include "support/media_files.h"
#include "support/render_file.h"
#include "support/ui_events.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs the progress block against a live player and playlist store, which come from the base
// fixture. playList leaves song 11 of a two-song list playing; the tests then tap or click the
// block and read the outcome back from the player's and the store's values. These change through
// the event loop, so most results are awaited with waitFor instead of being checked at once. The
// sheet finds the block through a provider that install() sets and TearDown clears.
class AudioProgressHelpTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        theme = snvTestThemeStore(false);
        // The kit must point at this very store, or switching the fixture's theme would not reach
        // the widgets.
        ASSERT_EQ(MyKit_c::themeStoreOrNull(), theme.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        // The provider is static and would outlive the test, so it is cleared even when the test
        // never installed it.
        LyricStoreAsks::audioProgressHelp.reset();
        if (player)
            runTask(player->stop());
        // Widgets dropped with deleteLater are destroyed here, before the base teardown takes away
        // what they may still refer to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibraryTest::TearDown();
        // The kit refers to the theme store by plain pointer, so it lets go before the store is
        // destroyed.
        MyKit_c::resetForTests();
        theme.reset();
    }
    // The real player wired to the store, playing the first of two 20 s tones of a local list.
    bool playList()
    {
        // The tones cannot be made without ffmpeg; false lets the caller skip, or go on without
        // sound, instead of failing.
        if (!sonvia::test::haveFfmpeg())
            return false;
        startPlayer();
        store->onInit();
        const QString a = sonvia::test::makeMedia(tmp.path(), {u"a.wav"_s, 20.0, 440});
        const QString b = sonvia::test::makeMedia(tmp.path(), {u"b.wav"_s, 20.0, 660});
        if (a.isEmpty() || b.isEmpty())
            return false;
        songs = list(0);
        songs.setSongs(QList<SongEntity_c>{song(11, a), song(12, b)});
        if (!runTask(store->play_ssong(songs, songs.song[0], false)))
            return false;
        // Length and state are reported by the player itself, so both are awaited. The bound is
        // 19000 ms for a 20 s tone, so one measured slightly short still counts.
        return waitFor([this] { return player->duration.value() >= 19000 && player->state.value() == SnvPlayState_e::Play; });
    }
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        // qWait runs the event loop between checks, which lets player and widget updates arrive; a
        // plain sleep would hold them back. After 10 s the loop gives up, and the last call of
        // done() decides the result.
        while (!done() && t.elapsed() < 10000)
            QTest::qWait(10);
        return done();
    }
    void useNight(bool night) { snvTestUseNight(*theme, night); }
    // Renders `make()` at `size` over the theme's background; a picture of one colour is empty.
    void render(const QString &folder, const QString &name, QSize size, const std::function<QWidget *()> &make)
    {
        const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/"_s + folder;
        QDir().mkpath(dir);
        // Owns whatever make() returns, so the callers below hand over bare pointers.
        std::unique_ptr<QWidget> w(make());
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, MyKit_c::themeData().scaffoldBackgroundColor);
        w->setPalette(pal);
        w->resize(size);
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->show();
        // Several rounds, because layout work done in one may post events for the next.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QImage img = w->grab().toImage();
        bool varied = false;
        // Every fifth pixel in both directions is compared with the top left one, and the scan
        // stops at the first difference.
        for (int y = 0; y < img.height() && !varied; y += 5)
            for (int x = 0; x < img.width() && !varied; x += 5)
                varied = img.pixel(x, y) != img.pixel(0, 0);
        EXPECT_TRUE(varied) << name.toStdString();
        EXPECT_TRUE(sonvia::test::saveRender(img, dir + u'/' + name + u".png"_s));
    }
    QString iconOf(AudioProgressHelp &block) const { return *block.playButton()->base()->params().svgName; }

    std::unique_ptr<MyThemeStoreBase> theme;
    PlaylistEntity_c songs;
};

TEST_F(AudioProgressHelpTest, TimesAndButtonFollowThePlayer)
{
    if (!playList())
        GTEST_SKIP() << "no ffmpeg or player";
    AudioProgressHelp block;
    block.resize(1000, block.sizeHint().height());
    block.show();
    // A plain bar: no mask style, no waveform preview.
    EXPECT_FALSE(block.bar()->params().useMusicWarpMaskStyle);
    EXPECT_FALSE(block.bar()->params().enableWavePreview);
    EXPECT_EQ(block.durationLabel()->text(), Parsezq_c::formatDurationToStr(std::chrono::milliseconds(player->duration.value())));
    EXPECT_EQ(iconOf(block), u"pauseMedia"_s);
    // The bar seeks; the current time follows.
    MyProgressBase *b = block.bar()->base();
    const QRectF t = b->trackRect();
    // The middle of the track is passed in window coordinates. Half of a 20 s tone is 10 s; the
    // wait below accepts about 8.5 to 11.5 s, because the song plays on meanwhile.
    b->onTapDo(QPointF(b->mapTo(b->window(), QPointF(t.left() + 0.5 * t.width(), t.center().y()).toPoint())));
    ASSERT_TRUE(waitFor([this] { return std::abs(player->position.value() - player->duration.value() / 2) < 1500; }));
    // The position keeps moving, so the label may lag by an update; the wait ends at the first
    // moment both texts agree.
    EXPECT_TRUE(waitFor([&] {
        return block.current()->text() == Parsezq_c::formatDurationToStr(std::chrono::milliseconds(player->position.value()));
    }));
    // The time row: current, "/", duration from the left, the button at the right end.
    EXPECT_LT(block.current()->geometry().right(), block.durationLabel()->geometry().left());
    EXPECT_GT(block.playButton()->geometry().left(), block.durationLabel()->geometry().right());
    EXPECT_GE(block.current()->geometry().top(), block.bar()->geometry().bottom() + int(r(10)));
    // The button's icon follows the player's state.
    runTask(player->pause());
    ASSERT_TRUE(waitFor([this] { return player->state.value() == SnvPlayState_e::Pause; }));
    // There is no wait here: the icon must already have changed by the time the state reads Pause.
    EXPECT_EQ(iconOf(block), u"playMedia"_s);
}

TEST_F(AudioProgressHelpTest, ButtonPlaysTheGivenSongOrToggles)
{
    if (!playList())
        GTEST_SKIP() << "no ffmpeg or player";
    // No song, or the current song: play and pause.
    for (const std::optional<SongEntity_c> &given : {std::optional<SongEntity_c>(), std::optional(songs.song[0])}) {
        // Each round ends with the player in Play, which is the state the next round's first click
        // needs.
        AudioProgressHelp block(given);
        block.show();
        sonvia::test::click(block.playButton()->base());
        ASSERT_TRUE(waitFor([this] { return player->state.value() == SnvPlayState_e::Pause; }));
        EXPECT_EQ(iconOf(block), u"playMedia"_s);
        sonvia::test::click(block.playButton()->base());
        ASSERT_TRUE(waitFor([this] { return player->state.value() == SnvPlayState_e::Play; }));
        // Still song 11, so the clicks paused and resumed it and did not move on in the list.
        EXPECT_EQ(store->currentSong.value().sid, 11);
    }
    // Another song: played in the current list.
    AudioProgressHelp other(songs.song[1]);
    other.show();
    sonvia::test::click(other.playButton()->base());
    // Song 11 is already in Play, so the state alone would pass at once; it counts only together
    // with the new id.
    ASSERT_TRUE(waitFor([this] { return store->currentSong.value().sid == 12 && player->state.value() == SnvPlayState_e::Play; }));
    // The list keeps its id and both songs, so the second song was started inside it and not as a
    // list of its own.
    EXPECT_EQ(store->currentList.value().pid, songs.pid);
    EXPECT_EQ(store->currentList.value().song.size(), 2);
    EXPECT_TRUE(player->audioSrc() && player->audioSrc()->src.endsWith(u"b.wav"_s));
}

TEST_F(AudioProgressHelpTest, TheTimeAdjustSheetShowsTheBlockFirst)
{
    AudioProgressHelp::install();
    auto lyric = std::make_shared<const LyricSrcEntity_c>(Lyriczq_c::decodeLrcString(
        u"[00:01.00]夜空中最亮的星\n[00:04.00]能否听清\n[00:07.00]那仰望的人\n[00:10.00]心底的孤独和叹息\n[00:13.00]最后一行\n"_s));
    // Handed to the sheet by address, so it is declared before the widgets and outlives them.
    Streamzq_c<qint64> position{6000};
    // Builds a new sheet at each call, under the window size and the provider set at that moment.
    auto body = [&] {
        return LyricBottomsheet::buildOffsetBody(&position, lyric, std::make_shared<MySrc_c>(u"12"_s, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId)),
                                                 false, [] {}, song(11));
    };
    for (const bool wide : {false, true}) {
        const QSize window = wide ? QSize(1920, 1080) : QSize(1080, 1920);
        MyScreen_c::setWindowSize(window);
        std::unique_ptr<QWidget> w(body());
        w->resize(wide ? QSize(1800, 1000) : QSize(1080, 1800));
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->show();
        QCoreApplication::processEvents();
        auto *block = w->findChild<AudioProgressHelp *>();
        ASSERT_TRUE(block) << wide;
        QWidget *editor = w->findChild<QWidget *>(u"lyricOffsetEditor"_s);
        ASSERT_TRUE(editor);
        // The block and the editor may have different parents, so both rectangles are brought into
        // the sheet's coordinates before they are compared.
        auto inBody = [&](QWidget *c) { return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()); };
        const QRect blockRect = inBody(block), editorRect = inBody(editor);
        EXPECT_LT(blockRect.bottom(), editorRect.top()) << "the block heads the column or the pane";
        EXPECT_LT(blockRect.top(), int(r(100)));
        EXPECT_GT(blockRect.height(), 0);
        // The sheet is 1800 wide here, so the block's right edge may be at 900 at most.
        if (wide) {
            // The left pane: the block beside the lyric list, not across it.
            EXPECT_LT(blockRect.right(), w->width() / 2 + 1);
        } else {
            // In the narrow sheet, 1080 wide, the block must take more than 540.
            EXPECT_GT(blockRect.width(), w->width() / 2);
        }
    }
    // Without the now-playing module the sheet has no block.
    LyricStoreAsks::audioProgressHelp.reset();
    std::unique_ptr<QWidget> plain(body());
    EXPECT_EQ(plain->findChild<AudioProgressHelp *>(), nullptr);
}

TEST_F(AudioProgressHelpTest, Renders)
{
    // No skip here: without a player the pictures are still drawn, just not at a set time.
    const bool playing = playList();
    if (playing) {
        // Pausing at 7.3 s keeps the time in the pictures steady, and the sheet gets the same 7300
        // as its lyric position.
        player->setCurrent(7300);
        runTask(player->pause());
        // The result is not checked, since a late seek would only change the time shown.
        waitFor([this] { return std::abs(player->position.value() - 7300) < 100; });
    }
    AudioProgressHelp::install();
    auto lyric = std::make_shared<const LyricSrcEntity_c>(Lyriczq_c::decodeLrcString(
        u"[00:01.00]夜空中最亮的星\n[00:04.00]能否听清\n[00:07.00]那仰望的人\n[00:10.00]心底的孤独和叹息\n[00:13.00]最后一行\n"_s));
    Streamzq_c<qint64> position{7300};
    for (bool night : {false, true}) {
        useNight(night);
        const QString themeName = night ? u"night"_s : u"light"_s;
        for (const bool wide : {false, true}) {
            MyScreen_c::setWindowSize(wide ? QSize(1280, 720) : QSize(540, 960));
            // Theme and width give four names, such as progress_help_night_wide; the sheet's
            // pictures below put the width first.
            render(u"nowplaying"_s, u"progress_help_%1_%2"_s.arg(themeName, wide ? u"wide"_s : u"narrow"_s),
                   wide ? QSize(1280, 160) : QSize(540, 160), [] {
                       auto *box = new QWidget;
                       auto *col = new QVBoxLayout(box);
                       col->addWidget(MediaProgressBase::buildAudioProgressHelp());
                       // The stretch takes the spare height, so the block stays at the top of the
                       // box.
                       col->addStretch(1);
                       return box;
                   });
            MyScreen_c::setWindowSize(wide ? QSize(1920, 1080) : QSize(1080, 1920));
            render(u"lyricstore"_s, u"lyric_time_sheet_progress_%1_%2"_s.arg(wide ? u"wide"_s : u"narrow"_s, themeName),
                   wide ? QSize(1800, 1000) : QSize(1080, 1800), [&] {
                       MySrc_c b(u"12"_s, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
                       b.infoAs<SongAppendLyricInfo_c>()->offset = 1.5;
                       // value(0) yields a default song when playList gave up before filling the
                       // list, where indexing would be out of range.
                       return LyricBottomsheet::buildOffsetBody(&position, lyric, std::make_shared<MySrc_c>(b), false, [] {},
                                                                std::optional(songs.song.value(0)));
                   });
        }
    }
}

} // namespace
