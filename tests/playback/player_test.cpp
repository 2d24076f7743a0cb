/*
 * Runs the player on short generated media files and compares its own values, the engine's
 * properties, the saved setting rows and the calls counted by the hooks. A test usually calls
 * start(), opens sources through resetTo and then plays; rows put into rowHooks before start() are
 * restored by it, and setters later write or remove them. What the engine reports arrives later
 * and is polled, while values the player sets itself are read at once. The hooks also hold the id
 * of the current song, which decides whether an engine error still counts.
 */
#include "playback_fixture.h"

#include "data/src_infos.h"
#include "support/media_files.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class PlayerTest : public PlayerFixture
{
};

TEST_F(PlayerTest, PlaysPausesSeeksAndStops)
{
    start();
    const QString song = makeSong(u"a.mp3"_s, 3.0);
    int resetOk = 0;
    auto sub = player->resetOkEvent.addListener([&](const std::monostate &, std::optional<bool>) { ++resetOk; });
    ASSERT_TRUE(resetTo({localSrc(song)}));
    EXPECT_EQ(resetOk, 1);
    // Opening a source does not start it: the state stays Stop until play is asked for.
    EXPECT_EQ(player->state.value(), SnvPlayState_e::Stop);
    EXPECT_EQ(player->mediaSrcType.value(), MyMediaSrcType_e::OnlyAudio);

    player->doPlay();
    // Loading is switched on inside doPlay itself, so it is read without a wait; it ends only
    // later, with the engine's reports.
    EXPECT_TRUE(player->isLoading.value());
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->isLoading.value(); }, 3000));
    // The limit is 2900 and not 3000 because an encoded file need not be exactly as long as asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->duration.value() >= 2900; }, 3000));
    EXPECT_EQ(player->cacheProgress.value(), 1.0);

    QCoro::waitFor(player->pause());
    EXPECT_EQ(player->state.value(), SnvPlayState_e::Pause);

    player->setCurrent(1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(player->position.value() - 1500) < 100; }, 3000));
    // checkEnd keeps a seek at least 5 s before the end: 0 for a 3 s song.
    player->setCurrent(2500, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position.value() < 100; }, 3000));
    // A negative target counts as 0. The position is near 0 already, so the check is that it does
    // not move away or fail.
    player->setCurrent(-20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position.value() < 100; }, 3000));

    QCoro::waitFor(player->stop());
    EXPECT_EQ(player->state.value(), SnvPlayState_e::Stop);
    EXPECT_EQ(player->position.value(), 0);
    // After a stop the engine itself is held paused, not only the player's state.
    EXPECT_TRUE(player->ensureEngine()->getFlag(u"pause"_s));
}

TEST_F(PlayerTest, CompletionReachesTheStoreAndTheListeners)
{
    start();
    // The song is this short so that it ends by itself within the wait for Completed.
    const QString song = makeSong(u"short.mp3"_s, 1.2);
    int completed = 0;
    auto sub = player->completeEvent.addListener([&](const std::monostate &, std::optional<bool>) { ++completed; });
    ASSERT_TRUE(resetTo({localSrc(song)}));
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Completed));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(hooks.succ, 1);
    EXPECT_EQ(hooks.played, 1); // the listen counts once
}

TEST_F(PlayerTest, EngineMetadataAndBitrateBecomeMediaInformation)
{
    start();
    // The tags are not ASCII, so a wrong text conversion would show, and the fixed bitrate of 192k
    // decides the quality expected below.
    const QString song = sonvia::test::makeMedia(
        dir.path(), sonvia::test::MediaSpec{u"tagged.mp3"_s, 2.0, 440, {{u"title"_s, u"标题"_s}, {u"artist"_s, u"歌手"_s}},
                                           QString(), false, {u"-b:a"_s, u"192k"_s}});
    QStringList ids;
    // Each signal carries a list of ids for what has changed. They are gathered over the whole
    // test, so neither their order nor repeats matter.
    QObject::connect(player, &MyMediaPlayer_c::updated, [&](const QStringList &l) { ids << l; });
    ASSERT_TRUE(resetTo({localSrc(song)}));
    player->doPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->mediaInfo.has_value(); }, 5000));
    EXPECT_EQ(player->mediaInfo->getTagTitle(), u"标题"_s);
    EXPECT_EQ(player->mediaInfo->getTagArtist(), u"歌手"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->audioBitrate.has_value(); }, 5000));
    // The quality follows from the bitrate the engine reports, so it is read only once
    // audioBitrate has a value: about 192 kbit/s gives HQ.
    EXPECT_EQ(player->quality, MyAudioQuality_e::HQ);
    EXPECT_TRUE(ids.contains(u"audioInfo"_s));
    EXPECT_TRUE(ids.contains(u"state"_s));
    EXPECT_TRUE(ids.contains(u"duration"_s));
}

