/*
 * Exercises MyMediaHandler from both of its sides: media clients on a private session bus, and a
 * recording taskbar that keeps what it was told to show. The fixture has ffmpeg make two
 * thirty-second tones, which the store plays as songs 11 and 12. The handler, its bus and the
 * installed taskbar are process-wide, so each test sets the bus before init() and TearDown clears
 * all three. Player and store changes arrive through the event loop, so the tests poll for them
 * with mhWaitFor instead of reading them straight after a command.
 */
#include "library_fixture.h"
#include "support/private_bus.h"

#include "core/provider.h"
#include "librarypages/media_handler.h"
#include "platform/mpris_service.h"
#include "platform/taskbar.h"
#include "shell/shell_asks.h"
#include "support/media_files.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the taskbar would show.
class RecordingTaskbar_c : public PlatformTaskbar_i
{
public:
    // One entry per setThumbnailButtons call, holding the tooltips in button order, so last() is
    // the toolbar now on show.
    QList<QStringList> toolbars;
    QStringList titles;
    QList<std::pair<qint64, qint64>> progress;
    // Answer for isWindowVisible(). Changing it notifies nobody, so a test has to call
    // updateWindowsToolbarAvailable() afterwards.
    bool visible = true;
    void setThumbnailButtons(const QList<PlatformTaskbarButton_c> &buttons) override
    {
        QStringList tips;
        for (const auto &b : buttons)
            tips << b.tooltip;
        toolbars << tips;
    }
    void setTitle(const QString &title) override { titles << title; }
    void setProgress(qint64 v, qint64 t) override { progress << std::make_pair(v, t); }
    void setProgressMode(int) override {}
    bool isWindowVisible() const override { return visible; }
};

// Polls every 20 ms and lets events run in between. The condition is evaluated once more at the
// end, so one that turns true during the last wait still counts; one that holds at once is
// evaluated twice and must give the same answer both times.
bool mhWaitFor(const std::function<bool()> &cond, int ms = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(20);
    return cond();
}

class MediaHandlerTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // A skip here leaves out the test body, but TearDown still runs, so it must cope with a
        // taskbar and player that were never set up.
        if (!sonvia::test::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        // Only a pointer to the fixture's member is handed over, so TearDown has to uninstall it
        // before the fixture is destroyed.
        PlatformTaskbar_i::install(&taskbar);
        startPlayer();
        store->onInit();
        // The title tag "A" differs from the name files() gives this song, so the metadata check
        // can tell the playlist's name from the file's tag.
        a = sonvia::test::makeMedia(tmp.path(), {u"a.mp3"_s, 30.0, 440, {{u"title"_s, u"A"_s}}});
        b = sonvia::test::makeMedia(tmp.path(), {u"b.mp3"_s, 30.0, 660});
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
    }
    void TearDown() override
    {
        // The PrivateSessionBus_c of a test is local to its body and already gone here, so the
        // reset runs with the bus process no longer held by the test.
        MyMediaHandler::resetForTest();
        MyMediaHandler::setBus(std::nullopt);
        PlatformTaskbar_i::install(nullptr);
        LibraryTest::TearDown();
    }
    // A playlist of song 11 followed by song 12. The order matters: "next" from the first must
    // reach 12 and "previous" must come back to 11.
    PlaylistEntity_c files()
    {
        PlaylistEntity_c l = PlaylistPid_e::createPlaylist_ExternalFolder();
        SongEntity_c s1 = song(11, a);
        s1.name = u"First Tone"_s;
        s1.artist = u"Sine Band"_s;
        SongEntity_c s2 = song(12, b);
        s2.name = u"Second Tone"_s;
        l.setSongs(QList<SongEntity_c>{s1, s2});
        return l;
    }

    RecordingTaskbar_c taskbar;
    QString a;
    QString b;
};

} // namespace

