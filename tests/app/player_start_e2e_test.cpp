// The real program on a display of its own: what the player shows and does from the start on,
// before and at its first open. A song kept from the last run comes back with its title, cover
// and position and plays from there with one click on Play (libmpv is loaded at that play); a
// stored volume is the volume the first song plays at; libmpv is only in the process once
// something is opened.

#include "app_process.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "screen_colours.h"
#include "user_app_test.h"
#include "user_steps.h"
#include "support/process_end.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using PlayerStartEndToEnd = UserAppTest;

struct PlayerStartLine
{
    QString state;
    qint64 pos = -1;
    QString src;
};

PlayerStartLine playerStartAsk(UserHand &hand)
{
    static const QRegularExpression re(u"^player state=(\\S*) pos=(-?\\d+) src=(.*)$"_s);
    const auto m = re.match(hand.ask(u"player"_s, u"player "_s));
    PlayerStartLine out;
    if (m.hasMatch())
        out = {m.captured(1), m.captured(2).toLongLong(), m.captured(3)};
    return out;
}

// Asks until `done` holds or `ms` pass; the last answer.
PlayerStartLine playerStartWait(UserHand &hand, const std::function<bool(const PlayerStartLine &)> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    PlayerStartLine line = playerStartAsk(hand);
    while (!done(line) && t.elapsed() < ms) {
        QThread::msleep(200);
        line = playerStartAsk(hand);
    }
    return line;
}

// Whether libmpv is mapped into process `pid`.
bool playerStartHasLibmpv(qint64 pid)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/libmpv.so");
}

void playerStartStoreRows(const QString &home, const QList<std::pair<qint64, QString>> &rows)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    QCoro::waitFor([](QList<std::pair<qint64, QString>> rows) -> QCoro::Task<> {
        for (const auto &[key, value] : rows)
            co_await SnvDataBase::setSingle(value, key);
    }(rows));
    SnvDataBase::closeForTests();
}

TEST_F(PlayerStartEndToEnd, ASongKeptFromTheLastRunShowsItsTitleCoverAndPositionAndPlaysWithOneClick)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    const QString picture = dir.filePath(u"cover.png"_s);
    ASSERT_TRUE(red.save(picture));
    MediaSpec spec{u"kept.mp3"_s, 60.0, 440};
    spec.tags = {{u"title"_s, u"晨曦序曲"_s}, {u"artist"_s, u"Painter"_s}};
    spec.coverImage = picture;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);

    // First run: the song plays past 4 s, then the program quits.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        const PlayerStartLine played = playerStartWait(hand, [](const PlayerStartLine &l) { return l.pos >= 4000; });
        ASSERT_GE(played.pos, 4000) << played.state.toStdString();
        // The kept position is written at most once a second.
        QThread::msleep(1500);
    }
    appQuit(app);
    ASSERT_EQ(app.state(), QProcess::NotRunning);

    // Second run: the song is back, not playing, at its position, with its title and cover.
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const PlayerStartLine restored = playerStartWait(hand, [](const PlayerStartLine &l) { return l.pos >= 3000; });
    ASSERT_GE(restored.pos, 3000) << restored.state.toStdString() << " " << restored.src.toStdString();
    EXPECT_EQ(restored.src, song);
    ASSERT_NE(restored.state, u"Play"_s);
    EXPECT_TRUE(hand.find(u"晨曦序曲"_s, 20000)) << hand.texts().toStdString();
    // The round cover on the main tabs is the song's own picture.
    QElapsedTimer t;
    t.start();
    QRect box;
    int redPixels = 0;
    while (t.elapsed() < 20000) {
        box = userRoleRect(hand, u"MyIndexMediaIcon"_s);
        redPixels = box.isEmpty() ? 0 : pixelsNear(hand.look(box), QColor(220, 30, 30), 40);
        if (redPixels > box.width() * box.height() / 4)
            break;
        QThread::msleep(300);
    }
    EXPECT_GT(redPixels, box.width() * box.height() / 4) << "cover box " << box.width() << "x" << box.height();

    // Shown without the player's library: it is loaded at the first play.
    EXPECT_FALSE(playerStartHasLibmpv(app.processId()));

    // One click on Play: it plays on from the kept position, not from the start.
    ASSERT_TRUE(userClickRole(hand, u"MusicPlayButtonBase"_s)) << hand.texts().toStdString();
    const PlayerStartLine playing = playerStartWait(hand, [&](const PlayerStartLine &l) {
        return l.state == u"Play"_s && l.pos > restored.pos;
    });
    EXPECT_EQ(playing.state, u"Play"_s) << playing.pos;
    EXPECT_GT(playing.pos, restored.pos);
    EXPECT_EQ(playing.src, song);
    EXPECT_TRUE(playerStartHasLibmpv(app.processId()));
}