TEST_F(PlayerTest, PlayNearTheEndMovesToTheNextSong)
{
    start();
    const QString song = makeSong(u"end.mp3"_s, 2.0);
    ASSERT_TRUE(resetTo({localSrc(song)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->duration.value() >= 1900; }, 3000));
    // Leaves 400 ms to play: for a duration of 2000 the position becomes 1600. From there
    // play(true) asks for the next song instead of playing the rest, and as an ordinary change, so
    // nextAfterError stays 0.
    player->setCurrent(player->duration.value() - 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->duration.value() - player->position.value() <= 500; }, 3000));
    QCoro::waitFor(player->play(true));
    EXPECT_EQ(hooks.nextSongCalls, 1);
    EXPECT_EQ(hooks.nextAfterError, 0);
    // Gives late engine events the time to arrive before the state is read; none of them may start
    // the old song.
    QTest::qWait(100);
    EXPECT_NE(player->state.value(), SnvPlayState_e::Play);
}

TEST_F(PlayerTest, VolumeSpeedAndPitchAreClampedAppliedAndSaved)
{
    start();
    // The values run in this order on purpose. 2.0 is capped at 1.3 and -1 is raised to 0, and the
    // clamped value is what gets saved. 1.0 is the default, which is kept by removing the row: 0.5
    // just before it has left one, so the removal really shows.
    const struct
    {
        double in, out;
        std::optional<QString> row;
    } volumes[] = {{2.0, 1.3, u"1.3"_s}, {-1, 0, u"0.0"_s}, {0.5, 0.5, u"0.5"_s}, {1.0, 1.0, std::nullopt}};
    for (const auto &c : volumes) {
        player->setVolume(c.in);
        EXPECT_DOUBLE_EQ(player->volumeEvent.value(), c.out);
        // The engine counts volume in percent, so 1.3 becomes 130.
        EXPECT_NEAR(player->ensureEngine()->getDouble(u"volume"_s), c.out * 100, 0.01);
        EXPECT_EQ(rowHooks.rows.contains(1130009) ? std::optional<QString>(rowHooks.rows.value(1130009)) : std::nullopt, c.row);
    }
    // Speed is held between 0.1 and 10. The last case leaves 1.5 in the row, which the checks
    // after the loop use.
    const struct
    {
        double in, out;
    } speeds[] = {{20, 10}, {0.01, 0.1}, {1.5, 1.5}};
    for (const auto &c : speeds) {
        player->setSpeed(c.in);
        EXPECT_DOUBLE_EQ(player->speedEvent.value(), c.out);
        EXPECT_NEAR(player->ensureEngine()->getDouble(u"speed"_s), c.out, 1e-6);
    }
    EXPECT_EQ(rowHooks.rows.value(1120002), u"1.5"_s);
    // With false as second argument the speed is applied but not saved, so the row keeps 1.5.
    player->setSpeed(2, false);
    EXPECT_EQ(rowHooks.rows.value(1120002), u"1.5"_s);

    // Pitch is held between 0.5 and 1.5 and is carried out by a rubberband filter, so it shows in
    // the engine's af property. At 1.0 nothing is left to shift: the filter goes, and so does the
    // row.
    QCoro::waitFor(player->setPitch(2.0));
    EXPECT_DOUBLE_EQ(player->pitchEvent.value(), 1.5);
    EXPECT_EQ(rowHooks.rows.value(1130016), u"1.5"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->ensureEngine()->getPropertyString(u"af"_s).contains(u"rubberband"_s); }, 2000));
    QCoro::waitFor(player->setPitch(0.1));
    EXPECT_DOUBLE_EQ(player->pitchEvent.value(), 0.5);
    QCoro::waitFor(player->setPitch(1.0));
    EXPECT_FALSE(rowHooks.rows.contains(1130016));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->ensureEngine()->getPropertyString(u"af"_s).isEmpty(); }, 2000));

    // Mute keeps the volume; resume restores it only from exactly 0.
    player->setVolume(0.7);
    player->muteVolume();
    EXPECT_EQ(player->volumeEvent.value(), 0.0);
    // The second mute finds the volume at 0 already. It must not remember that 0 in place of 0.7,
    // or resuming would bring back silence.
    player->muteVolume();
    EXPECT_DOUBLE_EQ(player->mutedVolume, 0.7);
    player->resumeVolume();
    EXPECT_DOUBLE_EQ(player->volumeEvent.value(), 0.7);
    player->setVolume(0.5);
    player->resumeVolume();
    EXPECT_DOUBLE_EQ(player->volumeEvent.value(), 0.5);
}