// The real playerctl, on a bus of the test's own, reads the state and drives the real player.
TEST_F(MediaHandlerTest, PlayerctlReadsAndDrivesThePlayer)
{
    if (QStandardPaths::findExecutable(u"playerctl"_s).isEmpty())
        GTEST_SKIP() << "playerctl missing";
    PrivateSessionBus_c bus;
    ASSERT_TRUE(bus.isUp());
    MyMediaHandler::setBus(bus.connection());
    runVoid(MyMediaHandler::init());
    ASSERT_TRUE(MyMediaHandler::isAvailable());
    // playerctl selects a player by the end of its bus name, here org.mpris.MediaPlayer2.sonvia.
    const QStringList p{u"-p"_s, u"sonvia"_s};

    const PlaylistEntity_c l = files();
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    ASSERT_TRUE(mhWaitFor([&] { return player->state.value() == SnvPlayState_e::Play; }));
    EXPECT_EQ(bus.run(u"playerctl"_s, p + QStringList{u"status"_s}).second, u"Playing"_s);
    // Playing can be reported before the duration is known, and the length is part of the metadata
    // read below, so it gets its own wait.
    ASSERT_TRUE(mhWaitFor([&] { return player->duration.value() > 0; }));
    // The wait above watches the player, not the bus; this gives the published metadata time to
    // follow.
    QTest::qWait(50);
    const QString meta = bus.run(u"playerctl"_s, p + QStringList{u"metadata"_s, u"--format"_s,
                                                                 u"{{title}}|{{artist}}|{{mpris:length}}"_s}).second;
    const QStringList parts = meta.split(u'|');
    ASSERT_EQ(parts.size(), 3) << meta.toStdString();
    EXPECT_EQ(parts[0], u"First Tone"_s);
    EXPECT_EQ(parts[1], u"Sine Band"_s);
    // MPRIS gives the length in microseconds: 30000000 / 1000000 is 30 seconds. The half second
    // leaves room for mp3 padding.
    EXPECT_NEAR(parts[2].toLongLong() / 1000000.0, 30.0, 0.5);

    // Position and seek reach the player.
    EXPECT_EQ(bus.run(u"playerctl"_s, p + QStringList{u"position"_s, u"10"_s}).first, 0);
    // playerctl speaks in seconds and the player in milliseconds, so 10 becomes 10000. Playback
    // goes on during the wait, hence the wide tolerance.
    ASSERT_TRUE(mhWaitFor([&] { return std::abs(player->position.value() - 10000) < 1500; }))
        << player->position.value();
    const double pos = bus.run(u"playerctl"_s, p + QStringList{u"position"_s}).second.toDouble();
    EXPECT_NEAR(pos, 10.0, 1.5);
    // A trailing plus makes the seek relative: from about 10 s it lands near 15 s.
    EXPECT_EQ(bus.run(u"playerctl"_s, p + QStringList{u"position"_s, u"5+"_s}).first, 0);
    ASSERT_TRUE(mhWaitFor([&] { return std::abs(player->position.value() - 15000) < 1500; }))
        << player->position.value();

    // Play-pause both ways.
    bus.run(u"playerctl"_s, p + QStringList{u"play-pause"_s});
    ASSERT_TRUE(mhWaitFor([&] { return player->state.value() == SnvPlayState_e::Pause; }));
    EXPECT_EQ(bus.run(u"playerctl"_s, p + QStringList{u"status"_s}).second, u"Paused"_s);
    bus.run(u"playerctl"_s, p + QStringList{u"play-pause"_s});
    ASSERT_TRUE(mhWaitFor([&] { return player->state.value() == SnvPlayState_e::Play; }));

    // Next and previous go through the playlist store.
    bus.run(u"playerctl"_s, p + QStringList{u"next"_s});
    ASSERT_TRUE(mhWaitFor([&] { return store->currentSong.value().sid == 12; }));
    // The store changes before the bus is sure to show it, so each attempt starts playerctl again
    // until the new title comes back.
    EXPECT_TRUE(mhWaitFor([&] {
        return bus.run(u"playerctl"_s, p + QStringList{u"metadata"_s, u"title"_s}).second == u"Second Tone"_s;
    }));
    QTest::qWait(1100);  // past the one-second lock after a move
    bus.run(u"playerctl"_s, p + QStringList{u"previous"_s});
    ASSERT_TRUE(mhWaitFor([&] { return store->currentSong.value().sid == 11; }));

    bus.run(u"playerctl"_s, p + QStringList{u"stop"_s});
    ASSERT_TRUE(mhWaitFor([&] { return player->state.value() == SnvPlayState_e::Stop; }));
    EXPECT_EQ(bus.run(u"playerctl"_s, p + QStringList{u"status"_s}).second, u"Stopped"_s);
}