TEST_F(PlayerStartEndToEnd, TheStoredVolumeIsTheVolumeTheFirstSongPlaysAt)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec{u"tone.mp3"_s, 30.0, 440};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    // The volume the user left the last run at.
    playerStartStoreRows(home, {{1130009, u"0.4"_s}});
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const PlayerStartLine playing = playerStartWait(hand, [](const PlayerStartLine &l) { return l.state == u"Play"_s && l.pos >= 1500; });
    ASSERT_EQ(playing.state, u"Play"_s) << playing.pos;
    // The volume the engine reports back once it plays.
    const QString line = hand.ask(u"lanpages player"_s, u"lanpages player "_s);
    EXPECT_TRUE(line.contains(u" volume=0.4 "_s)) << line.toStdString();
}

TEST_F(PlayerStartEndToEnd, LibmpvIsLoadedAtTheFirstOpenAndAFileThenPlays)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec{u"later.mp3"_s, 30.0, 440};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // Started, painted, nothing opened: the player's library is not in the process.
    ASSERT_TRUE(hand.findRole(u"MusicPlayButtonBase"_s, 20000)) << hand.texts().toStdString();
    QThread::msleep(1000);
    EXPECT_FALSE(playerStartHasLibmpv(app.processId()));
    // The file given to the running program (a second start hands it over) plays.
    QProcess second;
    ASSERT_TRUE(appLaunchOn(second, dir.path(), display, {song}));
    ASSERT_TRUE(sonvia::test::ended(second, 20000));
    const PlayerStartLine playing = playerStartWait(hand, [&](const PlayerStartLine &l) {
        return l.state == u"Play"_s && l.pos >= 1000 && l.src == song;
    });
    EXPECT_EQ(playing.state, u"Play"_s) << playing.src.toStdString();
    EXPECT_GE(playing.pos, 1000);
    EXPECT_TRUE(playerStartHasLibmpv(app.processId()));
}

// A song that never played is not the song of the last run: a file the player cannot open,
// started after a song that played, leaves the played one to come back at the next start.
TEST_F(PlayerStartEndToEnd, ASongThatFailedIsNotTheSongKeptForTheNextRun)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString good = makeMedia(dir.path(), MediaSpec{u"good.mp3"_s, 30.0, 440});
    ASSERT_FALSE(good.isEmpty());
    const QString broken = dir.filePath(u"broken.mp3"_s);
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    }
    appFirstRunDone(dir.path() + u"/home"_s);

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {good})) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        const PlayerStartLine played = playerStartWait(hand, [](const PlayerStartLine &l) { return l.pos >= 4000; });
        ASSERT_GE(played.pos, 4000) << played.state.toStdString();
    }
    appQuit(app);

    // The broken file fails until the player gives up on it; it stays the current song.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {broken})) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        const PlayerStartLine opened = playerStartWait(hand, [&](const PlayerStartLine &l) { return l.src == broken; });
        ASSERT_EQ(opened.src, broken);
        // Settled: not playing, for longer than the player waits before it keeps a song.
        QElapsedTimer still;
        still.start();
        QElapsedTimer t;
        t.start();
        while (still.elapsed() < 5000 && t.elapsed() < 60000) {
            const PlayerStartLine l = playerStartAsk(hand);
            if (l.state == u"Play"_s && l.pos > 0)
                still.start();
            QThread::msleep(250);
        }
        ASSERT_GE(still.elapsed(), 5000);
    }
    appQuit(app);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const PlayerStartLine restored = playerStartWait(hand, [](const PlayerStartLine &l) { return !l.src.isEmpty(); });
    EXPECT_EQ(restored.src.toStdString(), good.toStdString()) << restored.state.toStdString();
}

} // namespace