// The engine waits for the first open: what is set before reaches it when it is made, in order,
// and the player's own values stay what was set.
TEST_F(PlayerTest, WhatIsSetBeforeTheEngineReachesItWhenItIsMade)
{
    start();
    // engine() only reads the pointer, while ensureEngine() makes the engine if there is none.
    // Checks that it does not exist yet must use engine(), or they would create it themselves.
    ASSERT_EQ(player->engine(), nullptr);
    player->setVolume(0.5);
    player->setSpeed(1.25);
    QCoro::waitFor(player->setPitch(1.2));
    player->setEnableAudioExclusive(true);
    // Replaces the 0.5 set above: of two values for one property the later one has to reach the
    // engine.
    player->setVolume(0.4);
    EXPECT_EQ(player->engine(), nullptr);
    // Without an engine propertyText answers with the text kept for it: volume 0.4 as percent with
    // two decimals, 40.00, and speed 1.25 with four, 1.2500. A property that nobody has set gives
    // an empty text.
    const struct
    {
        const char *name;
        QString kept;
    } cases[] = {{"volume", u"40.00"_s}, {"speed", u"1.2500"_s}, {"audio-exclusive", u"yes"_s}, {"cover-art-auto", QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(player->propertyText(QString::fromLatin1(c.name)), c.kept) << c.name;
    EXPECT_TRUE(player->propertyText(u"af"_s).contains(u"rubberband"_s));

    MpvEngine *engine = player->ensureEngine();
    ASSERT_NE(engine, nullptr);
    // Later calls return the same engine, so calling ensureEngine() again never loses what was
    // applied.
    EXPECT_EQ(player->ensureEngine(), engine);
    EXPECT_NEAR(engine->getDouble(u"volume"_s), 40, 0.01);
    EXPECT_NEAR(engine->getDouble(u"speed"_s), 1.25, 1e-6);
    EXPECT_TRUE(engine->getFlag(u"audio-exclusive"_s));
    EXPECT_TRUE(engine->getPropertyString(u"af"_s).contains(u"rubberband"_s));
    // The player's own creation properties, which nothing set before.
    EXPECT_EQ(engine->getPropertyString(u"cover-art-auto"_s), u"no"_s);
    // The engine's first reports carry the values set, not its defaults.
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(player->volumeEvent.value(), 0.4);
    EXPECT_DOUBLE_EQ(player->speedEvent.value(), 1.25);
}

// The wait to play with nothing opened yet (no engine) ends at once instead of loading forever.
TEST_F(PlayerTest, TheWaitToPlayWithNothingOpenedEnds)
{
    start();
    ASSERT_EQ(player->engine(), nullptr);
    player->doPlay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player->isLoading.value(); }, 2000));
    // Play is kept for the engine, as one made at start would take it; nothing loads libmpv yet.
    EXPECT_EQ(player->state.value(), SnvPlayState_e::Play);
    EXPECT_EQ(player->engine(), nullptr);
}

