// The music tab's side pane: its form by height (song line, lyric list, mini lyric or none), the
// lyric following the lyric store and the now-playing screen, and the play button in its row.
#include "mainpages_fixture.h"

#include "kit/animated_height.h"
#include "kit/buttons.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/mini_lyric.h"
#include "lyricstore/lyric_list_view.h"
#include "lyricstore/lyric_store.h"
#include "mainpages/music_page.h"
#include "mainpages/music_row_control.h"
#include "shell/music_play_button.h"
#include "shell/shell_asks.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using RowForm = MusicRowControl::Form_c;
using RowLyric = MusicRowControl::Lyric_e;

// Gives each test a registered lyric store that is marked ready but holds no lyric, so the pane
// starts without one until holdLyric is called.
class MusicSidePane : public MainPagesFixture
{
protected:
    void SetUp() override
    {
        MainPagesFixture::SetUp();
        // Sets the window size before any widget is built, so layouts start from a known screen.
        MyScreen_c::setWindowSize({1280, 720});
        lyrics = std::make_unique<LyricStore>();
        MyStore::put(lyrics.get());
        lyrics->setReady(true);
    }
    void TearDown() override
    {
        // This flag is static and one test turns it off, so it is put back before the next test.
        MusicPage::showSimpleLyric().setValue(true);
        MyStore::forget<LyricStore>();
        lyrics.reset();
        MainPagesFixture::TearDown();
    }
    void holdLyric(const QString &lrc)
    {
        // Decodes the text and hands it straight to the store, so no song, file or server is
        // involved.
        lyrics->setSlyric_bySrc(Lyriczq_c::decodeLrcString(lrc), std::nullopt, LyricSourceType_e::Out, std::nullopt,
                                std::nullopt, 400);
    }
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // The pane at an inner height in pixels.
    static std::unique_ptr<MusicRowControl> pane(double height)
    {
        auto p = std::make_unique<MusicRowControl>();
        // Sized before it is shown, so the first layout already has the height under test.
        p->resize(600, int(height));
        p->show();
        settle();
        return p;
    }
    std::unique_ptr<LyricStore> lyrics;
};

TEST_F(MusicSidePane, FormFollowsTheHeightLeft)
{
    // Limits of a 100-unit font: list above 300 units, mini lyric above 200 units.
    const double normal = r(300), mini = r(200);
    struct Case
    {
        double height; // design units
        bool songLine;
        RowLyric lyric;
        double lyricHeight; // design units
    };
    // The control row takes 150 units first, so a height of 700 leaves 550. A list needs more than
    // 300 of what is left and a mini lyric more than 200. When more than 600 is left, the song
    // line takes another 150: 1000 - 150 - 150 = 700 for the lyric.
    const Case cases[] = {
        {700, false, RowLyric::List, 550},  // 550 is not more than 600: no song line
        {750, false, RowLyric::List, 600},  // exactly 600: still none
        {1000, true, RowLyric::List, 700},  // 850 > 600: the song line takes 150
        {400, false, RowLyric::Mini, 250},  // between the two limits
        {350, false, RowLyric::None, 0},    // exactly the mini limit: nothing
        {100, false, RowLyric::None, 0},    // less than the control row
    };
    for (const Case &c : cases) {
        const RowForm f = MusicRowControl::formFor(r(c.height), normal, mini);
        EXPECT_EQ(f.songLine, c.songLine) << c.height;
        EXPECT_EQ(f.lyric, c.lyric) << c.height;
        // Scaled sizes are fractions of pixels, so they are compared with a small tolerance.
        EXPECT_NEAR(f.lyricHeight, r(c.lyricHeight), 0.01) << c.height;
    }
}

TEST_F(MusicSidePane, ShowsTheLyricOnlyWhileOneIsHeldAndTheTabShowsIt)
{
    // The real limit depends on the current lyric font size, so it is asked for here instead of
    // using the 300 units of the form test.
    const double normal = MiniLyricAuto::defLimitNormalHeight(snvLyricViewStyle().fontSize);
    // Tall enough for the song line, the list and the control row whatever the font size.
    auto p = pane(r(300) + std::max(r(500), normal) + r(50));
    EXPECT_TRUE(p->form().songLine) << p->height() << " " << normal << " " << r(1);
    // The form only says what would fit. Whether a lyric is really shown is a separate answer,
    // which also needs a held lyric and the tab's flag.
    ASSERT_EQ(p->form().lyric, RowLyric::List);
    EXPECT_FALSE(p->lyricShown()) << "no lyric held yet";

    holdLyric(u"[00:00.50]one\n[00:01.00]two\n[00:01.50]three\n"_s);
    settle();
    EXPECT_TRUE(p->lyricShown());
    EXPECT_EQ(p->findChildren<LyricList *>().size(), 1);

    // The now-playing screen over the tab takes the lyric away; closing it brings it back.
    MusicPage::showSimpleLyric().setValue(false);
    settle();
    EXPECT_FALSE(p->lyricShown());
    MusicPage::showSimpleLyric().setValue(true);
    settle();
    EXPECT_TRUE(p->lyricShown());

    // Dropping the lyric hides it although the height and the form still allow a list.
    lyrics->clearSlyric();
    settle();
    EXPECT_FALSE(p->lyricShown());
}

