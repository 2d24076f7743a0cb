// The keys of the now-playing screen and of the full-screen video page against the real player
// (libmpv, null audio output) in the real program on a user's desktop, pressed through the window
// system: Space pauses and plays, the arrows seek by the step, F11 toggles the window's full
// screen, Enter opens the video page and Escape leaves it.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class NowplayingKeysEndToEnd : public UserAppTest
{
protected:
    // Presses `combo` and looks at the player until `done` holds.
    UserPlayerState press(UserHand &hand, const QString &combo, const std::function<bool(const UserPlayerState &)> &done)
    {
        EXPECT_TRUE(hand.key(combo)) << combo.toStdString();
        return userPlayerUntil(hand, done);
    }
};

bool playing(const UserPlayerState &s) { return s.state == u"Play"_s; }
bool paused(const UserPlayerState &s) { return s.state == u"Pause"_s; }

TEST_F(NowplayingKeysEndToEnd, SpaceArrowsAndF11OnTheScreenAndTheVideoPage)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    QCoro::waitFor([]() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
        // Video playback on: Enter on the screen opens the video page.
        co_await SnvDataBase::setSingle(SnvSingleValue(true), 1130017);
    }());
    SnvDataBase::closeForTests();
    MediaSpec spec;
    spec.fileName = u"clip.mp4"_s;
    spec.seconds = 60;
    spec.video = true;
    const QString clip = makeMedia(dir.path(), spec);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {clip})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    ASSERT_TRUE(userOpenNowPlaying(hand)) << hand.texts().toStdString();
    UserPlayerState p = userPlayerUntil(hand, [](const UserPlayerState &s) { return s.duration > 50000; });
    ASSERT_GT(p.duration, 50000);

    // Space plays (the program may start paused), Space pauses, Space plays again.
    if (!playing(p))
        p = press(hand, u"space"_s, playing);
    ASSERT_TRUE(playing(p));
    p = userPlayerUntil(hand, [](const UserPlayerState &s) { return s.position > 500; });
    EXPECT_GT(p.position, 500);
    EXPECT_TRUE(paused(press(hand, u"space"_s, paused)));
    EXPECT_TRUE(playing(press(hand, u"space"_s, playing)));

    // Right seeks forward by the 5 s step, Left back by it.
    const qint64 before = press(hand, u"space"_s, paused).position;
    p = press(hand, u"Right"_s, [before](const UserPlayerState &s) { return s.position >= before + 4500; });
    EXPECT_NEAR(double(p.position), double(before + 5000), 600.0);
    const qint64 ahead = p.position;
    p = press(hand, u"Left"_s, [ahead](const UserPlayerState &s) { return s.position <= ahead - 4500; });
    EXPECT_NEAR(double(p.position), double(ahead - 5000), 600.0);

    // F11 toggles the window's full screen, and again back.
    EXPECT_TRUE(press(hand, u"F11"_s, [](const UserPlayerState &s) { return s.full; }).full);
    EXPECT_FALSE(press(hand, u"F11"_s, [](const UserPlayerState &s) { return !s.full; }).full);

    // The full-screen video page answers the same keys.
    p = press(hand, u"Return"_s, [](const UserPlayerState &s) { return s.route == u"/musicWarp/fullScreenVideo"_s; });
    ASSERT_EQ(p.route, u"/musicWarp/fullScreenVideo"_s);
    EXPECT_TRUE(playing(press(hand, u"space"_s, playing)));
    const qint64 at = press(hand, u"space"_s, paused).position;
    p = press(hand, u"Right"_s, [at](const UserPlayerState &s) { return s.position >= at + 4500; });
    EXPECT_NEAR(double(p.position), double(at + 5000), 600.0);
    EXPECT_TRUE(press(hand, u"F11"_s, [](const UserPlayerState &s) { return s.full; }).full);
    EXPECT_EQ(press(hand, u"Escape"_s, [](const UserPlayerState &s) { return s.route == u"/musicWarp"_s; }).route,
              u"/musicWarp"_s);
}

} // namespace