TEST_F(PlayerTest, StoredSettingsAreRestoredAtStart)
{
    // The rows must be there before start(), which reads them. Some hold values the store does not
    // accept: a sample rate of 22050 turns into 0, and a step of -3 into 0.0.
    rowHooks.rows = {
        {1120002, u"1.5"_s}, {1130009, u"0.8"_s}, {1130016, u"1.2"_s}, {1130000, u"true"_s},
        {1130002, u"true"_s}, {1130010, u"false"_s}, {1131002, u"22050"_s}, {1131003, u"false"_s},
        {1130012, u"-3"_s}, {1130018, u"2"_s}, {1130020, u"true"_s}, {1130023, u"9"_s},
        {1130024, u"2"_s}, {1130025, u"{\"fit\":1}"_s}, {1130030, u"false"_s},
    };
    start();
    EXPECT_DOUBLE_EQ(player->speedEvent.value(), 1.5);
    EXPECT_DOUBLE_EQ(player->volumeEvent.value(), 0.8);
    EXPECT_DOUBLE_EQ(player->pitchEvent.value(), 1.2);
    EXPECT_TRUE(player->enableLoudness);
    EXPECT_FALSE(player->enableExclusive);
    EXPECT_TRUE(store->enableIgnoreSuspend);
    EXPECT_EQ(store->audioSamplerate, 0);
    // The rejected sample rate is corrected in the row as well, so the next start reads 0.
    EXPECT_EQ(rowHooks.rows.value(1131002), u"0"_s);
    EXPECT_FALSE(store->audioPitchCorrection);
    EXPECT_EQ(store->forwordRewindStep, 0.0);
    EXPECT_EQ(store->autoFullScreen, MyAutoFullScreen_e::Awaly);
    EXPECT_TRUE(store->enableAutoBiliMV);
    EXPECT_EQ(store->audioGainSendBehavior, MyAudioGainSendBehavior_e::SendAndCheck);
    EXPECT_EQ(store->audioGainSendType, MyAudioGainSendType_e::Speech);
    EXPECT_EQ(store->videoConfig.fit, 1);
    EXPECT_FALSE(store->enableDeviceInterruption);
    // No source was opened, so the first ensureEngine() here makes the engine, and the restored
    // settings have to reach it then: loudness as replaygain=track, and pitch correction switched
    // off as no.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->ensureEngine()->getPropertyString(u"replaygain"_s) == u"track"_s; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->ensureEngine()->getPropertyString(u"audio-pitch-correction"_s) == u"no"_s; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->ensureEngine()->getPropertyString(u"hwdec"_s) == u"auto-safe"_s; }, 2000));
    EXPECT_TRUE(store->ready());
}

// The shaders are not shipped: the switch is refused with a toast and stays off.
TEST_F(PlayerTest, Anime4KIsRefusedOnThisPlatform)
{
    // A stored true is dropped silently at start. The toast belongs to an attempt to switch on, of
    // which there are two below: a toggle without an argument and an explicit true.
    rowHooks.rows = {{1130019, u"true"_s}};
    start();
    EXPECT_FALSE(store->enableMVAnime4K);
    EXPECT_TRUE(hooks.toasts.isEmpty());
    store->setEnableMVAnime4K();
    EXPECT_FALSE(store->enableMVAnime4K);
    EXPECT_EQ(hooks.toasts, QStringList{u"此平台不支持 Anime4K"_s});
    // By now the stored true is gone as well, so later starts do not find it again.
    EXPECT_FALSE(rowHooks.rows.contains(1130019));
    store->setEnableMVAnime4K(true);
    EXPECT_FALSE(store->enableMVAnime4K);
    EXPECT_EQ(hooks.toasts.size(), 2);
    QTest::qWait(100);
    EXPECT_TRUE(player->ensureEngine()->getPropertyString(u"glsl-shaders"_s).isEmpty());
}