TEST_F(MusicSidePane, LyricHeightEasesInAndOut)
{
    const double normal = MiniLyricAuto::defLimitNormalHeight(snvLyricViewStyle().fontSize);
    auto p = pane(r(300) + std::max(r(500), normal) + r(50));
    auto *box = p->findChild<MyAnimatedHeight *>(u"musicLyricBox"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->height(), 0) << "no lyric, no room taken";
    QList<int> shown;
    // Connected before the lyric arrives, so every height reported from the start of the animation
    // is recorded.
    QObject::connect(box, &MyAnimatedHeight::heightShown, box, [&shown](int h) { shown << h; });
    auto settleAnimation = [box] {
        // The animation needs real time, which processing events alone does not give it. The wait
        // ends after 300 rounds of 10 ms, about 3 seconds, so a stuck animation fails the height
        // check instead of hanging the test.
        for (int i = 0; i < 300 && box->isAnimating(); ++i)
            QTest::qWait(10);
        settle();
    };

    holdLyric(u"[00:00.50]one\n[00:01.00]two\n[00:01.50]three\n"_s);
    settle();
    // The form already holds the final height while the box is still growing towards it. It is cut
    // to whole pixels to match the widget's height.
    const int target = int(p->form().lyricHeight);
    ASSERT_GT(target, 0);
    EXPECT_TRUE(box->isAnimating());
    settleAnimation();
    EXPECT_EQ(box->height(), target);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), target);
    // At least one height strictly between 0 and the target proves that the box did not jump
    // straight to its end.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [target](int h) { return h > 0 && h < target; }))
        << "passes through heights between";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "grows without a jump back";

    // Emptied so that the shrinking heights are judged apart from the growing ones.
    shown.clear();
    lyrics->clearSlyric();
    settle();
    settleAnimation();
    EXPECT_EQ(box->height(), 0);
    // Read from the back, shrinking heights must be in rising order; equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "shrinks back";
}

TEST_F(MusicSidePane, ShortPaneShowsTheMiniLyricThenNothing)
{
    holdLyric(u"[00:00.50]one\n[00:01.00]two\n"_s);
    const double font = snvLyricViewStyle().fontSize;
    const double normal = MiniLyricAuto::defLimitNormalHeight(font), mini = MiniLyricAuto::defLimitMiniHeight(font);
    auto p = std::make_unique<MusicRowControl>();
    // Leaves a height halfway between the two limits after the control row's 150 units. With
    // limits of 200 and 300 that would be 250: enough for the mini lyric, too little for the list.
    p->resize(600, int(r(150) + (normal + mini) / 2));
    p->show();
    settle();
    EXPECT_EQ(p->form().lyric, RowLyric::Mini);
    EXPECT_EQ(p->findChildren<MiniLyric *>().size(), 1);
    EXPECT_TRUE(p->findChildren<LyricList *>().isEmpty());
    EXPECT_FALSE(p->form().songLine);

    // Half the mini limit is too low for any lyric. The same pane is resized, so this also checks
    // that an existing lyric is taken away.
    p->resize(600, int(r(150) + mini / 2));
    settle();
    EXPECT_EQ(p->form().lyric, RowLyric::None);
    EXPECT_FALSE(p->lyricShown());
    // findChildren also returns hidden widgets, so an empty result means the mini lyric is no
    // longer in the pane at all, not merely hidden.
    EXPECT_TRUE(p->findChildren<MiniLyric *>().isEmpty());
}

TEST_F(MusicSidePane, ControlRowHoldsThePlayButtonBetweenPreviousAndNext)
{
    auto p = pane(r(700));
    const auto buttons = p->findChildren<MusicPlayButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->base()->params().svgName, std::optional<QString>(u"playMedia"_s));
    // The button is 200 units wide on screen, within half a pixel.
    EXPECT_NEAR(buttons.front()->base()->painter.size(), r(200), 0.5);
    QStringList icons;
    for (const MyBtn *b : p->findChildren<MyBtn *>())
        if (b->params().svgName)
            icons << *b->params().svgName;
    EXPECT_TRUE(icons.contains(u"pointLeft2"_s));
    EXPECT_TRUE(icons.contains(u"pointRight2"_s));
}

TEST_F(MusicSidePane, RendersWithALyric)
{
    // Signed out, the playlist part builds no lists, so the picture does not depend on playlist
    // data.
    ShellAsks::isLogin.install([] { return false; });
    // Held before the page is built, so the pane finds a lyric as soon as it is created.
    holdLyric(u"[00:00.50]第一行歌词\n[00:01.00]第二行歌词\n[00:01.50]第三行歌词\n[00:02.00]第四行歌词\n"_s);
    renderBoth(u"music_side_pane"_s, [] { return new MusicPage; });
    // This fixture's TearDown does not reset the login callback, so the test does it here.
    ShellAsks::isLogin.reset();
}

} // namespace
