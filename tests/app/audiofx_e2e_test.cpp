// The real program through the equaliser page under a user's mouse: with a song playing, the page
// opens with the stored presets, its switch turns the equaliser on, a preset picked in the preset
// sheet changes the player's audio filter at once, and after a restart the same preset is still
// applied.

#include "app_process.h"
#include "data/snv_database.h"
#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Two presets: a flat one and one with two bands.
const QString audioFxPresets =
    u"[{\"name\":\"平直\",\"depict\":\"\",\"list\":\"[{\\\"centerFrequency\\\":31.0,\\\"gain\\\":0.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"}]\"},"
    "{\"name\":\"人声\",\"depict\":\"\",\"list\":\"[{\\\"centerFrequency\\\":1000.0,\\\"gain\\\":6.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"},"
    "{\\\"centerFrequency\\\":4000.0,\\\"gain\\\":-3.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"}]\"}]"_s;
const QString audioFxWantAf = u"audiofx af equalizer=f=1000.00:g=6.00,equalizer=f=4000.00:g=-3.00"_s;

// Asks until the answer is `want`; answers the last answer (a poll that runs out fails the caller).
QString audioFxPoll(UserHand &hand, const QString &command, const QString &prefix, const QString &want, int ms = 20000)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        last = hand.ask(command, prefix);
        if (last == want)
            return last;
        QThread::msleep(200);
    }
    return last;
}

// Waits until the file given at start plays (nothing presses play).
bool audioFxPlaying(UserHand &hand)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        const QString p = hand.ask(u"player"_s, u"player "_s);
        if (p.startsWith(u"player state=Play"_s) && !p.contains(u"pos=0 "_s))
            return true;
        QThread::msleep(300);
    }
    return false;
}

class AudioFxEndToEnd : public UserAppTest
{
};

} // namespace

TEST_F(AudioFxEndToEnd, PresetPickedOnTheEqualiserPageIsAppliedNowAndAfterARestart)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(audioFxPresets), 1130014);
    SnvDataBase::closeForTests();
    MediaSpec spec;
    spec.fileName = u"tone.mp3"_s;
    spec.seconds = 120;
    const QString tone = makeMedia(dir.path(), spec);
    ASSERT_FALSE(tone.isEmpty());
    const QString flatOff = u"audiofx eq loaded=1 index=0 presets=2 switch=0 name=平直"_s;
    const QString flatOn = u"audiofx eq loaded=1 index=0 presets=2 switch=1 name=平直"_s;
    const QString voiceOn = u"audiofx eq loaded=1 index=1 presets=2 switch=1 name=人声"_s;

    {
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {tone})) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(audioFxPlaying(hand));
        EXPECT_EQ(hand.ask(u"audiofx af"_s, u"audiofx af"_s), u"audiofx af"_s);

        ASSERT_TRUE(userOpenEqualiser(hand, 1280, 800)) << hand.texts().toStdString();
        ASSERT_EQ(audioFxPoll(hand, u"audiofx eq"_s, u"audiofx eq"_s, flatOff), flatOff);
        ASSERT_TRUE(userClickRole(hand, u"eqSwitch"_s));
        ASSERT_EQ(audioFxPoll(hand, u"audiofx eq"_s, u"audiofx eq"_s, flatOn), flatOn);

        // The preset button opens the sheet of presets; its second row is picked.
        ASSERT_TRUE(userClickRole(hand, u"eqPresetBtn"_s));
        ASSERT_TRUE(userClick(hand, u"人声"_s)) << hand.texts().toStdString();
        ASSERT_EQ(audioFxPoll(hand, u"audiofx eq"_s, u"audiofx eq"_s, voiceOn), voiceOn);
        // The filter changes while the song plays.
        EXPECT_EQ(audioFxPoll(hand, u"audiofx af"_s, u"audiofx af"_s, audioFxWantAf), audioFxWantAf);
        EXPECT_TRUE(hand.ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s));
        userKeepShot(hand, u"audiofx_eq"_s);
        appQuit(app);
    }

    // After a restart the stored bands play again, and the page shows the same preset.
    {
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {tone})) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(audioFxPlaying(hand));
        EXPECT_EQ(audioFxPoll(hand, u"audiofx af"_s, u"audiofx af"_s, audioFxWantAf), audioFxWantAf);
        ASSERT_TRUE(userOpenSettings(hand) && userReveal(hand, u"音视频播放"_s) && userClick(hand, u"音视频播放"_s)
                    && userReveal(hand, u"均衡器"_s) && userClick(hand, u"均衡器"_s))
            << hand.texts().toStdString();
        EXPECT_EQ(audioFxPoll(hand, u"audiofx eq"_s, u"audiofx eq"_s, voiceOn), voiceOn);
    }
}