TEST_F(PlayerTest, SettersWriteTheirRows)
{
    start();
    // Negative steps are raised to 0, which differs from the default and is saved. 5 is the
    // default, so choosing it removes the row instead of writing it.
    store->setForwordRewindStep(-3);
    EXPECT_EQ(rowHooks.rows.value(1130012), u"0.0"_s);
    store->setForwordRewindStep(5);
    EXPECT_FALSE(rowHooks.rows.contains(1130012));
    // 22050 is not accepted and is saved as 0, while 48000 is kept as it is.
    store->setMpvProperty_audioSamplerate(22050);
    EXPECT_EQ(rowHooks.rows.value(1131002), u"0"_s);
    store->setMpvProperty_audioSamplerate(48000);
    EXPECT_EQ(rowHooks.rows.value(1131002), u"48000"_s);
    // Without an argument the setter toggles. Off is the default here: switching on writes true,
    // switching off again removes the row.
    store->setEnableLoudnessEnhancer();
    EXPECT_EQ(rowHooks.rows.value(1130000), u"true"_s);
    store->setEnableLoudnessEnhancer();
    EXPECT_FALSE(rowHooks.rows.contains(1130000));
    // This setting is on by default, so the roles are reversed: false is what gets written, and
    // true removes the row.
    store->setEnableDeviceInterruption(false);
    EXPECT_EQ(rowHooks.rows.value(1130030), u"false"_s);
    store->setEnableDeviceInterruption(true);
    EXPECT_FALSE(rowHooks.rows.contains(1130030));
    // Enums are stored by their number, 1 for Never. Music below is the default of its setting and
    // therefore leaves no row.
    store->setAutoFullScreen(MyAutoFullScreen_e::Never);
    EXPECT_EQ(rowHooks.rows.value(1130018), u"1"_s);
    store->setAudioGainSendType(MyAudioGainSendType_e::Music);
    EXPECT_FALSE(rowHooks.rows.contains(1130024));
    // The value is static and outlives a single test, so it is read and not assumed. If it was
    // false, the toggle must write a row; if it was true, the toggle must remove it. The second
    // call further down undoes the toggle.
    const bool videoBefore = AudioStore::enableVideo;
    store->setEnableVideo();
    EXPECT_FALSE(player->enableVideo() != videoBefore); // takes effect at the next start
    EXPECT_EQ(rowHooks.rows.contains(1130017), !videoBefore);
    store->setEnableVideo();
    // videoConfig is a plain field: a change to it is saved only by saveVideoConfig, which writes
    // it as JSON.
    store->videoConfig.fit = 6;
    store->saveVideoConfig();
    EXPECT_EQ(rowHooks.rows.value(1130025), u"{\"fit\":6}"_s);
}

TEST_F(PlayerTest, EffectsAndPitchExcludeEachOther)
{
    start();
    QCoro::waitFor(player->setPitch(1.2));
    // The later choice wins: effect 2 sets the pitch of 1.2 back to 1.0, removes the pitch row and
    // says so in one toast. The chain then holds the effect's filter alone.
    QCoro::waitFor(store->setAudioEffect(2));
    EXPECT_EQ(hooks.toasts, QStringList{u"音效与音调不可同时使用，已恢复音调"_s});
    EXPECT_DOUBLE_EQ(player->pitchEvent.value(), 1.0);
    EXPECT_FALSE(rowHooks.rows.contains(1130016));
    EXPECT_EQ(rowHooks.rows.value(1130027), u"2"_s);
    EXPECT_EQ(player->filterChain.toChainText(), MyAudioFilters::effectEntry(2)->second);

    hooks.toasts.clear();
    // Effect 4 brings a pitch of its own, 1.08. It shows in pitchEvent like any other, but it does
    // not count as the user's pitch: no row is written, and changing to effect 3 returns it to 1.0
    // without a toast.
    QCoro::waitFor(store->setAudioEffect(4));
    EXPECT_DOUBLE_EQ(player->pitchEvent.value(), 1.08);
    EXPECT_FALSE(rowHooks.rows.contains(1130016)); // the effect's pitch is not saved
    QCoro::waitFor(store->setAudioEffect(3));
    EXPECT_TRUE(hooks.toasts.isEmpty());
    EXPECT_DOUBLE_EQ(player->pitchEvent.value(), 1.0);
    EXPECT_EQ(player->filterChain.toChainText(), u"bass=f=80:g=3:w=10"_s);

    // A pitch change while an effect is chosen removes the effect, with one toast.
    QCoro::waitFor(player->setPitch(1.1));
    EXPECT_EQ(hooks.toasts, QStringList{u"音效与音调不可同时使用，已移除音效"_s});
    EXPECT_FALSE(store->audioEffect.has_value());
    EXPECT_FALSE(rowHooks.rows.contains(1130027));
    EXPECT_EQ(player->filterChain.toChainText(), u"rubberband=pitch-scale=1.10"_s);

    // No effect is chosen any more at this point, yet clearing it takes off the pitch of 1.1 too,
    // which leaves the chain empty.
    QCoro::waitFor(store->setAudioEffect(std::nullopt));
    EXPECT_TRUE(player->filterChain.toChainText().isEmpty());
}

