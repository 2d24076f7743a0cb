// The real program on a user's desktop: a song given on the command line plays, its embedded
// picture is extracted, and the cover of a page's frame shows it in the window beside its title;
// on the main tabs a drag of the pointer on the round cover moves to the next song.

#include "app_process.h"
#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct CoverAnswer
{
    bool shown = false;
    QString path;
    QRect rect;
    QString title;
};

CoverAnswer coverAsk(UserHand &hand)
{
    const QString line = hand.ask(u"nowplaying cover"_s, u"nowplaying cover "_s);
    static const QRegularExpression re(u"shown=(\\d) path=(.*) rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+) title=(.*)$"_s);
    const auto m = re.match(line);
    CoverAnswer a;
    if (!m.hasMatch())
        return a;
    a.shown = m.captured(1) == u"1"_s;
    a.path = m.captured(2);
    a.rect = QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    a.title = m.captured(7);
    return a;
}

QString songAsk(UserHand &hand)
{
    return hand.ask(u"nowplaying song"_s, u"nowplaying song "_s).section(u"name="_s, 1);
}

// The colour at `at` (window coordinates) of what the window draws now.
QColor coverPixel(UserHand &hand, const QString &shotPath, QPoint at)
{
    if (hand.ask(u"nowplaying shot "_s + shotPath, u"shot "_s) != u"shot ok"_s)
        return {};
    const QImage shot = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
    return shot.rect().contains(at) ? QColor(shot.pixel(at)) : QColor();
}

bool coverGreen(const QColor &c) { return c.isValid() && c.green() > 150 && c.red() < 80 && c.blue() < 80; }

class SongCoverEndToEnd : public UserAppTest
{
};

TEST_F(SongCoverEndToEnd, TheFramesCoverShowsThePlayingSongsPicture)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    appFirstRunDone(dir.path() + u"/home"_s);
    QImage green(256, 256, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    const QString picture = dir.filePath(u"cover.png"_s);
    ASSERT_TRUE(green.save(picture));
    MediaSpec spec{u"song.mp3"_s, 20.0, 440};
    spec.tags = {{u"title"_s, u"Green"_s}, {u"artist"_s, u"Painter"_s}};
    spec.coverImage = picture;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // A page in the page frame, whose header or footer carries the cover.
    ASSERT_TRUE(userOpenSettings(hand) && userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/ui"_s), u"route /setting/ui"_s);
    CoverAnswer cover;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40000) {
        cover = coverAsk(hand);
        if (cover.shown && !cover.path.isEmpty() && cover.rect.width() > 0)
            break;
        QThread::msleep(300);
    }
    ASSERT_TRUE(cover.shown && !cover.path.isEmpty()) << "shown " << cover.shown << " path " << cover.path.toStdString();

    // The picture cross-fades in: the centre turns green and stays so.
    const QString shotPath = dir.filePath(u"window.png"_s);
    QColor centre;
    t.restart();
    int greenSince = -1;
    while (t.elapsed() < 15000) {
        centre = coverPixel(hand, shotPath, cover.rect.center());
        if (!coverGreen(centre))
            greenSince = -1;
        else if (greenSince < 0)
            greenSince = int(t.elapsed());
        else if (t.elapsed() - greenSince >= 1500)
            break;
        QThread::msleep(250);
    }
    userKeepShot(hand, u"song_cover_frame"_s);
    EXPECT_TRUE(coverGreen(centre) && greenSince >= 0 && t.elapsed() - greenSince >= 1500) << centre.name().toStdString();
    // The frame's title is the playing song's.
    const QString name = songAsk(hand);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(coverAsk(hand).title, name);
}

TEST_F(SongCoverEndToEnd, ADragOnTheMainTabsCoverPlaysTheNextSong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    appFirstRunDone(dir.path() + u"/home"_s);
    MediaSpec first{u"first.mp3"_s, 20.0, 440};
    first.tags = {{u"title"_s, u"First"_s}};
    MediaSpec second{u"second.mp3"_s, 20.0, 660};
    second.tags = {{u"title"_s, u"Second"_s}};
    const QString a = makeMedia(dir.path(), first);
    const QString b = makeMedia(dir.path(), second);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {a, b})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    QString before;
    QElapsedTimer t;
    t.start();
    // The song takes its title tag once its file is read.
    while (before != u"First"_s && t.elapsed() < 20000) {
        before = songAsk(hand);
        QThread::msleep(200);
    }
    ASSERT_EQ(before.toStdString(), "First");
    const auto cover = userStill(hand, u"MyIndexMediaIcon"_s, true);
    ASSERT_TRUE(cover) << hand.texts().toStdString();
    userKeepShot(hand, u"main_tabs_round_cover"_s);
    // Design units on this window: the smaller of its width over 1080 and its height (at least
    // 700) over 1920.
    const QRect w = userWindowRect(hand);
    const double unit = std::min(w.width() / 1080.0, std::max(w.height(), 700) / 1920.0);
    // Short of the bound nothing happens; past it the next song plays.
    ASSERT_TRUE(hand.drag(*cover, *cover - QPoint(int(100 * unit), 0)));
    EXPECT_TRUE(userStill(hand, u"MyIndexMediaIcon"_s, true));
    EXPECT_EQ(songAsk(hand), before);
    ASSERT_TRUE(hand.drag(*cover, *cover - QPoint(int(150 * unit), 0)));
    QString after;
    t.restart();
    while (t.elapsed() < 10000) {
        after = songAsk(hand);
        if (after != before)
            break;
        QThread::msleep(200);
    }
    EXPECT_NE(after, before);
}

} // namespace