// The lyric control follows the overlay and the screen-mask control exists only while the plugin
// installs it; without it the fast-forward command does nothing.
TEST_F(MediaHandlerTest, ExtraControlsFollowLyricAndScreenMask)
{
    PrivateSessionBus_c bus;
    ASSERT_TRUE(bus.isUp());
    MyMediaHandler::setBus(bus.connection());
    bool lyricShown = false;
    // These three stand in for the lyric overlay. They capture the flag by reference and are
    // declared after it, so they are removed before it goes out of scope.
    SnvProviderGuard_c shown(ShellAsks::lyricOverlayShown, [&] { return lyricShown; });
    SnvProviderGuard_c toggle(ShellAsks::toggleLyricOverlay, [&] { lyricShown = !lyricShown; });
    SnvProviderGuard_c close(ShellAsks::closeLyricOverlay, [&] { lyricShown = false; });
    runVoid(MyMediaHandler::init());
    ASSERT_TRUE(MyMediaHandler::lastPlaybackState().has_value());
    // The lyric control is the last of four. Its label names what a press would do, so a hidden
    // overlay gives "ShowLyric".
    EXPECT_EQ(MyMediaHandler::lastPlaybackState()->controls.size(), 4);
    EXPECT_EQ(MyMediaHandler::lastPlaybackState()->controls[3].label, u"ShowLyric"_s);

    // The rewind command carries the lyric toggle: the first press shows the overlay, the second
    // hides it.
    MyMediaHandler::onCommand(MyMediaAction_e::rewind);
    EXPECT_TRUE(lyricShown);
    EXPECT_EQ(MyMediaHandler::lastPlaybackState()->controls[3].label, u"HideLyric"_s);
    EXPECT_TRUE(MyMediaHandler::service()->state().lyricShown);
    MyMediaHandler::onCommand(MyMediaAction_e::rewind);
    EXPECT_FALSE(lyricShown);

    MyMediaHandler::onCommand(MyMediaAction_e::fastForward);  // no mask control: nothing
    EXPECT_EQ(MyMediaHandler::lastPlaybackState()->controls.size(), 4);

    bool mask = false;
    // The callbacks are, in order, the query, show and hide. Installing them adds a fifth control
    // at index 4.
    MyMediaHandler::setScreenMask(MyMediaScreenMask_c{[&] { return mask; }, [&] { mask = true; }, [&] { mask = false; }});
    ASSERT_EQ(MyMediaHandler::lastPlaybackState()->controls.size(), 5);
    EXPECT_EQ(MyMediaHandler::lastPlaybackState()->controls[4].label, u"ShowScreenMask"_s);
    // The extra controls on the bus, as a client calls them.
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.mpris.MediaPlayer2.sonvia"_s, u"/org/mpris/MediaPlayer2"_s,
                                                       u"org.sonvia.MediaControls"_s, u"ToggleScreenMask"_s);
    // A second connection to the same bus, so the call travels as it would from another program.
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), u"mpris-client"_s);
    // The call must not block here: the wait below runs the event loop in which it can be served.
    client.asyncCall(call);
    ASSERT_TRUE(mhWaitFor([&] { return mask; }));
    EXPECT_EQ(MyMediaHandler::lastPlaybackState()->controls[4].label, u"HideScreenMask"_s);
    // Qt keeps a named connection until it is disconnected, and would hand the old one to the next
    // user of the name.
    QDBusConnection::disconnectFromBus(u"mpris-client"_s);
}

// The taskbar: "音乐 - 群星" for a song without name and artist; nothing while the window is hidden.
TEST_F(MediaHandlerTest, TaskbarTitleAndHiddenWindow)
{
    PrivateSessionBus_c bus;
    ASSERT_TRUE(bus.isUp());
    MyMediaHandler::setBus(bus.connection());
    taskbar.visible = false;
    MyMediaHandler::updateWindowsToolbarAvailable();
    runVoid(MyMediaHandler::init());
    // An update asked for outright must also stay silent while the window is hidden.
    MyMediaHandler::cUpdateState();
    EXPECT_TRUE(taskbar.titles.isEmpty());
    EXPECT_TRUE(taskbar.toolbars.isEmpty());
    EXPECT_TRUE(taskbar.progress.isEmpty());

    taskbar.visible = true;
    MyMediaHandler::updateWindowsToolbarAvailable();
    // The song is announced without being played, so the middle button below still offers play,
    // not pause.
    store->currentSong.notify(SongEntity_c(QString(), QString(), {localSrc(a)}, 5));
    ASSERT_FALSE(taskbar.titles.isEmpty());
    EXPECT_EQ(taskbar.titles.last(), u"音乐 - 群星"_s);
    ASSERT_FALSE(taskbar.toolbars.isEmpty());
    EXPECT_EQ(taskbar.toolbars.last(), (QStringList{u"上一曲"_s, u"播放"_s, u"下一曲"_s}));
}

// A bus that refuses the handler leaves it unavailable and drops later updates.
TEST_F(MediaHandlerTest, FailedInitDropsUpdates)
{
    // No connection was ever opened under this name, so Qt returns a disconnected one and init()
    // fails without needing a bus.
    MyMediaHandler::setBus(QDBusConnection(u"not-connected"_s));
    runVoid(MyMediaHandler::init());
    EXPECT_FALSE(MyMediaHandler::isAvailable());
    EXPECT_EQ(MyMediaHandler::service(), nullptr);
    // With no service the item is dropped, not kept for later, so getMediaItem() stays empty.
    MyMediaHandler::updateMediaItem(MyMediaItem_c{});
    EXPECT_FALSE(MyMediaHandler::getMediaItem().has_value());
}