TEST_F(PlayerTest, EqualizerFollowsItsSwitchAndBands)
{
    start();
    // Switched on without any bands, the equalizer adds no filter at all.
    QCoro::waitFor(store->setEnableEqualizer(true));
    EXPECT_TRUE(player->filterChain.toChainText().isEmpty());
    // Of the two bands only the first reaches the chain: 1000 with gain -3.5 becomes
    // f=1000.00:g=-3.50. A gain of 0 changes nothing, so the band at 60 is left out. The widths do
    // not appear in the chain text.
    rowHooks.rows.insert(1130006, uR"([{"centerFrequency":1000,"gain":-3.5,"width":200,"width_type":"h"},{"centerFrequency":60,"gain":0}])"_s);
    QCoro::waitFor(store->initEQ());
    EXPECT_EQ(player->filterChain.toChainText(), u"equalizer=f=1000.00:g=-3.50"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->ensureEngine()->getPropertyString(u"af"_s).contains(u"equalizer"_s); }, 2000));
    // Valid JSON whose elements are no bands is ignored as a whole: the bands read before stay in
    // force instead of being cleared.
    rowHooks.rows.insert(1130006, u"[1,2]"_s);
    QCoro::waitFor(store->initEQ());
    EXPECT_EQ(player->filterChain.toChainText(), u"equalizer=f=1000.00:g=-3.50"_s);
    QCoro::waitFor(store->setEnableEqualizer(false));
    EXPECT_TRUE(player->filterChain.toChainText().isEmpty());
    // Off is the default of the switch, so its row is removed and not set to false.
    EXPECT_FALSE(rowHooks.rows.contains(1130005));
}

TEST_F(PlayerTest, DeviceChangePausesOnlyWhenAsked)
{
    start();
    QTest::qWait(50);
    store->initAudioFocusEvent();
    const QString song = makeSong(u"dev.mp3"_s, 3.0);
    ASSERT_TRUE(resetTo({localSrc(song)}));
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    // Two different names are sent, so at least one of them is a change whatever device was
    // current before. The state is read without a wait, as the pause takes effect within the
    // notification.
    player->audioDeviceCurrentEvent.notify(u"alsa/first"_s, true);
    player->audioDeviceCurrentEvent.notify(u"alsa/second"_s, true);
    EXPECT_EQ(player->state.value(), SnvPlayState_e::Pause);
    QCoro::waitFor(player->play());
    ASSERT_TRUE(waitState(SnvPlayState_e::Play)) << toLogText(player->state.value()).toStdString() << " pos " << player->position.value();
    store->setEnableDeviceInterruption(false);
    player->audioDeviceCurrentEvent.notify(u"alsa/third"_s, true);
    EXPECT_EQ(player->state.value(), SnvPlayState_e::Play);
}

TEST_F(PlayerTest, PositionIsSavedAndRestoredOncePerRun)
{
    // The row holds the position in milliseconds. It and hooks.restored have to be set before
    // start() for the song to open at 1200 instead of 0.
    rowHooks.rows.insert(1130008, u"1200"_s);
    hooks.restored = true;
    start();
    const QString song = makeSong(u"pos.mp3"_s, 3.0);
    ASSERT_TRUE(resetTo({localSrc(song)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(player->position.value() - 1200) < 100; }, 3000));
    EXPECT_TRUE(store->currentInited);
    player->doPlay();
    // Playback writes the position back into the same row from time to time, so the test polls
    // until the saved value has passed 1200.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowHooks.rows.value(1130008).toLongLong() > 1200; }, 4000));
}

// The song restored at start shows its position without the engine and opens at the first play,
// from the kept position (moved again before the play), which the engine then reports.
TEST_F(PlayerTest, ARestoredSongOpensAtTheFirstPlayFromItsKeptPosition)
{
    rowHooks.rows.insert(1130008, u"1200"_s);
    hooks.restored = true;
    start();
    const QString song = makeSong(u"kept.mp3"_s, 4.0);
    ASSERT_TRUE(resetTo({localSrc(song)}));
    // The comparison is exact, unlike where the engine reports the position: nothing has been
    // opened, so the value comes straight from the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position.value() == 1200; }, 3000));
    EXPECT_EQ(player->engine(), nullptr);
    EXPECT_FALSE(player->isLoading.value());
    // Without an engine a seek only moves the kept position. It must not create the engine, and
    // the first play has to start from 1800, not from the restored 1200.
    player->setCurrent(1800);
    EXPECT_EQ(player->position.value(), 1800);
    EXPECT_EQ(player->engine(), nullptr);
    QCoro::waitFor(player->play());
    ASSERT_NE(player->engine(), nullptr);
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    // Asks the engine itself, which counts in seconds: 1800 ms are 1.8. The player's own position
    // would prove little, as it showed 1800 before anything was opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->ensureEngine()->getDouble(u"time-pos"_s, -1) >= 1.8; }, 3000));
    EXPECT_GE(player->position.value(), 1700);
}

