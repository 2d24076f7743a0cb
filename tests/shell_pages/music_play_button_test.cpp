// The play and pause button over the real player (libmpv, ao=null) playing a generated tone: its
// icon and turn follow the player's state, and a tap pauses and plays again.
#include "shell_pages_fixture.h"

#include "data/src_infos.h"
#include "playback/my_player_mpvlink.h"
#include "shell/music_play_button.h"
#include "shell/page_frame.h"
#include "support/media_files.h"
#include "support/run_task.h"
#include "support/ui_events.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Owns the player of a test. The instance set in MyMediaPlayer_c points to the same object, so
// both have to be set and cleared together.
class MusicPlayButtonTest : public ShellPagesFixture
{
protected:
    void SetUp() override
    {
        ShellPagesFixture::SetUp();
        MyScreen_c::setWindowSize({1280, 720});
    }
    void TearDown() override
    {
        // Stays null in tests that never call startPlayer. The order matters: playback stops
        // first, then the shared instance is cleared, and only then is the object deleted, so
        // nobody can fetch a dead player through it.
        if (player) {
            sonvia::test::runTask(player->stop());
            MyMediaPlayer_c::setInstance(nullptr);
            delete player;
        }
        ShellPagesFixture::TearDown();
    }
    void startPlayer()
    {
        // Null outputs for sound and picture let the test run without a sound device or a video
        // window. The player is initialised before it is made the shared instance.
        auto *p = new MyPlayerMpvlink_c(false, {{u"ao"_s, u"null"_s}, {u"vo"_s, u"null"_s}});
        p->initPlayer();
        player = p;
        MyMediaPlayer_c::setInstance(player);
    }
    // Polls for up to 10 seconds. qWait runs the event loop between looks, so queued state changes
    // can arrive, and the last comparison tells a match from a timeout.
    bool waitState(SnvPlayState_e s)
    {
        QElapsedTimer t;
        t.start();
        while (player->state.value() != s && t.elapsed() < 10000)
            QTest::qWait(20);
        return player->state.value() == s;
    }
    // An unset icon gives an empty string, which equals neither of the two names the tests expect.
    static QString iconOf(const MusicPlayButton &b) { return b.base()->params().svgName.value_or(QString()); }
    MyMediaPlayer_c *player = nullptr;
    sonvia::test::TempDataDir media;
};

TEST_F(MusicPlayButtonTest, WithoutAPlayerShowsPlay)
{
    MusicPlayButton b(150);
    EXPECT_EQ(iconOf(b), u"playMedia"_s);
    EXPECT_EQ(b.base()->turns(), 0.0);
    EXPECT_NEAR(b.base()->painter.size(), r(150), 0.5);
    // A tap without a player does nothing (and does not crash).
    b.resize(b.sizeHint());
    sonvia::test::click(b.base());
}

TEST_F(MusicPlayButtonTest, FollowsTheRealPlayerAndTapsPauseAndPlay)
{
    if (!sonvia::test::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    sonvia::test::MediaSpec spec;
    spec.fileName = u"tone.wav"_s;
    // Long enough that the tone does not run out during the two fixed waits of 700 ms.
    spec.seconds = 20;
    const QString audio = sonvia::test::makeMedia(media.path(), spec);
    ASSERT_FALSE(audio.isEmpty());
    startPlayer();
    MusicPlayButton b(150, true);
    b.resize(b.sizeHint());
    b.show();
    // A player exists by now but has no source, and the button still has to offer play.
    EXPECT_EQ(iconOf(b), u"playMedia"_s);

    const MySrc_c src(audio, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    ASSERT_TRUE(sonvia::test::runTask(player->resetSource(1, {src}, QString(), QString(), std::nullopt, u"tone"_s, {},
                                                          MyAudioQuality_e::Upper)));
    sonvia::test::runTask(player->play());
    // The icon may be judged only once the player has reported its state, so this wait comes
    // first.
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    EXPECT_EQ(iconOf(b), u"pauseMedia"_s);
    // The half turn runs out (500 ms at most).
    QTest::qWait(700);
    EXPECT_NEAR(b.base()->turns(), 0.5, 1e-6);

    // The button stands at 0.5 turns while playing, and the tap has to bring it back to 0 as well
    // as pause the player.
    sonvia::test::click(b.base());
    ASSERT_TRUE(waitState(SnvPlayState_e::Pause));
    EXPECT_EQ(iconOf(b), u"playMedia"_s);
    QTest::qWait(700);
    EXPECT_NEAR(b.base()->turns(), 0.0, 1e-6);

    sonvia::test::click(b.base());
    EXPECT_TRUE(waitState(SnvPlayState_e::Play));
    EXPECT_EQ(iconOf(b), u"pauseMedia"_s);
}

TEST_F(MusicPlayButtonTest, PageFooterCarriesThePlayButton)
{
    MyPageBaseFooter footer;
    const auto buttons = footer.findChildren<MusicPlayButton *>();
    // Must hold before front() is used below, which needs a list that is not empty.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->objectName(), u"footerPlay"_s);
    EXPECT_NEAR(buttons.front()->base()->painter.size(), r(150), 0.5);
}

} // namespace
