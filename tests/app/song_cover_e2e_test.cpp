// The real program under the display server: a song given on the command line plays, its embedded
// picture is extracted, and the cover of a page's frame shows it in the window beside its title;
// on the main tabs a drag on the round cover moves to the next song.

#include "app_process.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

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

CoverAnswer coverAsk(QProcess &app)
{
    app.write("nowplaying cover\n");
    const QString line = waitLine(app, u"nowplaying cover "_s, 10000);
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

QString songAsk(QProcess &app)
{
    app.write("nowplaying song\n");
    return waitLine(app, u"nowplaying song "_s, 10000).section(u"name="_s, 1);
}

} // namespace

TEST(SongCoverEndToEnd, TheFramesCoverShowsThePlayingSongsPicture)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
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

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path(), {song})) << app.readAllStandardError().toStdString();
    // A page in the page frame, whose header or footer carries the cover.
    app.write("shell open /setting/ui\n");
    ASSERT_FALSE(waitLine(app, u"shell ok"_s, 10000).isEmpty());
    CoverAnswer cover;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40000) {
        cover = coverAsk(app);
        if (cover.shown && !cover.path.isEmpty() && cover.rect.width() > 0)
            break;
        QThread::msleep(300);
    }
    ASSERT_TRUE(cover.shown && !cover.path.isEmpty()) << "shown " << cover.shown << " path " << cover.path.toStdString()
                                                      << "\n" << app.readAllStandardError().toStdString();

    // The picture cross-fades in over 300 ms.
    QThread::msleep(600);
    const QString shotPath = dir.filePath(u"window.png"_s);
    app.write(u"nowplaying shot %1\n"_s.arg(shotPath).toUtf8());
    ASSERT_EQ(waitLine(app, u"shot "_s, 10000), u"shot ok"_s);
    const QImage shot = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
    const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app"_s;
    QDir().mkpath(renders);
    shot.save(renders + u"/song_cover_frame.png"_s);
    ASSERT_TRUE(shot.rect().contains(cover.rect.center()));
    const QColor centre(shot.pixel(cover.rect.center()));
    EXPECT_GT(centre.green(), 150) << centre.name().toStdString();
    EXPECT_LT(centre.red(), 80) << centre.name().toStdString();
    EXPECT_LT(centre.blue(), 80) << centre.name().toStdString();
    // The frame's title is the playing song's.
    const QString name = songAsk(app);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(cover.title, name);
    appQuit(app);
}

TEST(SongCoverEndToEnd, ADragOnTheMainTabsCoverPlaysTheNextSong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    MediaSpec first{u"first.mp3"_s, 20.0, 440};
    first.tags = {{u"title"_s, u"First"_s}};
    MediaSpec second{u"second.mp3"_s, 20.0, 660};
    second.tags = {{u"title"_s, u"Second"_s}};
    const QString a = makeMedia(dir.path(), first);
    const QString b = makeMedia(dir.path(), second);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path(), {a, b})) << app.readAllStandardError().toStdString();
    app.write("shell open /\n");
    ASSERT_FALSE(waitLine(app, u"shell ok"_s, 10000).isEmpty());
    QString before;
    QElapsedTimer t;
    t.start();
    // The song takes its title tag once its file is read.
    while (before != u"First"_s && t.elapsed() < 20000) {
        before = songAsk(app);
        QThread::msleep(200);
    }
    ASSERT_EQ(before.toStdString(), "First");
    const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app"_s;
    QDir().mkpath(renders);
    app.write(u"nowplaying shot %1/main_tabs_round_cover.png\n"_s.arg(renders).toUtf8());
    ASSERT_EQ(waitLine(app, u"shot "_s, 10000), u"shot ok"_s);
    // Short of the bound nothing happens; past it the next song plays.
    app.write("nowplaying indexdrag -100 0\n");
    ASSERT_EQ(waitLine(app, u"nowplaying indexdrag "_s, 10000), u"nowplaying indexdrag ok"_s)
        << app.readAllStandardError().toStdString();
    QThread::msleep(1500);
    EXPECT_EQ(songAsk(app), before);
    app.write("nowplaying indexdrag -150 0\n");
    ASSERT_EQ(waitLine(app, u"nowplaying indexdrag "_s, 10000), u"nowplaying indexdrag ok"_s);
    QString after;
    t.restart();
    while (t.elapsed() < 10000) {
        after = songAsk(app);
        if (after != before)
            break;
        QThread::msleep(200);
    }
    EXPECT_NE(after, before) << app.readAllStandardError().toStdString();
    appQuit(app);
}