TEST_F(PlayerTest, BilibiliSourceOpensItsVideoWithTheAudioAsExternalTrack)
{
    // The video switch is read at start, so its row has to be there before start().
    rowHooks.rows.insert(1130017, u"true"_s);
    rowHooks.rows.insert(1130020, u"true"_s);
    start();
    ASSERT_TRUE(player->enableVideo());
    const QString audio = makeSong(u"bili_audio.m4a"_s, 2.0);
    const QString video = sonvia::test::makeMedia(dir.path(), sonvia::test::MediaSpec{u"bili_video.mp4"_s, 2.0, 440, {}, QString(), true});
    ASSERT_FALSE(video.isEmpty());
    // Says what the id BV1xx resolves to. Local files take the place of the separate audio and
    // video streams, so no network is needed.
    PlaybackUrlAnswer_c answer;
    answer.hasValue = true;
    answer.audioList = {SongAudioSrcInfo_c::create(audio, MySrcType_e::Local)};
    auto vi = std::make_shared<SongVideoSrcInfo_c>(MySrcType_e::Local);
    answer.videoList = {MySrc_c(video, vi)};
    hooks.answers.insert(u"BV1xx"_s, answer);

    ASSERT_TRUE(resetTo({SongAudioSrcInfo_c::create(u"BV1xx"_s, MySrcType_e::Bili)}));
    ASSERT_TRUE(player->playVideoSrc.has_value());
    EXPECT_EQ(player->playVideoSrc->src, video);
    EXPECT_EQ(player->playAudioSrc->src, audio);
    // The video is opened as the main file, and the sound is added to it through audio-files.
    EXPECT_TRUE(player->ensureEngine()->getPropertyString(u"audio-files"_s).contains(u"bili_audio.m4a"_s));
    EXPECT_EQ(player->ensureEngine()->getPropertyString(u"vid"_s), u"no"_s); // no video view attached
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    // This static value would keep video switched on for the tests that run after this one.
    AudioStore::enableVideo = false;
}

// ---- play errors ----

TEST_F(PlayerTest, MissingFilesGoToTheNextSongAndStopAfterNine)
{
    start();
    const MySrc_c missing = localSrc(dir.filePath(u"gone.mp3"_s));
    // Every round is another song, so the count runs over errors in a row and not over the tries
    // of one song. Errors 1 to 8 each move on without a toast.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE(resetTo({missing}, i));
        EXPECT_EQ(store->errorCount, i);
        EXPECT_EQ(hooks.nextAfterError, i);
    }
    EXPECT_TRUE(hooks.toasts.isEmpty());
    // The ninth error reaches the limit: no further song is asked for, so nextAfterError stays 8,
    // and the one toast appears. The failure itself is still counted, which makes 9.
    EXPECT_FALSE(resetTo({missing}, 9));
    EXPECT_EQ(hooks.nextAfterError, 8);
    EXPECT_EQ(hooks.toasts, QStringList{u"歌曲播放失败"_s});
    EXPECT_EQ(hooks.fail, 9);
    EXPECT_FALSE(player->isLoading.value());

    // Playback starting again resets the count.
    const QString song = makeSong(u"ok.mp3"_s, 2.0);
    ASSERT_TRUE(resetTo({missing, localSrc(song)}, 10));
    // The missing file is source 0 and the good one source 1. A song fails only when none of its
    // sources opens, so this one succeeds and no error is added.
    EXPECT_EQ(player->tryIndex, 1);
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    EXPECT_EQ(store->errorCount, 0);
}

TEST_F(PlayerTest, SwitchOffStopsAtTheFirstError)
{
    start();
    // With moving on switched off, the first error already ends in the toast that otherwise waits
    // for the ninth.
    hooks.nextDisabled = true;
    EXPECT_FALSE(resetTo({localSrc(dir.filePath(u"gone.mp3"_s))}));
    EXPECT_EQ(hooks.toasts, QStringList{u"歌曲播放失败"_s});
    EXPECT_EQ(hooks.nextSongCalls, 0);
}

TEST_F(PlayerTest, BrokenFileIsAnEngineErrorOfTheCurrentSongOnly)
{
    start();
    const QString m4a = makeSong(u"t.m4a"_s, 2.0);
    QFile f(m4a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first 3000 bytes keep the beginning of a real file and cut off the rest, so the error
    // comes from the engine and not from a missing file.
    const QByteArray head = f.read(3000);
    f.close();
    const QString broken = dir.filePath(u"broken.m4a"_s);
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(head);
    out.close();

    ASSERT_TRUE(resetTo({localSrc(broken)}, 5)); // opening succeeds; the engine fails while loading
    player->doPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.nextAfterError == 1; }, 5000));
    EXPECT_EQ(store->errorCount, 1);
    QTest::qWait(200);
    EXPECT_EQ(hooks.nextAfterError, 1); // one report per broken file

    // An error that arrives after the user switched songs changes nothing.
    ASSERT_TRUE(resetTo({localSrc(broken)}, 6));
    // The id changes while the engine still holds the file of song 6, so its error arrives for a
    // song that is no longer current.
    hooks.songId = 7;
    QTest::qWait(500);
    EXPECT_EQ(hooks.nextAfterError, 1);
}

TEST_F(PlayerTest, NonRegularFileIsSkippedForTheNextSource)
{
    start();
    const QString fifo = dir.filePath(u"pipe.mp3"_s);
    // A FIFO exists as a path, but opening one for reading normally blocks until a writer appears.
    // The player has to turn it down by its file type and must not try to read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString song = makeSong(u"ok.mp3"_s, 2.0);
    ASSERT_TRUE(resetTo({localSrc(fifo), localSrc(song)}));
    EXPECT_EQ(player->tryIndex, 1);
    player->doPlay();
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));

    // With no other source to fall back on, the rejected file becomes an error of the song and
    // leads to the next one.
    EXPECT_FALSE(resetTo({localSrc(fifo)}, 2));
    EXPECT_EQ(hooks.nextAfterError, 1);
}

TEST_F(PlayerTest, PolicyTable)
{
    start();
    // No media open: the test sets the values the policy reads.
    player->duration.notify(6000);

    // 2 seconds before the end: the song counts as completed.
    player->position.notify(player->duration.value() - 2000);
    // The position is 4000 of 6000. The song is treated as finished, so discard must stay false: a
    // file that played this far is not taken for broken.
    store->errorCount = 0;
    auto a = store->playErrorPolicy(true);
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->complete);
    EXPECT_FALSE(a->discard);

    // A partly cached song plays again for the first two engine errors in a row, then moves on
    // (a replay that starts playing resets the count, so the test holds it where the errors leave it).
    player->position.notify(1000);
    player->cacheProgress.notify(0.5);
    // Neither flag set means that the same song is played again, which is also why nextSongCalls
    // is still 0 after the loop.
    for (int before : {0, 1}) {
        store->errorCount = before;
        a = store->playErrorPolicy(true);
        EXPECT_FALSE(a->complete || a->discard);
    }
    EXPECT_EQ(hooks.nextSongCalls, 0);
    // Two errors came before this one, so it is the third in a row: the replays are used up, the
    // cached file is given up and the next song is asked for.
    store->errorCount = 2;
    a = store->playErrorPolicy(true);
    EXPECT_TRUE(a->discard);
    EXPECT_EQ(hooks.nextAfterError, 1);

    // Nothing cached: straight to the next song.
    player->cacheProgress.notify(0.0);
    store->errorCount = 0;
    a = store->playErrorPolicy(true);
    EXPECT_TRUE(a->discard);
    EXPECT_EQ(hooks.nextAfterError, 2);

    // A source that never opened is never replayed.
    store->errorCount = 0;
    // The argument says whether the source had been opened. The count and progress are the same as
    // in the call before, and both move on, but here discard stays false: the file was never
    // opened, so nothing shows that it is broken.
    a = store->playErrorPolicy(false);
    EXPECT_FALSE(a->discard);
    EXPECT_EQ(hooks.nextAfterError, 3);
}

} // namespace
